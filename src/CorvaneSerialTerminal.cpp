// The program block: start-up of the modules, the four windows, the message loop.
#include <QApplication>
#include <algorithm>
#include <cstdio>

#include "App.h"
#include "AppSignals.h"
#include "CommandLine.h"
#include "settings/SettingsStore.h"
#include "terminal/Debug.h"

int main(int argc, char** argv) {
    InstallTerminationSignals();
    const TCommandLine Line =
        CheckPortPath(ParseCommandLine({argv + std::min(argc, 1), argv + argc}));
    if (Line.Action != TCommandLine::Run) {
        std::fputs(Line.Message.c_str(), Line.Action == TCommandLine::Fail ? stderr : stdout);
        return Line.ExitCode;
    }
    StartModules();
    if (std::string Error; !ApplyCommandLine(Line, Error)) {
        std::fprintf(stderr, "corvane-serial-terminal: %s\n", Error.c_str());
        StopModules();
        return 2;
    }
    QApplication Application(argc, argv);
    QApplication::setApplicationName("corvane-serial-terminal");
    CreateWindows();
    ReportSettingsProblem();
    ReportPortDatabaseProblems();
    // A logout or Ctrl+C in the launching shell closes the window as its close box does.
    CloseOnTerminationSignals(DebugForm);
    DebugForm->FormShow();
    int Result = QApplication::exec();
    DestroyWindows();
    StopModules();
    return Result;
}
