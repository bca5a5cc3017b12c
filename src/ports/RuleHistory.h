#pragma once
#include <string>
#include <vector>

class TPortMetrics;

// One level of undo and redo over the rules of the Serial Port Search List window; it lives
// as long as the program, across showings of the window.
class TRuleHistory {
public:
    explicit TRuleHistory(TPortMetrics& Metrics) : Metrics(Metrics) {}

    std::string UndoRules;  // empty: nothing to undo
    std::string RedoRules;  // empty: nothing to redo
    bool RulesModified = false;

    // Before every edit but Undo and Redo.
    void RecordUndo();
    // Each returns false when there was nothing to do; otherwise the caller refills its list.
    bool Undo();
    bool Redo();
    // SaveRules, and nothing is modified any more. Returns the rules that did not fit into
    // the stored rule string.
    std::vector<std::string> AcceptRules();

private:
    TPortMetrics& Metrics;
};
