// The receive stream: blocks, reuse of the oldest, clears and logging with interpretation.
#include <gtest/gtest.h>

#include <vector>

#include "FakeRxView.h"

namespace {

std::vector<TRxBlock*> Chain(const TRxScreen& Screen) {
    std::vector<TRxBlock*> Blocks;
    for (TRxBlock* B = Screen.FirstBlock(); B != nullptr; B = B->Next) Blocks.push_back(B);
    return Blocks;
}

// Logs Count bytes without showing them; byte k of the run is k mod 251.
void LogQuietly(TRxScreen& Screen, int Count) {
    std::vector<uint8_t> Data(Count);
    for (int K = 0; K < Count; ++K) Data[K] = static_cast<uint8_t>(K % 251);
    Screen.LogRxBytes(Data.data(), Count, false);
}

TEST(Stream, LogsIntoBlocksOf2048) {
    TScreenFixture F(20, 40);
    LogQuietly(F.Screen, 5000);
    EXPECT_EQ(F.Screen.StreamPos(), 5000);
    EXPECT_EQ(F.Screen.BlockCount(), 3);
    const std::vector<TRxBlock*> Blocks = Chain(F.Screen);
    ASSERT_EQ(Blocks.size(), 3u);
    EXPECT_EQ(F.Screen.WriteBlock(), Blocks[2]);
    EXPECT_EQ(Blocks[1]->Data[0], 2048 % 251);
    EXPECT_EQ(Blocks[2]->Data[5000 - 4096 - 1], 4999 % 251);
    EXPECT_EQ(Blocks[2]->Prev, Blocks[1]);
    EXPECT_EQ(Blocks[0]->Prev, nullptr);
}

TEST(Stream, LoggingPast512BlocksReusesTheFirstBlockForTheLastByte) {
    TScreenFixture F(20, 40);
    LogQuietly(F.Screen, 2048 * 512);
    TRxBlock* First = F.Screen.FirstBlock();
    const uint8_t Last = 0x7e;
    F.Screen.LogRxBytes(&Last, 1, false);
    EXPECT_EQ(F.Screen.StreamPos(), 2048 * 511 + 1);
    EXPECT_EQ(F.Screen.BlockCount(), 512);
    EXPECT_EQ(F.Screen.ChainLength(), 512);
    EXPECT_EQ(F.Screen.LastBlock(), First);
    EXPECT_EQ(F.Screen.WriteBlock(), First);
    EXPECT_EQ(First->Data[0], Last);
    EXPECT_EQ(First->Next, nullptr);
    EXPECT_NE(F.Screen.FirstBlock(), First);
}

TEST(Stream, PositionsFindTheirBlocksAndTheirDropIsCounted) {
    TScreenFixture F(20, 40);
    LogQuietly(F.Screen, 2048 * 3);
    EXPECT_EQ(F.Screen.BlockOf(0), F.Screen.FirstBlock());
    EXPECT_EQ(F.Screen.BlockOf(2048 * 3 - 1), F.Screen.WriteBlock());
    EXPECT_EQ(F.Screen.BlockOf(2048 * 3), nullptr);
    EXPECT_EQ(F.Screen.DroppedBytes(), 0);
    F.Screen.ClearRxBuffers(true);
    EXPECT_EQ(F.Screen.BlockOf(0), nullptr) << "no block since the clear";

    LogQuietly(F.Screen, 2048 * 512 + 5000);
    EXPECT_EQ(F.Screen.DroppedBytes(), 3 * 2048);
    EXPECT_EQ(F.Screen.StreamPos(), 2048 * 511 + 904);
    EXPECT_EQ(F.Screen.BlockOf(0), F.Screen.FirstBlock());
    const int Pos = 2048 * 300 + 7;
    EXPECT_EQ(F.Screen.BlockOf(Pos)->Data[7], (Pos + 3 * 2048) % 251);
}

TEST(Stream, ClearKeepsTheOldBlocksAheadOfTheNewOnes) {
    TScreenFixture F(20, 40);
    LogQuietly(F.Screen, 2048 * 10);
    const std::vector<TRxBlock*> Old = Chain(F.Screen);
    F.Screen.ClearRxBuffers(true);
    EXPECT_EQ(F.Screen.StreamPos(), 0);
    EXPECT_EQ(F.Screen.BlockCount(), 0);
    LogQuietly(F.Screen, 3000);
    const std::vector<TRxBlock*> Now = Chain(F.Screen);
    ASSERT_EQ(Now.size(), 12u);
    EXPECT_TRUE(std::equal(Old.begin(), Old.end(), Now.begin()));
    EXPECT_EQ(F.Screen.BlockCount(), 2);
    EXPECT_EQ(F.Screen.WriteBlock(), Now[11]);

    // The chain fills up to 512 blocks, then the old blocks are taken first, oldest first;
    // after 512 new blocks the next one needed is the oldest block of the chain.
    LogQuietly(F.Screen, 2048 * 512 - 3000);
    EXPECT_EQ(F.Screen.ChainLength(), 512);
    EXPECT_EQ(F.Screen.BlockCount(), 512);
    EXPECT_EQ(F.Screen.LastBlock(), Old[9]);
    TRxBlock* Oldest = F.Screen.FirstBlock();
    EXPECT_EQ(Oldest, Now[10]);
    LogQuietly(F.Screen, 1);
    EXPECT_EQ(F.Screen.LastBlock(), Oldest);
    EXPECT_EQ(F.Screen.StreamPos(), 2048 * 511 + 1);
}

TEST(Stream, RepeatedClearsNeverGrowTheChainPast512Blocks) {
    TScreenFixture F(20, 40);
    for (int Round = 0; Round < 3; ++Round) {
        LogQuietly(F.Screen, 2048 * 600);
        F.Screen.ClearRxBuffers(true);
        EXPECT_EQ(F.Screen.ChainLength(), 512);
    }
}

TEST(Stream, FreeLastRxBlockBelow2048LeavesStreamPosAt0) {
    TScreenFixture F(20, 40);
    LogQuietly(F.Screen, 5000);
    F.Screen.FreeLastRxBlock();
    EXPECT_EQ(F.Screen.StreamPos(), 5000 - 2048);
    EXPECT_EQ(F.Screen.BlockCount(), 2);
    EXPECT_EQ(F.Screen.WriteBlock(), F.Screen.LastBlock());
    F.Screen.FreeLastRxBlock();
    EXPECT_EQ(F.Screen.StreamPos(), 904);
    F.Screen.FreeLastRxBlock();
    EXPECT_EQ(F.Screen.StreamPos(), 0);
    EXPECT_EQ(F.Screen.BlockCount(), 0);
    EXPECT_EQ(F.Screen.FirstBlock(), nullptr);
    EXPECT_EQ(F.Screen.WriteBlock(), nullptr);
    F.Screen.FreeLastRxBlock();
    EXPECT_EQ(F.Screen.ChainLength(), 0);
}

TEST(Stream, FreeingBlocksLeftFromBeforeAClearKeepsTheCountsSound) {
    TScreenFixture F(20, 40);
    LogQuietly(F.Screen, 2048 * 3);
    F.Screen.ClearRxBuffers(true);
    LogQuietly(F.Screen, 100);
    while (F.Screen.LastBlock() != nullptr) {
        F.Screen.FreeLastRxBlock();
        EXPECT_GE(F.Screen.BlockCount(), 0);
        EXPECT_LE(F.Screen.StreamPos() / 2048, F.Screen.BlockCount());
    }
}

TEST(Stream, RunAcrossABlockEndIsLoggedInTwoBlocksAndInterpretedInOnePass) {
    TScreenFixture F(20, 40);
    Settings[siDebugWrap].SetStrValue("Page");
    Settings[siDebugWidth].SetStrValue("128");
    Settings[siDebugMaxBufSize].SetStrValue("8192");
    F.Screen.TakeSettings();
    std::string Text(2000, '\r');
    F.Screen.LogRxBytes(reinterpret_cast<const uint8_t*>(Text.data()), 2000);
    F.View.ForgetCalls();
    std::string Chunk(48, 'a');
    Chunk += std::string(2000, 'b');
    F.Screen.LogRxBytes(reinterpret_cast<const uint8_t*>(Chunk.data()), 2048);
    EXPECT_EQ(F.View.Draws, 1);
    EXPECT_EQ(F.Screen.StreamPos(), 4048);
    EXPECT_EQ(F.Screen.BlockCount(), 2);
    EXPECT_EQ(F.Screen.LastBlock()->Data[0], 'b');
    EXPECT_EQ(Trimmed(F.Screen, 2000), std::string(48, 'a') + std::string(80, 'b'));
}

TEST(Stream, PausedBytesAreLoggedButNotShown) {
    TScreenFixture F(20, 40);
    const std::string Text = "hello\r";
    F.Screen.LogRxBytes(reinterpret_cast<const uint8_t*>(Text.data()), 6, false);
    EXPECT_EQ(F.Screen.StreamPos(), 6);
    EXPECT_EQ(Trimmed(F.Screen, 0), "");
    EXPECT_EQ(F.Screen.CursorPos(), 0);
    EXPECT_EQ(F.View.Draws, 1) << "only the layout drew";
    EXPECT_EQ(
        std::string(F.Screen.WriteBlock()->Data.begin(), F.Screen.WriteBlock()->Data.begin() + 6),
        Text);
}

TRxBlock* NoMemory() {
    return nullptr;
}

TEST(Stream, NoMemoryForTheFirstBlockThrowsTheMessage) {
    TScreenFixture F(20, 40);
    F.Screen.SetBlockAllocator(NoMemory);
    const uint8_t Byte = 'x';
    try {
        F.Screen.LogRxBytes(&Byte, 1);
        FAIL() << "no error";
    } catch (const ERxNoMemory& E) {
        EXPECT_STREQ(E.what(),
                     "Not enough memory for Debug Terminal.\r"
                     "Please close other applications or add more RAM memory.");
    }
    EXPECT_EQ(F.Screen.StreamPos(), 0);
    EXPECT_EQ(F.Screen.BlockCount(), 0);
    EXPECT_EQ(Trimmed(F.Screen, 0), "");
}

TEST(Stream, NoMemoryForALaterBlockReusesTheOldest) {
    TScreenFixture F(20, 40);
    LogQuietly(F.Screen, 4096);
    TRxBlock* First = F.Screen.FirstBlock();
    F.Screen.SetBlockAllocator(NoMemory);
    LogQuietly(F.Screen, 10);
    EXPECT_EQ(F.Screen.ChainLength(), 2);
    EXPECT_EQ(F.Screen.WriteBlock(), First);
    EXPECT_EQ(F.Screen.StreamPos(), 2048 + 10);
    EXPECT_EQ(F.Screen.BlockCount(), 2);
}

TEST(Stream, NoMemoryAfterAClearReusesABlockFromBeforeIt) {
    TScreenFixture F(20, 40);
    LogQuietly(F.Screen, 4096);
    TRxBlock* First = F.Screen.FirstBlock();
    F.Screen.ClearRxBuffers(true);
    F.Screen.SetBlockAllocator(NoMemory);
    LogQuietly(F.Screen, 10);
    EXPECT_EQ(F.Screen.WriteBlock(), First);
    EXPECT_EQ(F.Screen.StreamPos(), 10);
    EXPECT_EQ(F.Screen.BlockCount(), 1);
}

}  // namespace
