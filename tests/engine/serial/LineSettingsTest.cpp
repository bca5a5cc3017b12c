// The stored texts of the line settings as the device's values.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/SerialDevice.h"
#include "serial/LineSettings.h"
#include "settings/Global.h"

namespace {

using serial::ParseBaudRate;
using serial::ParseDataBits;
using serial::ParseFlowControl;
using serial::ParseParity;
using serial::ParseStopBits;

template <typename T>
struct TTextCase {
    const char* Text;
    std::optional<T> Want;
};

TEST(LineSettings, BaudRatesFrom50To4000000) {
    const TTextCase<uint32_t> Cases[] = {
        {"9600", 9600},
        {"74880", 74880},
        {"250000", 250000},
        {"50", 50},
        {"4000000", 4000000},
        {"49", std::nullopt},
        {"4000001", std::nullopt},
        {"", std::nullopt},
        {"auto", std::nullopt},
        {"-9600", std::nullopt},
        {"baud 300", 300},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& Case : Cases) EXPECT_EQ(ParseBaudRate(Case.Text), Case.Want) << Case.Text;
}

TEST(LineSettings, DataBitsFrom5To8) {
    const TTextCase<uint8_t> Cases[] = {
        {"5", 5},
        {"6", 6},
        {"7", 7},
        {"8", 8},
        {"8 bits", 8},
        {"4", std::nullopt},
        {"9", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& Case : Cases) EXPECT_EQ(ParseDataBits(Case.Text), Case.Want) << Case.Text;
}

TEST(LineSettings, ParityByName) {
    using namespace platform;
    const TTextCase<uint8_t> Cases[] = {
        {"None", NoParity},     {"odd", OddParity}, {"EVEN", EvenParity}, {"Mark", MarkParity},
        {"space", SpaceParity}, {"", std::nullopt}, {"N", std::nullopt},  {"Evens", std::nullopt},
    };
    for (const auto& Case : Cases) EXPECT_EQ(ParseParity(Case.Text), Case.Want) << Case.Text;
}

TEST(LineSettings, StopBits) {
    using namespace platform;
    const TTextCase<uint8_t> Cases[] = {
        {"1", OneStopBit},   {"1.5", One5StopBits}, {"2", TwoStopBits}, {"0", std::nullopt},
        {"3", std::nullopt}, {"1,5", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& Case : Cases) EXPECT_EQ(ParseStopBits(Case.Text), Case.Want) << Case.Text;
}

TEST(LineSettings, FlowControlByName) {
    using namespace platform;
    const TTextCase<uint8_t> Cases[] = {
        {"Off", NoFlowControl},
        {"None", NoFlowControl},
        {"RTS/CTS", RtsCtsFlowControl},
        {"rtscts", RtsCtsFlowControl},
        {"RTS-CTS", RtsCtsFlowControl},
        {"XON/XOFF", XonXoffFlowControl},
        {"xonxoff", XonXoffFlowControl},
        {"hardware", std::nullopt},
        {"", std::nullopt},
        {"RTS", std::nullopt},
    };
    for (const auto& Case : Cases) EXPECT_EQ(ParseFlowControl(Case.Text), Case.Want) << Case.Text;
}

TEST(LineSettings, TheStoredDefaultsReadAs8N1WithoutFlowControl) {
    EXPECT_EQ(ParseParity(DefaultSettings[siParity].StrValue), platform::NoParity);
    EXPECT_EQ(ParseDataBits(DefaultSettings[siDataBits].StrValue), 8);
    EXPECT_EQ(ParseStopBits(DefaultSettings[siStopBits].StrValue), platform::OneStopBit);
    EXPECT_EQ(ParseFlowControl(DefaultSettings[siFlowControl].StrValue), platform::NoFlowControl);
    EXPECT_EQ(ParseBaudRate(DefaultSettings[siBaudRate].StrValue), 9600u);
}

}  // namespace
