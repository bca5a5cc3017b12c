#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One number of a line and the name of its series: its label, or "value <column>".
struct TPlotValue {
    std::string Name;
    double Value = 0;
};

// A line longer than this is no plot line; it is skipped up to its end.
constexpr size_t MaxPlotLineLength = 4096;
// A label is cut to this many characters.
constexpr size_t MaxPlotLabelLength = 40;

// The numbers of one line, in order. Fields are separated by spaces, commas or tabs; a field
// "label:value" (or "label=value", or "label:" before a number) names its series; a field that
// is no finite number is skipped.
std::vector<TPlotValue> ReadPlotLine(std::string_view Line);

// Cuts received bytes into lines, LF or CR LF ended, also across reads, and hands on the
// values of every line that holds a number.
class TPlotLineParser {
public:
    std::function<void(std::span<const TPlotValue> Values)> OnLine;

    void Feed(const uint8_t* Data, size_t Count);
    // Forgets a line begun but not ended.
    void Reset();

private:
    void EndLine();

    std::string Partial;
    bool Overlong = false;
};
