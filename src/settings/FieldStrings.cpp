#include <cstdio>

#include "settings/Global.h"

namespace {

std::string JoinFields(const std::vector<int64_t>& Values, int Digits) {
    std::string Out;
    for (int64_t Value : Values) {
        std::string Number = std::to_string(Value < 0 ? -static_cast<uint64_t>(Value)
                                                      : static_cast<uint64_t>(Value));
        if (static_cast<int>(Number.size()) < Digits)
            Number.insert(0, static_cast<size_t>(Digits) - Number.size(), '0');
        if (Value < 0) Number.insert(0, 1, '-');
        Out += Number + ",";
    }
    if (!Out.empty()) Out.pop_back();
    return Out;
}

int64_t FieldAt(std::string_view Text, int N, size_t Width) {
    size_t Start = 0;
    for (int I = 0; I < N; ++I) {
        size_t Comma = Text.find(',', Start);
        if (Comma != std::string_view::npos) Start = Comma + 1;
    }
    if (Start >= Text.size()) return 0;
    return TextToInt(Text.substr(Start, Width));
}

}  // namespace

std::string MakePosString(const std::vector<int64_t>& Values) { return JoinFields(Values, 4); }
std::string MakePlacementString(const std::vector<int64_t>& Values) {
    return JoinFields(Values, 5);
}
int64_t GetPosField(std::string_view Text, int N) { return FieldAt(Text, N, 5); }
int64_t GetPlacementField(std::string_view Text, int N) { return FieldAt(Text, N, 6); }
