#include "ports/Patterns.h"

#include <cstddef>

namespace {

char FoldCase(char C) {
    return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C;
}

// First position at or after From where Piece occurs in Text, letter case ignored.
size_t FindPiece(std::string_view Text, std::string_view Piece, size_t From) {
    if (Piece.size() > Text.size()) return std::string_view::npos;
    for (size_t Pos = From; Pos + Piece.size() <= Text.size(); ++Pos) {
        size_t I = 0;
        while (I < Piece.size() && FoldCase(Text[Pos + I]) == FoldCase(Piece[I])) ++I;
        if (I == Piece.size()) return Pos;
    }
    return std::string_view::npos;
}

bool PieceAt(std::string_view Text, std::string_view Piece, size_t Pos) {
    return Pos <= Text.size() && Piece.size() <= Text.size() - Pos &&
           FindPiece(Text.substr(Pos, Piece.size()), Piece, 0) == 0;
}

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}
bool IsLetter(char C) {
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}

// Where the number of a hot-plugged device's kernel name begins in "... (ttyUSB0)", or npos.
size_t KernelNumberAt(std::string_view Description) {
    if (Description.empty() || Description.back() != ')') return std::string_view::npos;
    const size_t Open = Description.rfind('(');
    if (Open == std::string_view::npos) return std::string_view::npos;
    const std::string_view Name = Description.substr(Open + 1, Description.size() - Open - 2);
    size_t Digits = Name.size();
    while (Digits > 0 && IsDigit(Name[Digits - 1])) --Digits;
    const std::string_view Stem = Name.substr(0, Digits);
    if (Digits == Name.size() || Stem.empty()) return std::string_view::npos;
    for (char C : Stem)
        if (!IsLetter(C)) return std::string_view::npos;
    if (!(Stem.starts_with("tty") || Stem == "rfcomm") || Stem == "ttyS" || Stem == "ttyAMA")
        return std::string_view::npos;
    return Open + 1 + Digits;
}

}  // namespace

std::string ProposedPattern(std::string_view Description) {
    const size_t Number = KernelNumberAt(Description);
    if (Number == std::string_view::npos) return EscapeDescription(Description);
    return EscapeDescription(Description.substr(0, Number)) + "*)";
}

std::string EscapeDescription(std::string_view Text) {
    std::string Result;
    Result.reserve(Text.size());
    for (char C : Text) {
        if (C == '\\' || C == ',' || C == '*') Result += '\\';
        Result += C;
    }
    return Result;
}

std::string UnescapeDescription(std::string_view Text) {
    std::string Result;
    Result.reserve(Text.size());
    for (size_t I = 0; I < Text.size(); ++I) {
        if (Text[I] == '\\') {
            if (++I == Text.size()) break;
        }
        Result += Text[I];
    }
    return Result;
}

int InvalidCharPos(std::string_view Text) {
    for (size_t I = 0; I < Text.size(); ++I) {
        if (Text[I] == ',') return static_cast<int>(I + 1);
        if (Text[I] == '\\') {
            if (I + 1 == Text.size()) return static_cast<int>(I + 1);
            char Next = Text[I + 1];
            if (Next != '*' && Next != ',' && Next != '\\') return static_cast<int>(I + 1);
            ++I;  // the escaped character is accepted whatever it is
        }
    }
    return 0;
}

TPattern::TPattern(std::string_view Pattern)
    : Empty(Pattern.empty()),
      StartAnchor(!Pattern.empty() && Pattern.front() != '*'),
      EndAnchor(false) {
    std::string Piece;
    bool LastIsStar = false;
    for (size_t I = 0; I < Pattern.size(); ++I) {
        LastIsStar = false;
        if (Pattern[I] == '\\') {
            if (++I < Pattern.size()) Piece += Pattern[I];
        } else if (Pattern[I] == '*') {
            LastIsStar = true;
            if (!Piece.empty()) Pieces.push_back(std::move(Piece));
            Piece.clear();
        } else {
            Piece += Pattern[I];
        }
    }
    if (!Piece.empty()) Pieces.push_back(std::move(Piece));
    EndAnchor = !Pattern.empty() && !LastIsStar;
}

// Every "*" between pieces covers any run, so placing each middle piece at its first
// occurrence never loses a match that a later occurrence would have found; only the
// anchored ends are tied to a position.
bool TPattern::Matches(std::string_view Description) const {
    if (Empty) return false;
    if (Pieces.empty()) return true;
    size_t Pos = 0;
    for (size_t K = 0; K < Pieces.size(); ++K) {
        const std::string& Piece = Pieces[K];
        bool First = K == 0;
        bool Last = K + 1 == Pieces.size();
        if (Last && EndAnchor) {
            if (Piece.size() > Description.size()) return false;
            size_t At = Description.size() - Piece.size();
            if (At < Pos || (First && StartAnchor && At != 0)) return false;
            return PieceAt(Description, Piece, At);
        }
        if (First && StartAnchor) {
            if (!PieceAt(Description, Piece, 0)) return false;
            Pos = Piece.size();
            continue;
        }
        size_t At = FindPiece(Description, Piece, Pos);
        if (At == std::string_view::npos) return false;
        Pos = At + Piece.size();
    }
    return true;
}
