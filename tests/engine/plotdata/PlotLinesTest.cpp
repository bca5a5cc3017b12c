#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plotdata/PlotLines.h"

namespace {

using TValues = std::vector<std::pair<std::string, double>>;

TValues Read(std::string_view Line) {
    TValues Out;
    for (const TPlotValue& V : ReadPlotLine(Line)) Out.emplace_back(V.Name, V.Value);
    return Out;
}

struct TLineCase {
    const char* Line;
    TValues Expected;
};

TEST(ReadPlotLine, ReadsTheFormatsBoardsPrint) {
    const TLineCase Cases[] = {
        {"512,498,1023", {{"value 1", 512}, {"value 2", 498}, {"value 3", 1023}}},
        {"1 2\t3", {{"value 1", 1}, {"value 2", 2}, {"value 3", 3}}},
        {"1, 2,\t 3", {{"value 1", 1}, {"value 2", 2}, {"value 3", 3}}},
        {"temp:21.5,hum:40", {{"temp", 21.5}, {"hum", 40}}},
        {"temp:21.5 hum:40", {{"temp", 21.5}, {"hum", 40}}},
        {"t=21.5 hum=40", {{"t", 21.5}, {"hum", 40}}},
        {"Temp: 21.5 Hum: 40", {{"Temp", 21.5}, {"Hum", 40}}},
        {"a:1 2", {{"a", 1}, {"value 2", 2}}},
        {"-3 -0.5 +7", {{"value 1", -3}, {"value 2", -0.5}, {"value 3", 7}}},
        {"1e3 -2.5E-2 .5 6.",
         {{"value 1", 1000}, {"value 2", -0.025}, {"value 3", 0.5}, {"value 4", 6}}},
        {"x:-1.5e-3", {{"x", -0.0015}}},
    };
    for (const auto& C : Cases) EXPECT_EQ(Read(C.Line), C.Expected) << C.Line;
}

TEST(ReadPlotLine, SkipsWhatIsNoNumber) {
    const TLineCase Cases[] = {
        {"hello world", {}},
        {"", {}},
        {",,, \t", {}},
        {"12 ;; abc 13 # 0x1f", {{"value 1", 12}, {"value 2", 13}}},
        {"1.2.3 4", {{"value 1", 4}}},
        {"12abc 5V 7", {{"value 1", 7}}},
        {"nan inf -inf 1e999 2", {{"value 1", 2}}},
        {"- + . e5 3", {{"value 1", 3}}},
        {"label:text 4", {{"value 1", 4}}},
        {"Temp: high 5", {{"value 1", 5}}},  // a label followed by no number names nothing
    };
    for (const auto& C : Cases) EXPECT_EQ(Read(C.Line), C.Expected) << C.Line;
}

TEST(ReadPlotLine, LongLabelsAreCut) {
    const std::string Label(100, 'L');
    const TValues Got = Read(Label + ":1");
    ASSERT_EQ(Got.size(), 1u);
    EXPECT_EQ(Got[0].first, std::string(MaxPlotLabelLength, 'L'));
}

TEST(ReadPlotLine, SeventeenNumbersAreSeventeenValues) {
    std::string Line;
    for (int I = 1; I <= 17; ++I) Line += std::to_string(I) + " ";
    const TValues Got = Read(Line);
    ASSERT_EQ(Got.size(), 17u);
    EXPECT_EQ(Got[16], (std::pair<std::string, double>{"value 17", 17}));
}

class PlotLineParserTest : public ::testing::Test {
protected:
    PlotLineParserTest() {
        Parser.OnLine = [this](std::span<const TPlotValue> Values) {
            TValues Line;
            for (const auto& V : Values) Line.emplace_back(V.Name, V.Value);
            Lines.push_back(Line);
        };
    }
    void Feed(std::string_view Text) {
        Parser.Feed(reinterpret_cast<const uint8_t*>(Text.data()), Text.size());
    }
    TPlotLineParser Parser;
    std::vector<TValues> Lines;
};

TEST_F(PlotLineParserTest, LfAndCrLfEndLines) {
    Feed("1,2\n3,4\r\n5\r\n\r\n");
    ASSERT_EQ(Lines.size(), 3u);
    EXPECT_EQ(Lines[0], (TValues{{"value 1", 1}, {"value 2", 2}}));
    EXPECT_EQ(Lines[1], (TValues{{"value 1", 3}, {"value 2", 4}}));
    EXPECT_EQ(Lines[2], (TValues{{"value 1", 5}}));
}

TEST_F(PlotLineParserTest, ALineWithoutAnEndIsNotYetALine) {
    Feed("1,2");
    EXPECT_TRUE(Lines.empty());
}

TEST_F(PlotLineParserTest, ALineSplitAcrossReadsIsOneLine) {
    for (const char* Piece : {"te", "mp:2", "1.", "5,h", "um:-4", "e1\r", "\n12", "3\n"})
        Feed(Piece);
    ASSERT_EQ(Lines.size(), 2u);
    EXPECT_EQ(Lines[0], (TValues{{"temp", 21.5}, {"hum", -40}}));
    EXPECT_EQ(Lines[1], (TValues{{"value 1", 123}}));
}

TEST_F(PlotLineParserTest, ByteByByteGivesTheSameLines) {
    const std::string Text = "a:1,b:2\r\nnoise\n-1.5e2 7\n";
    for (char C : Text) Feed(std::string_view(&C, 1));
    ASSERT_EQ(Lines.size(), 2u);
    EXPECT_EQ(Lines[0], (TValues{{"a", 1}, {"b", 2}}));
    EXPECT_EQ(Lines[1], (TValues{{"value 1", -150}, {"value 2", 7}}));
}

TEST_F(PlotLineParserTest, AnOverlongLineIsSkippedAndTheNextIsRead) {
    Feed(std::string(MaxPlotLineLength + 10, '1'));
    Feed(" 2\n3\n");
    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_EQ(Lines[0], (TValues{{"value 1", 3}}));
}

TEST_F(PlotLineParserTest, ResetForgetsAHalfLine) {
    Feed("12");
    Parser.Reset();
    Feed("3\n");
    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_EQ(Lines[0], (TValues{{"value 1", 3}}));
}

TEST_F(PlotLineParserTest, BinaryBytesAreJunk) {
    const uint8_t Bytes[] = {0x00, 0xff, ' ', '4', 0x07, ' ', '5', '\n'};
    Parser.Feed(Bytes, sizeof Bytes);
    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_EQ(Lines[0], (TValues{{"value 1", 5}}));
}

}  // namespace
