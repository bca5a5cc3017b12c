#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plotdata/PlotLines.h"

constexpr int MaxPlotSeries = 16;
constexpr int MinPlotSamples = 50;
constexpr int MaxPlotSamples = 100000;
constexpr int DefaultPlotSamples = 500;

enum class TPlotXAxis { Samples, Time };

struct TPlotPoint {
    uint64_t Sample = 0;  // the number of its line, from 1
    double Time = 0;      // seconds since the plot began, when its line ended
    double Y = 0;
};

// The last N lines of numbers, as series named by their labels. A series keeps at most N
// points, so the memory is bounded by N however long the board goes on.
class TPlotData {
public:
    explicit TPlotData(int Samples = DefaultPlotSamples);

    // N, held to 50..100000; the newest points stay.
    void SetSamples(int Samples);
    int Samples() const { return Capacity; }
    void Clear();

    // One line's values, arrived Time seconds after the plot began. A name beyond the 16th
    // makes no series; a series missing from the line keeps its last points.
    void AddLine(std::span<const TPlotValue> Values, double Time);

    int SeriesCount() const { return static_cast<int>(Series.size()); }
    const std::string& SeriesName(int Index) const { return Series[Index].Name; }
    // A series' points, oldest first; only those of the last N lines are shown.
    const std::deque<TPlotPoint>& Points(int Index) const { return Series[Index].Points; }
    uint64_t LineCount() const { return Lines; }
    // The first line that the window shows: the last N lines.
    uint64_t FirstShownSample() const;
    // Whether the point is among the last N lines.
    bool Shown(const TPlotPoint& Point) const { return Point.Sample >= FirstShownSample(); }

private:
    struct TSeries {
        std::string Name;
        std::deque<TPlotPoint> Points;
    };
    int Capacity;
    uint64_t Lines = 0;
    std::vector<TSeries> Series;
};

int ClampPlotSamples(int64_t Samples);
double PlotX(const TPlotPoint& Point, TPlotXAxis Axis);

// A fixed y range, "low,high" with low below high; nothing for "" (scale to what is shown)
// or text that is no range.
std::optional<std::pair<double, double>> ReadPlotRange(std::string_view Text);
std::string PlotRangeText(double Low, double High);

// The columns of a table of series that share their x values, as CSV: a header of the x
// column and the series' names, then one row per x in ascending order, a cell empty where a
// series has no value at that x.
struct TPlotColumn {
    std::string Name;
    std::vector<std::pair<double, double>> Points;  // x and y, x ascending
};
std::string PlotCsv(std::string_view XName, std::span<const TPlotColumn> Columns);
