#include <gtest/gtest.h>

#include <functional>

#include "FakePorts.h"
#include "ports/RuleHistory.h"

namespace {

using Lines = std::vector<std::string>;

// Three present ports and an absent one; the entries are checked in SetUp.
class RuleEdits : public ::testing::Test {
protected:
    void SetUp() override {
        Metrics = MakeMetrics(Ports);
        Metrics->SetRules("+*,(-1),+9,-*Bluetooth*,-* BT *");
        Metrics->Refresh();
        ASSERT_EQ(ListOf(*Metrics), (Lines{
                                        "COM1 'Communications Port' present excluded by 1",
                                        "COM5 'Generic BT Serial' present excluded by 4",
                                        "COM7 'USB Serial Port' present included by default",
                                        "COM9 '<port unknown>' absent included by 2",
                                    }));
    }
    std::shared_ptr<TFakePorts> Ports = FakePorts(
        {"Generic BT Serial (COM5)", "Communications Port (COM1)", "USB Serial Port (COM7)"});
    std::unique_ptr<TPortMetrics> Metrics;
};

TEST_F(RuleEdits, IncludeAndExcludePort) {
    Metrics->AddPortRule(Metrics->PortText(2, pfPortID), '-');
    EXPECT_EQ(Metrics->GetRules(), "+*,(-1),+9,-7,-*Bluetooth*,-* BT *");
    Metrics->Refresh();
    // The description rule's port gets its own rule.
    Metrics->AddPortRule(Metrics->PortText(1, pfPortID), '+');
    EXPECT_EQ(Metrics->GetRules(), "+*,(-1),+9,-7,+5,-*Bluetooth*,-* BT *");
    Metrics->Refresh();
    // The new rule is last in the list until the list is next put in normal order.
    EXPECT_EQ(ListOf(*Metrics)[1], "COM5 'Generic BT Serial' present included by 6");
}

TEST_F(RuleEdits, IncludePortGivesAnExistingSortRuleItsSign) {
    Metrics->SetRules("+*,(7)");
    Metrics->Refresh();
    ASSERT_EQ(Metrics->PortText(0, pfPortID), "COM7");
    Metrics->AddPortRule("COM7", '-');
    EXPECT_EQ(Metrics->GetRules(), "+*,(-7)");
}

TEST_F(RuleEdits, ReIncludeDropsTheSignOfASortRuleOrThePortIdRule) {
    EXPECT_TRUE(Metrics->ReIncludePort(Metrics->TakeRule(0)));  // '(-1)' keeps its place as '(1)'
    EXPECT_EQ(Metrics->GetRules(), "+*,(1),+9,-*Bluetooth*,-* BT *");
    Metrics->SetRules("+*,-5,-*Bluetooth*");
    Metrics->Refresh();
    ASSERT_EQ(ListOf(*Metrics)[0], "COM5 'Generic BT Serial' present excluded by 1");
    EXPECT_TRUE(Metrics->ReIncludePort(Metrics->TakeRule(0)));
    EXPECT_EQ(Metrics->GetRules(), "+*,-*Bluetooth*");
    Metrics->Refresh();
    EXPECT_EQ(ListOf(*Metrics)[0], "COM5 'Generic BT Serial' present included by default");
    // Not decided by a Port ID rule: nothing changes.
    EXPECT_FALSE(Metrics->ReIncludePort(Metrics->TakeRule(0)));
    EXPECT_EQ(Metrics->GetRules(), "+*,-*Bluetooth*");
}

TEST_F(RuleEdits, RemovePortRuleOfAnAbsentPort) {
    EXPECT_TRUE(Metrics->DeleteRule(Metrics->TakeRule(3)));
    EXPECT_EQ(Metrics->GetRules(), "+*,(-1),-*Bluetooth*,-* BT *");
    Metrics->SetRules("+*,(+9)");
    Metrics->Refresh();
    ASSERT_EQ(Metrics->PortText(0, pfPortID), "COM9");
    EXPECT_TRUE(Metrics->DeleteRule(Metrics->TakeRule(0)));  // the sort rule goes as a whole
    EXPECT_EQ(Metrics->GetRules(), "+*");
    Metrics->Refresh();
    EXPECT_EQ(Metrics->Count(), 3);
}

TEST_F(RuleEdits, DescriptionRules) {
    Metrics->FilterPortsByDescription("-USB Serial Port");
    EXPECT_EQ(Metrics->GetRules(), "+*,(-1),+9,-*Bluetooth*,-* BT *,-USB Serial Port");
    Metrics->Refresh();
    EXPECT_EQ(ListOf(*Metrics)[2], "COM7 'USB Serial Port' present excluded by 5");

    Metrics->EditPortDescriptionRule(Metrics->TakeRule(2), "+*USB*");  // keeps its place
    EXPECT_EQ(Metrics->GetRules(), "+*,(-1),+9,-*Bluetooth*,-* BT *,+*USB*");
    Metrics->Refresh();
    Metrics->EditPortDescriptionRule(Metrics->TakeRule(1), "- *BT*");
    EXPECT_EQ(Metrics->GetRules(), "+*,(-1),+9,-*Bluetooth*,-*BT*,+*USB*");
    Metrics->Refresh();

    EXPECT_TRUE(Metrics->DeleteRule(Metrics->TakeRule(1)));
    EXPECT_EQ(Metrics->GetRules(), "+*,(-1),+9,-*Bluetooth*,+*USB*");
    Metrics->Refresh();
    EXPECT_EQ(ListOf(*Metrics)[1], "COM5 'Generic BT Serial' present included by default");

    // A port decided by the default gets a new rule at the end.
    Metrics->EditPortDescriptionRule(Metrics->TakeRule(1), "-Generic*");
    EXPECT_EQ(Metrics->GetRules(), "+*,(-1),+9,-*Bluetooth*,+*USB*,-Generic*");
}

// An edit that follows a dialog acts on the rule taken before it. Meanwhile COM5 was
// unplugged and the list rebuilt: entry 1 is now COM7, decided by the default, and entry 3
// is gone.
TEST_F(RuleEdits, EditsActOnTheRuleTakenBeforeADeviceChange) {
    const std::string Before = Metrics->GetRules();
    struct {
        int Entry;
        std::function<bool(TPortMetrics&, const TRuleRef&)> Edit;
        const char* After;
    } const Cases[] = {
        {1,
         [](TPortMetrics& M, const TRuleRef& R) { return M.EditPortDescriptionRule(R, "-*BT*"); },
         "+*,(-1),+9,-*Bluetooth*,-*BT*"},
        {1, [](TPortMetrics& M, const TRuleRef& R) { return M.DeleteRule(R); },
         "+*,(-1),+9,-*Bluetooth*"},
        {0, [](TPortMetrics& M, const TRuleRef& R) { return M.ReIncludePort(R); },
         "+*,(1),+9,-*Bluetooth*,-* BT *"},
        {3, [](TPortMetrics& M, const TRuleRef& R) { return M.DeleteRule(R); },
         "+*,(-1),-*Bluetooth*,-* BT *"},
        // A rule taken from a port decided by the default: the edit adds a new rule.
        {2, [](TPortMetrics& M, const TRuleRef& R) { return M.EditPortDescriptionRule(R, "+x"); },
         "+*,(-1),+9,-*Bluetooth*,-* BT *,+x"},
    };
    for (const auto& C : Cases) {
        Ports->Names = {"Generic BT Serial (COM5)", "Communications Port (COM1)",
                        "USB Serial Port (COM7)"};
        Metrics->SetRules(Before);
        Metrics->Refresh();
        const TRuleRef Rule = Metrics->TakeRule(C.Entry);
        Ports->Names = {"Communications Port (COM1)", "USB Serial Port (COM7)"};
        Metrics->Refresh();
        ASSERT_EQ(Metrics->PortText(1, pfPortID), "COM7");
        EXPECT_TRUE(C.Edit(*Metrics, Rule)) << C.After;
        EXPECT_EQ(Metrics->GetRules(), C.After);
    }
}

// A rule found again by its text after the list of rules moved; one that is gone changes
// nothing.
TEST_F(RuleEdits, RuleTakenBeforeIsFoundByItsTextOrIsGone) {
    const TRuleRef BT = Metrics->TakeRule(1);
    EXPECT_EQ(BT.Index, 4);
    EXPECT_EQ(BT.Text, "-* BT *");
    EXPECT_EQ(Metrics->TakeRule(2).Index, -1);  // decided by the default
    EXPECT_EQ(Metrics->FindRule(Metrics->TakeRule(2)), -1);
    Metrics->SetRules("+*,+3,-* BT *");
    EXPECT_EQ(Metrics->FindRule(BT), 2);
    EXPECT_TRUE(Metrics->ReplaceRule(BT, "-*BT"));
    EXPECT_EQ(Metrics->GetRules(), "+*,+3,-*BT");
    for (auto Edit :
         {+[](TPortMetrics&M, const TRuleRef&R) { return M.DeleteRule(R); },
          +[](TPortMetrics&M, const TRuleRef&R) { return M.ReplaceRule(R, "-x"); },
          +[](TPortMetrics&M, const TRuleRef&R) { return M.EditPortDescriptionRule(R, "-x"); }}) {
        EXPECT_FALSE(Edit(*Metrics, BT));
        EXPECT_EQ(Metrics->GetRules(), "+*,+3,-*BT");
    }
    EXPECT_FALSE(Metrics->ReIncludePort(TRuleRef{1, "+4"}));
    EXPECT_TRUE(Metrics->ReIncludePort(TRuleRef{1, "+3"}));
    EXPECT_EQ(Metrics->GetRules(), "+*,-*BT");
}

TEST_F(RuleEdits, DefaultsAndClear) {
    Metrics->SetRules("-*,(4),(+7),-1,+*Serial*");
    Metrics->IncludeAllPortsByDefault();
    EXPECT_EQ(Metrics->GetRules(), "+*,(4),(7)");
    Metrics->ExcludeAllPortsByDefault();
    EXPECT_EQ(Metrics->GetRules(), "-*,(4),(7)");
    Metrics->ClearAllRules();
    EXPECT_EQ(Metrics->GetRules(), "+*");
    Metrics->ExcludeAllPortsByDefault();
    EXPECT_EQ(Metrics->GetRules(), "-*");
}

TEST_F(RuleEdits, ReorderPutsEveryRowUnderASortRule) {
    Metrics->Reorder({"COM9", "COM7", "COM5", "COM1"});
    EXPECT_EQ(Metrics->GetRules(), "+*,(+9),(7),(5),(-1),-*Bluetooth*,-* BT *");
    Metrics->Refresh();
    EXPECT_EQ(ListOf(*Metrics), (Lines{
                                    "COM9 '<port unknown>' absent included by 1",
                                    "COM7 'USB Serial Port' present included by default",
                                    "COM5 'Generic BT Serial' present excluded by 6",
                                    "COM1 'Communications Port' present excluded by 4",
                                }));
}

TEST_F(RuleEdits, RestoreDefaultsLoadsTheDefaultRules) {
    std::vector<bool> Asked;
    Metrics->OnLoadRules = [&](TPortMetrics* Sender, bool Which, std::string& Text) {
        EXPECT_EQ(Sender, Metrics.get());
        Asked.push_back(Which);
        Text = Which ? "+*,-*Bluetooth*,-* BT *" : "-*";
    };
    Metrics->RestoreDefaults();
    EXPECT_EQ(Metrics->GetRules(), "+*,-*Bluetooth*,-* BT *");
    EXPECT_EQ(Asked, (std::vector<bool>{true}));
}

TEST_F(RuleEdits, ReplaceAndDeleteSingleRulesNormalize) {
    Metrics->ReplaceRule(2, "( 3");
    EXPECT_EQ(Metrics->GetRules(), "+*,(-1),(3),-*Bluetooth*,-* BT *");
    Metrics->ReplaceRule(3, "nonsense");  // an invalid item is lost
    EXPECT_EQ(Metrics->GetRules(), "+*,(-1),(3),-* BT *");
    Metrics->DeleteRule(0);  // the default rule stays
    Metrics->DeleteRule(9);
    EXPECT_EQ(Metrics->GetRules(), "+*,(-1),(3),-* BT *");
    Metrics->ReplaceRule(1, "-3");  // merges into the sort rule for COM3
    EXPECT_EQ(Metrics->GetRules(), "+*,(-3),-* BT *");
}

TEST_F(RuleEdits, EditsOutsideTheListChangeNothing) {
    const std::string Before = Metrics->GetRules();
    for (int Index : {-1, 4}) {
        const TRuleRef None = Metrics->TakeRule(Index);
        EXPECT_EQ(None.Index, -1);
        EXPECT_FALSE(Metrics->ReIncludePort(None));
        EXPECT_FALSE(Metrics->DeleteRule(None));
    }
    EXPECT_EQ(Metrics->GetRules(), Before);
}

TEST_F(RuleEdits, UndoAndRedoToggleBetweenTheLastTwoRuleSets) {
    TRuleHistory History(*Metrics);
    EXPECT_FALSE(History.Undo());
    EXPECT_FALSE(History.Redo());
    EXPECT_FALSE(History.RulesModified);

    const std::string Original = Metrics->GetRules();
    History.RecordUndo();
    Metrics->AddPortRule("COM7", '-');
    const std::string Edited = Metrics->GetRules();
    EXPECT_TRUE(History.RulesModified);
    EXPECT_EQ(History.UndoRules, Original);
    EXPECT_EQ(History.RedoRules, "");

    EXPECT_TRUE(History.Undo());
    EXPECT_EQ(Metrics->GetRules(), Original);
    EXPECT_EQ(History.UndoRules, "");
    EXPECT_EQ(History.RedoRules, Edited);
    EXPECT_FALSE(History.Undo());

    EXPECT_TRUE(History.Redo());
    EXPECT_EQ(Metrics->GetRules(), Edited);
    EXPECT_EQ(History.UndoRules, Original);
    EXPECT_EQ(History.RedoRules, "");
    EXPECT_FALSE(History.Redo());

    // A new edit after an undo drops the redo.
    EXPECT_TRUE(History.Undo());
    History.RecordUndo();
    Metrics->ClearAllRules();
    EXPECT_EQ(History.UndoRules, Original);
    EXPECT_EQ(History.RedoRules, "");
    EXPECT_TRUE(History.Undo());
    EXPECT_EQ(Metrics->GetRules(), Original);
}

TEST_F(RuleEdits, AcceptRulesSavesAndClearsModified) {
    TRuleHistory History(*Metrics);
    std::vector<std::string> Saved;
    Metrics->OnSaveRules = [&](TPortMetrics*, const std::string& Text) { Saved.push_back(Text); };
    History.RecordUndo();
    Metrics->ClearAllRules();
    History.AcceptRules();
    EXPECT_EQ(Saved, (std::vector<std::string>{"+*"}));
    EXPECT_FALSE(History.RulesModified);
    EXPECT_EQ(History.UndoRules, "+*,(-1),+9,-*Bluetooth*,-* BT *");  // the history stays
}

}  // namespace
