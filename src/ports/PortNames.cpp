#include "ports/PortNames.h"

#include <cstddef>

namespace {

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}
char Upper(char C) {
    return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C;
}

std::string UpperCase(std::string_view Text) {
    std::string Result(Text);
    for (char& C : Result) C = Upper(C);
    return Result;
}

}  // namespace

std::string PortIdOf(std::string_view Name) {
    std::string Text = UpperCase(Name);
    for (size_t Pos = Text.find("COM"); Pos != std::string::npos; Pos = Text.find("COM", Pos + 3)) {
        size_t End = Pos + 3;
        while (End < Text.size() && IsDigit(Text[End])) ++End;
        if (End > Pos + 3) return "COM" + Text.substr(Pos + 3, End - Pos - 3);
    }
    return "";
}

std::string DescriptionOf(std::string_view Name) {
    std::string Result(Name);
    std::string Id = PortIdOf(Name);
    if (!Id.empty()) {
        std::string Text = UpperCase(Name);
        size_t P = Text.find(Id);
        size_t Start = P;
        size_t End = P + Id.size();
        if (End < Text.size() && (Text[End] == ')' || Text[End] == ']' || Text[End] == '}')) ++End;
        if (P > 0 && (Text[P - 1] == '(' || Text[P - 1] == '[' || Text[P - 1] == '{')) --Start;
        std::string Cut = Text.substr(Start, End - Start);
        // The cut text always occurs (at Start at the latest); its first occurrence goes.
        Result.erase(Text.find(Cut), Cut.size());
    }
    while (!Result.empty()) {
        unsigned char Last = static_cast<unsigned char>(Result.back());
        if (Last >= 33 && Last < 128) break;
        Result.pop_back();
    }
    return Result;
}

bool IsPortName(std::string_view Name) {
    for (size_t Pos = Name.find("COM"); Pos != std::string_view::npos;
         Pos = Name.find("COM", Pos + 1))
        if (Pos + 3 < Name.size() && IsDigit(Name[Pos + 3])) return true;
    return false;
}
