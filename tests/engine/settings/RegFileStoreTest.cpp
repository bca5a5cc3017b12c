#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <vector>

#include "TempFolder.h"
#include "platform/posix/ConfigPaths.h"
#include "platform/posix/RegFileStore.h"

namespace {

// Every byte from 0 to 255, in an order that puts each control character beside others.
std::string EveryByte() {
    std::string Text;
    for (int I = 0; I < 256; ++I) Text += static_cast<char>(255 - I);
    return Text;
}

TEST(RegFileStore, AnyTextRoundTripsAndStaysOnItsLine) {
    TTempFolder Folder;
    const std::string Key = "SOFTWARE\\Test\\1.0";
    const std::string Texts[] = {"a\"b",
                                 "C:\\dir\\",
                                 "\\\"",
                                 "",
                                 "plain, with commas",
                                 "64\r\n",
                                 "two\nlines",
                                 "\r",
                                 "tab\there",
                                 "\\n is no line",
                                 "\\x41",
                                 EveryByte(),
                                 std::string("nul\0inside", 10)};
    {
        platform::RegFileStore W(Folder / "t.reg", Key);
        ASSERT_TRUE(W.OpenKey(true));
        for (size_t I = 0; I < std::size(Texts); ++I)
            W.WriteString("v" + std::to_string(I), Texts[I]);
        ASSERT_TRUE(W.CloseKey());
    }
    platform::RegFileStore R(Folder / "t.reg", Key);
    ASSERT_TRUE(R.OpenKey(false));
    for (size_t I = 0; I < std::size(Texts); ++I)
        EXPECT_EQ(R.ReadString("v" + std::to_string(I)), Texts[I]) << "v" << I;
    EXPECT_EQ(R.ReadDword("v0"), std::nullopt);
    // One line per value, with no control character but the line ends.
    const std::string File = ReadWholeFile(Folder / "t.reg");
    size_t Lines = 0;
    for (size_t I = 0; I < File.size(); ++I) {
        const auto C = static_cast<unsigned char>(File[I]);
        if (C == '\r') {
            EXPECT_EQ(File[I + 1], '\n') << "a bare CR at " << I;
            ++Lines;
            ++I;
        } else {
            EXPECT_FALSE(C < 0x20 || C == 0x7f) << "control character " << int(C) << " at " << I;
        }
    }
    EXPECT_EQ(Lines, 4 + std::size(Texts));
}

// Older files and other tools leave a raw line break inside a string's quotes: the value
// is read across it and written back escaped, on one line.
struct TSplitCase {
    const char* Name;
    std::string Lines;  // the key's values, after the key's line
    std::string Notes;  // what "Notes" reads as
};

const TSplitCase SplitCases[] = {
    {"LineFeed", "\"Notes\"=\"first\nsecond\"\n\"After\"=\"kept\"\n", "first\nsecond"},
    {"CarriageReturnLineFeed", "\"Notes\"=\"first\r\nsecond\"\r\n\"After\"=\"kept\"\r\n",
     "first\r\nsecond"},
    {"CarriageReturn", "\"Notes\"=\"first\rsecond\"\r\"After\"=\"kept\"\r", "first\rsecond"},
    {"SeveralBreaksAndAQuoteLine", "\"Notes\"=\"a\n\n  b \\\"c\\\"\n\"\n\"After\"=\"kept\"\n",
     "a\n\n  b \"c\"\n"},
    {"EndsTheFile", "\"After\"=\"kept\"\n\"Notes\"=\"first\nsecond\"", "first\nsecond"},
    {"ABracketLineInside", "\"Notes\"=\"first\n[not a key]\"\n\"After\"=\"kept\"\n",
     "first\n[not a key]"},
};

class SplitStringTest : public ::testing::TestWithParam<TSplitCase> {};

TEST_P(SplitStringTest, IsReadAcrossTheBreakAndWrittenBackEscaped) {
    TTempFolder Folder;
    const std::string File = Folder / "k.reg";
    WriteWholeFile(File, "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n" +
                             GetParam().Lines);
    {
        platform::RegFileStore S(File, "K");
        ASSERT_TRUE(S.OpenKey(true));
        EXPECT_EQ(S.ReadString("Notes"), GetParam().Notes);
        EXPECT_EQ(S.ReadString("After"), "kept");
        S.WriteString("Other", "x");
        ASSERT_TRUE(S.CloseKey());
    }
    const std::string Text = ReadWholeFile(File);
    EXPECT_NE(Text.find("\"Notes\"=" + platform::RegFileStore::Quote(GetParam().Notes) + "\r\n"),
              std::string::npos)
        << Text;
    platform::RegFileStore R(File, "K");
    ASSERT_TRUE(R.OpenKey(false));
    EXPECT_EQ(R.ReadString("Notes"), GetParam().Notes);
    EXPECT_EQ(R.ReadString("After"), "kept");
    EXPECT_EQ(R.ReadString("Other"), "x");
}

INSTANTIATE_TEST_SUITE_P(Breaks, SplitStringTest, ::testing::ValuesIn(SplitCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(RegFileStore, MissingKeyIsNotCreatedByReading) {
    TTempFolder Folder;
    platform::RegFileStore R(Folder / "none.reg", "SOFTWARE\\X");
    EXPECT_FALSE(R.OpenKey(false));
    EXPECT_FALSE(std::filesystem::exists(Folder / "none.reg"));
}

TEST(RegFileStore, KeepsValuesItDoesNotKnow) {
    TTempFolder Folder;
    WriteWholeFile(Folder / "k.reg",
                   "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n"
                   "\"Future\"=hex:01,02,\\\n  03\n\"Known\"=\"old\"\n");
    platform::RegFileStore S(Folder / "k.reg", "K");
    ASSERT_TRUE(S.OpenKey(true));
    S.WriteString("Known", "new");
    ASSERT_TRUE(S.CloseKey());
    std::string Text = ReadWholeFile(Folder / "k.reg");
    EXPECT_NE(Text.find("\"Future\"=hex:01,02,03"), std::string::npos);
    EXPECT_NE(Text.find("\"Known\"=\"new\""), std::string::npos);
    EXPECT_EQ(Text.find("old"), std::string::npos);
}

TEST(RegFileStore, KeepsTheOtherKeysOfAnExport) {
    TTempFolder Folder;
    const std::string Others =
        "[HKEY_CURRENT_USER\\SOFTWARE\\CorvaneInc]\r\n"
        "\"Owner\"=\"someone\"\r\n"
        "\r\n"
        "; an older version's settings\r\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\CorvaneInc\\RovuvaZarazazo\\0.9]\r\n"
        "\"Blob\"=hex:01,02,\\\r\n"
        "  03\r\n"
        "\r\n";
    WriteWholeFile(Folder / "k.reg", "Windows Registry Editor Version 5.00\r\n\r\n" + Others +
                                         "[HKEY_CURRENT_USER\\K]\r\n\"Known\"=\"old\"\r\n");
    for (const char* Value : {"new", "newer"}) {
        platform::RegFileStore S(Folder / "k.reg", "K");
        ASSERT_TRUE(S.OpenKey(true));
        S.WriteString("Known", Value);
        ASSERT_TRUE(S.CloseKey());
        EXPECT_EQ(ReadWholeFile(Folder / "k.reg"),
                  "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n"
                  "\"Known\"=\"" +
                      std::string(Value) + "\"\r\n\r\n" + Others);
    }
}

TEST(ConfigPaths, HonoursXdgConfigHome) {
    const char* Old = std::getenv("XDG_CONFIG_HOME");
    std::string Saved = Old ? Old : "";
    setenv("XDG_CONFIG_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(platform::SettingsFilePath(), "/tmp/xdg-test/CorvaneInc/RovuvaZarazazo/1.0.reg");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(platform::ConfigFolder(), "/home/u/.config/CorvaneInc/RovuvaZarazazo");
    if (Old) setenv("XDG_CONFIG_HOME", Saved.c_str(), 1);
}

TEST(WriteFileAtomically, CreatesFoldersAndReplacesWhole) {
    TTempFolder Folder;
    std::string Path = Folder / "a/b/c.txt";
    ASSERT_TRUE(platform::WriteFileAtomically(Path, "one"));
    ASSERT_TRUE(platform::WriteFileAtomically(Path, "two"));
    EXPECT_EQ(ReadWholeFile(Path), "two");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder / "a/b"),
                            std::filesystem::directory_iterator()),
              1);
}

std::vector<std::string> FilesIn(const std::string& Folder) {
    std::vector<std::string> Names;
    for (auto& E : std::filesystem::directory_iterator(Folder))
        Names.push_back(E.path().filename().string());
    std::sort(Names.begin(), Names.end());
    return Names;
}

TEST(WriteFileAtomically, AKilledWriteLeavesOnlyTheFileAfterTheNextWrite) {
    TTempFolder Folder;
    const std::string Path = Folder / "1.0.reg";
    ASSERT_TRUE(platform::WriteFileAtomically(Path, "old"));
    for (int Kill = 0; Kill < 3; ++Kill) {
        // The file size limit kills the writer in the middle of its write (SIGXFSZ), as a
        // crash or a kill -9 at that moment would.
        pid_t Child = fork();
        ASSERT_GE(Child, 0);
        if (Child == 0) {
            rlimit Limit{100, 100};
            setrlimit(RLIMIT_FSIZE, &Limit);
            rlimit NoCore{0, 0};
            setrlimit(RLIMIT_CORE, &NoCore);
            signal(SIGXFSZ, SIG_DFL);
            platform::WriteFileAtomically(Path, std::string(4096, 'x'));
            _exit(0);
        }
        int Status = 0;
        ASSERT_EQ(waitpid(Child, &Status, 0), Child);
        ASSERT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == SIGXFSZ) << Status;
    }
    // Each killed write took away the one before it: they do not pile up.
    ASSERT_EQ(FilesIn(Folder.Path).size(), 2u) << "the killed write left no temporary file";
    EXPECT_EQ(ReadWholeFile(Path), "old");

    ASSERT_TRUE(platform::WriteFileAtomically(Path, "new"));
    EXPECT_EQ(FilesIn(Folder.Path), std::vector<std::string>{"1.0.reg"});
    EXPECT_EQ(ReadWholeFile(Path), "new");
}

TEST(WriteFileAtomically, KeepsTheTemporaryFileOfAWriteStillRunningAndOthersFiles) {
    TTempFolder Folder;
    const std::string Path = Folder / "1.0.reg";
    WriteWholeFile(Folder / "1.0.reg.tmp-Ab12Cd", "stale");
    WriteWholeFile(Folder / "1.0.reg.tmp-Busy00", "being written");
    WriteWholeFile(Folder / "1.0.reg.tmp-note.txt", "the user's");
    WriteWholeFile(Folder / "ports.conf.tmp-Ab12Cd", "another file's");
    int Busy = open((Folder / "1.0.reg.tmp-Busy00").c_str(), O_RDONLY);
    ASSERT_GE(Busy, 0);
    ASSERT_EQ(flock(Busy, LOCK_EX), 0);
    ASSERT_TRUE(platform::WriteFileAtomically(Path, "new"));
    close(Busy);
    EXPECT_EQ(FilesIn(Folder.Path),
              (std::vector<std::string>{"1.0.reg", "1.0.reg.tmp-Busy00", "1.0.reg.tmp-note.txt",
                                        "ports.conf.tmp-Ab12Cd"}));
}

}  // namespace
