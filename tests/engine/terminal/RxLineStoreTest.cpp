// The line store: its limit, recycling of the oldest line and release.
#include <gtest/gtest.h>

#include "FakeRxView.h"
#include "receive/RxSelection.h"

namespace {

std::string Lines(int From, int Count) {
    std::string Text;
    for (int K = From; K < From + Count; ++K) Text += "line " + std::to_string(K) + "\r";
    return Text;
}

TEST(LineStore, FullStoreRecyclesTheOldestLine) {
    TScreenFixture F(20, 40);
    Settings[siDebugMaxBufSize].SetStrValue("256");
    F.Screen.TakeSettings();
    Feed(F.Screen, Lines(0, 300));
    ASSERT_EQ(F.Screen.LineCount(), 256);
    EXPECT_EQ(Trimmed(F.Screen, 0), "line 44");
    EXPECT_EQ(Trimmed(F.Screen, 255), "line 299");
    EXPECT_EQ(F.CursorRow(), 256) << "on the row after the last, not made yet";

    Feed(F.Screen, "X");
    EXPECT_EQ(F.Screen.LineCount(), 256);
    EXPECT_EQ(Trimmed(F.Screen, 0), "line 45");
    EXPECT_EQ(Trimmed(F.Screen, 254), "line 299");
    EXPECT_EQ(Trimmed(F.Screen, 255), "X");
    EXPECT_EQ(F.CursorRow(), 255);
    EXPECT_EQ(F.CursorCol(), 1);
}

TEST(LineStore, RecyclingMovesTheCursorWithItsText) {
    TScreenFixture F(20, 40);
    Settings[siDebugMaxBufSize].SetStrValue("256");
    F.Screen.TakeSettings();
    Feed(F.Screen, Lines(0, 300));
    Feed(F.Screen, std::string("\x0f\x05here"));  // row TopRow + 5
    const int Row = F.CursorRow();
    const int TopRow = F.Screen.TopRow();
    ASSERT_EQ(Trimmed(F.Screen, Row), "here 286");

    F.Screen.AddRxLine();
    EXPECT_EQ(F.CursorRow(), Row - 1);
    EXPECT_EQ(F.CursorCol(), 4);
    EXPECT_EQ(Trimmed(F.Screen, Row - 1), "here 286");
    EXPECT_EQ(Trimmed(F.Screen, 255), "");
    EXPECT_EQ(F.Screen.TopRow(), TopRow) << "the pane shows the text one line further on";
}

TEST(LineStore, RecyclingAtEveryLimitKeepsTheLinesInOrder) {
    TScreenFixture F(20, 40);
    Settings[siDebugMaxBufSize].SetStrValue("8192");
    F.Screen.TakeSettings();
    Feed(F.Screen, Lines(0, 30000));
    ASSERT_EQ(F.Screen.LineCount(), 8192);
    for (int Row : {0, 1, 4000, 8190, 8191})
        EXPECT_EQ(Trimmed(F.Screen, Row), "line " + std::to_string(30000 - 8192 + Row));
}

TEST(LineStore, LongRunsOfRecyclingAtASmallLimitKeepTheLinesInOrder) {
    TScreenFixture F(3, 40);
    Settings[siDebugMaxBufSize].SetStrValue("5");
    F.Screen.TakeSettings();
    for (int Block = 0; Block < 10; ++Block) Feed(F.Screen, Lines(Block * 5000, 5000));
    ASSERT_EQ(F.Screen.LineCount(), 5);
    for (int Row = 0; Row < 5; ++Row)
        EXPECT_EQ(Trimmed(F.Screen, Row), "line " + std::to_string(49995 + Row));
}

struct TLimitCase {
    const char* Setting;
    int PaneRows;
    int LineCount;
};

void PrintTo(const TLimitCase& Case, std::ostream* Out) {
    *Out << Case.Setting;
}

const TLimitCase LimitCases[] = {
    {"256", 20, 256},
    {"1024", 20, 1024},
    {"8192", 20, 8192},
    {"10", 5, 10},
    {"0x100", 20, 256},
    {"9000", 20, 8192},
    {"99999999999999999999", 20, 8192},
    {"0", 5, 5},
    {"-3", 5, 5},
    {"none", 5, 5},
    {"", 1, 1},
    {"3", 30, 30},
    {"256", 300, 300},
};

class LimitCase : public testing::TestWithParam<TLimitCase> {};

TEST_P(LimitCase, StoreHoldsAtLeastThePaneAndAtMost8192Lines) {
    const TLimitCase& Case = GetParam();
    TScreenFixture F(0, 40);
    Settings[siDebugMaxBufSize].SetStrValue(Case.Setting);
    F.Screen.TakeSettings();
    F.Layout(Case.PaneRows, 40);
    Feed(F.Screen, Lines(0, 9000));
    EXPECT_EQ(F.Screen.LineCount(), Case.LineCount);
    EXPECT_EQ(Trimmed(F.Screen, Case.LineCount - 1), "line 8999");
    EXPECT_EQ(F.Screen.TopRow(), Case.LineCount - Case.PaneRows);
}

INSTANTIATE_TEST_SUITE_P(Cases, LimitCase, testing::ValuesIn(LimitCases));

TEST(LineStore, ChangedLimitTakesEffectAtTheNextLine) {
    TScreenFixture F(20, 40);
    Feed(F.Screen, Lines(0, 300));
    Settings[siDebugMaxBufSize].SetStrValue("256");
    F.Screen.TakeSettings();
    Feed(F.Screen, Lines(300, 10));
    EXPECT_EQ(F.Screen.LineCount(), 300) << "a smaller limit does not shrink the store";
    EXPECT_EQ(Trimmed(F.Screen, 299), "line 309");
    Settings[siDebugMaxBufSize].SetStrValue("512");
    F.Screen.TakeSettings();
    Feed(F.Screen, Lines(310, 10));
    EXPECT_EQ(F.Screen.LineCount(), 310);
}

TEST(LineStore, LinesAreAlways128Characters) {
    TScreenFixture F(3, 40);
    Feed(F.Screen, "abc");
    EXPECT_EQ(F.Screen.RowText(0), "abc" + std::string(125, ' '));
    EXPECT_EQ(F.Screen.RowText(2), std::string(128, ' '));
    EXPECT_EQ(F.Screen.RowText(3), std::string(128, ' ')) << "a row past the store reads blank";
    EXPECT_EQ(F.Screen.RowText(-1), std::string(128, ' '));
}

TEST(LineStore, FreeLastRxLineReleasesTheNewestUntilEmpty) {
    TScreenFixture F(3, 40);
    Feed(F.Screen, "a\rb\rc");
    F.Screen.FreeLastRxLine();
    EXPECT_EQ(F.Screen.LineCount(), 2);
    EXPECT_EQ(Trimmed(F.Screen, 1), "b");
    F.Screen.FreeLastRxLine();
    F.Screen.FreeLastRxLine();
    F.Screen.FreeLastRxLine();
    EXPECT_EQ(F.Screen.LineCount(), 0);
}

TEST(LineStore, InterpretingAfterLinesWereFreedMakesTheCursorRowAgain) {
    TScreenFixture F(3, 40);
    Feed(F.Screen, "a\rb\rc");
    while (F.Screen.LineCount() > 0) F.Screen.FreeLastRxLine();
    Feed(F.Screen, "d");
    EXPECT_EQ(F.Screen.LineCount(), 3);
    EXPECT_EQ(Trimmed(F.Screen, 2), " d");
}

// A selection on a full store of 256 lines "B45".."B300" (rows 0..255), then More lines.
struct TRecycleCase {
    const char* Name;
    TRxPoint Start, End;  // before
    int More;
    TRxPoint NewStart, NewEnd;
    const char* Copied;  // what Ctrl+C then gives
};

void PrintTo(const TRecycleCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

const TRecycleCase RecycleCases[] = {
    {"MovesUpWithItsText", {0, 212}, {0, 215}, 5, {0, 207}, {0, 210}, "B257\r\nB258\r\nB259\r\n"},
    {"InsideOneRowMovesToo", {1, 100}, {3, 100}, 1, {1, 99}, {3, 99}, "14\r\n"},
    {"StartLeavingTheStoreLosesThatPart", {1, 1}, {2, 4}, 3, {0, 0}, {2, 1}, "B48\r\nB4"},
    {"EndingAtTheStartOfWhatIsLeftIsGone", {1, 1}, {0, 3}, 3, {-1, -1}, {-1, -1}, ""},
    {"WhollyGoneIsCleared", {0, 0}, {2, 4}, 5, {-1, -1}, {-1, -1}, ""},
    {"APressWithoutADragMovesWithItsCell", {2, 30}, {2, 30}, 10, {2, 20}, {2, 20}, ""},
    {"APressOnTheOldestLineGoesWithIt", {2, 0}, {2, 0}, 1, {-1, -1}, {-1, -1}, ""},
    {"NoSelectionStaysNone", {-1, -1}, {-1, -1}, 5, {-1, -1}, {-1, -1}, ""},
};

class RecycleCase : public testing::TestWithParam<TRecycleCase> {};

TEST_P(RecycleCase, SelectionStaysOnItsText) {
    const TRecycleCase& Case = GetParam();
    TScreenFixture F(20, 40);
    Settings[siDebugMaxBufSize].SetStrValue("256");
    F.Screen.TakeSettings();
    std::string Text;
    for (int K = 1; K <= 300; ++K) Text += "B" + std::to_string(K) + "\r";
    Feed(F.Screen, Text);
    ASSERT_EQ(Trimmed(F.Screen, 0), "B45");
    F.Screen.SelStart = Case.Start;
    F.Screen.SelEnd = Case.End;
    Text.clear();
    for (int K = 301; K < 301 + Case.More; ++K) Text += "B" + std::to_string(K) + "\r";
    Feed(F.Screen, Text);
    ASSERT_EQ(F.Screen.LineCount(), 256);
    EXPECT_EQ(F.Screen.SelStart, Case.NewStart);
    EXPECT_EQ(F.Screen.SelEnd, Case.NewEnd);
    EXPECT_EQ(RxSelectionText(F.Screen), Case.Copied);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecycleCase, testing::ValuesIn(RecycleCases),
                         [](const testing::TestParamInfo<TRecycleCase>& Info) {
                             return Info.param.Name;
                         });

TEST(LineStore, SelectionKeepsItsRowsWhileTheStoreGrows) {
    TScreenFixture F(20, 40);
    Feed(F.Screen, Lines(0, 30));
    F.Screen.SelStart = {0, 3};
    F.Screen.SelEnd = {4, 3};
    Feed(F.Screen, Lines(30, 10));
    EXPECT_EQ(F.Screen.SelStart, (TRxPoint{0, 3}));
    EXPECT_EQ(RxSelectionText(F.Screen), "line\r\n");
}

}  // namespace
