#include <string>

#include "ports/PortMetrics.h"
#include "settings/Global.h"

// The edits of the Serial Port Search List window. Each changes only the rules; the
// window refreshes the list afterwards.

void TPortMetrics::AddPortRule(std::string_view PortID, char Sign) {
    SetRules(GetRules() + "," + Sign + IntToText(TextToInt(PortID)));
}

bool TPortMetrics::ReIncludePort(const TRuleRef& Rule) {
    if (!RuleIsKind(Rule.Text, rkPortID)) return false;
    if (Rule.Text[0] == '(') return ReplaceRule(Rule, "(" + Rule.Text.substr(2));
    return DeleteRule(Rule);
}

void TPortMetrics::FilterPortsByDescription(std::string_view RuleText) {
    SetRules(GetRules() + "," + std::string(RuleText));
}

bool TPortMetrics::EditPortDescriptionRule(const TRuleRef& Rule, std::string_view RuleText) {
    if (Rule.Index >= 0) return ReplaceRule(Rule, RuleText);
    FilterPortsByDescription(RuleText);
    return true;
}

void TPortMetrics::SetDefault(const char* Rule) {
    SetRules(std::string(Rule) + "," + SortRulesOnly());
}

void TPortMetrics::IncludeAllPortsByDefault() {
    SetDefault("+*");
}

void TPortMetrics::ExcludeAllPortsByDefault() {
    SetDefault("-*");
}

void TPortMetrics::ClearAllRules() {
    SetRules("");
}

void TPortMetrics::Reorder(const std::vector<std::string>& PortIDs) {
    std::string Sorted;
    for (const std::string& PortID : PortIDs) Sorted += "(" + IntToText(TextToInt(PortID)) + "),";
    SetRules(Sorted + GetRules());
}

void TPortMetrics::RestoreDefaults() {
    LoadRules(true);
}
