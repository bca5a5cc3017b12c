#include "receive/RxFind.h"

#include <gtest/gtest.h>

#include "FakeRxView.h"

namespace {

struct TFindFixture : TScreenFixture {
    TRxFind Find;
    TFindFixture() : TScreenFixture(10, 40) {}
    std::string Search(const TRxFindQuery& Query) {
        std::string Error = Find.SetQuery(Query);
        Find.Search(Screen);
        return Error;
    }
    // Every match as row:column-endrow:endcolumn.
    std::vector<std::string> All() {
        std::vector<std::string> Out;
        for (int I = 0; I < Find.Count(Screen); ++I) {
            const TRxFound F = Find.At(Screen, I);
            Out.push_back(std::to_string(F.Start.Row) + ":" + std::to_string(F.Start.Column) + "-" +
                          std::to_string(F.End.Row) + ":" + std::to_string(F.End.Column));
        }
        return Out;
    }
};

struct TFindCase {
    const char* Name;
    // Plain fields, not a query: GCC 12's Release build takes a string inside a static table
    // of aggregates for uninitialised.
    const char* Text;
    bool MatchCase;
    bool Regex;
    std::vector<std::string> Found;
    TRxFindQuery Query() const { return {Text, MatchCase, Regex}; }
};

const TFindCase FindCases[] = {
    {"PlainIgnoresCase", "error", false, false, {"0:0-0:5", "1:4-1:9", "2:0-2:5"}},
    {"PlainMatchCase", "error", true, false, {"1:4-1:9"}},
    {"PlainTwiceInARow", "at", true, false, {"0:6-0:8", "1:10-1:12", "2:8-2:10"}},
    {"RegexIgnoresCase", "err?or [0-9]", false, true, {"2:0-2:7"}},
    {"RegexMatchCase", "[a-z]+ at", true, true, {"0:1-0:8", "1:4-1:12"}},
    {"RegexDigits", "[0-9]+", false, true, {"0:9-0:11", "1:13-1:14", "2:6-2:7", "2:11-2:12"}},
    {"NoneFound", "warning", false, false, {}},
    {"RegexNoneFound", "x{3}", false, true, {}},
    {"EmptyFindsNothing", "", false, false, {}},
    {"TrailingBlanksAreNotText", "7 ", false, false, {}},
};

class FindCase : public testing::TestWithParam<TFindCase> {};

TEST_P(FindCase, FindsWhatTheRowsShow) {
    TFindFixture F;
    Feed(F.Screen, "Error at 12\rTwo error at 3\rERROR 5 at 7\r");
    EXPECT_EQ(F.Search(GetParam().Query()), "");
    EXPECT_EQ(F.All(), GetParam().Found);
}

INSTANTIATE_TEST_SUITE_P(Cases, FindCase, testing::ValuesIn(FindCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Find, InvalidRegexIsReportedAndFindsNothing) {
    TFindFixture F;
    Feed(F.Screen, "a(b\r");
    EXPECT_NE(F.Search({"a(b", false, true}), "");
    EXPECT_EQ(F.Find.Count(F.Screen), 0);
    EXPECT_EQ(F.Find.Next(F.Screen, {}).Index, -1);
    // The same text as plain text is found.
    EXPECT_EQ(F.Search({"a(b", false, false}), "");
    EXPECT_EQ(F.All(), std::vector<std::string>{"0:0-0:3"});
}

TEST(Find, NextAndPreviousGoRoundTheStore) {
    TFindFixture F;
    Feed(F.Screen, "ab\rxx ab ab\r\rab\r");
    F.Search({"ab", false, false});
    ASSERT_EQ(F.Find.Count(F.Screen), 4);
    EXPECT_EQ(F.Find.Next(F.Screen, {}).Index, 0);  // from nowhere: the first
    EXPECT_EQ(F.Find.Next(F.Screen, F.Find.At(F.Screen, 0).Start).Index,
              1);                                       // not the one at the point
    EXPECT_EQ(F.Find.Next(F.Screen, {3, 1}).Index, 2);  // same row, further on
    EXPECT_EQ(F.Find.Next(F.Screen, {0, 3}).Index, 0);  // past the last: round
    EXPECT_EQ(F.Find.Previous(F.Screen, {}).Index, 3);  // from nowhere: the last
    EXPECT_EQ(F.Find.Previous(F.Screen, {6, 1}).Index, 1);
    EXPECT_EQ(F.Find.Previous(F.Screen, {0, 0}).Index, 3);  // before the first: round
    const TRxFound Third = F.Find.At(F.Screen, 2);
    EXPECT_EQ(Third.Start, (TRxPoint{6, 1}));
    EXPECT_EQ(Third.End, (TRxPoint{8, 1}));
}

TEST(Find, MatchesFollowTheirTextWhileTheStoreRecycles) {
    TFindFixture F;
    Settings[siDebugMaxBufSize].SetStrValue("20");
    F.Screen.TakeSettings();
    std::string Text;
    for (int I = 0; I < 20; ++I) Text += "line " + std::to_string(I) + (I % 3 ? "\r" : " mark\r");
    Feed(F.Screen, Text);
    ASSERT_EQ(F.Screen.LineCount(), 20);
    F.Search({"mark", false, false});
    ASSERT_EQ(F.Find.Count(F.Screen), 7);  // lines 0, 3, ..., 18
    EXPECT_EQ(F.Find.At(F.Screen, 1).Start.Row, 3);

    // Three more lines recycle the three oldest: line 0's match goes, the others move up.
    Feed(F.Screen, "line 20\rline 21\rline 22\r");
    ASSERT_EQ(F.Screen.RecycledLines(), 3u);
    ASSERT_EQ(F.Find.Count(F.Screen), 6);
    for (int I = 0; I < 6; ++I) {
        const TRxFound M = F.Find.At(F.Screen, I);
        EXPECT_EQ(M.Index, I);
        EXPECT_EQ(M.Start.Row, 3 * I);
        EXPECT_EQ(Trimmed(F.Screen, M.Start.Row).substr(static_cast<size_t>(M.Start.Column)),
                  "mark");
    }
    EXPECT_EQ(F.Find.Next(F.Screen, {}).Start.Row, 0);  // line 3's
    EXPECT_EQ(F.Find.Next(F.Screen, F.Find.At(F.Screen, 0).Start).Index, 1);
    EXPECT_EQ(F.Find.Previous(F.Screen, {0, 0}).Index, 5);

    // A search now finds the same, in the store's new rows.
    const std::vector<std::string> Followed = F.All();
    F.Search({"mark", false, false});
    EXPECT_EQ(F.All(), Followed);
}

TEST(Find, MatchGoesOnOverARowEndInPaneWrapping) {
    TFindFixture F;  // Pane wrapping at 40 columns
    Feed(F.Screen, std::string(37, '.') + "needle here\rnee\rdle\r");
    ASSERT_EQ(Trimmed(F.Screen, 0), std::string(37, '.') + "nee");
    ASSERT_EQ(Trimmed(F.Screen, 1), "dle here");
    F.Search({"needle", false, false});
    // Only the wrapped one: "nee" and "dle" ended by CR LF are two lines.
    EXPECT_EQ(F.All(), std::vector<std::string>{"0:37-1:3"});
    EXPECT_EQ(F.Find.SpansIn(F.Screen, 0, 9), (std::vector<TRxSpan>{{0, 37, 40}, {1, 0, 3}}));
    EXPECT_EQ(F.Find.SpansIn(F.Screen, 1, 1), (std::vector<TRxSpan>{{1, 0, 3}}));
    EXPECT_EQ(F.Find.SpansIn(F.Screen, 2, 9), std::vector<TRxSpan>{});
    // So does a regular expression, and a blank at the cut is kept.
    Feed(F.Screen, std::string(39, '-') + " x\r");
    F.Search({"e\\s*d|- x", false, true});
    EXPECT_EQ(F.All(), (std::vector<std::string>{"0:39-1:1", "4:38-5:1"}));
}

TEST(Find, ClearForgetsTheMatches) {
    TFindFixture F;
    Feed(F.Screen, "abc\r");
    F.Search({"b", false, false});
    ASSERT_EQ(F.Find.Count(F.Screen), 1);
    F.Screen.ClearRxBuffers(true);
    Feed(F.Screen, "xyz\r");
    EXPECT_EQ(F.Find.Count(F.Screen), 0);
    EXPECT_EQ(F.Find.Next(F.Screen, {}).Index, -1);
    EXPECT_EQ(F.Find.SpansIn(F.Screen, 0, 9), std::vector<TRxSpan>{});
}

}  // namespace
