// The replay of a paused display: what was logged meanwhile is shown run by run, up to the
// end of the stream, as it would have been shown at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeRxView.h"
#include "receive/RxReplay.h"

namespace {

// Numbered lines, so that a run shown twice or left out shows in the rows.
std::string Lines(int Count) {
    std::string Text;
    for (int N = 0; static_cast<int>(Text.size()) < Count; ++N)
        Text += "line " + std::to_string(N) + "\r";
    Text.resize(Count);
    return Text;
}

void Log(TRxScreen& Screen, const std::string& Data, bool Interpret) {
    Screen.LogRxBytes(reinterpret_cast<const uint8_t*>(Data.data()), static_cast<int>(Data.size()),
                      Interpret);
}

// The screen shows what Reference shows: every row and the cursor.
void ExpectSameScreen(const TRxScreen& Screen, const TRxScreen& Reference) {
    ASSERT_EQ(Screen.LineCount(), Reference.LineCount());
    EXPECT_EQ(Screen.CursorPos(), Reference.CursorPos());
    for (int Row = 0; Row < Screen.LineCount(); ++Row)
        ASSERT_EQ(Screen.RowText(Row), Reference.RowText(Row)) << "row " << Row;
}

struct TReplayCase {
    const char* Name;
    int Before;             // bytes shown before the pause
    int Paused;             // bytes logged while paused
    std::vector<int> Runs;  // the bytes of each run the replay shows
};

class Replay : public testing::TestWithParam<TReplayCase> {};

TEST_P(Replay, ShowsEachBlocksRunInTurnAndEndsAtTheEndOfTheStream) {
    const TReplayCase& Case = GetParam();
    TScreenFixture F(20, 40), Reference(20, 40);
    const std::string Text = Lines(Case.Before + Case.Paused);
    const std::string Before = Text.substr(0, Case.Before), Paused = Text.substr(Case.Before);
    TRxReplay Replay(F.Screen);
    Log(F.Screen, Before, true);
    Replay.Pause();
    Log(F.Screen, Paused, false);
    Feed(Reference.Screen, Text);

    std::vector<int> Runs;
    for (bool More = true; More;) {
        More = Replay.ReplayBlock();
        if (Replay.ResumeCount > 0) Runs.push_back(Replay.ResumeCount);
        ASSERT_LE(Runs.size(), Case.Runs.size() + 1) << "the replay does not end";
    }
    EXPECT_EQ(Runs, Case.Runs);
    EXPECT_EQ(Replay.ResumePos, F.Screen.StreamPos());
    ExpectSameScreen(F.Screen, Reference.Screen);

    // At the end of the stream a further run shows nothing.
    const int Draws = F.View.Draws;
    EXPECT_FALSE(Replay.ReplayBlock());
    EXPECT_EQ(Replay.ResumeCount, 0);
    EXPECT_EQ(F.View.Draws, Draws);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Replay,
    testing::Values(TReplayCase{"NothingLogged", 100, 0, {}},
                    TReplayCase{"WithinOneBlock", 100, 500, {500}},
                    TReplayCase{"OverThreeBlocks", 100, 5000, {1948, 2048, 1004}},
                    TReplayCase{"PausedAtABlocksEnd", 2048, 10, {10}},
                    TReplayCase{"PausedOneByteBeforeABlocksEnd", 2047, 2, {1, 1}},
                    TReplayCase{"PausedAtTheStart", 0, 2049, {2048, 1}}),
    [](const testing::TestParamInfo<TReplayCase>& Info) { return Info.param.Name; });

TEST(Replay, ABlockReusedUnderALongPauseIsNeverShownTwiceAndTheReplayEnds) {
    TScreenFixture F(20, 40), Reference(20, 40);
    const int Before = 100, Paused = 2048 * 512 + 5000;
    const std::string Text = Lines(Before + Paused);
    TRxReplay Replay(F.Screen);
    Log(F.Screen, Text.substr(0, Before), true);
    Replay.Pause();
    Log(F.Screen, Text.substr(Before), false);
    ASSERT_GT(F.Screen.DroppedBytes(), Before) << "the block the pause began in was reused";

    // The stream holds the last StreamPos bytes: those are what the resume can show.
    const int Kept = F.Screen.StreamPos();
    Feed(Reference.Screen, Text.substr(0, Before));
    Feed(Reference.Screen, Text.substr(Text.size() - Kept));
    int Runs = 0, Shown = 0;
    for (bool More = true; More; ++Runs) {
        ASSERT_LE(Runs, RxMaxBlocks) << "the replay does not end";
        More = Replay.ReplayBlock();
        EXPECT_GT(Replay.ResumeCount, 0);
        EXPECT_LE(Replay.ResumeCount, RxBlockSize);
        Shown += Replay.ResumeCount;
    }
    EXPECT_EQ(Shown, Kept);
    EXPECT_EQ(Runs, RxMaxBlocks);
    ExpectSameScreen(F.Screen, Reference.Screen);
}

TEST(Replay, MoreLoggedWhileResumingIsShownBeforeTheEnd) {
    TScreenFixture F(20, 40), Reference(20, 40);
    const std::string Text = Lines(3000 + 700);
    TRxReplay Replay(F.Screen);
    Replay.Pause();
    Log(F.Screen, Text.substr(0, 3000), false);
    EXPECT_TRUE(Replay.ReplayBlock());
    Log(F.Screen, Text.substr(3000), false);
    EXPECT_TRUE(Replay.Replay([] { return false; }));
    EXPECT_EQ(Replay.ResumePos, 3700);
    Feed(Reference.Screen, Text);
    ExpectSameScreen(F.Screen, Reference.Screen);
}

TEST(Replay, StopsAfterARunWhenTimeIsUpAndGoesOnFromThere) {
    TScreenFixture F(20, 40), Reference(20, 40);
    const std::string Text = Lines(2048 * 3);
    TRxReplay Replay(F.Screen);
    Replay.Pause();
    Log(F.Screen, Text, false);
    int Asked = 0;
    EXPECT_FALSE(Replay.Replay([&] { return ++Asked > 0; }));
    EXPECT_EQ(Asked, 1);
    EXPECT_EQ(Replay.ResumePos, 2048);
    EXPECT_FALSE(Replay.Replay([] { return true; }));
    EXPECT_EQ(Replay.ResumePos, 4096);
    EXPECT_TRUE(Replay.Replay([] { return true; })) << "the last run ends the replay";
    EXPECT_TRUE(Replay.Replay([] { return true; }));
    Feed(Reference.Screen, Text);
    ExpectSameScreen(F.Screen, Reference.Screen);
}

}  // namespace
