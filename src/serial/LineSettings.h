#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// The texts the line settings are stored as, read into the device's values. Each gives
// nothing for a text it does not know, and the caller keeps what it had.
namespace serial {

inline constexpr uint32_t MinBaudRate = 50;
inline constexpr uint32_t MaxBaudRate = 4000000;

// The first whole number in the text, from MinBaudRate to MaxBaudRate ("115200", "baud 300").
std::optional<uint32_t> ParseBaudRate(std::string_view Text);
// 5 to 8, the first number in the text ("8", "7 bits").
std::optional<uint8_t> ParseDataBits(std::string_view Text);
// "None", "Odd", "Even", "Mark", "Space", in any case.
std::optional<uint8_t> ParseParity(std::string_view Text);
// "1", "1.5", "2".
std::optional<uint8_t> ParseStopBits(std::string_view Text);
// "None" or "Off", "RTS/CTS", "XON/XOFF", in any case and with or without the stroke or a
// dash ("rtscts", "xon-xoff").
std::optional<uint8_t> ParseFlowControl(std::string_view Text);

}  // namespace serial
