#pragma once

// The program's start-up and shut-down steps, shared by the program block and the tests.

// What the modules set up before any window exists: the settings from their defaults and
// the store, the placement record.
void StartModules();
// Sets the title's conventions, the message boxes, the OS check; creates the four windows in
// their order, gives the port list window its header text and stored placement.
void CreateWindows();
// Frees the windows (after the terminal window has closed).
void DestroyWindows();
// Frees what StartModules made.
void StopModules();
