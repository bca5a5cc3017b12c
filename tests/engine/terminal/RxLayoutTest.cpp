// Laying the store out on the pane, the bar triples, scrolling and clearing.
#include <gtest/gtest.h>

#include "FakeRxView.h"

namespace {

std::string Lines(int Count) {
    return std::string(Count, '\r');
}

TEST(Layout, PaneTallerThanTheStoreGrowsItAndSetsTheBarToItsSize) {
    TScreenFixture F(5, 40);
    ASSERT_EQ(F.Screen.LineCount(), 5);
    F.Layout(11, 40);
    EXPECT_EQ(F.View.VBar, (TTriple{11, 11, 11}));
    EXPECT_EQ(F.View.HBar, (TTriple{40, 40, 40}));
    EXPECT_EQ(F.Screen.LineCount(), 11);
    EXPECT_EQ(F.Screen.TopRow(), 0);
}

TEST(Layout, BarsGiveTheOffsetPlusOneAndTheLargestOffsetPlusOne) {
    TScreenFixture F(11, 40);
    Settings[siDebugWrap].SetStrValue("Page");
    Settings[siDebugWidth].SetStrValue("128");
    F.Screen.TakeSettings();
    Feed(F.Screen, Lines(299) + std::string(90, 'x'));
    F.Screen.ScrollRows(-1000);
    F.Screen.ScrollCols(-5);
    ASSERT_EQ(F.Screen.TopRow(), 0);
    ASSERT_EQ(F.Screen.LeftCol(), 0);
    F.Layout(11, 40);
    EXPECT_EQ(F.View.VBar, (TTriple{1, 1, 290}));
    EXPECT_EQ(F.View.HBar, (TTriple{1, 1, 51}));
    F.Screen.SetVScrollB();
    EXPECT_EQ(F.View.VBar, (TTriple{11, 11, 300}));
}

TEST(Layout, EnlargedPaneMovesTheLastLineToTheBottomRow) {
    TScreenFixture F(11, 40);
    Feed(F.Screen, Lines(300));
    ASSERT_EQ(F.Screen.TopRow(), 289);
    F.Layout(20, 40);
    EXPECT_EQ(F.Screen.TopRow(), 280);
    F.Layout(5, 40);
    EXPECT_EQ(F.Screen.TopRow(), 280) << "a smaller pane keeps the view";
    EXPECT_EQ(F.Screen.LineCount(), 300);
}

TEST(Layout, WiderPanePullsTheViewBackToTheText) {
    TScreenFixture F(20, 40);
    Settings[siDebugWrap].SetStrValue("Page");
    Settings[siDebugWidth].SetStrValue("128");
    F.Screen.TakeSettings();
    Feed(F.Screen, std::string(50, 'x') + "\x04");
    ASSERT_EQ(F.Screen.LeftCol(), 11);
    F.Layout(20, 45);
    EXPECT_EQ(F.Screen.LeftCol(), 5);
    F.Layout(20, 60);
    EXPECT_EQ(F.Screen.LeftCol(), 0);
}

TEST(Layout, PaneSizesAreTakenOnlyAtLayoutAndLimited) {
    TScreenFixture F(10, 40);
    F.View.Rows = 50;
    Feed(F.Screen, "\x0f\x2d");  // row 45 of a 50-row pane, 5 of a 10-row one
    EXPECT_EQ(F.CursorRow(), 5);
    F.Layout(100000, -7);
    EXPECT_EQ(F.Screen.VisibleRows(), 8192);
    EXPECT_EQ(F.Screen.VisibleCols(), 0);
    EXPECT_EQ(F.Screen.LineCount(), 8192);
}

struct TScrollCase {
    const char* Name;
    int Rows, Cols, Delta;
    bool Vertical;
    int Expected;
};

void PrintTo(const TScrollCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

const TScrollCase ScrollCases[] = {
    {"DownWithinRange", 10, 40, -5, true, 25},   {"UpPastTheFirstRow", 10, 40, -100, true, 0},
    {"DownPastTheLastRow", 10, 40, 3, true, 30}, {"RightWithinTheText", 10, 40, 10, false, 10},
    {"RightPastTheText", 10, 40, 99, false, 20}, {"LeftPastColumn0", 10, 40, -99, false, 0},
};

class ScrollCase : public testing::TestWithParam<TScrollCase> {};

TEST_P(ScrollCase, StaysWithinTheBarsRanges) {
    const TScrollCase& Case = GetParam();
    TScreenFixture F(Case.Rows, Case.Cols);
    Settings[siDebugWrap].SetStrValue("Page");
    Settings[siDebugWidth].SetStrValue("128");
    F.Screen.TakeSettings();
    Feed(F.Screen, std::string(60, 'x') + Lines(40));  // 40 lines, widest text 60
    ASSERT_EQ(F.Screen.TopRow(), 30);
    F.View.ForgetCalls();
    if (Case.Vertical)
        F.Screen.ScrollRows(Case.Delta);
    else
        F.Screen.ScrollCols(Case.Delta);
    EXPECT_EQ(Case.Vertical ? F.Screen.TopRow() : F.Screen.LeftCol(), Case.Expected);
    const int Before = Case.Vertical ? 30 : 0;
    EXPECT_EQ(F.View.Draws, Case.Expected != Before ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScrollCase, testing::ValuesIn(ScrollCases),
                         [](const testing::TestParamInfo<TScrollCase>& Info) {
                             return Info.param.Name;
                         });

TEST(Clear, WithRepaintLeavesOnlyThePaneBlank) {
    TScreenFixture F(20, 40);
    Feed(F.Screen, std::string(1000, 'x') + Lines(1000) + "\x02");
    F.Screen.SelStart = {5, 10};
    F.Screen.SelEnd = {3, 12};
    F.View.ForgetCalls();
    F.Screen.ClearRxBuffers(true);
    EXPECT_EQ(F.Screen.LineCount(), 20);
    for (int Row = 0; Row < 20; ++Row) EXPECT_EQ(Trimmed(F.Screen, Row), "") << Row;
    EXPECT_EQ(F.Screen.TopRow(), 0);
    EXPECT_EQ(F.Screen.LeftCol(), 0);
    EXPECT_EQ(F.Screen.CursorPos(), 0);
    EXPECT_EQ(F.Screen.PendingParam(), 0);
    EXPECT_EQ(F.Screen.MaxLineLen(), 0);
    EXPECT_EQ(F.Screen.SelStart, (TRxPoint{-1, -1}));
    EXPECT_EQ(F.Screen.SelEnd, (TRxPoint{-1, -1}));
    EXPECT_EQ(F.View.VBar, (TTriple{20, 20, 20}));
    EXPECT_EQ(F.View.Draws, 1);
    Feed(F.Screen, "new");
    EXPECT_EQ(Trimmed(F.Screen, 0), "new");
}

TEST(Clear, WithoutRepaintKeepsTheLines) {
    TScreenFixture F(5, 40);
    Settings[siDebugWrap].SetStrValue("Page");
    Settings[siDebugWidth].SetStrValue("128");
    F.Screen.TakeSettings();
    Feed(F.Screen, Lines(10) + std::string(50, 'x') + "\x04");
    ASSERT_EQ(F.Screen.LeftCol(), 11);
    F.View.ForgetCalls();
    F.Screen.ClearRxBuffers(false);
    EXPECT_EQ(F.Screen.LineCount(), 11);
    EXPECT_EQ(Trimmed(F.Screen, 10), std::string(50, 'x'));
    EXPECT_EQ(F.Screen.LeftCol(), 11);
    EXPECT_EQ(F.Screen.TopRow(), 0);
    EXPECT_EQ(F.Screen.CursorPos(), 0);
    EXPECT_EQ(F.View.Draws, 0);
}

TEST(Clear, WithRepaintBeforeAnyLayoutEmptiesTheStore) {
    TFakeRxView View;
    ResetSettingsToDefaults();
    TRxScreen Screen(View);
    Feed(Screen, "a\rb\rc");
    Screen.ClearRxBuffers(true);
    EXPECT_EQ(Screen.LineCount(), 0);
    Feed(Screen, "d");
    EXPECT_EQ(Trimmed(Screen, 0), "d");
}

}  // namespace
