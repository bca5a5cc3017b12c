// The settings file as users have it: exported from Windows, edited elsewhere, linked,
// protected, or not readable at all. Each case checks what the terminal reads, what it says
// and what is on disk after the exit's write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <memory>

#include "TempFolder.h"
#include "boxes/MessageBox.h"
#include "platform/posix/RegFileStore.h"
#include "settings/Global.h"
#include "settings/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

const std::string KeyLine = "[HKEY_CURRENT_USER\\SOFTWARE\\CorvaneInc\\RovuvaZarazazo\\1.0]";

// A file in the export format with the given line end.
std::string Export(const std::string& End) {
    return "Windows Registry Editor Version 5.00" + End + End + KeyLine + End +
           "\"BaudRate\"=\"115200\"" + End + "\"DebugComPort\"=\"COM\xc3\xa9\"" + End +
           "\"EchoOn\"=dword:00000000" + End + End;
}

// The same text as Windows' registry editor saves it: UTF-16LE after a byte-order mark.
std::string Utf16Le(const std::string& Ascii) {
    std::string Out = "\xff\xfe";
    for (size_t I = 0; I < Ascii.size(); ++I) {
        if (Ascii.compare(I, 2, "\xc3\xa9") == 0) {  // the one non-ASCII letter, U+00E9
            Out += "\xe9";
            Out += '\0';
            ++I;
            continue;
        }
        Out += Ascii[I];
        Out += '\0';
    }
    return Out;
}

// Opening the file fails as it does for a user who may not read it (the tests run as root,
// who may read every file); its copy beside it opens normally.
class TUnreadableStore : public platform::RegFileStore {
public:
    using RegFileStore::RegFileStore;

protected:
    int LoadFile(const std::string& Path, std::string& Bytes) override {
        if (Path.size() < 4 || Path.compare(Path.size() - 4, 4, ".new") != 0) return EACCES;
        return RegFileStore::LoadFile(Path, Bytes);
    }
};

struct TFileCase {
    const char* Name;
    // Makes the settings file (and what else the case needs) at File.
    std::function<void(const TTempFolder& Folder, const std::string& File)> Make;
    bool Unreadable = false;  // opening fails with EACCES
    std::string BaudRate;     // what the terminal reads
    std::string Problem;      // part of the box's text; empty: no box
    // What is on disk after a changed setting was written at exit.
    std::function<void(const TTempFolder& Folder, const std::string& File)> AfterWrite;
};

std::string Box;

class SettingsFileTest : public ::testing::TestWithParam<TFileCase> {
protected:
    void SetUp() override {
        ResetSettingsToDefaults();
        Box.clear();
        Previous =
            ui::SetMessageBoxHandler([](ui::TBoxKind, const std::string&, const std::string& Text) {
                Box += Text;
                return ui::TBoxAnswer::Ok;
            });
    }
    void TearDown() override { ui::SetMessageBoxHandler(Previous); }
    std::unique_ptr<platform::RegFileStore> Store() const {
        if (GetParam().Unreadable) return std::make_unique<TUnreadableStore>(File, SettingsKey());
        return std::make_unique<platform::RegFileStore>(File, SettingsKey());
    }
    TTempFolder Folder;
    std::string File = Folder / "1.0.reg";
    ui::TBoxHandler Previous;
};

const std::string Notes = "My port notes:\nCOM3 = the blue board\n";
const std::string Original = Export("\r\n");

void Unchanged(const std::string& File, const std::string& Text) {
    EXPECT_EQ(ReadWholeFile(File), Text) << "the user's file was changed";
    const std::string Copy = ReadWholeFile(File + ".new");
    EXPECT_NE(Copy.find("\"DebugWrap\"=\"Page\""), std::string::npos) << Copy;
}

void Rewritten(const std::string& File) {
    const std::string Text = ReadWholeFile(File);
    EXPECT_NE(Text.find("\"DebugWrap\"=\"Page\""), std::string::npos) << Text;
    EXPECT_NE(Text.find("\"BaudRate\"=\"115200\""), std::string::npos) << Text;
    EXPECT_FALSE(fs::exists(File + ".new"));
}

const TFileCase FileCases[] = {
    {"Utf16LeExport", [](auto&, auto& File) { WriteWholeFile(File, Utf16Le(Export("\r\n"))); },
     false, "115200", "",
     [](auto&, auto& File) {
         Rewritten(File);
         EXPECT_NE(ReadWholeFile(File).find("\"DebugComPort\"=\"COM\xc3\xa9\""), std::string::npos);
     }},
    {"CarriageReturnsOnly", [](auto&, auto& File) { WriteWholeFile(File, Export("\r")); }, false,
     "115200", "", [](auto&, auto& File) { Rewritten(File); }},
    {"LineFeedsOnly", [](auto&, auto& File) { WriteWholeFile(File, Export("\n")); }, false,
     "115200", "", [](auto&, auto& File) { Rewritten(File); }},
    {"Utf8ByteOrderMark",
     [](auto&, auto& File) { WriteWholeFile(File, "\xef\xbb\xbf" + Export("\r\n")); }, false,
     "115200", "", [](auto&, auto& File) { Rewritten(File); }},
    {"MayNotBeRead", [](auto&, auto& File) { WriteWholeFile(File, Original); }, true, "9600",
     "cannot be read: Permission denied", [](auto&, auto& File) { Unchanged(File, Original); }},
    {"AFolderInItsPlace", [](auto&, auto& File) { fs::create_directory(File); }, false, "9600",
     "cannot be read: Is a directory",
     [](auto&, auto& File) {
         EXPECT_TRUE(fs::is_directory(File));
         EXPECT_NE(ReadWholeFile(File + ".new").find("\"DebugWrap\"=\"Page\""), std::string::npos);
     }},
    {"NotARegistryFile", [](auto&, auto& File) { WriteWholeFile(File, Notes); }, false, "9600",
     "cannot be read: it is not a registry file",
     [](auto&, auto& File) { Unchanged(File, Notes); }},
    {"ALink",
     [](auto& Folder, auto& File) {
         fs::create_directory(Folder / "dotfiles");
         WriteWholeFile(Folder / "dotfiles/settings.reg", Original);
         fs::create_symlink("dotfiles/settings.reg", File);
     },
     false, "115200", "",
     [](auto& Folder, auto& File) {
         EXPECT_TRUE(fs::is_symlink(File)) << "the link was replaced by a file";
         EXPECT_NE(ReadWholeFile(Folder / "dotfiles/settings.reg").find("\"DebugWrap\"=\"Page\""),
                   std::string::npos);
     }},
    // Read as it is, but the user's protection holds: changes go beside it.
    {"ReadOnly",
     [](auto&, auto& File) {
         WriteWholeFile(File, Original);
         chmod(File.c_str(), 0444);
     },
     false, "115200", "is read-only",
     [](auto&, auto& File) {
         Unchanged(File, Original);
         struct stat Info {};
         ASSERT_EQ(stat(File.c_str(), &Info), 0);
         EXPECT_EQ(Info.st_mode & 07777, 0444u);
     }},
    {"AFifoWithNoWriter", [](auto&, auto& File) { ASSERT_EQ(mkfifo(File.c_str(), 0644), 0); },
     false, "9600", "cannot be read: it is not a regular file",
     [](auto&, auto& File) {
         EXPECT_TRUE(fs::is_fifo(File)) << "the FIFO was replaced";
         EXPECT_NE(ReadWholeFile(File + ".new").find("\"DebugWrap\"=\"Page\""), std::string::npos);
     }},
};

TEST_P(SettingsFileTest, ReadsWhatItCanAndNeverWritesOverWhatItCannot) {
    const TFileCase& Case = GetParam();
    Case.Make(Folder, File);
    auto Reader = Store();
    ReadSettings(*Reader);
    ReportSettingsProblem();
    EXPECT_EQ(Settings[siBaudRate].StrValue, Case.BaudRate);
    if (Case.Problem.empty()) {
        EXPECT_EQ(Box, "");
        EXPECT_EQ(Settings[siDebugComPort].StrValue, "COM\xc3\xa9");
        EXPECT_FALSE(Settings[siEchoOn].BoolValue);
    } else {
        EXPECT_NE(Box.find("The settings file " + File + " " + Case.Problem), std::string::npos)
            << Box;
        EXPECT_NE(Box.find("saved to " + File + ".new"), std::string::npos) << Box;
        // Said once.
        Box.clear();
        ReportSettingsProblem();
        EXPECT_EQ(Box, "");
    }

    Settings[siDebugWrap].SetStrValue("Page");
    SettingsChanged = true;
    auto Writer = Store();
    WriteSettings(*Writer);
    EXPECT_FALSE(SettingsChanged);
    Case.AfterWrite(Folder, File);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SettingsFileTest, ::testing::ValuesIn(FileCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

class SetAsideTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettingsToDefaults();
        Previous =
            ui::SetMessageBoxHandler([](ui::TBoxKind, const std::string&, const std::string& Text) {
                Box = Text;
                return ui::TBoxAnswer::Ok;
            });
        WriteWholeFile(File, Notes);
    }
    void TearDown() override { ui::SetMessageBoxHandler(Previous); }
    void Run(const std::function<void()>& Change) {
        ResetSettingsToDefaults();
        platform::RegFileStore Reader(File, SettingsKey());
        ReadSettings(Reader);
        Change();
        platform::RegFileStore Writer(File, SettingsKey());
        WriteSettings(Writer);
    }
    TTempFolder Folder;
    std::string File = Folder / "1.0.reg";
    ui::TBoxHandler Previous;
};

TEST_F(SetAsideTest, WindowPositionsAloneWriteNoCopy) {
    Run([] {
        Settings[siDebugPos].SetStrValue("0010,0010,0500,0400,0000,0040");
        Settings[siPortListPos].SetStrValue("00100,00100,00001");
        SettingsChanged = true;
    });
    EXPECT_FALSE(fs::exists(File + ".new"));
    EXPECT_EQ(ReadWholeFile(File), Notes);
}

TEST_F(SetAsideTest, TheNextRunGoesOnFromTheCopy) {
    Run([] {
        Settings[siBaudRate].SetStrValue("57600");
        SettingsChanged = true;
    });
    Box.clear();
    Run([] {});
    ReportSettingsProblem();
    EXPECT_EQ(Settings[siBaudRate].StrValue, "57600");
    EXPECT_NE(Box.find("runs with the settings saved in " + File + ".new"), std::string::npos)
        << Box;
    EXPECT_EQ(ReadWholeFile(File), Notes);
}

TEST_F(SetAsideTest, AReadOnlyFileIsReadAndTheNextRunReadsTheCopyOverIt) {
    WriteWholeFile(File, Original);
    ASSERT_EQ(chmod(File.c_str(), 0444), 0);
    Run([] {
        EXPECT_EQ(Settings[siBaudRate].StrValue, "115200");
        Settings[siDebugWrap].SetStrValue("Page");
        SettingsChanged = true;
    });
    Box.clear();
    Run([] {});
    ReportSettingsProblem();
    EXPECT_EQ(Settings[siBaudRate].StrValue, "115200");
    EXPECT_EQ(Settings[siDebugWrap].StrValue, "Page");
    EXPECT_NE(Box.find("The settings file " + File + " is read-only"), std::string::npos) << Box;
    EXPECT_NE(Box.find("runs with the settings saved in " + File + ".new"), std::string::npos)
        << Box;
    EXPECT_EQ(ReadWholeFile(File), Original);
}

// A save that fails names the file and the system's reason.
struct TSaveFailure {
    const char* Name;
    std::string Path;                                   // the settings file, in the folder
    std::function<void(const TTempFolder&)> Before;     // before the start
    std::function<void(const TTempFolder&)> Meanwhile;  // while the terminal runs
    const char* Reason;
};

const TSaveFailure SaveFailures[] = {
    {"AFileWhereAFolderBelongs", "CorvaneInc/RovuvaZarazazo/1.0.reg",
     [](const TTempFolder& Folder) { WriteWholeFile(Folder / "CorvaneInc", ""); },
     [](const TTempFolder&) {}, "Not a directory"},
    {"AFolderMadeWhereTheFileBelongs", "1.0.reg", [](const TTempFolder&) {},
     [](const TTempFolder& Folder) { fs::create_directory(Folder / "1.0.reg"); }, "Is a directory"},
    {"AFileMadeReadOnlyWhileItRuns", "1.0.reg", [](const TTempFolder&) {},
     [](const TTempFolder& Folder) {
         WriteWholeFile(Folder / "1.0.reg", Original);
         chmod((Folder / "1.0.reg").c_str(), 0444);
     },
     "it is read-only"},
};

class SaveFailureTest : public ::testing::TestWithParam<TSaveFailure> {};

TEST_P(SaveFailureTest, TheBoxNamesTheFileAndTheReason) {
    ResetSettingsToDefaults();
    TTempFolder Folder;
    const std::string File = Folder / GetParam().Path;
    GetParam().Before(Folder);
    platform::RegFileStore Reader(File, SettingsKey());
    ReadSettings(Reader);
    GetParam().Meanwhile(Folder);
    SettingsChanged = true;
    platform::RegFileStore Writer(File, SettingsKey());
    try {
        WriteSettings(Writer);
        FAIL() << "no error";
    } catch (const ERegistryError& E) {
        EXPECT_EQ(std::string(E.what()), "Failed to save the settings of " + SettingsKey() +
                                             " to " + File + ": " + GetParam().Reason);
    }
    EXPECT_TRUE(SettingsChanged);
}

INSTANTIATE_TEST_SUITE_P(Folders, SaveFailureTest, ::testing::ValuesIn(SaveFailures),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
