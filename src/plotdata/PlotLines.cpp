#include "plotdata/PlotLines.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

bool IsSeparator(char C) {
    return C == ' ' || C == ',' || C == '\t' || C == '\r';
}

std::string_view Trimmed(std::string_view Text) {
    while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t')) Text.remove_prefix(1);
    while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t')) Text.remove_suffix(1);
    return Text;
}

// The whole of Text as a finite number, in the C locale's notation.
std::optional<double> ReadNumber(std::string_view Text) {
    if (!Text.empty() && Text.front() == '+') Text.remove_prefix(1);
    if (Text.empty() || !(std::isdigit(static_cast<unsigned char>(Text.front())) ||
                          Text.front() == '-' || Text.front() == '.'))
        return std::nullopt;
    double Value = 0;
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    if (Error != std::errc() || End != Text.data() + Text.size() || !std::isfinite(Value))
        return std::nullopt;
    return Value;
}

}  // namespace

std::vector<TPlotValue> ReadPlotLine(std::string_view Line) {
    std::vector<TPlotValue> Values;
    std::string Label;  // of a "label:" field that waits for its number
    size_t Column = 0;
    size_t Pos = 0;
    while (Pos < Line.size()) {
        if (IsSeparator(Line[Pos])) {
            ++Pos;
            continue;
        }
        size_t End = Pos;
        while (End < Line.size() && !IsSeparator(Line[End])) ++End;
        std::string_view Field = Line.substr(Pos, End - Pos);
        Pos = End;
        std::string_view Name;
        const size_t Mark = Field.find_first_of(":=");
        if (Mark != std::string_view::npos) {
            Name = Trimmed(Field.substr(0, Mark));
            Field.remove_prefix(Mark + 1);
            if (Field.empty()) {
                Label.assign(Name.substr(0, MaxPlotLabelLength));
                continue;
            }
        }
        const std::optional<double> Value = ReadNumber(Field);
        if (!Value) {
            Label.clear();
            continue;
        }
        ++Column;
        if (Name.empty() && !Label.empty()) Name = Label;
        std::string SeriesName = Name.empty() ? "value " + std::to_string(Column)
                                              : std::string(Name.substr(0, MaxPlotLabelLength));
        Values.push_back({std::move(SeriesName), *Value});
        Label.clear();
    }
    return Values;
}

void TPlotLineParser::Feed(const uint8_t* Data, size_t Count) {
    const char* Text = reinterpret_cast<const char*>(Data);
    while (Count > 0) {
        const char* Lf = static_cast<const char*>(std::memchr(Text, '\n', Count));
        const size_t Piece = Lf ? static_cast<size_t>(Lf - Text) : Count;
        if (!Overlong) {
            if (Partial.size() + Piece > MaxPlotLineLength) {
                Overlong = true;
                Partial.clear();
            } else {
                Partial.append(Text, Piece);
            }
        }
        if (!Lf) return;
        EndLine();
        Text += Piece + 1;
        Count -= Piece + 1;
    }
}

void TPlotLineParser::EndLine() {
    if (!Overlong) {
        const std::vector<TPlotValue> Values = ReadPlotLine(Partial);
        if (!Values.empty() && OnLine) OnLine(Values);
    }
    Partial.clear();
    Overlong = false;
}

void TPlotLineParser::Reset() {
    Partial.clear();
    Overlong = false;
}
