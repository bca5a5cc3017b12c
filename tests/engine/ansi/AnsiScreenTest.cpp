#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "ansi/AnsiScreen.h"

namespace {
struct AnsiScreenTest : ::testing::Test {
    std::string Answers;
    TAnsiScreen Screen{5, 20, 100, [this](std::string_view A) { Answers += A; }};

    void Feed(std::string_view Bytes) {
        Screen.Feed(reinterpret_cast<const uint8_t*>(Bytes.data()), static_cast<int>(Bytes.size()));
    }
    // Row of the whole face (scrollback then screen), trailing blanks dropped.
    std::string Text(int Row) const {
        std::vector<TCell> Cells;
        Screen.ReadRow(Row, Cells);
        std::string Out;
        for (TCell C : Cells) Out += C.Ch < 0x80 ? static_cast<char>(C.Ch) : '?';
        return Out.substr(0, Out.find_last_not_of(' ') + 1);
    }
    std::string ScreenText(int Row) const { return Text(Screen.ScrollbackRows() + Row); }
    TCell At(int Row, int Col) const {
        std::vector<TCell> Cells;
        Screen.ReadRow(Screen.ScrollbackRows() + Row, Cells);
        return Cells.at(Col);
    }
};

TCellColor Indexed(uint8_t I) {
    return {TCellColor::Indexed, I, 0, 0, 0};
}
TCellAttrs Attrs(TCellColor Fg, TCellColor Bg = {}, bool Bold = false, bool Underline = false,
                 bool Reverse = false) {
    return {Fg, Bg, Bold, Underline, Reverse};
}
}  // namespace

TEST_F(AnsiScreenTest, PlainTextLeavesNoEscapeAndDefaultColours) {
    Feed("\x1b[0;32mI (31) boot: ok\x1b[0m\r\n$ ");
    EXPECT_EQ(ScreenText(0), "I (31) boot: ok");
    EXPECT_EQ(ScreenText(1), "$");
    EXPECT_EQ(At(0, 0).Attrs.Fg, Indexed(2));
    EXPECT_EQ(At(1, 0).Attrs, TCellAttrs{});
    EXPECT_EQ(Screen.CursorRow(), 1);
    EXPECT_EQ(Screen.CursorCol(), 2);
}

TEST_F(AnsiScreenTest, ColoursAndAttributes) {
    struct {
        std::string_view Sgr;
        TCellAttrs Want;
    } const Cases[] = {
        {"31", Attrs(Indexed(1))},
        {"1;32", Attrs(Indexed(2), {}, true)},
        {"38;5;208", Attrs(Indexed(208))},
        {"38;2;10;20;250", Attrs({TCellColor::Rgb, 0, 10, 20, 250})},
        {"44", Attrs({}, Indexed(4))},
        {"48;2;1;2;3", Attrs({}, {TCellColor::Rgb, 0, 1, 2, 3})},
        {"4", Attrs({}, {}, false, true)},
        {"7", Attrs({}, {}, false, false, true)},
        {"95", Attrs(Indexed(13))},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Sgr));
        Feed("\x1b[H\x1b[2J\x1b[");
        Feed(Case.Sgr);
        Feed("mX\x1b[0mY");
        EXPECT_EQ(At(0, 0).Ch, U'X');
        EXPECT_EQ(At(0, 0).Attrs, Case.Want);
        EXPECT_EQ(At(0, 1).Attrs, TCellAttrs{});
    }
}

TEST_F(AnsiScreenTest, CursorAddressingAndErase) {
    Feed("abcdefgh\r\nsecond line\r\nthird");
    Feed("\x1b[1;4H");  // row 1, column 4
    EXPECT_EQ(Screen.CursorRow(), 0);
    EXPECT_EQ(Screen.CursorCol(), 3);
    Feed("\x1b[K");  // erase to the end of the line
    EXPECT_EQ(ScreenText(0), "abc");
    Feed("\x1b[2;7H\x1b[1K");  // erase to the start, cursor included
    EXPECT_EQ(ScreenText(1), "       line");
    Feed("\x1b[3;1H\x1b[2PX");  // delete two characters, then overwrite
    EXPECT_EQ(ScreenText(2), "Xrd");
    Feed("\x1b[2;1H\x1b[J");  // erase from the cursor to the end of the screen
    EXPECT_EQ(ScreenText(0), "abc");
    EXPECT_EQ(ScreenText(1), "");
    EXPECT_EQ(ScreenText(2), "");
    // Backspace then erase, as a line editor deletes a character.
    Feed("\x1b[5;1Hprint\b\b\x1b[Kt(");
    EXPECT_EQ(ScreenText(4), "prit(");
}

TEST_F(AnsiScreenTest, ScrollRegionMovesOnlyItsRows) {
    Feed("top\r\nr2\r\nr3\r\nr4\r\nbottom");
    Feed("\x1b[2;4r");       // rows 2-4 scroll
    Feed("\x1b[4;1H\nnew");  // a line feed at the region's foot
    EXPECT_EQ(ScreenText(0), "top");
    EXPECT_EQ(ScreenText(1), "r3");
    EXPECT_EQ(ScreenText(2), "r4");
    EXPECT_EQ(ScreenText(3), "new");
    EXPECT_EQ(ScreenText(4), "bottom");
    // A region's scroll is not a screen's: nothing went into the scrollback.
    EXPECT_EQ(Screen.ScrollbackRows(), 0);
}

TEST_F(AnsiScreenTest, AlternateScreenAndBack) {
    Feed("shell prompt\r\n$ vi");
    Feed("\x1b[?1049h\x1b[H\x1b[2Jfile text");
    EXPECT_TRUE(Screen.AltScreen());
    EXPECT_EQ(ScreenText(0), "file text");
    EXPECT_EQ(ScreenText(1), "");
    Feed("\x1b[?1049l");
    EXPECT_FALSE(Screen.AltScreen());
    EXPECT_EQ(ScreenText(0), "shell prompt");
    EXPECT_EQ(ScreenText(1), "$ vi");
    EXPECT_EQ(Screen.CursorRow(), 1);
    EXPECT_EQ(Screen.CursorCol(), 4);
}

TEST_F(AnsiScreenTest, LinesScrollIntoBoundedScrollback) {
    Feed("\x1b[31mline0\x1b[0m");
    for (int I = 1; I < 7; ++I) Feed("\r\nline" + std::to_string(I));
    // Five rows on screen: line0 and line1 went off the top, oldest first, colours kept.
    ASSERT_EQ(Screen.ScrollbackRows(), 2);
    EXPECT_EQ(Screen.RowCount(), 7);
    EXPECT_EQ(Text(0), "line0");
    EXPECT_EQ(Text(1), "line1");
    EXPECT_EQ(Text(2), "line2");
    std::vector<TCell> Cells;
    Screen.ReadRow(0, Cells);
    EXPECT_EQ(Cells.size(), 20u);
    EXPECT_EQ(Cells[0].Attrs.Fg, Indexed(1));
    EXPECT_EQ(Screen.CursorRow(), 6);

    TAnsiScreen Small(2, 10, 3, nullptr);
    for (int I = 0; I < 10; ++I) {
        const std::string Line = "n" + std::to_string(I) + "\r\n";
        Small.Feed(reinterpret_cast<const uint8_t*>(Line.data()), static_cast<int>(Line.size()));
    }
    // n0..n8 are above the screen; only the newest three of them are kept.
    ASSERT_EQ(Small.ScrollbackRows(), 3);
    Small.ReadRow(0, Cells);
    EXPECT_EQ(Cells[0].Ch, U'n');
    EXPECT_EQ(Cells[1].Ch, U'6');
}

TEST_F(AnsiScreenTest, AnswersCursorPositionAndDeviceAttributes) {
    Feed("\x1b[3;7H\x1b[6n");
    EXPECT_EQ(Answers, "\x1b[3;7R");
    Answers.clear();
    Feed("\x1b[c");
    EXPECT_EQ(Answers.substr(0, 3), "\x1b[?");
    EXPECT_EQ(Answers.back(), 'c');
    // Nothing on the screen shows the queries.
    EXPECT_EQ(ScreenText(2), "");
}

TEST_F(AnsiScreenTest, ResizeKeepsTextAndFollowsSize) {
    Feed("one\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix");
    ASSERT_EQ(Screen.ScrollbackRows(), 1);
    Screen.Resize(8, 30);
    EXPECT_EQ(Screen.ScreenRows(), 8);
    EXPECT_EQ(Screen.ColCount(), 30);
    // The taller screen took its row back from the scrollback.
    EXPECT_EQ(Screen.ScrollbackRows(), 0);
    EXPECT_EQ(Text(0), "one");
    EXPECT_EQ(Text(5), "six");
    Feed("\x1b[6n");
    EXPECT_EQ(Answers, "\x1b[6;4R");
}

TEST_F(AnsiScreenTest, StreamSplitAtEveryByteGivesTheSameScreen) {
    const std::string Stream =
        "\x1b[1;32muser@board\x1b[0m:\x1b[38;5;208m~\x1b[0m$ ls\r\n"
        "\x1b[38;2;1;2;3mdirect\x1b[0m caf\xc3\xa9 \xe2\x82\xac\r\n"
        "\x1b[2;3r\x1b[3;1H\nx\x1b[r\x1b[?1049habc\x1b[?1049l"
        "\x1b[5;10H\x1b[1Kend\r\nmore\r\nrows\r\nto\r\nscroll";
    auto Snapshot = [](const TAnsiScreen& S) {
        std::vector<std::vector<TCell>> Rows(S.RowCount());
        for (int R = 0; R < S.RowCount(); ++R) S.ReadRow(R, Rows[R]);
        return std::make_tuple(Rows, S.CursorRow(), S.CursorCol(), S.AltScreen());
    };
    TAnsiScreen Whole(5, 20, 100, nullptr);
    Whole.Feed(reinterpret_cast<const uint8_t*>(Stream.data()), static_cast<int>(Stream.size()));
    const auto Want = Snapshot(Whole);
    ASSERT_GT(Whole.ScrollbackRows(), 0);
    for (size_t Split = 1; Split < Stream.size(); ++Split) {
        SCOPED_TRACE(Split);
        TAnsiScreen Parts(5, 20, 100, nullptr);
        const auto* Data = reinterpret_cast<const uint8_t*>(Stream.data());
        Parts.Feed(Data, static_cast<int>(Split));
        Parts.Feed(Data + Split, static_cast<int>(Stream.size() - Split));
        ASSERT_EQ(Snapshot(Parts), Want);
    }
    // One byte at a time too.
    TAnsiScreen Bytes(5, 20, 100, nullptr);
    for (char C : Stream) Bytes.Feed(reinterpret_cast<const uint8_t*>(&C), 1);
    EXPECT_EQ(Snapshot(Bytes), Want);
}

TEST_F(AnsiScreenTest, UnicodeAndClear) {
    Feed("caf\xc3\xa9 \xe2\x82\xac");
    EXPECT_EQ(At(0, 3).Ch, U'\u00e9');
    EXPECT_EQ(At(0, 5).Ch, U'\u20ac');
    Feed("\r\n\r\n\r\n\r\n\r\n\x1b[?1049h");
    Screen.Clear();
    EXPECT_EQ(Screen.ScrollbackRows(), 0);
    EXPECT_FALSE(Screen.AltScreen());
    EXPECT_EQ(ScreenText(0), "");
    EXPECT_EQ(Screen.CursorRow(), 0);
    EXPECT_EQ(Screen.CursorCol(), 0);
}

TEST_F(AnsiScreenTest, RowsOutsideTheFaceReadBlank) {
    Feed("\x1b[31mred");
    std::vector<TCell> Cells;
    for (int Row : {-1, Screen.RowCount()}) {
        Screen.ReadRow(Row, Cells);
        EXPECT_EQ(Cells, std::vector<TCell>(20));
    }
}
