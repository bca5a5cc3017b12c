#include <string>

#include "portlist/PortMetrics.h"
#include "settings/Global.h"

// The edits of the Serial Port Search List window. Each changes only the rules; the
// window refreshes the list afterwards.

void TPortMetrics::AddPortRule(int Index, char Sign) {
    if (!ValidIndex(Index)) return;
    int64_t Number = TextToInt(PortText(Index, pfPortID));
    SetRules(GetRules() + "," + Sign + IntToText(Number));
}

void TPortMetrics::IncludePort(int Index) {
    AddPortRule(Index, '+');
}

void TPortMetrics::ExcludePort(int Index) {
    AddPortRule(Index, '-');
}

void TPortMetrics::ReIncludePort(int Index) {
    int Rule = DecidingRule(Index);
    if (!RuleIs(Rule, rkPortID)) return;
    const std::string& Text = FRules[static_cast<size_t>(Rule)];
    if (Text[0] == '(')
        ReplaceRule(Rule, "(" + Text.substr(2));
    else
        DeleteRule(Rule);
}

void TPortMetrics::ReExcludePort(int Index) {
    ReIncludePort(Index);
}

void TPortMetrics::RemovePortRule(int Index) {
    DeleteRule(DecidingRule(Index));
}

void TPortMetrics::FilterPortsByDescription(std::string_view RuleText) {
    SetRules(GetRules() + "," + std::string(RuleText));
}

void TPortMetrics::EditPortDescriptionRule(int Index, std::string_view RuleText) {
    int Rule = DecidingRule(Index);
    if (Rule < 0)
        FilterPortsByDescription(RuleText);
    else
        ReplaceRule(Rule, RuleText);
}

void TPortMetrics::RemovePortDescriptionRule(int Index) {
    DeleteRule(DecidingRule(Index));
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
