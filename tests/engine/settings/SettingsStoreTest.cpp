#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "TempFolder.h"
#include "platform/posix/RegFileStore.h"
#include "settings/Global.h"
#include "settings/SettingsStore.h"

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettingsToDefaults();
        // A start without a file, so that no earlier case's file set aside is remembered.
        auto S = Store();
        ReadSettings(S);
    }
    platform::RegFileStore Store() { return platform::RegFileStore(File, SettingsKey()); }
    TTempFolder Folder;
    std::string File = Folder / "1.0.reg";
};

TEST_F(SettingsStoreTest, FirstRunWithoutAFileGivesEveryDefault) {
    auto S = Store();
    ReadSettings(S);
    for (int I = 0; I < SettingsCount; ++I) {
        EXPECT_EQ(Settings[I].StrValue, DefaultSettings[I].StrValue) << Settings[I].Name;
        EXPECT_EQ(Settings[I].IntValue, DefaultSettings[I].IntValue) << Settings[I].Name;
        EXPECT_EQ(Settings[I].BoolValue, DefaultSettings[I].BoolValue) << Settings[I].Name;
    }
    EXPECT_FALSE(SettingsChanged);
}

TEST_F(SettingsStoreTest, UnchangedSettingsDoNotRewriteTheFile) {
    auto S = Store();
    WriteSettings(S);
    EXPECT_FALSE(std::filesystem::exists(File));
}

TEST_F(SettingsStoreTest, AChangedEntryWritesTheWholeTableAndRoundTrips) {
    Settings[siSerialSearchRules].SetStrValue("+*,-\"quoted\",-C:\\path\\*");
    Settings[siTxBgColor].IntValue = -1;
    Settings[siCtrlBell].BoolValue = false;
    Settings[siWaitBusyPortDelay].IntValue = 12;
    Settings[siLogFolder].SetStrValue("/home/user/logs \"today\"");
    Settings[siLogFormat].SetStrValue("Raw");
    Settings[siHexDumpPos].SetStrValue("00120,00340,1");
    Settings[siPlotSamples].SetStrValue("100000");
    Settings[siPlotXAxis].SetStrValue("Time");
    Settings[siPlotRange].SetStrValue("-1.5,1023");
    Settings[siPlotPos].SetStrValue("01300,00040,00001");
    Settings[siStopBits].SetStrValue("1.5");
    SettingsChanged = true;
    auto W = Store();
    WriteSettings(W);
    EXPECT_FALSE(SettingsChanged);
    std::string Text = ReadWholeFile(File);
    for (const auto& Entry : DefaultSettings)
        EXPECT_NE(Text.find("\"" + Entry.Name + "\"="), std::string::npos) << Entry.Name;
    EXPECT_NE(Text.find("[HKEY_CURRENT_USER\\SOFTWARE\\CorvaneInc\\RovuvaZarazazo\\1.0]"),
              std::string::npos);
    EXPECT_NE(Text.find("\"TxBgColor\"=dword:ffffffff"), std::string::npos);

    TSettingsTable Written = Settings;
    ResetSettingsToDefaults();
    auto R = Store();
    ReadSettings(R);
    for (int I = 0; I < SettingsCount; ++I) {
        EXPECT_EQ(Settings[I].StrValue, Written[I].StrValue) << Settings[I].Name;
        EXPECT_EQ(Settings[I].IntValue, Written[I].IntValue) << Settings[I].Name;
        EXPECT_EQ(Settings[I].BoolValue, Written[I].BoolValue) << Settings[I].Name;
    }
}

TEST_F(SettingsStoreTest, AStoreFromBeforeTheLogSettingsGivesTheirDefaults) {
    WriteWholeFile(File,
                   "Windows Registry Editor Version 5.00\n\n"
                   "[HKEY_CURRENT_USER\\SOFTWARE\\CorvaneInc\\RovuvaZarazazo\\1.0]\n"
                   "\"BlinkEnable\"=dword:00000000\n");
    auto S = Store();
    ReadSettings(S);
    EXPECT_FALSE(Settings[siBlinkEnable].BoolValue);
    EXPECT_EQ(Settings[siLogFolder].StrValue, "");
    EXPECT_EQ(Settings[siLogFormat].StrValue, "Text");
    EXPECT_EQ(Settings[siHexDumpPos].StrValue, "0000,0000,0000");
    EXPECT_EQ(Settings[siPlotSamples].StrValue, "500");
    EXPECT_EQ(Settings[siPlotXAxis].StrValue, "Samples");
    EXPECT_EQ(Settings[siPlotRange].StrValue, "");
    EXPECT_EQ(Settings[siPlotPos].StrValue, "0000,0000,0000");
    EXPECT_EQ(Settings[siStopBits].StrValue, "1");
}

TEST_F(SettingsStoreTest, ABooleanStoredAsTwoReadsTrueAndIsWrittenBackAsOne) {
    WriteWholeFile(File,
                   "Windows Registry Editor Version 5.00\n\n"
                   "[HKEY_CURRENT_USER\\SOFTWARE\\CorvaneInc\\RovuvaZarazazo\\1.0]\n"
                   "\"EchoOn\"=dword:00000002\n");
    Settings[siEchoOn].BoolValue = false;
    auto R = Store();
    ReadSettings(R);
    EXPECT_TRUE(Settings[siEchoOn].BoolValue);
    SettingsChanged = true;
    auto W = Store();
    WriteSettings(W);
    EXPECT_NE(ReadWholeFile(File).find("\"EchoOn\"=dword:00000001"), std::string::npos);
}

TEST_F(SettingsStoreTest, CorruptAndTruncatedFilesKeepDefaultsForWhatCannotBeRead) {
    const std::string Long(300, 'L');
    WriteWholeFile(File,
                   "Windows Registry Editor Version 5.00\r\n\r\n"
                   "[HKEY_CURRENT_USER\\SOFTWARE\\Other]\r\n"
                   "\"BaudRate\"=\"1200\"\r\n"
                   "[HKEY_CURRENT_USER\\SOFTWARE\\CorvaneInc\\RovuvaZarazazo\\1.0]\r\n"
                   "\"BaudRate\"=\"115200\"\r\n"
                   "\"TxBgColor\"=\"red\"\r\n"        // wrong type: skipped
                   "\"EchoOn\"=dword:zz\r\n"          // damaged number
                   "\"DebugWrap\"=\"Pa\r\n"           // no closing quote
                   "garbage without quotes\r\n"
                   "\"DebugComPort\"=dword:00000003\r\n"  // wrong type
                   "\"DebugFtSize\"=\"" + Long + "\"\r\n"
                   "\"DataBits\"=\"7");               // cut off mid-line
    auto R = Store();
    ReadSettings(R);
    EXPECT_EQ(Settings[siBaudRate].StrValue, "115200");
    EXPECT_EQ(Settings[siTxBgColor].IntValue, DefaultSettings[siTxBgColor].IntValue);
    EXPECT_TRUE(Settings[siEchoOn].BoolValue);
    EXPECT_EQ(Settings[siDebugWrap].StrValue, "Pane");
    EXPECT_EQ(Settings[siDebugComPort].StrValue, "NONE");
    EXPECT_EQ(Settings[siDebugFtSize].StrValue, Long.substr(0, 255));
    EXPECT_EQ(Settings[siDataBits].StrValue, "8");
}

TEST_F(SettingsStoreTest, BinaryGarbageNeverCrashes) {
    std::string Junk;
    for (int I = 0; I < 4096; ++I) Junk += static_cast<char>((I * 7919) & 0xff);
    WriteWholeFile(File, Junk);
    auto R = Store();
    ReadSettings(R);
    EXPECT_EQ(Settings[siBaudRate].StrValue, "9600");
}

TEST_F(SettingsStoreTest, AWriteThatFailsHalfWayLeavesThePreviousFileIntact) {
    Settings[siBaudRate].SetStrValue("57600");
    SettingsChanged = true;
    auto W = Store();
    WriteSettings(W);
    const std::string Before = ReadWholeFile(File);

    // The file size limit makes the write stop after 100 bytes, as a full disk would.
    rlimit Old{};
    getrlimit(RLIMIT_FSIZE, &Old);
    rlimit Small = Old;
    Small.rlim_cur = 100;
    auto OldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
    Settings[siBaudRate].SetStrValue("300");
    SettingsChanged = true;
    auto W2 = Store();
    EXPECT_THROW(WriteSettings(W2), ERegistryError);
    setrlimit(RLIMIT_FSIZE, &Old);
    signal(SIGXFSZ, OldHandler);

    EXPECT_TRUE(SettingsChanged);
    EXPECT_EQ(ReadWholeFile(File), Before);
    size_t Files = 0;
    for ([[maybe_unused]] auto& E : std::filesystem::directory_iterator(Folder.Path)) ++Files;
    EXPECT_EQ(Files, 1u) << "the temporary file is left behind";
}

// A store whose writes start failing at one value, as a registry that refuses it.
class FailingStore : public platform::RegistryStore {
public:
    explicit FailingStore(std::string FailAt) : FailAt(std::move(FailAt)) {}
    bool OpenKey(bool) override { return true; }
    std::optional<std::string> ReadString(const std::string&) override { return {}; }
    std::optional<uint32_t> ReadDword(const std::string&) override { return {}; }
    bool WriteString(const std::string& N, const std::string&) override { return Write(N); }
    bool WriteDword(const std::string& N, uint32_t) override { return Write(N); }
    bool CloseKey() override { return true; }
    bool Write(const std::string& Name) {
        if (Name == FailAt) return false;
        Written.push_back(Name);
        return true;
    }
    std::string FailAt;
    std::vector<std::string> Written;
};

TEST_F(SettingsStoreTest, AValueThatCannotBeWrittenStopsTheWriteWithItsName) {
    FailingStore S("DebugWrap");
    SettingsChanged = true;
    try {
        WriteSettings(S);
        FAIL() << "no error";
    } catch (const ERegistryError& E) {
        EXPECT_STREQ(E.what(), "Failed to set data for 'DebugWrap'");
    }
    EXPECT_TRUE(SettingsChanged);
    EXPECT_EQ(S.Written.size(), static_cast<size_t>(siDebugWrap));
}

}  // namespace
