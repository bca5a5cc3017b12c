#include "ports/RuleHistory.h"

#include <utility>

#include "ports/PortMetrics.h"

void TRuleHistory::RecordUndo() {
    RulesModified = true;
    UndoRules = Metrics.GetRules();
    RedoRules.clear();
}

bool TRuleHistory::Undo() {
    if (UndoRules.empty()) return false;
    RulesModified = true;
    RedoRules = Metrics.GetRules();
    Metrics.SetRules(std::exchange(UndoRules, std::string()));
    return true;
}

bool TRuleHistory::Redo() {
    if (RedoRules.empty()) return false;
    RulesModified = true;
    UndoRules = Metrics.GetRules();
    Metrics.SetRules(std::exchange(RedoRules, std::string()));
    return true;
}

std::vector<std::string> TRuleHistory::AcceptRules() {
    std::vector<std::string> NotStored = Metrics.SaveRules();
    RulesModified = false;
    return NotStored;
}
