#include <gtest/gtest.h>

#include "FakePorts.h"

namespace {

using Lines = std::vector<std::string>;

const Lines WorkedExamplePorts = {"Communications Port (COM1)",
                                  "Standard Serial over Bluetooth link (COM4)",
                                  "USB Serial Port (COM7)"};

TEST(PortRules, WorkedExample) {
    auto Metrics = MakeMetrics(FakePorts(WorkedExamplePorts));
    Metrics->SetRules("+*,(7),-1,+3,-*Bluetooth*,-* BT *");
    Metrics->BuildList();
    EXPECT_EQ(ListOf(*Metrics),
              (Lines{
                  "COM7 'USB Serial Port' present included by default",
                  "COM1 'Communications Port' present excluded by 2",
                  "COM4 'Standard Serial over Bluetooth link' present excluded by 4",
                  "COM3 '<port unknown>' absent included by 3",
              }));
    EXPECT_TRUE(Metrics->RuleIs(Metrics->DecidingRule(1), rkPortID));
    EXPECT_TRUE(Metrics->RuleIs(Metrics->DecidingRule(2), rkDescription));

    // Dragging COM4 to the top.
    Metrics->Reorder({"COM4", "COM7", "COM1", "COM3"});
    EXPECT_EQ(Metrics->GetRules(), "+*,(4),(7),(-1),(+3),-*Bluetooth*,-* BT *");
    Metrics->Refresh();
    EXPECT_EQ(ListOf(*Metrics),
              (Lines{
                  "COM4 'Standard Serial over Bluetooth link' present excluded by 5",
                  "COM7 'USB Serial Port' present included by default",
                  "COM1 'Communications Port' present excluded by 3",
                  "COM3 '<port unknown>' absent included by 4",
              }));
}

TEST(PortRules, ParseMergeAndNormalOrder) {
    const std::pair<const char*, const char*> Cases[] = {
        {" -*, ( +12 ),+5x,- My\\, Port*,foo,(x),+", "-*,(+12),+5,-My\\, Port*"},
        {"+*,+3,(3),-3", "+*,(-3)"},
        {"+*,(3),+3", "+*,(+3)"},
        {"+*,(+3),(3)", "+*,(3)"},
        {"+*,+3,-3", "+*,-3"},
        {"+*,(+3),-3", "+*,(-3)"},
        {"+*,+3,(3)", "+*,(3)"},
        {"+*,-*", "-*"},
        {"", "+*"},
        {",", "+*"},
        {",,, ,", "+*"},
        {"+*,+007", "+*,+007"},
        {"+*,+007,-7", "+*,-7"},
        {"(3", "+*,(3)"},
        {"( 3 )", "+*,(3)"},
        {"(+ 4", "+*,(+4)"},
        {"(+x),(-),(", "+*"},
        {"+12abc", "+*,+12"},
        // Normal order: sort rules, then Port ID rules, then description rules.
        {"-*Foo*,+2,(5),-1,(+4),+*Bar*", "+*,(5),(+4),+2,-1,-*Foo*,+*Bar*"},
        // Description rules may repeat and keep their escapes.
        {"-*A*,-*A*,+x\\\\,-y\\*", "+*,-*A*,-*A*,+x\\\\,-y\\*"},
        // A later default wins.
        {"-*,+*", "+*"},
        {"+ *", "+*"},
    };
    for (const auto& [Text, Expected] : Cases) {
        auto Metrics = MakeMetrics(FakePorts({}));
        Metrics->SetRules(Text);
        EXPECT_EQ(Metrics->GetRules(), Expected) << "'" << Text << "'";
        Metrics->SetRules(Metrics->GetRules());
        EXPECT_EQ(Metrics->GetRules(), Expected) << "again: '" << Text << "'";
    }
}

// Port 0 has the number of the default rule; its rule must not replace the default.
TEST(PortRules, RuleForPortZeroKeepsTheDefault) {
    auto Metrics = MakeMetrics(FakePorts({}));
    Metrics->SetRules("-*,(0),+0");
    EXPECT_EQ(Metrics->GetRules(), "-*,(+0)");
    EXPECT_FALSE(Metrics->DefaultIncludes());
}

// A lone "\" at the end of the last rule would escape the "," of the next edit.
TEST(PortRules, TrailingBackslashDoesNotSwallowTheNextRule) {
    auto Metrics = MakeMetrics(FakePorts({"USB Serial Port (COM7)"}));
    Metrics->SetRules("+*,-*Port\\");
    EXPECT_EQ(Metrics->GetRules(), "+*,-*Port");
    Metrics->SetRules(Metrics->GetRules() + ",+5");
    EXPECT_EQ(Metrics->GetRules(), "+*,+5,-*Port");
    Metrics->SetRules("+*,- \\");
    EXPECT_EQ(Metrics->GetRules(), "+*");
}

// A description pattern is stored so that it reads back as the same description rule,
// whatever it begins with; it counts and matches as the pattern written.
TEST(PortRules, DescriptionRulesReadBackAsWritten) {
    auto Metrics = MakeMetrics(FakePorts(
        {"2nd Port (COM5)", "Port 2 (COM6)", " BT dongle (COM7)", "Generic BT Serial (COM8)"}));
    struct {
        char Sign;
        const char* Pattern;
        const char* Stored;
        int Matches;
    } const Cases[] = {
        {'+', "2*", "+\\2*", 1},
        {'-', "2", "-\\2", 0},
        {'-', " BT*", "-\\ BT*", 1},
        {'+', "  x", "+\\  x", 0},
        {'-', "*Port*", "-*Port*", 2},
        {'+', "\\,2", "+\\,2", 0},
        {'-', "\xC3\xBC*", "-\xC3\xBC*", 0},
    };
    for (const auto& C : Cases) {
        const std::string Rule = DescriptionRule(C.Sign, C.Pattern);
        EXPECT_EQ(Rule, C.Stored) << C.Pattern;
        EXPECT_EQ(RulePattern(Rule), C.Pattern) << C.Pattern;
        Metrics->SetRules(std::string("+*,") + Rule);
        EXPECT_EQ(Metrics->GetRules(), std::string("+*,") + C.Stored) << C.Pattern;
        EXPECT_TRUE(Metrics->RuleIs(1, rkDescription)) << C.Pattern;
        EXPECT_EQ(Metrics->CountMatches(Metrics->Rules()[1]), C.Matches) << C.Pattern;
        Metrics->BuildList();
        EXPECT_EQ(Metrics->Count(), 4) << "no absent port from " << C.Pattern;
        int Decided = 0;
        for (int I = 0; I < Metrics->Count(); ++I) Decided += Metrics->DecidingRule(I) == 1;
        EXPECT_EQ(Decided, C.Matches) << C.Pattern;
    }
    // Older rule strings read as they always did.
    Metrics->SetRules("+*,+2*,-*BT*");
    EXPECT_EQ(Metrics->GetRules(), "+*,+2,-*BT*");
    EXPECT_EQ(RulePattern("-*BT*"), "*BT*");
    EXPECT_EQ(RulePattern("-\\\\2"), "\\\\2");  // an escaped backslash stays
}

// The stored rule string is cut between whole rules, never inside one.
TEST(PortRules, FittedRuleStringKeepsWholeRules) {
    struct {
        const char* Rules;
        size_t Max;
        const char* Stored;
        Lines NotFitting;
    } const Cases[] = {
        {"+*,(3),+5,-*Zephyr console*", 16, "+*,(3),+5", {"-*Zephyr console*"}},
        {"+*,(3),+5,-*Zephyr console*", 27, "+*,(3),+5,-*Zephyr console*", {}},
        {"+*,(3),+5,-*Zephyr console*", 26, "+*,(3),+5", {"-*Zephyr console*"}},
        // A "\xC3\xBC" takes two bytes and is never cut.
        {"+*,-*\xC3\xBC*", 7, "+*", {"-*\xC3\xBC*"}},
        {"+*,-*\xC3\xBC*", 8, "+*,-*\xC3\xBC*", {}},
        // After the first rule left out the rest go too, so that no later rule takes over
        // the ports of the earlier one.
        {"-*,+*long rule*,+x", 12, "-*", {"+*long rule*", "+x"}},
        // Cut in normal order: sort rules first, description rules last.
        {"+*,-*A*,+4,(2)", 9, "+*,(2),+4", {"-*A*"}},
    };
    for (const auto& C : Cases) {
        Lines NotFitting{"stale"};
        const std::string Stored = FitRules(ParseRules(C.Rules), C.Max, NotFitting);
        EXPECT_EQ(Stored, C.Stored) << C.Rules << " in " << C.Max;
        EXPECT_EQ(NotFitting, C.NotFitting) << C.Rules << " in " << C.Max;
    }
}

TEST(PortRules, RuleQueries) {
    auto Metrics = MakeMetrics(FakePorts({}));
    Metrics->SetRules("-*,(4),(+7),-1,+*Serial*");
    // Rules: -*, (4), (+7), -1, +*Serial*
    struct {
        int Index;
        bool Sort, PortID, Description;
    } const Cases[] = {
        {1, true, false, false}, {2, true, true, false},   {3, false, true, false},
        {4, false, false, true}, {5, false, false, false}, {-1, false, false, false},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(Metrics->RuleIs(C.Index, rkSort), C.Sort) << C.Index;
        EXPECT_EQ(Metrics->RuleIs(C.Index, rkPortID), C.PortID) << C.Index;
        EXPECT_EQ(Metrics->RuleIs(C.Index, rkDescription), C.Description) << C.Index;
    }
    EXPECT_EQ(Metrics->SortRulesOnly(), "(4),(7)");
    EXPECT_FALSE(Metrics->DefaultIncludes());
    Metrics->SetRules("+*,+3");
    EXPECT_EQ(Metrics->SortRulesOnly(), "");
    EXPECT_TRUE(Metrics->DefaultIncludes());
}

struct BuildCase {
    const char* Rules;
    Lines Ports;
    Lines Expected;
};

TEST(PortRules, BuildList) {
    const BuildCase Cases[] = {
        // A sort rule for an absent port makes no entry ...
        {"+*,(9),(1)",
         {"Communications Port (COM1)"},
         {"COM1 'Communications Port' present included by default"}},
        // ... and places the port once it is plugged in.
        {"+*,(9),(1)",
         {"Communications Port (COM1)", "USB Serial Port (COM9)"},
         {"COM9 'USB Serial Port' present included by default",
          "COM1 'Communications Port' present included by default"}},
        // The earlier description rule decides; a Port ID rule overrides both. Rule
        // indices count in the order of the text, not in normal order.
        {"+*,-*Serial*,+*USB*,+2",
         {"USB Serial Port (COM2)", "USB Serial Port (COM3)"},
         {"COM2 'USB Serial Port' present included by 3",
          "COM3 'USB Serial Port' present excluded by 1"}},
        {"-*",
         {"Communications Port (COM1)"},
         {"COM1 'Communications Port' present excluded by default"}},
        // An absent port stays decided by its Port ID rule.
        {"-*,+3,-*unknown*", {}, {"COM3 '<port unknown>' absent included by 1"}},
        // Sort rules with a sign list absent ports too, in rule order; the rest follow in
        // scan order, then the absent ports of plain Port ID rules.
        {"+*,-8,(+6),(2),(-5)",
         {"A (COM1)", "B (COM2)", "C (COM3)"},
         {"COM6 '<port unknown>' absent included by 2", "COM2 'B' present included by default",
          "COM5 '<port unknown>' absent excluded by 4", "COM1 'A' present included by default",
          "COM3 'C' present included by default", "COM8 '<port unknown>' absent excluded by 1"}},
        // '+007' concerns COM7.
        {"-*,+007", {"USB Serial Port (COM7)"}, {"COM7 'USB Serial Port' present included by 1"}},
    };
    for (const BuildCase& C : Cases) {
        auto Metrics = MakeMetrics(FakePorts(C.Ports));
        Metrics->SetRules(C.Rules);
        Metrics->BuildList();
        EXPECT_EQ(ListOf(*Metrics), C.Expected) << C.Rules;
    }
}

TEST(PortRules, AccessorsOutsideTheList) {
    auto Metrics = MakeMetrics(FakePorts({"USB Serial Port (COM7)"}));
    EXPECT_EQ(Metrics->PortText(1, pfPortID), "");
    EXPECT_EQ(Metrics->PortText(-1, pfDescription), "");
    EXPECT_FALSE(Metrics->PortFlag(1, pqPresent));
    EXPECT_FALSE(Metrics->PortFlag(-1, pqIncluded));
    EXPECT_EQ(Metrics->DecidingRule(-1), -1);
    EXPECT_EQ(Metrics->DecidingRule(0), -1);  // decided by the default
    EXPECT_EQ(Metrics->DecidingRule(1), -1);
}

}  // namespace
