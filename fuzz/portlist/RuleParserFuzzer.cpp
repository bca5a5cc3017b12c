// Any rule string parses; the rule string printed from the parse parses back to itself;
// the list built from it is sound, and so are the edits that rewrite it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/PortScanner.h"
#include "ports/Patterns.h"
#include "ports/PortMetrics.h"
#include "ports/PortRules.h"
#include "settings/Global.h"

namespace {

class FixedScanner : public platform::PortScanner {
public:
    std::vector<std::string> PresentPortNames() override {
        return {"Communications Port (COM1)", "Standard Serial over Bluetooth link (COM4)",
                "USB Serial Port (COM7)", "Generic BT Serial (COM12)", "Twin (COM7)"};
    }
};

void Check(bool Ok, const char* What, const std::string& Text) {
    if (Ok) return;
    std::fprintf(stderr, "%s: '%s'\n", What, Text.c_str());
    std::abort();
}

void CheckList(TPortMetrics& Metrics, const std::string& Input) {
    const TRuleList& Rules = Metrics.Rules();
    Check(!Rules.empty() && (Rules[0] == "+*" || Rules[0] == "-*"), "default rule", Input);
    std::string Printed = Metrics.GetRules();
    Metrics.SetRules(Printed);
    Check(Metrics.GetRules() == Printed, "not a fixed point", Printed);
    Metrics.BuildList();
    for (int I = 0; I < Metrics.Count(); ++I) {
        int Rule = Metrics.DecidingRule(I);
        Check(Rule == -1 || (Rule > 0 && static_cast<size_t>(Rule) < Rules.size()), "rule index",
              Input);
        Check(Metrics.PortText(I, pfPortID).rfind("COM", 0) == 0, "port id", Input);
    }
}

// A Port ID rule decides its port whatever the other rules say.
void CheckDecided(const TPortMetrics& Metrics, const std::string& PortID, TPortQuery State,
                  const std::string& Input) {
    if (PortID.empty()) return;
    for (int I = 0; I < Metrics.Count(); ++I)
        if (Metrics.PortText(I, pfPortID) == PortID) {
            Check(Metrics.PortFlag(I, State) && Metrics.RuleIs(Metrics.DecidingRule(I), rkPortID),
                  "port rule without effect", Input);
            return;
        }
    Check(false, "port gone after its rule", Input);
}

// A valid pattern, stored as a description rule, reads back as that rule with that pattern.
void CheckDescriptionRule(const std::string& Pattern) {
    // "*" alone would be the default rule "-*", which excludes the same ports.
    if (Pattern.empty() || Pattern == "*" || InvalidCharPos(Pattern) != 0) return;
    const TRuleList Rules = ParseRules("+*," + DescriptionRule('-', Pattern));
    Check(Rules.size() == 2 && RuleIsKind(Rules[1], rkDescription) &&
              RulePattern(Rules[1]) == Pattern,
          "description rule does not read back", Pattern);
}

// The stored rule string holds whole rules: it parses to the rules that fitted.
void CheckFitted(const TRuleList& Rules, const std::string& Input) {
    std::vector<std::string> NotFitting;
    const std::string Stored = FitRules(Rules, MaxShortString, NotFitting);
    Check(Stored.size() <= MaxShortString, "stored rules too long", Input);
    const TRuleList Kept = ParseRules(Stored);
    Check(Kept.size() + NotFitting.size() == Rules.size(), "rules lost in the cut", Input);
    Check(JoinRules(Kept) == Stored, "a rule cut apart", Input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static TPortMetrics Metrics(std::make_unique<FixedScanner>());
    std::string Input(reinterpret_cast<const char*>(Data), Size);
    Metrics.SetRules(Input);
    CheckList(Metrics, Input);
    CheckFitted(Metrics.Rules(), Input);
    CheckDescriptionRule(Input.substr(0, Input.find('\0')));
    for (const TRuleList& Rules = Metrics.Rules(); size_t I : {size_t(1), Rules.size() / 2})
        if (I < Rules.size()) {
            Metrics.CountMatches(Rules[I]);
            Metrics.SortRulesOnly();
        }

    // The edits, in turn, on the list the input made.
    int Entry =
        Metrics.Count() > 0 ? static_cast<int>(Size % static_cast<size_t>(Metrics.Count())) : 0;
    const std::string PortID = Metrics.PortText(Entry, pfPortID);
    // The window adds a Port ID rule only for an entry it shows.
    if (!PortID.empty()) {
        Metrics.AddPortRule(PortID, '+');
        CheckList(Metrics, Input);
        CheckDecided(Metrics, PortID, pqIncluded, Input);
        Metrics.AddPortRule(PortID, '-');
        CheckList(Metrics, Input);
        CheckDecided(Metrics, PortID, pqExcluded, Input);
    }
    Metrics.ReIncludePort(Metrics.TakeRule(Entry));
    CheckList(Metrics, Input);
    Metrics.FilterPortsByDescription(Input);
    CheckList(Metrics, Input);
    Metrics.EditPortDescriptionRule(Metrics.TakeRule(Entry), "-" + Input);
    CheckList(Metrics, Input);
    Metrics.DeleteRule(Metrics.TakeRule(Entry));
    CheckList(Metrics, Input);
    // An edit on a rule taken before the list was rebuilt.
    const TRuleRef Taken = Metrics.TakeRule(Entry);
    Metrics.SetRules(Input);
    Metrics.BuildList();
    const bool Exists = Taken.Index < 0 || Metrics.FindRule(Taken) >= 0;
    Check(Metrics.EditPortDescriptionRule(Taken, "+" + Input) == Exists,
          "edit of a rule taken before", Input);
    CheckList(Metrics, Input);
    std::vector<std::string> Order;
    for (int I = Metrics.Count() - 1; I >= 0; --I) Order.push_back(Metrics.PortText(I, pfPortID));
    Metrics.Reorder(Order);
    CheckList(Metrics, Input);
    Metrics.SetRules(Input);
    Metrics.ExcludeAllPortsByDefault();
    CheckList(Metrics, Input);
    return 0;
}
