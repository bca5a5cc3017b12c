#include <gtest/gtest.h>

#include "settings/Global.h"

namespace {

struct TextCase {
    const char* Text;
    int64_t Expected;
};

TEST(TextToInt, ReadsTheFirstNumberOfAnyText) {
    const TextCase Cases[] = {
        {"00123,", 123}, {"8 pt", 8},     {"COM3", 3},        {"abc", 0},
        {"0x10", 16},    {"-", 0},        {"", 0},            {"-42", -42},
        {"0XfF", 255},   {"0x", 0},       {"x-7y", -7},       {"12-3", 12},
        {"  9600", 9600}, {"-0x10", -16}, {"0x1g", 1},        {"1.5", 1},
        // Stops before one more digit would overflow.
        {"9223372036854775807", INT64_MAX},
        {"92233720368547758079", INT64_MAX},
        {"99999999999999999999", 999999999999999999},
        {"0xffffffffffffffffff", 0x0fffffffffffffff},
    };
    for (const auto& C : Cases) EXPECT_EQ(TextToInt(C.Text), C.Expected) << '"' << C.Text << '"';
}

TEST(IntToText, PlainDecimal) {
    EXPECT_EQ(IntToText(0), "0");
    EXPECT_EQ(IntToText(-15), "-15");
    EXPECT_EQ(IntToText(9600), "9600");
}

TEST(FieldStrings, WritersPadAndJoin) {
    EXPECT_EQ(MakePosString({12, 0, 812, 600, 0, 20}), "0012,0000,0812,0600,0000,0020");
    EXPECT_EQ(MakePlacementString({120, -8, 1}), "00120,-00008,00001");
    EXPECT_EQ(MakePosString({123456}), "123456");
    EXPECT_EQ(MakePosString({}), "");
}

struct FieldCase {
    const char* Text;
    int N;
    bool Placement;
    int64_t Expected;
};

TEST(FieldStrings, ReadersTakeOneCharacterMoreThanTheDigits) {
    const FieldCase Cases[] = {
        {"0000,0000,0000", 2, true, 0},
        {"00120,00080,00001", 0, true, 120},
        {"00120,00080,00001", 2, true, 1},
        {"-00008,00045,00001", 0, true, -8},
        {"1,2", 5, false, 2},  // beyond the last field: the last one
        {"-12345", 0, false, -1234},
        {"0012,0000,0812,0600,0000,0020", 2, false, 812},
        {"0012,0000,0812,0600,0000,0020", 5, false, 20},
        {"", 3, false, 0},
        {"5,", 1, false, 0},
    };
    for (const auto& C : Cases) {
        int64_t Got = C.Placement ? GetPlacementField(C.Text, C.N) : GetPosField(C.Text, C.N);
        EXPECT_EQ(Got, C.Expected) << '"' << C.Text << "\" field " << C.N;
    }
}

TEST(FieldStrings, PositionsRoundTrip) {
    std::vector<int64_t> Values = {-9999, 0, 1920, 1080, 2, 37};
    std::string Text = MakePosString(Values);
    for (int I = 0; I < 6; ++I) EXPECT_EQ(GetPosField(Text, I), Values[I]);
}

// The code reaches entries by index and the windows and the store by name: each index names
// its entry, and each name finds only its own.
TEST(SettingsTable, IndexesAndNamesFindTheirEntries) {
    for (int I = 0; I < static_cast<int>(DefaultSettings.size()); ++I)
        EXPECT_EQ(FindSetting(DefaultSettings, DefaultSettings[I].Name), I)
            << DefaultSettings[I].Name;
    EXPECT_EQ(DefaultSettings[siCtrlMoveToY].Name, "CtrlMoveToY");
    EXPECT_EQ(DefaultSettings[siBlinkEnable].Name, "BlinkEnable");
    EXPECT_EQ(DefaultSettings[siHexDumpPos].Name, "HexDumpPos");
    EXPECT_EQ(DefaultSettings[siPlotSamples].Name, "PlotSamples");
    EXPECT_EQ(DefaultSettings[siPlotPos].Name, "PlotPos");
    EXPECT_EQ(DefaultSettings[siStopBits].Name, "StopBits");
    for (int N = 0; N < 16; ++N) EXPECT_EQ(DefaultSettings[siCtrlClearScreen + N].Kind, skBoolean);
    EXPECT_EQ(FindSetting(DefaultSettings, "BaudRate"), siBaudRate);
    EXPECT_EQ(FindSetting(DefaultSettings, "baudrate"), -1);
}

TEST(SettingsTable, StringStoresKeep255Characters) {
    TSettingRecord R;
    R.SetStrValue(std::string(300, 'x'));
    EXPECT_EQ(R.StrValue.size(), 255u);
}

TEST(CheckOSVersion, FalseOffWindows) {
#ifndef _WIN32
    EXPECT_FALSE(CheckOSVersion());
    EXPECT_FALSE(IsWin9x);
#endif
}

}  // namespace
