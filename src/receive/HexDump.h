#pragma once
#include <cstdint>
#include <span>
#include <string>

class TRxScreen;

// The receive stream as a hex dump: rows of 16 bytes, each "offset  hex  characters".
constexpr int HexRowBytes = 16;

// The byte itself, or '.' where the receive pane would draw a box (control codes, DEL and
// the bytes the code page leaves undefined).
char HexDumpChar(uint8_t Byte);
// "00000010  41 42 43 ...  48 49 ...  ABC..HI" with Offset in at least 8 hex digits; a
// short last row keeps the character column in place.
std::string HexDumpRow(int64_t Offset, std::span<const uint8_t> Bytes);
// The bytes as hex pairs, 16 to a line, lines ended by CR LF.
std::string HexDumpText(std::span<const uint8_t> Bytes);

// Rows of the stream that the screen keeps, and the bytes of one; a row never spans two
// blocks of the stream.
int HexRowCount(const TRxScreen& Screen);
std::span<const uint8_t> HexRowBytesAt(const TRxScreen& Screen, int Row);
// The offset of the stream's first kept byte, counted from the last clear.
int64_t HexFirstOffset(const TRxScreen& Screen);
