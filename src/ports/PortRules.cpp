#include "ports/PortRules.h"

#include <cstddef>

#include "settings/Global.h"

namespace {

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}
bool IsSign(char C) {
    return C == '+' || C == '-';
}

size_t SkipBlanks(std::string_view Text, size_t Pos) {
    while (Pos < Text.size() && Text[Pos] == ' ') ++Pos;
    return Pos;
}

size_t DigitRunEnd(std::string_view Text, size_t Pos) {
    while (Pos < Text.size() && IsDigit(Text[Pos])) ++Pos;
    return Pos;
}

// What the parser would take from a description pattern right after the sign.
bool NeedsLeadingEscape(std::string_view Pattern) {
    return !Pattern.empty() && (IsDigit(Pattern[0]) || Pattern[0] == ' ');
}

bool IsDefaultRule(std::string_view Rule) {
    return Rule == "+*" || Rule == "-*";
}

bool IsPlainPortIdRule(std::string_view Rule) {
    return Rule.size() > 1 && IsSign(Rule[0]) && IsDigit(Rule[1]);
}

// Sort and Port ID rules are the ones that name a port; only they merge by number.
bool NamesPort(std::string_view Rule) {
    return RuleIsKind(Rule, rkSort) || IsPlainPortIdRule(Rule);
}

// An unpaired "\" at the end of a description rule would escape the "," that joins the
// next rule to it in the rule string, so it is dropped; it stands for no character.
std::string_view WithoutTrailingEscape(std::string_view Item) {
    bool Escaped = false;
    for (char C : Item) Escaped = !Escaped && C == '\\';
    if (Escaped) Item.remove_suffix(1);
    return Item;
}

std::vector<std::string_view> SplitItems(std::string_view Text) {
    std::vector<std::string_view> Items;
    size_t Start = 0;
    size_t I = 0;
    while (I < Text.size()) {
        if (Text[I] == '\\') {
            I += 2;  // the escaped character belongs to the item, whatever it is
        } else if (Text[I] == ',') {
            if (I > Start) Items.push_back(Text.substr(Start, I - Start));
            Start = ++I;
        } else {
            ++I;
        }
    }
    if (Text.size() > Start) Items.push_back(Text.substr(Start));
    return Items;
}

}  // namespace

bool RuleIsKind(std::string_view Rule, TRuleKind Kind) {
    if (Rule.empty()) return false;
    bool SecondIsDigit = Rule.size() > 1 && IsDigit(Rule[1]);
    switch (Kind) {
        case rkSort:
            return Rule[0] == '(';
        case rkPortID:
            return (Rule[0] == '(' && Rule.size() > 1 && IsSign(Rule[1])) ||
                   (IsSign(Rule[0]) && SecondIsDigit);
        case rkDescription:
            return IsSign(Rule[0]) && !SecondIsDigit;
    }
    return false;
}

TRuleSign RuleSign(std::string_view Rule) {
    size_t At = (!Rule.empty() && Rule[0] == '(') ? 1 : 0;
    if (At >= Rule.size()) return rsNone;
    return Rule[At] == '+' ? rsInclude : Rule[At] == '-' ? rsExclude : rsNone;
}

int64_t RuleNumber(std::string_view Rule) {
    if (!NamesPort(Rule)) return 0;
    int64_t Number = TextToInt(Rule);
    return Number < 0 ? -Number : Number;  // TextToInt never goes below -INT64_MAX
}

std::string PortIdOfNumber(int64_t Number) {
    return "COM" + IntToText(Number);
}

std::string DescriptionRule(char Sign, std::string_view Pattern) {
    std::string Rule(1, Sign);
    if (NeedsLeadingEscape(Pattern)) Rule += '\\';
    return Rule.append(Pattern);
}

std::string_view RulePattern(std::string_view Rule) {
    if (!Rule.empty() && IsSign(Rule[0])) Rule.remove_prefix(1);
    if (Rule.size() > 1 && Rule[0] == '\\' && NeedsLeadingEscape(Rule.substr(1)))
        Rule.remove_prefix(1);
    return Rule;
}

std::optional<std::string> NormalizeRuleItem(std::string_view Item) {
    size_t Pos = SkipBlanks(Item, 0);
    if (Pos < Item.size() && Item[Pos] == '(') {
        Pos = SkipBlanks(Item, Pos + 1);
        if (Pos >= Item.size() || !(IsSign(Item[Pos]) || IsDigit(Item[Pos]))) return std::nullopt;
        std::string Result = "(";
        if (IsSign(Item[Pos])) {
            Result += Item[Pos];
            Pos = SkipBlanks(Item, Pos + 1);
            if (Pos >= Item.size() || !IsDigit(Item[Pos])) return std::nullopt;
        }
        size_t End = DigitRunEnd(Item, Pos);
        Result.append(Item.substr(Pos, End - Pos));
        return Result + ")";
    }
    if (Pos >= Item.size() || !IsSign(Item[Pos]) || Item.size() - Pos < 2) return std::nullopt;
    char Sign = Item[Pos];
    Pos = SkipBlanks(Item, Pos + 1);
    if (Pos < Item.size() && IsDigit(Item[Pos])) {
        size_t End = DigitRunEnd(Item, Pos);
        return Sign + std::string(Item.substr(Pos, End - Pos));
    }
    std::string_view Pattern = WithoutTrailingEscape(Item.substr(Pos));
    // A sign alone would be a rule that matches nothing and prints as an invalid item.
    if (Pattern.empty()) return std::nullopt;
    return Sign + std::string(Pattern);
}

void ApplyRuleItem(TRuleList& Rules, std::string Item) {
    if (Rules.empty()) Rules.push_back("+*");
    if (IsDefaultRule(Item)) {
        Rules[0] = std::move(Item);
        return;
    }
    if (RuleIsKind(Item, rkDescription)) {
        Rules.push_back(std::move(Item));
        return;
    }
    int64_t Number = RuleNumber(Item);
    // Item 0 is skipped: a rule for port 0 must not take the place of the default rule.
    for (size_t I = 1; I < Rules.size(); ++I) {
        if (!NamesPort(Rules[I]) || RuleNumber(Rules[I]) != Number) continue;
        if (Rules[I][0] == '(' && Item[0] != '(')
            Rules[I] = "(" + Item + ")";
        else
            Rules[I] = std::move(Item);
        return;
    }
    Rules.push_back(std::move(Item));
}

TRuleList ParseRules(std::string_view Text) {
    TRuleList Rules{"+*"};
    for (std::string_view Item : SplitItems(Text))
        if (auto Normal = NormalizeRuleItem(Item)) ApplyRuleItem(Rules, std::move(*Normal));
    return Rules;
}

TRuleList NormalOrder(const TRuleList& Rules) {
    TRuleList Result{Rules.empty() ? "+*" : Rules[0]};
    auto AppendWhere = [&](auto Test) {
        for (size_t I = 1; I < Rules.size(); ++I)
            if (Test(Rules[I])) Result.push_back(Rules[I]);
    };
    AppendWhere([](const std::string& R) { return RuleIsKind(R, rkSort); });
    AppendWhere([](const std::string& R) { return IsPlainPortIdRule(R); });
    AppendWhere([](const std::string& R) { return RuleIsKind(R, rkDescription); });
    return Result;
}

std::string JoinRules(const TRuleList& Rules) {
    std::vector<std::string> NotFitting;
    return FitRules(Rules, std::string::npos, NotFitting);
}

std::string FitRules(const TRuleList& Rules, size_t MaxLength,
                     std::vector<std::string>& NotFitting) {
    NotFitting.clear();
    const TRuleList Ordered = NormalOrder(Rules);
    std::string Result = Ordered[0];
    for (size_t I = 1; I < Ordered.size(); ++I) {
        // Once one rule is left out, so are the rest: a later rule stored without an
        // earlier one could decide ports that the earlier one decided.
        if (NotFitting.empty() && Ordered[I].size() < MaxLength - Result.size())
            Result += "," + Ordered[I];
        else
            NotFitting.push_back(Ordered[I]);
    }
    return Result;
}

std::string SortRulesOnly(const TRuleList& Rules) {
    std::string Result;
    for (size_t I = 1; I < Rules.size(); ++I) {
        if (!RuleIsKind(Rules[I], rkSort)) continue;
        std::string_view Rule = Rules[I];
        size_t Start = RuleSign(Rule) == rsNone ? 1 : 2;
        if (!Result.empty()) Result += ",";
        Result += "(";
        Result += Rule.substr(Start, DigitRunEnd(Rule, Start) - Start);
        Result += ")";
    }
    return Result;
}
