#pragma once
#include <string_view>
#include <vector>

// A plain wildcard matcher, written apart from the engine's, that the engine's must agree
// with: the pattern becomes a list of literal characters and stars, matched by dynamic
// programming over (pattern position, text position).
//
// One case is not plain wildcard matching: an unpaired "\" at the very end matches nothing
// but still ties the pattern's end to the text's end, so the stars before it count for
// nothing ("a*\" is "a").
inline bool ReferenceMatch(std::string_view Pattern, std::string_view Text) {
    struct Token {
        bool Star;
        char Literal;
    };
    std::vector<Token> Tokens;
    bool HasLiteral = false;
    for (size_t I = 0; I < Pattern.size(); ++I) {
        if (Pattern[I] == '\\') {
            if (I + 1 < Pattern.size()) {
                Tokens.push_back({false, Pattern[++I]});
                HasLiteral = true;
            }
        } else if (Pattern[I] == '*') {
            Tokens.push_back({true, 0});
        } else {
            Tokens.push_back({false, Pattern[I]});
            HasLiteral = true;
        }
    }
    if (Pattern.empty()) return false;
    if (!HasLiteral) return true;
    size_t Pairs = 0;
    while (Pairs < Pattern.size() && Pattern[Pattern.size() - 1 - Pairs] == '\\') ++Pairs;
    if (Pairs % 2 == 1)
        while (!Tokens.empty() && Tokens.back().Star) Tokens.pop_back();
    auto Fold = [](char C) { return (C >= 'a' && C <= 'z') ? char(C - 32) : C; };
    // Reach[j]: the tokens so far can cover the first j characters of Text.
    std::vector<char> Reach(Text.size() + 1, 0);
    Reach[0] = 1;
    for (const Token& T : Tokens) {
        std::vector<char> Next(Text.size() + 1, 0);
        for (size_t J = 0; J <= Text.size(); ++J) {
            if (T.Star) {
                Next[J] = Reach[J] || (J > 0 && Next[J - 1]);
            } else if (J > 0 && Reach[J - 1] && Fold(Text[J - 1]) == Fold(T.Literal)) {
                Next[J] = 1;
            }
        }
        Reach.swap(Next);
    }
    return Reach[Text.size()] != 0;
}
