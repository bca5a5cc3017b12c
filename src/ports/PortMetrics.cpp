#include "ports/PortMetrics.h"

#include <cstddef>
#include <utility>

#include "ports/Patterns.h"
#include "ports/PortNames.h"
#include "settings/Global.h"

const char* const UnknownPortDescription = "<port unknown>";

namespace {

std::unique_ptr<TPortMetrics> Instance;

}  // namespace

TPortMetrics* PortMetrics = nullptr;

TPortMetrics::TPortMetrics(std::unique_ptr<platform::PortScanner> Scanner)
    : Scanner(std::move(Scanner)) {
    Refresh();
}

void TPortMetrics::EnumeratePorts() {
    FPresentNames.clear();
    std::vector<std::string> Names = Scanner->PresentPortNames();
    for (std::string& Name : Names)
        if (IsPortName(Name)) FPresentNames.push_back(std::move(Name));
}

void TPortMetrics::Refresh() {
    EnumeratePorts();
    BuildList();
}

void TPortMetrics::BuildList() {
    FEntries.clear();
    Work = FPresentNames;
    Default = DefaultIncludes();
    for (size_t I = 1; I < FRules.size(); ++I)
        if (RuleIsKind(FRules[I], rkSort))
            AddEntry(PortIdOfNumber(RuleNumber(FRules[I])), RuleSign(FRules[I]),
                     static_cast<int>(I));
    while (!Work.empty()) {
        size_t Before = Work.size();
        AddEntry(PortIdOf(Work.front()), rsNone, -1);
        if (Work.size() == Before) Work.erase(Work.begin());  // cannot happen; never loop
    }
    for (size_t I = 1; I < FRules.size(); ++I)
        if (RuleIsKind(FRules[I], rkPortID) && !RuleIsKind(FRules[I], rkSort))
            AddEntry(PortIdOfNumber(RuleNumber(FRules[I])), RuleSign(FRules[I]),
                     static_cast<int>(I));
    for (size_t I = 1; I < FRules.size(); ++I) {
        if (!RuleIsKind(FRules[I], rkDescription)) continue;
        TRuleSign Sign = FRules[I][0] == '+' ? rsInclude : rsExclude;
        TPattern Pattern(std::string_view(FRules[I]).substr(1));
        for (size_t E = 0; E < FEntries.size(); ++E)
            if (Pattern.Matches(FEntries[E].Description))
                AddEntry(FEntries[E].PortID, Sign, static_cast<int>(I));
    }
}

void TPortMetrics::AddEntry(const std::string& PortID, TRuleSign Sign, int RuleIndex) {
    size_t W = 0;
    while (W < Work.size() && PortIdOf(Work[W]) != PortID) ++W;
    bool Found = W < Work.size();
    TPortEntry* E = nullptr;
    for (TPortEntry& Entry : FEntries)
        if (SameTextIgnoringCase(Entry.PortID, PortID)) {
            E = &Entry;
            break;
        }
    if (!E && Found) {
        TPortEntry New;
        New.PortID = PortID;
        New.Description = DescriptionOf(Work[W]);
        bool Excluded = Sign == rsExclude || (Sign == rsNone && !Default);
        New.State = psPresent | (Excluded ? psExcluded : 0);
        New.Ruled = Sign != rsNone;
        New.RuleIndex = New.Ruled ? RuleIndex : -1;
        FEntries.push_back(std::move(New));
        Work.erase(Work.begin() + static_cast<std::ptrdiff_t>(W));
    } else if (!E && Sign != rsNone) {
        TPortEntry New;
        New.PortID = PortID;
        New.Description = UnknownPortDescription;
        New.State = Sign == rsExclude ? psExcluded : 0;
        New.Ruled = true;
        New.RuleIndex = RuleIndex;
        FEntries.push_back(std::move(New));
    } else if (E && Found) {
        Work.erase(Work.begin() + static_cast<std::ptrdiff_t>(W));
    } else if (E && Sign != rsNone && !E->Ruled) {
        E->State =
            static_cast<uint8_t>((E->State & psPresent) | (Sign == rsExclude ? psExcluded : 0));
        E->Ruled = true;
        E->RuleIndex = RuleIndex;
    }
}

std::string TPortMetrics::PortText(int Index, TPortField Field) const {
    if (!ValidIndex(Index)) return "";
    const TPortEntry& E = FEntries[static_cast<size_t>(Index)];
    return Field == pfPortID ? E.PortID : E.Description;
}

bool TPortMetrics::PortFlag(int Index, TPortQuery Query) const {
    if (!ValidIndex(Index)) return false;
    const TPortEntry& E = FEntries[static_cast<size_t>(Index)];
    switch (Query) {
        case pqPresent:
            return (E.State & psPresent) != 0;
        case pqIncluded:
            return (E.State & psExcluded) == 0;
        case pqExcluded:
            return (E.State & psExcluded) != 0;
        case pqRuled:
            return E.Ruled;
    }
    return false;
}

int TPortMetrics::DecidingRule(int Index) const {
    if (!ValidIndex(Index)) return -1;
    const TPortEntry& E = FEntries[static_cast<size_t>(Index)];
    return E.Ruled ? E.RuleIndex : -1;
}

bool TPortMetrics::RuleIs(int Index, TRuleKind Kind) const {
    if (Index < 0 || static_cast<size_t>(Index) >= FRules.size()) return false;
    return RuleIsKind(FRules[static_cast<size_t>(Index)], Kind);
}

bool TPortMetrics::DefaultIncludes() const {
    return FRules[0][0] == '+';
}

void TPortMetrics::SetRules(std::string_view Text) {
    FRules = ParseRules(Text);
}

std::string TPortMetrics::GetRules() const {
    return JoinRules(FRules);
}

std::string TPortMetrics::SortRulesOnly() const {
    return ::SortRulesOnly(FRules);
}

void TPortMetrics::LoadRules(bool Which) {
    if (!OnLoadRules) return;
    std::string Text;
    OnLoadRules(this, Which, Text);
    SetRules(Text);
}

std::vector<std::string> TPortMetrics::SaveRules() {
    std::vector<std::string> NotFitting;
    if (!OnSaveRules) return NotFitting;
    const std::string Stored = FitRules(FRules, MaxShortString, NotFitting);
    if (!NotFitting.empty()) SetRules(Stored);
    OnSaveRules(this, Stored);
    return NotFitting;
}

void TPortMetrics::SetRulesSource(TLoadRulesEvent Handler) {
    OnLoadRules = std::move(Handler);
    LoadRules(false);
}

void TPortMetrics::Normalize() {
    SetRules(GetRules());
}

void TPortMetrics::ReplaceRule(int Index, std::string_view Text) {
    if (Index < 1 || static_cast<size_t>(Index) >= FRules.size()) return;
    // An invalid text becomes an empty item, which the rule string leaves out.
    FRules[static_cast<size_t>(Index)] = NormalizeRuleItem(Text).value_or("");
    Normalize();
}

void TPortMetrics::DeleteRule(int Index) {
    if (Index < 1 || static_cast<size_t>(Index) >= FRules.size()) return;
    FRules.erase(FRules.begin() + Index);
    Normalize();
}

TRuleRef TPortMetrics::TakeRule(int Index) const {
    const int Rule = DecidingRule(Index);
    if (Rule < 0 || static_cast<size_t>(Rule) >= FRules.size()) return {};
    return {Rule, FRules[static_cast<size_t>(Rule)]};
}

int TPortMetrics::FindRule(const TRuleRef& Rule) const {
    if (Rule.Index < 0) return -1;
    if (static_cast<size_t>(Rule.Index) < FRules.size() &&
        FRules[static_cast<size_t>(Rule.Index)] == Rule.Text)
        return Rule.Index;
    // Item 0 is the default rule, never a rule that an entry names.
    for (size_t I = 1; I < FRules.size(); ++I)
        if (FRules[I] == Rule.Text) return static_cast<int>(I);
    return -1;
}

bool TPortMetrics::ReplaceRule(const TRuleRef& Rule, std::string_view Text) {
    const int Index = FindRule(Rule);
    if (Index < 1) return false;
    ReplaceRule(Index, Text);
    return true;
}

bool TPortMetrics::DeleteRule(const TRuleRef& Rule) {
    const int Index = FindRule(Rule);
    if (Index < 1) return false;
    DeleteRule(Index);
    return true;
}

void TPortMetrics::DeviceChanged(int Kind, std::string_view Name) {
    Refresh();
    if (OnPortChange) OnPortChange(this, Kind, PortIdOf(Name));
}

int TPortMetrics::FindMatch(std::string_view Pattern, int After) const {
    TPattern Compiled(Pattern);
    for (int I = After < -1 ? 0 : After + 1; I < Count(); ++I)
        if (Compiled.Matches(FEntries[static_cast<size_t>(I)].Description)) return I;
    return -1;
}

int TPortMetrics::CountMatches(std::string_view RuleText) const {
    if (RuleText.size() < 2) return 0;
    // A stored rule may hold a "\" before a leading digit or blank that is no part of the
    // pattern as written.
    const std::string_view Pattern = RulePattern(RuleText);
    if (InvalidCharPos(Pattern) != 0) return 0;
    int Matches = 0;
    for (int I = FindMatch(Pattern, -1); I >= 0; I = FindMatch(Pattern, I)) ++Matches;
    return Matches;
}

void CreatePortMetrics() {
    CreatePortMetrics(platform::MakePortScanner());
}

void CreatePortMetrics(std::unique_ptr<platform::PortScanner> Scanner) {
    Instance = std::make_unique<TPortMetrics>(std::move(Scanner));
    PortMetrics = Instance.get();
}

void FreePortMetrics() {
    PortMetrics = nullptr;
    Instance.reset();
}
