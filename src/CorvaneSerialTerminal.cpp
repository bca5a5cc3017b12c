// The program block: start-up of the modules, the four windows, the message loop.
#include <QApplication>

#include "App.h"
#include "AppSignals.h"
#include "settings/SettingsStore.h"
#include "terminal/Debug.h"

int main(int argc, char** argv) {
    InstallTerminationSignals();
    StartModules();
    QApplication Application(argc, argv);
    QApplication::setApplicationName("corvane-serial-terminal");
    CreateWindows();
    ReportSettingsProblem();
    // A logout or Ctrl+C in the launching shell closes the window as its close box does.
    CloseOnTerminationSignals(DebugForm);
    DebugForm->FormShow();
    int Result = QApplication::exec();
    DestroyWindows();
    StopModules();
    return Result;
}
