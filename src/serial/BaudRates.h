#pragma once
#include <array>
#include <string_view>

// The rates the Baud Rate list offers, slowest first; the command line takes the same.
inline constexpr std::array<std::string_view, 15> BaudRateItems{
    "300",   "600",    "1200",   "2400",   "4800",   "9600",    "19200",  "38400",
    "57600", "115200", "230400", "460800", "921600", "1000000", "2000000"};
