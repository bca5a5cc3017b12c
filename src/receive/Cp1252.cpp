#include "receive/Cp1252.h"

#include <algorithm>
#include <iterator>

namespace {
// 0x80 to 0x9F of the code page; 0 where it defines no character.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

char16_t RxByteToChar(uint8_t Byte) {
    if (Byte >= 0x80 && Byte < 0xA0 && Cp1252High[Byte - 0x80] != 0) return Cp1252High[Byte - 0x80];
    return Byte;
}

std::optional<uint8_t> RxCharToByte(char32_t C) {
    if (C > 0xFF) {
        const auto* Found = std::find(std::begin(Cp1252High), std::end(Cp1252High), C);
        if (Found == std::end(Cp1252High)) return std::nullopt;
        return static_cast<uint8_t>(0x80 + (Found - std::begin(Cp1252High)));
    }
    // Below 0x100 a character is its own byte, unless the page gave that byte another one.
    const auto Byte = static_cast<uint8_t>(C);
    if (RxByteToChar(Byte) != C) return std::nullopt;
    return Byte;
}
