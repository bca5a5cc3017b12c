#pragma once
#include <string>

struct TCommandLine;

// The program's start-up and shut-down steps, shared by the program block and the tests.

// What the modules set up before any window exists: the settings from their defaults and
// the store, the placement record.
void StartModules();
// Uses the port and rate that the command line chose and stores them as a choice in the
// window would; a device path is named in the port database first. False, with the reason
// in Error, when the port cannot be named.
bool ApplyCommandLine(const TCommandLine& Line, std::string& Error);
// Sets the title's conventions, the message boxes, the OS check; creates the four windows in
// their order, gives the port list window its header text and stored placement.
void CreateWindows();
// Names the lines of the port database that are ignored (a COM number given twice), once
// at start, after the windows exist.
void ReportPortDatabaseProblems();
// Reports a settings problem, shows the terminal window (its first show opens the stored
// port) and runs the message loop until that window has closed; returns the exit status. A
// close asked for during the start ends it once the box or wait in progress returns.
int RunTerminal();
// Frees the windows (after the terminal window has closed).
void DestroyWindows();
// Frees what StartModules made.
void StopModules();
