#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum TSettingKind : uint8_t { skString = 0, skInteger = 1, skBoolean = 2 };

struct TSettingRecord {
    std::string Name;
    TSettingKind Kind = skString;
    std::string StrValue;  // at most MaxShortString characters; store through SetStrValue
    int32_t IntValue = 0;
    bool BoolValue = false;

    void SetStrValue(std::string_view Text);
};

constexpr size_t MaxShortString = 255;
constexpr int SettingsCount = 48;

// Fixed indexes of the settings table.
enum TSettingIndex : int {
    siSerialSearchRules = 0,
    siTxBgColor,
    siTxFtColor,
    siRxBgColor,
    siRxFtColor,
    siDebugFtSize,
    siDebugWidth,
    siDebugWrap,
    siDebugMaxBufSize,
    siDebugNumChars,
    siCtrlClearScreen,  // 10 + control code n, for n = 0..15; code 16 shares entry 10
    siCtrlHome,
    siCtrlMoveTo,
    siCtrlCursorLeft,
    siCtrlCursorRight,
    siCtrlCursorUp,
    siCtrlCursorDown,
    siCtrlBell,
    siCtrlBackspace,
    siCtrlTab,
    siCtrlLineFeed,
    siCtrlClearRight,
    siCtrlClearDown,
    siCtrlCarriageReturn,
    siCtrlMoveToX,
    siCtrlMoveToY,
    siDebugComPort,
    siBaudRate,
    siParity,
    siDataBits,
    siFlowControl,
    siDebugPos,
    siEchoOn,
    siPortListPos,
    siAutoDisable,
    siWaitBusyPort,
    siWaitBusyPortDelay,
    siBlinkEnable,
    siLogFolder,        // the folder of the last log or saved text
    siLogFormat,        // "Text" or "Raw"
    siHexDumpPos,       // placement of the hex dump window, as PortListPos
    siEnterKeySends,    // "CR", "LF" or "CR LF"
    siIgnoreLfAfterCr,  // an LF directly after a CR starts no new line
    siPlotSamples,      // the plot window shows the last N lines of numbers, 50 to 100000
    siPlotXAxis,        // "Samples" or "Time"
    siPlotRange,        // a fixed y range "low,high"; empty scales to what is shown
    siPlotPos,          // placement of the plot window, as PortListPos
    siStopBits,         // "1", "1.5" or "2"
};
static_assert(siStopBits == SettingsCount - 1);

using TSettingsTable = std::array<TSettingRecord, SettingsCount>;

extern const TSettingsTable DefaultSettings;
extern TSettingsTable Settings;
extern bool SettingsChanged;
extern bool IsWin9x;
extern const std::string SettingsKeyPath;  // "\SOFTWARE\CorvaneInc\RovuvaZarazazo\"
extern const std::string SettingsKeyName;  // the last key, "1.0"

// Settings := DefaultSettings and SettingsChanged := false, as at start.
void ResetSettingsToDefaults();
// Index of the first entry of Table named Name (exact), or -1.
int FindSetting(const TSettingsTable& Table, std::string_view Name);

// The first number in Text: skips to the first '-' or digit, reads "0x" hexadecimal or
// decimal, stops at the first other character or before an overflow; 0 without digits.
int64_t TextToInt(std::string_view Text);
std::string IntToText(int64_t Value);
// Equal texts, letters A to Z compared without their case.
bool SameTextIgnoringCase(std::string_view A, std::string_view B);

// Window positions as comma-separated zero-padded fields (4 and 5 digits).
std::string MakePosString(const std::vector<int64_t>& Values);
std::string MakePlacementString(const std::vector<int64_t>& Values);
int64_t GetPosField(std::string_view Text, int N);
int64_t GetPlacementField(std::string_view Text, int N);

// True on the Windows 95/98/Me family; sets IsWin9x.
bool CheckOSVersion();
