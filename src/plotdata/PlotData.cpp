#include "plotdata/PlotData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

TPlotData::TPlotData(int Samples) : Capacity(ClampPlotSamples(Samples)) {}

int ClampPlotSamples(int64_t Samples) {
    return static_cast<int>(std::clamp<int64_t>(Samples, MinPlotSamples, MaxPlotSamples));
}

double PlotX(const TPlotPoint& Point, TPlotXAxis Axis) {
    return Axis == TPlotXAxis::Samples ? static_cast<double>(Point.Sample) : Point.Time;
}

void TPlotData::SetSamples(int Samples) {
    Capacity = ClampPlotSamples(Samples);
    for (auto& S : Series)
        while (S.Points.size() > static_cast<size_t>(Capacity)) S.Points.pop_front();
}

void TPlotData::Clear() {
    Lines = 0;
    Series.clear();
}

uint64_t TPlotData::FirstShownSample() const {
    return Lines > static_cast<uint64_t>(Capacity) ? Lines - Capacity + 1 : 1;
}

void TPlotData::AddLine(std::span<const TPlotValue> Values, double Time) {
    ++Lines;
    for (const TPlotValue& V : Values) {
        auto It = std::find_if(Series.begin(), Series.end(),
                               [&](const TSeries& S) { return S.Name == V.Name; });
        if (It == Series.end()) {
            if (Series.size() >= MaxPlotSeries) continue;
            It = Series.insert(Series.end(), TSeries{V.Name, {}});
        }
        // A label twice in one line: its last value counts.
        if (!It->Points.empty() && It->Points.back().Sample == Lines) {
            It->Points.back().Y = V.Value;
            continue;
        }
        if (It->Points.size() >= static_cast<size_t>(Capacity)) It->Points.pop_front();
        It->Points.push_back({Lines, Time, V.Value});
    }
}

namespace {

std::optional<double> ReadDouble(std::string_view Text) {
    while (!Text.empty() && Text.front() == ' ') Text.remove_prefix(1);
    while (!Text.empty() && Text.back() == ' ') Text.remove_suffix(1);
    if (!Text.empty() && Text.front() == '+') Text.remove_prefix(1);
    double Value = 0;
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    if (Text.empty() || Error != std::errc() || End != Text.data() + Text.size() ||
        !std::isfinite(Value))
        return std::nullopt;
    return Value;
}

std::string NumberText(double Value) {
    char Buffer[32];
    const auto [End, Error] = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
    return Error == std::errc() ? std::string(Buffer, End) : std::string();
}

// A name as one CSV cell: quoted when it holds a comma, a quote or a line end.
std::string CsvCell(std::string_view Text) {
    if (Text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(Text);
    std::string Cell = "\"";
    for (char C : Text) {
        if (C == '"') Cell += '"';
        Cell += C;
    }
    return Cell + '"';
}

}  // namespace

std::optional<std::pair<double, double>> ReadPlotRange(std::string_view Text) {
    const size_t Comma = Text.find(',');
    if (Comma == std::string_view::npos) return std::nullopt;
    const auto Low = ReadDouble(Text.substr(0, Comma));
    const auto High = ReadDouble(Text.substr(Comma + 1));
    if (!Low || !High || !(*Low < *High)) return std::nullopt;
    return std::pair{*Low, *High};
}

std::string PlotRangeText(double Low, double High) {
    return NumberText(Low) + "," + NumberText(High);
}

std::string PlotCsv(std::string_view XName, std::span<const TPlotColumn> Columns) {
    std::string Csv = CsvCell(XName);
    for (const TPlotColumn& C : Columns) Csv += "," + CsvCell(C.Name);
    Csv += "\r\n";
    std::vector<size_t> Next(Columns.size(), 0);
    for (;;) {
        double X = std::numeric_limits<double>::infinity();
        for (size_t I = 0; I < Columns.size(); ++I)
            if (Next[I] < Columns[I].Points.size())
                X = std::min(X, Columns[I].Points[Next[I]].first);
        if (X == std::numeric_limits<double>::infinity()) break;
        Csv += NumberText(X);
        for (size_t I = 0; I < Columns.size(); ++I) {
            Csv += ',';
            if (Next[I] < Columns[I].Points.size() && Columns[I].Points[Next[I]].first == X)
                Csv += NumberText(Columns[I].Points[Next[I]++].second);
        }
        Csv += "\r\n";
    }
    return Csv;
}
