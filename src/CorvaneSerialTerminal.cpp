// The program block: start-up of the modules, the four windows, the message loop.
#include <QApplication>
#include <algorithm>
#include <cstdio>

#include "App.h"
#include "AppSignals.h"
#include "CommandLine.h"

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
    const int Result = RunTerminal();
    DestroyWindows();
    StopModules();
    return Result;
}
