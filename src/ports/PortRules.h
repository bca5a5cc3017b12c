#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The rule string and the rule list it parses into. Item 0 of a rule list is always the
// default rule, "+*" or "-*"; the other items are sort rules "(n)", "(+n)", "(-n)", Port ID
// rules "+n", "-n" and Port Description rules "+pattern", "-pattern".
using TRuleList = std::vector<std::string>;

enum TRuleKind { rkSort, rkPortID, rkDescription };
enum TRuleSign { rsNone, rsInclude, rsExclude };

// Parses a rule string; invalid items are dropped, so any text gives a valid list.
TRuleList ParseRules(std::string_view Text);
// The rule string in normal order: the default, sort rules, Port ID rules, description rules.
std::string JoinRules(const TRuleList& Rules);
// The rules in normal order, item 0 first.
TRuleList NormalOrder(const TRuleList& Rules);
// The rule string of whole rules in normal order that fits into MaxLength bytes, cut after
// the last rule that fits; NotFitting gets the rules left out, in order.
std::string FitRules(const TRuleList& Rules, size_t MaxLength,
                     std::vector<std::string>& NotFitting);
// "(n)" for every sort rule in list order, signs dropped, joined by ",".
std::string SortRulesOnly(const TRuleList& Rules);

// The kind tests of a rule's text; item 0 needs no test, it is the default rule.
bool RuleIsKind(std::string_view Rule, TRuleKind Kind);
// Sign of a Port ID rule, or of the Port ID rule inside a sort rule.
TRuleSign RuleSign(std::string_view Rule);
// The port a sort or Port ID rule concerns; 0 for every other rule.
int64_t RuleNumber(std::string_view Rule);
// "COM" followed by Number in decimal.
std::string PortIdOfNumber(int64_t Number);

// The rule that holds a description pattern after Sign ("+" or "-"). A pattern that begins
// with a digit or a blank gets a "\" before it: the parser would read "+2*" as the Port ID
// rule "+2" and drop the blank of "+ x".
std::string DescriptionRule(char Sign, std::string_view Pattern);
// The pattern of a description rule as it was written: the text after the sign, without
// the "\" that DescriptionRule put before a leading digit or blank.
std::string_view RulePattern(std::string_view Rule);

// One item of a rule string in normal form, or nothing when the item is invalid.
std::optional<std::string> NormalizeRuleItem(std::string_view Item);
// Adds a normalised item to Rules, merging it with the rule for the same port.
void ApplyRuleItem(TRuleList& Rules, std::string Item);
