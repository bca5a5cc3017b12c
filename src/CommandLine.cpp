#include "CommandLine.h"

#ifndef _WIN32
#include <filesystem>

#include "platform/posix/TtyIdentity.h"
#endif
#include "platform/PortPaths.h"
#include "serial/BaudRates.h"
#include "settings/Global.h"

namespace {

const char* const Program = "corvane-serial-terminal";
constexpr int MaxPortNumber = 9999;

std::string RateList() {
    std::string Rates;
    for (std::string_view Rate : BaudRateItems)
        Rates += (Rates.empty() ? "" : ", ") + std::string(Rate);
    return Rates;
}

std::string Usage() {
    return std::string("Usage: ") + Program +
           " [PORT] [--baud RATE]\n"
           "Opens PORT at RATE; both are kept as the choice for the next start.\n"
           "\n"
           "  PORT         a Port ID such as COM5, or the path of a tty such as /dev/ttyUSB0\n"
           "               (a path not known yet gets a COM number of its own in ports.conf)\n"
           "  --baud RATE  one of " +
           RateList() +
           "\n"
           "  --help       shows this text\n"
           "  --version    shows the version\n";
}

TCommandLine Failed(const std::string& Why) {
    TCommandLine Line;
    Line.Action = TCommandLine::Fail;
    Line.ExitCode = 2;
    Line.Message = std::string(Program) + ": " + Why + "\nTry '" + Program + " --help'.\n";
    return Line;
}

// "COMn" with n from 1 to 9999, letters in any case; empty when Text is none.
std::string PortIDOf(const std::string& Text) {
    if (Text.size() < 4 || Text.size() > 7 || !SameTextIgnoringCase(Text.substr(0, 3), "COM"))
        return "";
    int Number = 0;
    for (size_t I = 3; I < Text.size(); ++I) {
        if (Text[I] < '0' || Text[I] > '9') return "";
        Number = Number * 10 + (Text[I] - '0');
    }
    if (Number < 1 || Number > MaxPortNumber) return "";
    return "COM" + std::to_string(Number);
}

// The argument as a shell would take it back: control characters as \n, \t or \xNN.
std::string Visible(const std::string& Text) {
    static const char Hex[] = "0123456789abcdef";
    std::string Result;
    for (char C : Text) {
        const auto U = static_cast<unsigned char>(C);
        if (C == '\n') {
            Result += "\\n";
        } else if (C == '\t') {
            Result += "\\t";
        } else if (U < 32 || U == 127) {
            Result += std::string("\\x") + Hex[U >> 4] + Hex[U & 15];
        } else {
            Result += C;
        }
    }
    return Result;
}

bool IsBaudRateItem(const std::string& Text) {
    for (std::string_view Rate : BaudRateItems)
        if (Text == Rate) return true;
    return false;
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& Args) {
    TCommandLine Line;
    bool HavePort = false;
    for (size_t I = 0; I < Args.size(); ++I) {
        const std::string& Arg = Args[I];
        if (Arg == "--help" || Arg == "-h") {
            TCommandLine Help;
            Help.Action = TCommandLine::ShowHelp;
            Help.Message = Usage();
            return Help;
        }
        if (Arg == "--version") {
            TCommandLine Version;
            Version.Action = TCommandLine::ShowVersion;
            Version.Message = std::string(Program) + " " + CORVANE_VERSION + "\n";
            return Version;
        }
        if (Arg == "--baud" || Arg.rfind("--baud=", 0) == 0) {
            std::string Rate;
            if (Arg == "--baud") {
                if (I + 1 >= Args.size()) return Failed("--baud needs a rate");
                Rate = Args[++I];
            } else {
                Rate = Arg.substr(7);
            }
            if (!IsBaudRateItem(Rate))
                return Failed("unsupported baud rate '" + Rate + "' (one of " + RateList() + ")");
            Line.BaudRate = Rate;
            continue;
        }
        if (!Arg.empty() && Arg[0] == '-') return Failed("unknown option '" + Arg + "'");
        if (HavePort) return Failed("more than one port given ('" + Arg + "')");
        HavePort = true;
        // It could not stand on its line of ports.conf: a line break would add another.
        if (platform::HoldsControlCharacter(Arg))
            return Failed("'" + Visible(Arg) +
                          "' holds a control character: no port can be named by it");
        if (Arg.find('/') != std::string::npos) {
            Line.PortPath = Arg;
            continue;
        }
        Line.PortID = PortIDOf(Arg);
        if (Line.PortID.empty())
            return Failed("'" + Arg + "' is no port: give a Port ID such as COM5 or a device path");
    }
    return Line;
}

std::string PortPathProblem(const std::string& Path) {
#ifdef _WIN32
    (void)Path;
    return "";
#else
    namespace fs = std::filesystem;
    std::error_code Failure;
    // Checked before anything is written: a path named once keeps its line for good.
    if (fs::is_character_file(Path, Failure) && platform::IsTerminalDevice(Path)) return "";
    return "'" + Visible(Path) + "' is no serial device" +
           (!fs::exists(Path, Failure)             ? ": no such file"
            : fs::is_character_file(Path, Failure) ? ": it is no terminal"
                                                   : "");
#endif
}

TCommandLine CheckPortPath(TCommandLine Line) {
    if (Line.Action != TCommandLine::Run || Line.PortPath.empty()) return Line;
    const std::string Problem = PortPathProblem(Line.PortPath);
    return Problem.empty() ? Line : Failed(Problem);
}
