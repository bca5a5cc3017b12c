// The hex dump's rows of the receive stream.
#include <gtest/gtest.h>

#include "FakeRxView.h"
#include "receive/HexDump.h"

namespace {

std::string RowOf(const TRxScreen& Screen, int Row) {
    return HexDumpRow(HexFirstOffset(Screen) + int64_t{Row} * HexRowBytes,
                      HexRowBytesAt(Screen, Row));
}

TEST(HexDump, EveryByteValueInSixteenRows) {
    TScreenFixture F(20, 40);
    std::vector<uint8_t> All(256);
    for (int B = 0; B < 256; ++B) All[B] = static_cast<uint8_t>(B);
    F.Screen.LogRxBytes(All.data(), 256, false);
    ASSERT_EQ(HexRowCount(F.Screen), 16);
    EXPECT_EQ(RowOf(F.Screen, 0),
              "00000000  00 01 02 03 04 05 06 07  08 09 0A 0B 0C 0D 0E 0F  ................");
    EXPECT_EQ(RowOf(F.Screen, 1),
              "00000010  10 11 12 13 14 15 16 17  18 19 1A 1B 1C 1D 1E 1F  ................");
    EXPECT_EQ(RowOf(F.Screen, 2),
              "00000020  20 21 22 23 24 25 26 27  28 29 2A 2B 2C 2D 2E 2F   !\"#$%&'()*+,-./");
    EXPECT_EQ(RowOf(F.Screen, 7),
              "00000070  70 71 72 73 74 75 76 77  78 79 7A 7B 7C 7D 7E 7F  pqrstuvwxyz{|}~.");
    // Characters of the code page stay bytes for the window to show; its gaps are dots.
    EXPECT_EQ(RowOf(F.Screen, 8),
              "00000080  80 81 82 83 84 85 86 87  88 89 8A 8B 8C 8D 8E 8F  "
              "\x80.\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c.\x8e.");
    EXPECT_EQ(RowOf(F.Screen, 9),
              "00000090  90 91 92 93 94 95 96 97  98 99 9A 9B 9C 9D 9E 9F  "
              ".\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9a\x9b\x9c.\x9e\x9f");
    std::string Top = "000000F0  F0 F1 F2 F3 F4 F5 F6 F7  F8 F9 FA FB FC FD FE FF  ";
    for (int B = 0xF0; B < 0x100; ++B) Top += static_cast<char>(B);
    EXPECT_EQ(RowOf(F.Screen, 15), Top);
}

TEST(HexDump, AShortLastRowKeepsItsColumns) {
    TScreenFixture F(20, 40);
    F.Screen.LogRxBytes(reinterpret_cast<const uint8_t*>("0123456789abcdefOK\r\n"), 20, false);
    ASSERT_EQ(HexRowCount(F.Screen), 2);
    EXPECT_EQ(RowOf(F.Screen, 1),
              "00000010  4F 4B 0D 0A " + std::string(12 * 3 + 1, ' ') + " OK..");
    EXPECT_EQ(RowOf(F.Screen, 1).find("OK"), RowOf(F.Screen, 0).find("0123"));
    EXPECT_TRUE(HexRowBytesAt(F.Screen, 2).empty());
}

TEST(HexDump, OffsetsCountOnWhileTheOldestBlocksAreReusedAndRestartAfterAClear) {
    TScreenFixture F(20, 40);
    std::vector<uint8_t> Block(RxBlockSize);
    for (int I = 0; I < RxMaxBlocks + 3; ++I) {
        std::fill(Block.begin(), Block.end(), static_cast<uint8_t>(I));
        F.Screen.LogRxBytes(Block.data(), RxBlockSize, false);
    }
    // The newest megabyte is kept: the first row shown is that of block 3.
    EXPECT_EQ(HexRowCount(F.Screen), RxMaxBlocks * RxBlockSize / HexRowBytes);
    EXPECT_EQ(HexFirstOffset(F.Screen), 3 * RxBlockSize);
    EXPECT_EQ(RowOf(F.Screen, 0).substr(0, 14), "00001800  03 0");
    const uint32_t Clears = F.Screen.ClearCount();
    F.Screen.ClearRxBuffers(false);
    EXPECT_EQ(F.Screen.ClearCount(), Clears + 1);
    F.Screen.LogRxBytes(reinterpret_cast<const uint8_t*>("A"), 1, false);
    EXPECT_EQ(HexRowCount(F.Screen), 1);
    EXPECT_EQ(RowOf(F.Screen, 0).substr(0, 12), "00000000  41");
}

TEST(HexDump, ARangeCopiesAsHexPairsSixteenToALine) {
    std::vector<uint8_t> Bytes(18);
    for (int I = 0; I < 18; ++I) Bytes[I] = static_cast<uint8_t>(0xF0 + I);
    EXPECT_EQ(HexDumpText(Bytes), "F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF\r\n00 01\r\n");
    EXPECT_EQ(HexDumpText({}), "");
}

}  // namespace
