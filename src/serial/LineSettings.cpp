#include "serial/LineSettings.h"

#include <cctype>
#include <string>

#include "platform/SerialDevice.h"
#include "settings/Global.h"

namespace serial {

namespace {

// The letters and digits of Text in upper case: "rts/cts" and "RTS-CTS" read alike.
std::string Letters(std::string_view Text) {
    std::string Out;
    for (char C : Text)
        if (std::isalnum(static_cast<unsigned char>(C)))
            Out += static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
    return Out;
}

}  // namespace

std::optional<uint32_t> ParseBaudRate(std::string_view Text) {
    const int64_t Rate = TextToInt(Text);
    if (Rate < MinBaudRate || Rate > MaxBaudRate) return std::nullopt;
    return static_cast<uint32_t>(Rate);
}

std::optional<uint8_t> ParseDataBits(std::string_view Text) {
    const int64_t Bits = TextToInt(Text);
    if (Bits < 5 || Bits > 8) return std::nullopt;
    return static_cast<uint8_t>(Bits);
}

std::optional<uint8_t> ParseParity(std::string_view Text) {
    const std::string Name = Letters(Text);
    if (Name == "NONE") return platform::NoParity;
    if (Name == "ODD") return platform::OddParity;
    if (Name == "EVEN") return platform::EvenParity;
    if (Name == "MARK") return platform::MarkParity;
    if (Name == "SPACE") return platform::SpaceParity;
    return std::nullopt;
}

std::optional<uint8_t> ParseStopBits(std::string_view Text) {
    if (Text == "1") return platform::OneStopBit;
    if (Text == "1.5") return platform::One5StopBits;
    if (Text == "2") return platform::TwoStopBits;
    return std::nullopt;
}

std::optional<uint8_t> ParseFlowControl(std::string_view Text) {
    const std::string Name = Letters(Text);
    if (Name == "NONE" || Name == "OFF") return platform::NoFlowControl;
    if (Name == "RTSCTS") return platform::RtsCtsFlowControl;
    if (Name == "XONXOFF") return platform::XonXoffFlowControl;
    return std::nullopt;
}

}  // namespace serial
