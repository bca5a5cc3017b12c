#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plotdata/PlotData.h"

namespace {

void Add(TPlotData& Data, std::vector<TPlotValue> Values, double Time = 0) {
    Data.AddLine(Values, Time);
}

std::vector<double> Ys(const TPlotData& Data, int Index) {
    std::vector<double> Out;
    for (const auto& P : Data.Points(Index))
        if (Data.Shown(P)) Out.push_back(P.Y);
    return Out;
}

TEST(PlotData, LabelsNameSeriesInTheOrderTheyCame) {
    TPlotData Data;
    Add(Data, {{"temp", 21.5}, {"hum", 40}});
    Add(Data, {{"hum", 41}, {"temp", 22}, {"press", 1013}});
    ASSERT_EQ(Data.SeriesCount(), 3);
    EXPECT_EQ(Data.SeriesName(0), "temp");
    EXPECT_EQ(Data.SeriesName(1), "hum");
    EXPECT_EQ(Data.SeriesName(2), "press");
    EXPECT_EQ(Ys(Data, 0), (std::vector<double>{21.5, 22}));
    EXPECT_EQ(Ys(Data, 1), (std::vector<double>{40, 41}));
    EXPECT_EQ(Data.Points(2).front().Sample, 2u);
}

TEST(PlotData, SeventeenSeriesKeepTheFirstSixteen) {
    TPlotData Data;
    std::vector<TPlotValue> Line;
    for (int I = 1; I <= 17; ++I) Line.push_back({"value " + std::to_string(I), double(I)});
    Add(Data, Line);
    Add(Data, {{"value 17", 5}, {"value 16", 6}});
    ASSERT_EQ(Data.SeriesCount(), MaxPlotSeries);
    EXPECT_EQ(Data.SeriesName(15), "value 16");
    EXPECT_EQ(Ys(Data, 15), (std::vector<double>{16, 6}));
}

TEST(PlotData, TheLastNLinesAreShownAndAtMostNPointsKept) {
    TPlotData Data(50);
    for (int I = 1; I <= 200; ++I) Add(Data, {{"a", double(I)}});
    EXPECT_EQ(Data.Points(0).size(), 50u);
    EXPECT_EQ(Data.Points(0).front().Y, 151);
    EXPECT_EQ(Data.FirstShownSample(), 151u);
}

TEST(PlotData, ASeriesThatStopsKeepsItsLastPointsUntilTheyScrollOut) {
    TPlotData Data(50);
    for (int I = 1; I <= 10; ++I) Add(Data, {{"a", double(I)}, {"b", -double(I)}});
    for (int I = 11; I <= 40; ++I) Add(Data, {{"a", double(I)}});
    EXPECT_EQ(Ys(Data, 1).size(), 10u);
    EXPECT_EQ(Ys(Data, 1).back(), -10);
    for (int I = 41; I <= 55; ++I) Add(Data, {{"a", double(I)}});
    EXPECT_EQ(Ys(Data, 1), (std::vector<double>{-6, -7, -8, -9, -10}));
}

TEST(PlotData, SamplesAreHeldBetweenFiftyAndAHundredThousand) {
    EXPECT_EQ(TPlotData(10).Samples(), MinPlotSamples);
    EXPECT_EQ(TPlotData(1'000'000).Samples(), MaxPlotSamples);
    TPlotData Data(500);
    for (int I = 1; I <= 300; ++I) Add(Data, {{"a", double(I)}});
    Data.SetSamples(100);
    EXPECT_EQ(Data.Points(0).size(), 100u);
    EXPECT_EQ(Data.Points(0).front().Y, 201);
}

TEST(PlotData, ALabelTwiceInALineKeepsItsLastValue) {
    TPlotData Data;
    Add(Data, {{"a", 1}, {"a", 2}});
    EXPECT_EQ(Ys(Data, 0), (std::vector<double>{2}));
}

TEST(PlotData, TheXAxisIsTheLineNumberOrTheArrivalTime) {
    TPlotData Data;
    Add(Data, {{"a", 1}}, 0.25);
    Add(Data, {{"a", 2}}, 0.75);
    EXPECT_EQ(PlotX(Data.Points(0)[1], TPlotXAxis::Samples), 2);
    EXPECT_EQ(PlotX(Data.Points(0)[1], TPlotXAxis::Time), 0.75);
}

TEST(PlotRange, ReadsALowAndAHighNumber) {
    EXPECT_EQ(ReadPlotRange("-1.5,1023"), (std::pair<double, double>{-1.5, 1023}));
    EXPECT_EQ(ReadPlotRange(" 0 , 5e2 "), (std::pair<double, double>{0, 500}));
    for (const char* Bad : {"", "5", "5,5", "9,1", "a,b", "1,inf", "1,2,3"})
        EXPECT_FALSE(ReadPlotRange(Bad)) << Bad;
    EXPECT_EQ(ReadPlotRange(PlotRangeText(-0.1, 3.3)), (std::pair<double, double>{-0.1, 3.3}));
}

TEST(PlotCsv, OneRowPerXWithEmptyCellsWhereASeriesHasNoValue) {
    const TPlotColumn Columns[] = {
        {"temp", {{1, 21.5}, {2, 22}, {3, 22.5}}},
        {"hum, %", {{2, 40}}},
        {"say \"hi\"", {{3, -1e-3}, {4, 7}}},
    };
    EXPECT_EQ(PlotCsv("sample", Columns),
              "sample,temp,\"hum, %\",\"say \"\"hi\"\"\"\r\n"
              "1,21.5,,\r\n"
              "2,22,40,\r\n"
              "3,22.5,,-0.001\r\n"
              "4,,,7\r\n");
    EXPECT_EQ(PlotCsv("time", {}), "time\r\n");
}

}  // namespace
