#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PortScanner.h"
#include "ports/PortRules.h"

enum TPortField { pfPortID, pfDescription };
enum TPortQuery { pqPresent, pqIncluded, pqExcluded, pqRuled };

// State bits of an entry: 0 absent and included ... 3 present and excluded.
constexpr uint8_t psExcluded = 1;
constexpr uint8_t psPresent = 2;

extern const char* const UnknownPortDescription;  // "<port unknown>"

struct TPortEntry {
    std::string PortID;
    std::string Description;
    uint8_t State = 0;
    bool Ruled = false;      // decided by a rule, not by the default
    int32_t RuleIndex = -1;  // index in Rules of the deciding rule; -1 for the default
};

// A rule as it was taken from the list: where it stood and what it said. An edit that
// follows a dialog or a question acts on this rule, wherever it stands by then, and not on
// whatever rule an entry's index names after the list was rebuilt.
struct TRuleRef {
    int Index = -1;  // -1: no rule
    std::string Text;
};

// The port search list: the present ports, the rules, and the ordered port list that the
// rules make of them.
class TPortMetrics {
public:
    using TPortChangeEvent =
        std::function<void(TPortMetrics* Sender, int Kind, const std::string& PortID)>;
    using TLoadRulesEvent =
        std::function<void(TPortMetrics* Sender, bool Which, std::string& Text)>;
    using TSaveRulesEvent = std::function<void(TPortMetrics* Sender, const std::string& Text)>;

    // Starts with the rules "+*" and scans at once; a scan error passes on.
    explicit TPortMetrics(std::unique_ptr<platform::PortScanner> Scanner);

    const std::vector<std::string>& PresentNames() const { return FPresentNames; }
    const std::vector<TPortEntry>& Entries() const { return FEntries; }
    const TRuleList& Rules() const { return FRules; }

    TPortChangeEvent OnPortChange;
    TLoadRulesEvent OnLoadRules;  // Which: false the current rule string, true the default one
    TSaveRulesEvent OnSaveRules;

    // Asks the scanner again; on an error PresentNames stays empty and the error passes on.
    void EnumeratePorts();
    // EnumeratePorts, then BuildList; after a scan error Entries keep the last list.
    void Refresh();
    void BuildList();

    int Count() const { return static_cast<int>(FEntries.size()); }
    std::string PortText(int Index, TPortField Field) const;
    bool PortFlag(int Index, TPortQuery Query) const;
    int DecidingRule(int Index) const;
    bool RuleIs(int Index, TRuleKind Kind) const;
    bool DefaultIncludes() const;

    // None of these rebuild Entries: the caller refreshes afterwards.
    void SetRules(std::string_view Text);
    std::string GetRules() const;
    std::string SortRulesOnly() const;
    void LoadRules(bool Which);
    // Stores what the setting can hold: whole rules, at most MaxShortString bytes. Returns
    // the rules that did not fit; they leave Rules as well, so that the list shows what was
    // stored.
    std::vector<std::string> SaveRules();
    void SetRulesSource(TLoadRulesEvent Handler);
    void Normalize();
    // One item of Rules replaced or deleted, then Normalize. The default rule stays.
    void ReplaceRule(int Index, std::string_view Text);
    void DeleteRule(int Index);

    // The deciding rule of the entry at Index; no rule when it is decided by the default.
    TRuleRef TakeRule(int Index) const;
    // Where Rule stands now: at its old index when that still holds its text, else the first
    // item with its text; -1 when it is gone or no rule.
    int FindRule(const TRuleRef& Rule) const;
    // Each returns false, changing nothing, when Rule is gone.
    bool ReplaceRule(const TRuleRef& Rule, std::string_view Text);
    bool DeleteRule(const TRuleRef& Rule);

    // Refresh, then OnPortChange with the Port ID of Name (a device name such as "COM5").
    void DeviceChanged(int Kind, std::string_view Name);

    // Index of the first entry after After whose description matches Pattern, or -1.
    int FindMatch(std::string_view Pattern, int After) const;
    // How many entries a description rule (with its sign) matches; 0 when it is invalid.
    int CountMatches(std::string_view RuleText) const;

    // The rule edits of the Serial Port Search List window.
    // A Port ID rule with Sign ("+" or "-") for the port PortID names.
    void AddPortRule(std::string_view PortID, char Sign);
    // A Port ID rule taken before goes: a sort rule only loses its sign. False when it is gone
    // or no Port ID rule.
    bool ReIncludePort(const TRuleRef& Rule);
    // RuleText is a description rule as DescriptionRule makes it.
    void FilterPortsByDescription(std::string_view RuleText);
    // Replaces a rule taken before; a port decided by the default (no rule) gets a new rule.
    // False, changing nothing, when the rule is gone.
    bool EditPortDescriptionRule(const TRuleRef& Rule, std::string_view RuleText);
    void IncludeAllPortsByDefault();
    void ExcludeAllPortsByDefault();
    void ClearAllRules();
    // A sort rule for every Port ID, in this order, before the existing rules.
    void Reorder(const std::vector<std::string>& PortIDs);
    void RestoreDefaults();

private:
    void AddEntry(const std::string& PortID, TRuleSign Sign, int RuleIndex);
    bool ValidIndex(int Index) const { return Index >= 0 && Index < Count(); }
    void SetDefault(const char* Rule);

    std::unique_ptr<platform::PortScanner> Scanner;
    std::vector<std::string> FPresentNames;
    std::vector<TPortEntry> FEntries;
    TRuleList FRules{"+*"};
    // Scratch of BuildList: the present names not yet listed, and the default.
    std::vector<std::string> Work;
    bool Default = true;
};

// The single instance, from start-up to exit.
extern TPortMetrics* PortMetrics;

// Creates PortMetrics over this platform's scanner, which scans with the rules "+*"; the
// program start calls it before any window exists. A scan error passes on.
void CreatePortMetrics();
void CreatePortMetrics(std::unique_ptr<platform::PortScanner> Scanner);
void FreePortMetrics();
