#include "receive/HexDump.h"

#include <algorithm>
#include <cstdio>

#include "receive/RxScreen.h"

static_assert(RxBlockSize % HexRowBytes == 0);

namespace {

constexpr char Hex[] = "0123456789ABCDEF";

void AppendHex(std::string& Out, uint8_t Byte) {
    Out += Hex[Byte >> 4];
    Out += Hex[Byte & 15];
}

}  // namespace

char HexDumpChar(uint8_t Byte) {
    switch (Byte) {
        case 0x7F:
        case 0x81:
        case 0x8D:
        case 0x8F:
        case 0x90:
        case 0x9D:
            return '.';
        default:
            return Byte < 0x20 ? '.' : static_cast<char>(Byte);
    }
}

std::string HexDumpRow(int64_t Offset, std::span<const uint8_t> Bytes) {
    char Start[24];
    std::snprintf(Start, sizeof Start, "%08llX  ", static_cast<unsigned long long>(Offset));
    std::string Row = Start;
    for (size_t I = 0; I < HexRowBytes; ++I) {
        if (I == 8) Row += ' ';
        if (I < Bytes.size())
            AppendHex(Row, Bytes[I]);
        else
            Row += "  ";
        Row += ' ';
    }
    Row += ' ';
    for (size_t I = 0; I < Bytes.size() && I < HexRowBytes; ++I) Row += HexDumpChar(Bytes[I]);
    return Row;
}

std::string HexDumpText(std::span<const uint8_t> Bytes) {
    std::string Text;
    for (size_t I = 0; I < Bytes.size(); ++I) {
        AppendHex(Text, Bytes[I]);
        const bool LastOfRow = I % HexRowBytes == HexRowBytes - 1 || I + 1 == Bytes.size();
        Text += LastOfRow ? "\r\n" : " ";
    }
    return Text;
}

int HexRowCount(const TRxScreen& Screen) {
    return (Screen.StreamPos() + HexRowBytes - 1) / HexRowBytes;
}

std::span<const uint8_t> HexRowBytesAt(const TRxScreen& Screen, int Row) {
    const int Pos = Row * HexRowBytes;
    const TRxBlock* Block = Row >= 0 && Pos < Screen.StreamPos() ? Screen.BlockOf(Pos) : nullptr;
    if (Block == nullptr) return {};
    const int Count = std::min(HexRowBytes, Screen.StreamPos() - Pos);
    return {Block->Data.data() + Pos % RxBlockSize, static_cast<size_t>(Count)};
}

int64_t HexFirstOffset(const TRxScreen& Screen) {
    return Screen.DroppedSinceClear();
}
