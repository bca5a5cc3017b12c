#include "settings/Global.h"

#include <limits>

#ifdef _WIN32
#include <windows.h>
#endif

void TSettingRecord::SetStrValue(std::string_view Text) {
    StrValue.assign(Text.substr(0, MaxShortString));
}

namespace {

TSettingRecord Str(const char* Name, const char* Value) {
    TSettingRecord R;
    R.Name = Name;
    R.Kind = skString;
    R.StrValue = Value;
    return R;
}
TSettingRecord Int(const char* Name, int32_t Value) {
    TSettingRecord R;
    R.Name = Name;
    R.Kind = skInteger;
    R.IntValue = Value;
    return R;
}
TSettingRecord Bool(const char* Name, bool Value) {
    TSettingRecord R;
    R.Name = Name;
    R.Kind = skBoolean;
    R.BoolValue = Value;
    return R;
}

}  // namespace

const TSettingsTable DefaultSettings = {
    Str("SerialSearchRules", "+*,-*Bluetooth*,-* BT *"),
    Int("TxBgColor", 15071487),
    Int("TxFtColor", 0),
    Int("RxBgColor", 15780518),
    Int("RxFtColor", 0),
    Str("DebugFtSize", "8"),
    Str("DebugWidth", "32"),
    Str("DebugWrap", "Pane"),
    Str("DebugMaxBufSize", "1024"),
    Str("DebugNumChars", "8"),
    Bool("CtrlClearScreen", true),
    Bool("CtrlHome", true),
    Bool("CtrlMoveTo", true),
    Bool("CtrlCursorLeft", true),
    Bool("CtrlCursorRight", true),
    Bool("CtrlCursorUp", true),
    Bool("CtrlCursorDown", true),
    Bool("CtrlBell", true),
    Bool("CtrlBackspace", true),
    Bool("CtrlTab", true),
    Bool("CtrlLineFeed", true),
    Bool("CtrlClearRight", true),
    Bool("CtrlClearDown", true),
    Bool("CtrlCarriageReturn", true),
    Bool("CtrlMoveToX", true),
    Bool("CtrlMoveToY", true),
    Str("DebugComPort", "NONE"),
    Str("BaudRate", "9600"),
    Str("Parity", "None"),
    Str("DataBits", "8"),
    Str("FlowControl", "Off"),
    Str("DebugPos", "0000,0000,0000,0000,0000,0020"),
    Bool("EchoOn", true),
    Str("PortListPos", "0000,0000,0000"),
    Bool("AutoDisable", true),
    Bool("WaitBusyPort", true),
    Int("WaitBusyPortDelay", 10),
    Bool("BlinkEnable", true),
    Str("LogFolder", ""),
    Str("LogFormat", "Text"),
    Str("HexDumpPos", "0000,0000,0000"),
    Str("EnterKeySends", "CR"),
    Bool("IgnoreLfAfterCr", false),
    Str("PlotSamples", "500"),
    Str("PlotXAxis", "Samples"),
    Str("PlotRange", ""),
    Str("PlotPos", "0000,0000,0000"),
    Str("StopBits", "1"),
};

TSettingsTable Settings = DefaultSettings;
bool SettingsChanged = false;
bool IsWin9x = false;
const std::string SettingsKeyPath = "\\SOFTWARE\\CorvaneInc\\RovuvaZarazazo\\";
const std::string SettingsKeyName = "1.0";

void ResetSettingsToDefaults() {
    Settings = DefaultSettings;
    SettingsChanged = false;
}

int FindSetting(const TSettingsTable& Table, std::string_view Name) {
    for (int I = 0; I < SettingsCount; ++I)
        if (Table[I].Name == Name) return I;
    return -1;
}

int64_t TextToInt(std::string_view Text) {
    size_t Pos = 0;
    while (Pos < Text.size() && Text[Pos] != '-' && !(Text[Pos] >= '0' && Text[Pos] <= '9'))
        ++Pos;
    bool Negative = false;
    if (Pos < Text.size() && Text[Pos] == '-') {
        Negative = true;
        ++Pos;
    }
    int Base = 10;
    if (Pos + 1 < Text.size() && Text[Pos] == '0' && (Text[Pos + 1] == 'x' || Text[Pos + 1] == 'X')) {
        Base = 16;
        Pos += 2;
    }
    constexpr int64_t Max = std::numeric_limits<int64_t>::max();
    int64_t Value = 0;
    for (; Pos < Text.size(); ++Pos) {
        char C = Text[Pos];
        int Digit = (C >= '0' && C <= '9')                ? C - '0'
                    : (Base == 16 && C >= 'a' && C <= 'f') ? C - 'a' + 10
                    : (Base == 16 && C >= 'A' && C <= 'F') ? C - 'A' + 10
                                                           : -1;
        if (Digit < 0) break;
        if (Value > (Max - Digit) / Base) break;  // one more digit would overflow
        Value = Value * Base + Digit;
    }
    return Negative ? -Value : Value;
}

std::string IntToText(int64_t Value) { return std::to_string(Value); }

bool SameTextIgnoringCase(std::string_view A, std::string_view B) {
    if (A.size() != B.size()) return false;
    for (size_t I = 0; I < A.size(); ++I) {
        char X = A[I], Y = B[I];
        if (X >= 'a' && X <= 'z') X = static_cast<char>(X - 'a' + 'A');
        if (Y >= 'a' && Y <= 'z') Y = static_cast<char>(Y - 'a' + 'A');
        if (X != Y) return false;
    }
    return true;
}

bool CheckOSVersion() {
#ifdef _WIN32
    OSVERSIONINFOA Info{};
    Info.dwOSVersionInfoSize = sizeof Info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    IsWin9x = GetVersionExA(&Info) && Info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
#pragma GCC diagnostic pop
#else
    IsWin9x = false;
#endif
    return IsWin9x;
}
