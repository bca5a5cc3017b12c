#pragma once
// The program run in a test's own process, as the program block runs it.
#include <QCoreApplication>
#include <functional>

#include "App.h"
#include "boxes/MessageBox.h"
#include "terminal/Debug.h"

// Starts the modules; Setup then changes what the windows will find (settings, a fake port
// list); the windows are created and Answer installs the test's message-box answerer before
// the terminal window's first show.
inline void StartTerminal(const std::function<void()>& Setup = {},
                          const std::function<void()>& Answer = {}) {
    StartModules();
    if (Setup) Setup();
    CreateWindows();
    if (Answer) Answer();
    DebugForm->FormShow();
    QCoreApplication::processEvents();
}

// Closes the terminal window as its close box does and frees what the start made.
inline void StopTerminal() {
    if (DebugForm) DebugForm->close();
    DestroyWindows();
    StopModules();
}

// For tests that expect no message box: one that comes anyway is reported and answered OK.
inline void WarnOnEveryBox() {
    ui::SetMessageBoxHandler([](ui::TBoxKind, const std::string&, const std::string& Text) {
        qWarning("unexpected message box: %s", Text.c_str());
        return ui::TBoxAnswer::Ok;
    });
}
