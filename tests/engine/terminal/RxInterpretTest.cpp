// The interpreter: characters, wrap modes, the control codes and their parameters.
#include <gtest/gtest.h>

#include <utility>

#include "FakeRxView.h"

namespace {

struct TSet {
    int Index;
    const char* Text;  // "true" or "false" for a switch
};

void Apply(const std::vector<TSet>& Sets) {
    for (const TSet& S : Sets) {
        if (Settings[S.Index].Kind == skBoolean)
            Settings[S.Index].BoolValue = std::string(S.Text) == "true";
        else
            Settings[S.Index].SetStrValue(S.Text);
    }
}

std::string Repeat(const std::string& Piece, int Times) {
    std::string Text;
    for (int K = 0; K < Times; ++K) Text += Piece;
    return Text;
}

// Letters A..Z repeated to Count characters.
std::string Letters(int Count) {
    std::string Text;
    for (int K = 0; K < Count; ++K) Text += static_cast<char>('A' + K % 26);
    return Text;
}

std::string NumberedLines(int Count) {
    std::string Text;
    for (int K = 0; K < Count; ++K) Text += "L" + std::to_string(K) + "\r";
    return Text;
}

struct TCase {
    const char* Name;
    std::vector<TSet> Sets = {};
    int Rows = 20, Cols = 40;
    std::vector<TBytes> Setup = {};                      // interpreted first, one call each
    int Top = -1;                                        // then the view scrolled to this row
    std::vector<TBytes> Calls = {};                      // the calls checked
    std::vector<std::pair<int, std::string>> Text = {};  // row, text without trailing spaces
    int CursorRow = 0, CursorCol = 0, TopRow = 0, LeftCol = 0;
    int Bells = 0;
};

void PrintTo(const TCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

const TCase Cases[] = {
    {.Name = "PaneWrapsAtItsRightEdge",
     .Calls = {Letters(41)},
     .Text = {{0, Letters(40)}, {1, "O"}},
     .CursorRow = 1,
     .CursorCol = 1},
    {.Name = "PageWrapsAtThePageWidthWhateverThePane",
     .Sets = {{siDebugWrap, "Page"}, {siDebugWidth, "128"}},
     .Calls = {Letters(200)},
     .Text = {{0, Letters(128)}, {1, Letters(200).substr(128)}},
     .CursorRow = 1,
     .CursorCol = 72},
    {.Name = "BytesAbove16AreCharacters",
     .Calls = {{17, 27, 31, 127, 128, 255}},
     .Text = {{0, "\x11\x1b\x1f\x7f\x80\xff"}},
     .CursorCol = 6},
    {.Name = "CarriageReturnStartsTheNextRowAndLineFeedOneMore",
     .Calls = {{"AB", 13, 10, "C"}},
     .Text = {{0, "AB"}, {1, ""}, {2, "C"}},
     .CursorRow = 2,
     .CursorCol = 1},
    {.Name = "MoveToIsRelativeToThePaneAtItsScrollPosition",
     .Setup = {{Repeat("\n", 130) + "\x01"}},
     .Top = 100,
     .Calls = {{2, 10, 5}},
     .CursorRow = 105,
     .CursorCol = 10,
     .TopRow = 100},
    {.Name = "MoveToParametersWrapByThePaneSize",
     .Setup = {{Repeat("\n", 130) + "\x01"}},
     .Top = 100,
     .Calls = {{2, 45, 25}},
     .CursorRow = 105,
     .CursorCol = 5,
     .TopRow = 100},
    {.Name = "MoveToParametersInTheNextCall",
     .Setup = {{Repeat("\n", 130) + "\x01"}},
     .Top = 100,
     .Calls = {{2}, {10, 5}},
     .CursorRow = 105,
     .CursorCol = 10,
     .TopRow = 100},
    {.Name = "MoveToYInTheNextCall",
     .Setup = {{Repeat("\n", 130) + "\x01"}},
     .Top = 100,
     .Calls = {{2, 10}, {5}},
     .CursorRow = 105,
     .CursorCol = 10,
     .TopRow = 100},
    {.Name = "MoveToXTakesAControlValueAsItsParameter",
     .Calls = {{"AB", 14, 13}},
     .Text = {{0, "AB"}},
     .CursorCol = 13},
    {.Name = "MoveToYKeepsTheColumn",
     .Calls = {{"AB", 15, 7}},
     .Text = {{0, "AB"}},
     .CursorRow = 7,
     .CursorCol = 2},
    {.Name = "ParameterIsTakenWhateverItsOwnCodeSwitch",
     .Sets = {{siCtrlCarriageReturn, "false"}},
     .Calls = {{14, 13}},
     .CursorCol = 13},
    {.Name = "BellRings",
     .Calls = {{"A", 7, "B"}},
     .Text = {{0, "AB"}},
     .CursorCol = 2,
     .Bells = 1},
    {.Name = "BellSwitchedOffDoesNothing",
     .Sets = {{siCtrlBell, "false"}},
     .Calls = {{"A", 7, "B"}},
     .Text = {{0, "AB"}},
     .CursorCol = 2},
    {.Name = "SwitchedOffCodeIsDropped",
     .Sets = {{siCtrlCarriageReturn, "false"}},
     .Calls = {{"AB", 13, "C"}},
     .Text = {{0, "ABC"}},
     .CursorCol = 3},
    {.Name = "CursorLeftFromColumn0GoesToTheEndOfTheWidthAbove",
     .Setup = {{Repeat("\n", 5)}},
     .Calls = {{3}},
     .CursorRow = 4,
     .CursorCol = 39},
    {.Name = "CursorLeftAtTheOriginStays", .Calls = {{3}}},
    {.Name = "CursorLeftFromColumn0WithPageWidth128GoesToColumn127",
     .Sets = {{siDebugWrap, "Page"}, {siDebugWidth, "128"}},
     .Setup = {{"\n"}},
     .Calls = {{3}},
     .CursorCol = 127},
    {.Name = "BackspaceBlanksTheCellItStepsTo",
     .Setup = {{"\n\n0123456789"}},
     .Calls = {{8}},
     .Text = {{2, "012345678"}},
     .CursorRow = 2,
     .CursorCol = 9},
    {.Name = "CursorRightPastTheWidthGoesToTheNextRow",
     .Calls = {{Letters(39) + "\x04"}},
     .CursorRow = 1},
    {.Name = "CursorUpOnRow0GoesToTheOrigin", .Calls = {{"1234567", 5}}, .Text = {{0, "1234567"}}},
    {.Name = "CursorDownKeepsTheColumn",
     .Calls = {{"abc", 6}},
     .Text = {{0, "abc"}, {1, ""}},
     .CursorRow = 1,
     .CursorCol = 3},
    {.Name = "TabFrom0", .Calls = {{9}}, .CursorCol = 8},
    {.Name = "TabFrom7", .Calls = {{"1234567", 9}}, .CursorCol = 8},
    {.Name = "TabFrom8", .Calls = {{"12345678", 9}}, .CursorCol = 16},
    {.Name = "TabPastThePageWidthGoesToTheNextRow",
     .Sets = {{siDebugWrap, "Page"}, {siDebugWidth, "32"}},
     .Calls = {{Letters(30) + "\t"}},
     .CursorRow = 1},
    {.Name = "ClearRightBlanksFromTheCursorToTheEndOfTheLine",
     .Calls = {{"0123456789", 14, 5, 11}},
     .Text = {{0, "01234"}},
     .CursorCol = 5},
    {.Name = "ClearDownBlanksThePaneFromTheCursorRowOnly",
     .Setup = {{NumberedLines(30)}},
     .Calls = {{1, 12}},
     .Text = {{9, "L9"}, {10, ""}, {29, ""}},
     .CursorRow = 10,
     .TopRow = 10},
    {.Name = "ClearDownStopsAtThePanesLastRow",
     .Setup = {{NumberedLines(29) + "L29"}},
     .Top = 0,
     .Calls = {{1, 12}},
     .Text = {{19, ""}, {20, "L20"}, {29, "L29"}}},
    {.Name = "ClearDownBelowThePaneBlanksNothing",
     .Setup = {{NumberedLines(30)}},
     .Top = 0,
     .Calls = {{12}},
     .Text = {{19, "L19"}, {29, "L29"}},
     .CursorRow = 30,
     .TopRow = 11},
    {.Name = "ClearScreenAsLastByteLeavesThePaneAtTheTop",
     .Setup = {{NumberedLines(30)}},
     .Calls = {{"xyz", 0}},
     .Text = {{0, ""}, {9, ""}, {30, ""}}},
    {.Name = "Code16ClearsTheScreenToo",
     .Setup = {{NumberedLines(30)}},
     .Calls = {{"xyz", 16}},
     .Text = {{0, ""}, {30, ""}}},
    {.Name = "HomeGoesToThePanesTopRowNotRow0",
     .Setup = {{NumberedLines(29) + "L29"}},
     .Top = 5,
     .Calls = {{1}},
     .CursorRow = 5,
     .TopRow = 10},

    // A pane wider than a line: a column parameter never reaches another row.
    {.Name = "MoveToOnAWidePaneStopsAtTheLastColumn",
     .Cols = 166,
     .Calls = {{2, 150, 5, "Q"}},
     .Text = {{5, std::string(127, ' ') + "Q"}},
     .CursorRow = 6},
    {.Name = "MoveToXOnAWidePaneStopsAtTheLastColumn",
     .Cols = 166,
     .Calls = {{"ab", 14, 140, "Z"}},
     .Text = {{0, "ab" + std::string(125, ' ') + "Z"}},
     .CursorRow = 1},
    {.Name = "MoveToXOnAWidePaneBelowTheLastColumnIsTaken",
     .Cols = 166,
     .Calls = {{14, 100, "Z"}},
     .Text = {{0, std::string(100, ' ') + "Z"}},
     .CursorCol = 101},
    {.Name = "MoveToXOnAWidePageStopsAtTheLastColumn",
     .Sets = {{siDebugWrap, "Page"}, {siDebugWidth, "300"}},
     .Calls = {{14, 255, "Z"}},
     .Text = {{0, std::string(127, ' ') + "Z"}},
     .CursorRow = 1,
     .LeftCol = 88},

    // "LF after CR starts no new line".
    {.Name = "LfAfterCrStartsNoNewLineWhenSwitchedOn",
     .Sets = {{siIgnoreLfAfterCr, "true"}},
     .Calls = {{"AB", 13, 10, "C", 13, 10}},
     .Text = {{0, "AB"}, {1, "C"}, {2, ""}},
     .CursorRow = 2},
    {.Name = "LfAfterCrInTheNextReadIsIgnoredToo",
     .Sets = {{siIgnoreLfAfterCr, "true"}},
     .Calls = {{"AB", 13}, {10}, {"C"}},
     .Text = {{0, "AB"}, {1, "C"}},
     .CursorRow = 1,
     .CursorCol = 1},
    {.Name = "SplitCrLfWithTheSwitchOffStillGivesTwoRows",
     .Calls = {{"AB", 13}, {10, "C"}},
     .Text = {{0, "AB"}, {1, ""}, {2, "C"}},
     .CursorRow = 2,
     .CursorCol = 1},
    {.Name = "LfNotAfterCrStillMovesDown",
     .Sets = {{siIgnoreLfAfterCr, "true"}},
     .Calls = {{"AB", 10, "C"}},
     .Text = {{0, "AB"}, {1, "  C"}},
     .CursorRow = 1,
     .CursorCol = 3},
    {.Name = "OnlyTheFirstLfAfterCrIsIgnored",
     .Sets = {{siIgnoreLfAfterCr, "true"}},
     .Calls = {{"A", 13, 10}, {10, "B"}},
     .Text = {{0, "A"}, {1, ""}, {2, "B"}},
     .CursorRow = 2,
     .CursorCol = 1},
    {.Name = "ACharacterBetweenCrAndLfSeparatesThem",
     .Sets = {{siIgnoreLfAfterCr, "true"}},
     .Calls = {{"A", 13, "B"}, {10, "C"}},
     .Text = {{0, "A"}, {1, "B"}, {2, " C"}},
     .CursorRow = 2,
     .CursorCol = 2},
    {.Name = "ACodeBetweenCrAndLfSeparatesThem",
     .Sets = {{siIgnoreLfAfterCr, "true"}},
     .Calls = {{"A", 13, 11, 10, "B"}},
     .Text = {{0, "A"}, {1, ""}, {2, "B"}},
     .CursorRow = 2,
     .CursorCol = 1},
    {.Name = "ACrSwitchedOffMovesNothingAndTheLfActs",
     .Sets = {{siIgnoreLfAfterCr, "true"}, {siCtrlCarriageReturn, "false"}},
     .Calls = {{"AB", 13}, {10, "C"}},
     .Text = {{0, "AB"}, {1, "  C"}},
     .CursorRow = 1,
     .CursorCol = 3},
    {.Name = "A13TakenAsAParameterIsNoCr",
     .Sets = {{siIgnoreLfAfterCr, "true"}},
     .Calls = {{14, 13}, {10, "C"}},
     .Text = {{0, ""}, {1, Repeat(" ", 13) + "C"}},
     .CursorRow = 1,
     .CursorCol = 14},

    // Settings that no preferences window would store.
    {.Name = "PageWidth0CountsAs1",
     .Sets = {{siDebugWrap, "Page"}, {siDebugWidth, "0"}},
     .Calls = {{"AB"}},
     .Text = {{0, "A"}, {1, "B"}},
     .CursorRow = 2},
    {.Name = "PageWidthWithoutDigitsCountsAs1",
     .Sets = {{siDebugWrap, "Page"}, {siDebugWidth, "wide"}},
     .Calls = {{14, 7}}},
    {.Name = "NegativePageWidthCountsAs1",
     .Sets = {{siDebugWrap, "Page"}, {siDebugWidth, "-5"}},
     .Calls = {{"AB", 3}},
     .Text = {{0, "A"}, {1, "B"}},
     .CursorRow = 1},
    {.Name = "AnyWrapTextButPaneMeansPage",
     .Sets = {{siDebugWrap, "pane"}, {siDebugWidth, "10"}},
     .Calls = {{Letters(12)}},
     .Text = {{0, Letters(10)}, {1, "KL"}},
     .CursorRow = 1,
     .CursorCol = 2},
    {.Name = "TabSize0CountsAs1",
     .Sets = {{siDebugNumChars, "0"}},
     .Calls = {{9, 9}},
     .CursorCol = 2},
    {.Name = "TabSizeAboveALineCountsAs128",
     .Sets = {{siDebugNumChars, "500"}},
     .Calls = {{"ab", 9}},
     .Text = {{0, "ab"}},
     .CursorRow = 1},
};

class InterpretCase : public testing::TestWithParam<TCase> {};

TEST_P(InterpretCase, GivesRowsCursorAndView) {
    const TCase& Case = GetParam();
    TScreenFixture F(0, 0);
    Apply(Case.Sets);
    F.Screen.TakeSettings();
    F.Layout(Case.Rows, Case.Cols);
    for (const TBytes& Call : Case.Setup) Feed(F.Screen, Call.Data);
    if (Case.Top >= 0) F.Screen.ScrollRows(Case.Top - F.Screen.TopRow());
    F.View.ForgetCalls();
    for (const TBytes& Call : Case.Calls) Feed(F.Screen, Call.Data);

    for (const auto& [Row, Text] : Case.Text)
        EXPECT_EQ(Trimmed(F.Screen, Row), Text) << "row " << Row;
    EXPECT_EQ(F.CursorRow(), Case.CursorRow);
    EXPECT_EQ(F.CursorCol(), Case.CursorCol);
    EXPECT_EQ(F.Screen.TopRow(), Case.TopRow);
    EXPECT_EQ(F.Screen.LeftCol(), Case.LeftCol);
    EXPECT_EQ(F.Screen.PendingParam(), 0);
    EXPECT_EQ(F.View.Bells, Case.Bells);
    EXPECT_EQ(F.View.Draws, static_cast<int>(Case.Calls.size()));
}

INSTANTIATE_TEST_SUITE_P(Cases, InterpretCase, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<TCase>& Info) { return Info.param.Name; });

// The view following the cursor, and the bar triples it sets on the way.
struct TFollowCase {
    const char* Name;
    std::vector<TSet> Sets;
    std::vector<TBytes> Setup;
    TBytes Call;
    int TopRow, LeftCol;
    std::optional<TTriple> VBar, HBar;
};

void PrintTo(const TFollowCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

const TFollowCase FollowCases[] = {
    {"TextPastTheBottomScrollsDown", {}, {}, {NumberedLines(25)}, 5, 0, TTriple{25, 20, 25}, {}},
    {"RowJustMovedToIsNotFollowed", {}, {}, {NumberedLines(20)}, 0, 0, {}, {}},
    {"CursorPastTheRightEdgeScrollsRight",
     {{siDebugWrap, "Page"}, {siDebugWidth, "128"}},
     {},
     {Letters(50) + "\x04"},
     0,
     11,
     {},
     TTriple{51, 40, 50}},
    {"MaximumRaisedToMinimumPastTheText",
     {{siDebugWrap, "Page"}, {siDebugWidth, "128"}},
     {},
     {{"abc", 14, 100, 4}},
     0,
     61,
     {},
     TTriple{101, 40, 40}},
    {"CursorLeftOfTheViewScrollsLeft",
     {{siDebugWrap, "Page"}, {siDebugWidth, "128"}},
     {{Letters(50) + "\x04"}},
     {{14, 5, 4}},
     0,
     5,
     {},
     TTriple{6, 1, 11}},
    {"ClearScreenSetsBothBarsToTheTop",
     {},
     {{NumberedLines(30)}},
     {{0}},
     0,
     0,
     TTriple{1, 1, 12},
     TTriple{40, 40, 40}},
};

class FollowCase : public testing::TestWithParam<TFollowCase> {};

TEST_P(FollowCase, MovesTheViewAndSetsTheBars) {
    const TFollowCase& Case = GetParam();
    TScreenFixture F(0, 0);
    Apply(Case.Sets);
    F.Screen.TakeSettings();
    F.Layout(20, 40);
    for (const TBytes& Call : Case.Setup) Feed(F.Screen, Call.Data);
    F.View.ForgetCalls();
    Feed(F.Screen, Case.Call.Data);
    EXPECT_EQ(F.Screen.TopRow(), Case.TopRow);
    EXPECT_EQ(F.Screen.LeftCol(), Case.LeftCol);
    EXPECT_EQ(F.View.VBar, Case.VBar);
    EXPECT_EQ(F.View.HBar, Case.HBar);
    EXPECT_FALSE(F.View.BarBelowMin);
}

INSTANTIATE_TEST_SUITE_P(Cases, FollowCase, testing::ValuesIn(FollowCases),
                         [](const testing::TestParamInfo<TFollowCase>& Info) {
                             return Info.param.Name;
                         });

// After the pane was narrowed, a step left can land at or past the new width.
struct TNarrowCase {
    const char* Name;
    uint8_t Code;
    int StartRow;
    int CursorRow, CursorCol;
    std::string RowText;  // of the row the cursor ends on
};

void PrintTo(const TNarrowCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

const TNarrowCase NarrowCases[] = {
    {"CursorLeftGoesToTheRowAbove", 3, 3, 2, 19, "row2"},
    {"CursorLeftOnRow0StaysOnRow0", 3, 0, 0, 19, "row0" + Letters(56)},
    {"BackspaceOnRow0BlanksColumnWMinus1", 8, 0, 0, 19,
     "row0" + Letters(15) + " " + Letters(56).substr(16)},
};

class NarrowCase : public testing::TestWithParam<TNarrowCase> {};

TEST_P(NarrowCase, KeepsTheCursorInTheStore) {
    const TNarrowCase& Case = GetParam();
    TScreenFixture F(10, 80);
    for (int Row = 0; Row < 4; ++Row) {
        const std::string Text = "row" + std::to_string(Row);
        Feed(F.Screen, Text + (Row == Case.StartRow ? Letters(56) : "\r"));
        if (Row == Case.StartRow) break;
    }
    ASSERT_EQ(F.CursorCol(), 60);
    F.Layout(10, 20);
    Feed(F.Screen, std::string(1, static_cast<char>(Case.Code)));
    EXPECT_EQ(F.CursorRow(), Case.CursorRow);
    EXPECT_EQ(F.CursorCol(), Case.CursorCol);
    EXPECT_EQ(Trimmed(F.Screen, F.CursorRow()), Case.RowText);
}

INSTANTIATE_TEST_SUITE_P(Cases, NarrowCase, testing::ValuesIn(NarrowCases),
                         [](const testing::TestParamInfo<TNarrowCase>& Info) {
                             return Info.param.Name;
                         });

TEST(Interpret, ParameterPendingWhenItsCodeIsSwitchedOffIsStillTaken) {
    TScreenFixture F(20, 40);
    Feed(F.Screen, "\x02");
    Settings[siCtrlMoveTo].BoolValue = false;
    Settings[siCtrlMoveToY].BoolValue = false;
    F.Screen.TakeSettings();
    Feed(F.Screen, "\x07\x03");
    EXPECT_EQ(F.CursorRow(), 3);
    EXPECT_EQ(F.CursorCol(), 7);
    EXPECT_EQ(F.View.Bells, 0);
}

TEST(Interpret, PendingParameterSurvivesBetweenCallsAndIsReported) {
    TScreenFixture F(20, 40);
    Feed(F.Screen, "\x02");
    EXPECT_EQ(F.Screen.PendingParam(), 2);
    Feed(F.Screen, "\x05");
    EXPECT_EQ(F.Screen.PendingParam(), 1);
    Feed(F.Screen, "\x0e");
    EXPECT_EQ(F.Screen.PendingParam(), 0) << "14 was the Y parameter";
    EXPECT_EQ(F.CursorRow(), 14);
}

TEST(Interpret, WrapInPaneModeFollowsTheHorizontalScroll) {
    // Text wraps at the pane's right edge as it stands, LeftCol included.
    TScreenFixture F(20, 40);
    Settings[siDebugWrap].SetStrValue("Page");
    Settings[siDebugWidth].SetStrValue("128");
    F.Screen.TakeSettings();
    Feed(F.Screen, Letters(50) + "\x04");
    ASSERT_EQ(F.Screen.LeftCol(), 11);
    Settings[siDebugWrap].SetStrValue("Pane");
    F.Screen.TakeSettings();
    Feed(F.Screen, "\r" + Letters(60));
    EXPECT_EQ(Trimmed(F.Screen, 1), Letters(51));
    EXPECT_EQ(Trimmed(F.Screen, 2), Letters(60).substr(51));
}

TEST(Interpret, MaxLineLenIsTheWidestTextSinceTheLastClear) {
    TScreenFixture F(20, 40);
    Feed(F.Screen, "abc\r" + Letters(30) + "\r\t\tx");
    EXPECT_EQ(F.Screen.MaxLineLen(), 30);
    Feed(F.Screen, std::string("\x0e\x27z"));  // column 39
    EXPECT_EQ(F.Screen.MaxLineLen(), 40);
    Feed(F.Screen, std::string(1, '\0'));
    EXPECT_EQ(F.Screen.MaxLineLen(), 40) << "a clear screen keeps it";
    F.Screen.ClearRxBuffers(true);
    EXPECT_EQ(F.Screen.MaxLineLen(), 0);
}

TEST(Interpret, ClearForgetsACrAtTheEndOfTheLastRead) {
    TScreenFixture F(0, 0);
    Settings[siIgnoreLfAfterCr].BoolValue = true;
    F.Layout(20, 40);
    Feed(F.Screen, "AB\r");
    F.Screen.ClearRxBuffers(true);
    Feed(F.Screen, "\nC");
    EXPECT_EQ(Trimmed(F.Screen, 1), "C");
    EXPECT_EQ(F.CursorRow(), 1);
}

TEST(Interpret, EmptyCallChangesNothing) {
    TScreenFixture F(20, 40);
    Feed(F.Screen, NumberedLines(20));
    F.View.ForgetCalls();
    F.Screen.InterpretRxData(nullptr, 5);
    uint8_t Byte = 'x';
    F.Screen.InterpretRxData(&Byte, 0);
    EXPECT_EQ(F.View.Draws, 0);
    EXPECT_EQ(F.Screen.TopRow(), 0);
    EXPECT_EQ(F.CursorRow(), 20);
}

}  // namespace
