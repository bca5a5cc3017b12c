// The command line, as the program block parses it before any window exists.
#include <gtest/gtest.h>

#include "CommandLine.h"
#ifndef _WIN32
#include <fstream>

#include "../support/PtyBoard.h"
#include "settings/TempFolder.h"
#endif

namespace {

struct TGood {
    std::vector<std::string> Args;
    std::string PortID, PortPath, BaudRate;
};

TEST(CommandLine, GoodArgumentsChooseThePortAndTheRate) {
    const TGood Cases[] = {
        {{}, "", "", ""},
        {{"COM5"}, "COM5", "", ""},
        {{"com12"}, "COM12", "", ""},
        {{"COM007"}, "COM7", "", ""},
        {{"COM9999"}, "COM9999", "", ""},
        {{"/dev/ttyUSB0"}, "", "/dev/ttyUSB0", ""},
        {{"./board"}, "", "./board", ""},
        {{"--baud", "921600"}, "", "", "921600"},
        {{"--baud=2000000", "COM3"}, "COM3", "", "2000000"},
        {{"COM3", "--baud", "300"}, "COM3", "", "300"},
        {{"--baud", "9600", "--baud", "115200"}, "", "", "115200"},  // the last one counts
    };
    for (const TGood& C : Cases) {
        const TCommandLine Line = ParseCommandLine(C.Args);
        const std::string Where = testing::PrintToString(C.Args);
        EXPECT_EQ(Line.Action, TCommandLine::Run) << Where << ": " << Line.Message;
        EXPECT_EQ(Line.PortID, C.PortID) << Where;
        EXPECT_EQ(Line.PortPath, C.PortPath) << Where;
        EXPECT_EQ(Line.BaudRate, C.BaudRate) << Where;
    }
}

struct TBad {
    std::vector<std::string> Args;
    std::string Says;
};

TEST(CommandLine, BadArgumentsExitWith2AndSayWhy) {
    const TBad Cases[] = {
        {{"--baud"}, "--baud needs a rate"},
        {{"--baud", "123"}, "unsupported baud rate '123' (one of 300, 600,"},
        {{"--baud", "9600x"}, "unsupported baud rate '9600x'"},
        {{"--baud="}, "unsupported baud rate ''"},
        {{"--speed", "9600"}, "unknown option '--speed'"},
        {{"-b"}, "unknown option '-b'"},
        {{"COM5", "COM6"}, "more than one port given ('COM6')"},
        {{"COM0"}, "'COM0' is no port"},
        {{"COM10000"}, "'COM10000' is no port"},
        {{"COM"}, "'COM' is no port"},
        {{"ttyUSB0"}, "'ttyUSB0' is no port: give a Port ID such as COM5 or a device path"},
        {{""}, "'' is no port"},
        {{"/tmp/d\nCOM8=/p"}, "'/tmp/d\\nCOM8=/p' holds a control character"},
        {{"/dev/tty\tS0"}, "'/dev/tty\\tS0' holds a control character"},
        {{"/dev/ttyS0\r"}, "'/dev/ttyS0\\x0d' holds a control character"},
        {{"COM5\x1b"}, "'COM5\\x1b' holds a control character"},
    };
    for (const TBad& C : Cases) {
        const TCommandLine Line = ParseCommandLine(C.Args);
        const std::string Where = testing::PrintToString(C.Args);
        EXPECT_EQ(Line.Action, TCommandLine::Fail) << Where;
        EXPECT_EQ(Line.ExitCode, 2) << Where;
        EXPECT_EQ(Line.Message.rfind("corvane-serial-terminal: " + C.Says, 0), 0u)
            << Where << ": " << Line.Message;
        EXPECT_NE(Line.Message.find("Try 'corvane-serial-terminal --help'."), std::string::npos);
    }
}

TEST(CommandLine, HelpAndVersionAnswerWithoutStarting) {
    for (const std::vector<std::string>& Args :
         {std::vector<std::string>{"--help"}, {"COM5", "-h"}, {"--help", "--bogus"}}) {
        const TCommandLine Line = ParseCommandLine(Args);
        EXPECT_EQ(Line.Action, TCommandLine::ShowHelp);
        EXPECT_EQ(Line.ExitCode, 0);
        EXPECT_EQ(Line.Message.rfind("Usage: corvane-serial-terminal [PORT] [--baud RATE]\n", 0),
                  0u);
        EXPECT_NE(Line.Message.find("921600"), std::string::npos);
    }
    const TCommandLine Version = ParseCommandLine({"--version"});
    EXPECT_EQ(Version.Action, TCommandLine::ShowVersion);
    EXPECT_EQ(Version.ExitCode, 0);
    EXPECT_EQ(Version.Message, "corvane-serial-terminal 1.0\n");
}

#ifndef _WIN32
// A device path is checked before the program starts, so a refused one writes nothing.
TEST(CommandLine, ADevicePathMustLeadToATerminal) {
    TTempFolder Temp;
    const std::string Folder = Temp.Path;
    TPtyBoard Board(Folder + "/board");
    std::ofstream(Folder + "/file") << "x";
    struct TCase {
        std::string Path, Says;  // nothing said: the line runs
    };
    const TCase Cases[] = {
        {Folder + "/board", ""},
        {Board.DevicePath(), ""},
        {"/dev/null", "'/dev/null' is no serial device: it is no terminal"},
        {Folder + "/file", "'" + Folder + "/file' is no serial device\n"},
        {Folder, "'" + Folder + "' is no serial device\n"},
        {Folder + "/missing", "'" + Folder + "/missing' is no serial device: no such file"},
    };
    for (const TCase& C : Cases) {
        const TCommandLine Line = CheckPortPath(ParseCommandLine({C.Path, "--baud", "300"}));
        if (C.Says.empty()) {
            EXPECT_EQ(Line.Action, TCommandLine::Run) << C.Path << ": " << Line.Message;
            EXPECT_EQ(Line.PortPath, C.Path);
            EXPECT_EQ(Line.BaudRate, "300");
        } else {
            EXPECT_EQ(Line.Action, TCommandLine::Fail) << C.Path;
            EXPECT_EQ(Line.ExitCode, 2) << C.Path;
            EXPECT_EQ(Line.Message.rfind("corvane-serial-terminal: " + C.Says, 0), 0u)
                << Line.Message;
        }
    }
    // Port IDs, help and earlier failures pass through as they are.
    EXPECT_EQ(CheckPortPath(ParseCommandLine({"COM5"})).PortID, "COM5");
    EXPECT_EQ(CheckPortPath(ParseCommandLine({"--help"})).Action, TCommandLine::ShowHelp);
    EXPECT_EQ(CheckPortPath(ParseCommandLine({"/dev/null", "--baud", "1"})).Message,
              ParseCommandLine({"--baud", "1"}).Message);
}
#endif

}  // namespace
