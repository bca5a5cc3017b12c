#pragma once
#include <cstdint>
#include <optional>

// The Windows-1252 code page, the one mapping between bytes and characters of the terminal:
// received bytes are shown by it and typed or pasted characters are sent by it.

// The character a byte stands for; a byte that the page leaves undefined keeps its own code.
char16_t RxByteToChar(uint8_t Byte);
// The byte that stands for C; none for a character that the page has no byte for.
std::optional<uint8_t> RxCharToByte(char32_t C);
