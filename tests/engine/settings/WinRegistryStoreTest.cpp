// The settings store against the registry of the wine prefix that the test stage makes.
#include <gtest/gtest.h>
#include <process.h>
#include <windows.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/RegistryStore.h"
#include "settings/Global.h"
#include "settings/SettingsStore.h"

namespace {

// A key of this test's own, never the user's settings.
const std::string KeyName =
    "SOFTWARE\\CorvaneInc\\RovuvaZarazazo\\test-registry-" + std::to_string(_getpid());
const char* const Key = KeyName.c_str();

bool KeyExists() {
    HKEY Handle;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, Key, 0, KEY_READ, &Handle) != ERROR_SUCCESS) return false;
    RegCloseKey(Handle);
    return true;
}

struct TRawValue {
    DWORD Type = REG_NONE;
    std::vector<BYTE> Data;
};

// The value as the registry holds it, read past our store.
TRawValue ReadRaw(const std::string& Name) {
    TRawValue Value;
    DWORD Size = 0;
    if (RegGetValueA(HKEY_CURRENT_USER, Key, Name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &Value.Type,
                     nullptr, &Size) != ERROR_SUCCESS)
        return {};
    Value.Data.resize(Size);
    RegGetValueA(HKEY_CURRENT_USER, Key, Name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &Value.Type,
                 Value.Data.data(), &Size);
    Value.Data.resize(Size);
    return Value;
}

void WriteRaw(const std::string& Name, DWORD Type, const void* Data, size_t Size) {
    HKEY Handle;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, Key, 0, nullptr, 0, KEY_WRITE, nullptr, &Handle,
                              nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(Handle, Name.c_str(), 0, Type, static_cast<const BYTE*>(Data),
                             static_cast<DWORD>(Size)),
              ERROR_SUCCESS);
    RegCloseKey(Handle);
}

void WriteRawDword(const std::string& Name, DWORD Value) {
    WriteRaw(Name, REG_DWORD, &Value, sizeof Value);
}

// A string value of the given bytes, taken as they are (no terminating NUL added).
void WriteRawString(const std::string& Name, const std::string& Bytes, DWORD Type = REG_SZ) {
    WriteRaw(Name, Type, Bytes.data(), Bytes.size());
}

class WinRegistryStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettingsToDefaults();
        UseSettingsKey(Key);
        platform::DeleteUserRegistryKey(Key);
        ASSERT_FALSE(KeyExists());
    }
    void TearDown() override {
        EXPECT_TRUE(platform::DeleteUserRegistryKey(Key));
        EXPECT_FALSE(KeyExists());
        UseSettingsKey({});
        ResetSettingsToDefaults();
    }
};

void ExpectTable(const TSettingsTable& Expected) {
    for (int I = 0; I < SettingsCount; ++I) {
        EXPECT_EQ(Settings[I].StrValue, Expected[I].StrValue) << Settings[I].Name;
        EXPECT_EQ(Settings[I].IntValue, Expected[I].IntValue) << Settings[I].Name;
        EXPECT_EQ(Settings[I].BoolValue, Expected[I].BoolValue) << Settings[I].Name;
    }
}

TEST_F(WinRegistryStoreTest, AMissingKeyGivesTheDefaultsAndIsNotCreated) {
    Settings[siBaudRate].SetStrValue("115200");  // what a read must not disturb
    ReadSettings();
    EXPECT_EQ(Settings[siBaudRate].StrValue, "115200");
    ResetSettingsToDefaults();
    ReadSettings();
    ExpectTable(DefaultSettings);
    EXPECT_FALSE(SettingsChanged);
    EXPECT_FALSE(KeyExists());

    WriteSettings();  // nothing changed: nothing to write
    EXPECT_FALSE(KeyExists());
}

TEST_F(WinRegistryStoreTest, EveryEntryRoundTripsWithTheTypeOfItsKind) {
    int Number = 0;
    for (TSettingRecord& Entry : Settings) {
        ++Number;
        switch (Entry.Kind) {
            case skString:
                Entry.SetStrValue("\"" + Entry.Name + "\" C:\\x\\ " + IntToText(Number));
                break;
            case skInteger:
                Entry.IntValue = -Number;
                break;
            case skBoolean:
                Entry.BoolValue = !Entry.BoolValue;
                break;
        }
    }
    Settings[siSerialSearchRules].SetStrValue(std::string(300, 'r'));  // kept to 255
    Settings[siDebugComPort].SetStrValue("");
    Settings[siTxBgColor].IntValue = INT_MIN;
    Settings[siRxBgColor].IntValue = INT_MAX;
    SettingsChanged = true;
    WriteSettings();
    EXPECT_FALSE(SettingsChanged);

    for (const TSettingRecord& Entry : Settings) {
        TRawValue Raw = ReadRaw(Entry.Name);
        if (Entry.Kind == skString) {
            EXPECT_EQ(Raw.Type, static_cast<DWORD>(REG_SZ)) << Entry.Name;
            std::string Stored(Raw.Data.begin(), Raw.Data.end());
            EXPECT_EQ(Stored, Entry.StrValue + '\0') << "the text with its terminating NUL";
        } else {
            EXPECT_EQ(Raw.Type, static_cast<DWORD>(REG_DWORD)) << Entry.Name;
            ASSERT_EQ(Raw.Data.size(), sizeof(DWORD)) << Entry.Name;
            DWORD Stored;
            std::memcpy(&Stored, Raw.Data.data(), sizeof Stored);
            DWORD Expected = Entry.Kind == skInteger ? static_cast<DWORD>(Entry.IntValue)
                                                     : (Entry.BoolValue ? 1u : 0u);
            EXPECT_EQ(Stored, Expected) << Entry.Name;
        }
    }

    const TSettingsTable Written = Settings;
    ResetSettingsToDefaults();
    ReadSettings();
    ExpectTable(Written);
}

TEST_F(WinRegistryStoreTest, ValuesOfTheWrongTypeAreSkippedAndTheRestRead) {
    WriteRawString("BaudRate", std::string("57600\0", 6));
    WriteRawString("TxBgColor", std::string("red\0", 4));  // a string for an integer
    WriteRawDword("DebugComPort", 3);                      // an integer for a string
    const BYTE Zero[4] = {};
    WriteRaw("EchoOn", REG_BINARY, Zero, sizeof Zero);  // four bytes, but not a DWORD
    const uint64_t Wide = 5;
    WriteRaw("WaitBusyPortDelay", REG_QWORD, &Wide, sizeof Wide);
    WriteRaw("RxFtColor", REG_DWORD, Zero, 2);  // a DWORD too short
    WriteRawDword("CtrlBell", 2);               // any non-zero is true
    WriteRawDword("CtrlTab", 0);
    WriteRawString("DataBits", "7");                          // no terminating NUL
    WriteRawString("Parity", std::string("Even\0Odd\0", 9));  // the text ends at its NUL
    WriteRawString("DebugWrap", std::string("Page\0", 5), REG_EXPAND_SZ);
    WriteRawString("DebugFtSize", std::string(400, '9') + '\0');

    ReadSettings();
    EXPECT_EQ(Settings[siBaudRate].StrValue, "57600");
    EXPECT_EQ(Settings[siTxBgColor].IntValue, DefaultSettings[siTxBgColor].IntValue);
    EXPECT_EQ(Settings[siDebugComPort].StrValue, "NONE");
    EXPECT_TRUE(Settings[siEchoOn].BoolValue);
    EXPECT_EQ(Settings[siWaitBusyPortDelay].IntValue, 10);
    EXPECT_EQ(Settings[siRxFtColor].IntValue, DefaultSettings[siRxFtColor].IntValue);
    EXPECT_TRUE(Settings[siCtrlBell].BoolValue);
    EXPECT_FALSE(Settings[siCtrlTab].BoolValue);
    EXPECT_EQ(Settings[siDataBits].StrValue, "7");
    EXPECT_EQ(Settings[siParity].StrValue, "Even");
    EXPECT_EQ(Settings[siDebugWrap].StrValue, "Page");
    EXPECT_EQ(Settings[siDebugFtSize].StrValue, std::string(255, '9'));
    EXPECT_FALSE(SettingsChanged);

    // Writing back replaces the odd values with ones of the right type.
    SettingsChanged = true;
    WriteSettings();
    EXPECT_EQ(ReadRaw("TxBgColor").Type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(ReadRaw("EchoOn").Type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(ReadRaw("DebugComPort").Type, static_cast<DWORD>(REG_SZ));
    TRawValue Bell = ReadRaw("CtrlBell");
    ASSERT_EQ(Bell.Data.size(), sizeof(DWORD));
    EXPECT_EQ(Bell.Data[0], 1) << "a true boolean is written back as 1";
}

TEST_F(WinRegistryStoreTest, TheStoreKeepsOtherValuesOfTheKey) {
    WriteRawString("FromANewerVersion", std::string("keep\0", 5));
    SettingsChanged = true;
    WriteSettings();
    TRawValue Kept = ReadRaw("FromANewerVersion");
    EXPECT_EQ(std::string(Kept.Data.begin(), Kept.Data.end()), std::string("keep\0", 5));
}

TEST_F(WinRegistryStoreTest, StoreReportsAMissingKeyAndValuesOfAnotherType) {
    auto Store = platform::MakeUserRegistryStore(Key);
    EXPECT_FALSE(Store->OpenKey(false));
    EXPECT_EQ(Store->ReadString("BaudRate"), std::nullopt);
    ASSERT_TRUE(Store->OpenKey(true));
    EXPECT_TRUE(Store->WriteString("S", "text"));
    EXPECT_TRUE(Store->WriteDword("D", 0xdeadbeef));
    EXPECT_EQ(Store->ReadString("S"), "text");
    EXPECT_EQ(Store->ReadDword("D"), 0xdeadbeefu);
    EXPECT_EQ(Store->ReadDword("S"), std::nullopt);
    EXPECT_EQ(Store->ReadString("D"), std::nullopt);
    EXPECT_EQ(Store->ReadString("Missing"), std::nullopt);
    EXPECT_TRUE(Store->CloseKey());
    EXPECT_TRUE(KeyExists());
}

}  // namespace
