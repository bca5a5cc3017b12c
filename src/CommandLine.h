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
