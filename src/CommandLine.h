#pragma once
#include <string>
#include <vector>

// corvane-serial-terminal [PORT] [--baud RATE], --help, --version. Parsed before any window
// exists, so it needs no display.
struct TCommandLine {
    enum TAction { Run, ShowHelp, ShowVersion, Fail };
    TAction Action = Run;
    std::string PortID;    // "COMn" (normalised), or empty
    std::string PortPath;  // a device path as given, or empty
    std::string BaudRate;  // one of the Baud Rate list's items, or empty
    std::string Message;   // help or version text for stdout, or the error for stderr
    int ExitCode = 0;      // for ShowHelp, ShowVersion and Fail
};

// Args without the program name.
TCommandLine ParseCommandLine(const std::vector<std::string>& Args);

// Why the device path Path cannot be a port (it leads to no terminal), or empty. Empty on
// Windows, where paths are refused later.
std::string PortPathProblem(const std::string& Path);
// Line, made a failure when its device path has a problem: checked before the program
// starts, whose first scan of the ports may already write ports.conf.
TCommandLine CheckPortPath(TCommandLine Line);
