#include <gtest/gtest.h>

#include <random>
#include <string>

#include "FakePorts.h"
#include "ReferenceMatcher.h"
#include "ports/Patterns.h"

namespace {

struct MatchCase {
    const char* Pattern;
    const char* Description;
    bool Matches;
};

TEST(Patterns, Matching) {
    const MatchCase Cases[] = {
        {"*Bluetooth*", "Standard Serial over Bluetooth link", true},
        {"*Bluetooth*", "BLUETOOTH LINK", true},
        {"* BT *", "Generic BT Serial", true},
        {"* BT *", "BT Serial", false},
        {"* BT *", "Serial BT", false},
        {"USB Serial Port", "usb serial port", true},
        {"USB Serial Port", "USB Serial Port 2", false},
        {"*Serial*Port", "Serial Port", true},
        {"*Serial*Port", "USB Serial Port", true},
        {"*Serial*Port", "Serial Port 2", false},
        {"a*a", "a", false},
        {"a*b", "ab", true},
        {"AA", "xAAA", false},
        {"AA", "xAA", false},
        {"AA*", "xAA", false},
        {"Port\\, Serial", "Port, Serial", true},
        {"\\*", "*", true},
        {"\\*", "x", false},
        {"\\*", "", false},
        {"a\\\\*", "a\\", true},
        {"a\\\\*", "a\\bc", true},
        {"*", "", true},
        {"**", "anything", true},
        {"", "", false},
        {"", "x", false},
        // Only a to z fold; other bytes match only themselves.
        {"\xE9t\xE9", "\xC9T\xC9", false},
        {"\xE9t\xE9", "\xE9T\xE9", true},
        {"*[x]*", "A [X] B", true},
    };
    for (const MatchCase& C : Cases) {
        EXPECT_EQ(TPattern(C.Pattern).Matches(C.Description), C.Matches)
            << "'" << C.Pattern << "' on '" << C.Description << "'";
        EXPECT_EQ(ReferenceMatch(C.Pattern, C.Description), C.Matches)
            << "reference: '" << C.Pattern << "' on '" << C.Description << "'";
    }
}

TEST(Patterns, InvalidCharPos) {
    const std::pair<const char*, int> Cases[] = {
        {"a,b", 2},   {"a\\b", 2}, {"a\\", 2},     {",", 1}, {"a\\\\", 0},
        {"a\\,b", 0}, {"\\*x", 0}, {"a\\\\,b", 4}, {"", 0},  {"*Serial*", 0},
    };
    for (const auto& [Text, Pos] : Cases) EXPECT_EQ(InvalidCharPos(Text), Pos) << Text;
}

TEST(Patterns, EscapeAndUnescape) {
    EXPECT_EQ(EscapeDescription("A*B,C\\D"), "A\\*B\\,C\\\\D");
    EXPECT_EQ(UnescapeDescription("A\\*B\\,C\\\\D"), "A*B,C\\D");
    EXPECT_EQ(UnescapeDescription("a\\"), "a");
    EXPECT_EQ(UnescapeDescription("\\x\\"), "x");
    // An escaped description is a valid pattern that matches the description alone.
    const std::string Description = "Odd, *Name* \\ (ttyUSB0)";
    std::string Pattern = EscapeDescription(Description);
    EXPECT_EQ(InvalidCharPos(Pattern), 0);
    EXPECT_TRUE(TPattern(Pattern).Matches(Description));
    EXPECT_FALSE(TPattern(Pattern).Matches(Description + "x"));
}

// The proposal for a new rule matches the port's description, and the same adapter when
// the kernel names it anew; on-board UARTs and other descriptions are matched exactly.
TEST(Patterns, ProposedPattern) {
    struct {
        const char* Description;
        const char* Proposed;
        const char* SameAdapterLater;  // also matched, or nullptr
    } const Cases[] = {
        {"FT232R USB UART (ttyUSB0)", "FT232R USB UART (ttyUSB*)", "FT232R USB UART (ttyUSB1)"},
        {"USB Serial Device (ttyACM12)", "USB Serial Device (ttyACM*)",
         "USB Serial Device (ttyACM3)"},
        {"Bluetooth Serial Port (rfcomm0)", "Bluetooth Serial Port (rfcomm*)",
         "Bluetooth Serial Port (rfcomm1)"},
        {"Odd*Name, (ttyUSB3)", "Odd\\*Name\\, (ttyUSB*)", "Odd*Name, (ttyUSB10)"},
        {"Communications Port (ttyS0)", "Communications Port (ttyS0)", nullptr},
        {"Communications Port (ttyAMA1)", "Communications Port (ttyAMA1)", nullptr},
        {"USB Serial Port", "USB Serial Port", nullptr},
        {"Port, 2", "Port\\, 2", nullptr},
        {"/dev/pts/3", "/dev/pts/3", nullptr},
        {"Board (2)", "Board (2)", nullptr},
        {"Board (ttyUSB)", "Board (ttyUSB)", nullptr},
        {"Board (my tty1)", "Board (my tty1)", nullptr},
        {"Board (ttyUSB0) 2", "Board (ttyUSB0) 2", nullptr},
    };
    for (const auto& C : Cases) {
        const std::string Proposed = ProposedPattern(C.Description);
        EXPECT_EQ(Proposed, C.Proposed) << C.Description;
        EXPECT_EQ(InvalidCharPos(Proposed), 0) << C.Description;
        EXPECT_TRUE(TPattern(Proposed).Matches(C.Description)) << C.Description;
        if (C.SameAdapterLater) {
            EXPECT_TRUE(TPattern(Proposed).Matches(C.SameAdapterLater)) << C.Description;
        }
    }
    EXPECT_FALSE(TPattern(ProposedPattern("FT232R USB UART (ttyUSB0)"))
                     .Matches("FT232R USB UART (ttyACM0)"));
    EXPECT_EQ(ProposedPattern(""), "");
}

TEST(Patterns, FindMatchAndCountMatches) {
    auto Ports = FakePorts(
        {"Generic BT Serial (COM2)", "Communications Port (COM1)", "USB Serial Port (COM7)"});
    auto Metrics = MakeMetrics(Ports);
    Metrics->SetRules("+*,+3");
    Metrics->BuildList();  // COM2, COM1, COM7 and the absent COM3
    ASSERT_EQ(Metrics->Count(), 4);
    EXPECT_EQ(Metrics->FindMatch("*Serial*", -1), 0);
    EXPECT_EQ(Metrics->FindMatch("*Serial*", 0), 2);
    EXPECT_EQ(Metrics->FindMatch("*Serial*", 2), -1);
    EXPECT_EQ(Metrics->FindMatch("*unknown*", -1), 3);
    EXPECT_EQ(Metrics->FindMatch("*", 3), -1);

    EXPECT_EQ(Metrics->CountMatches("+"), 0);
    EXPECT_EQ(Metrics->CountMatches("+a,b"), 0);
    EXPECT_EQ(Metrics->CountMatches("+*"), 4);
    EXPECT_EQ(Metrics->CountMatches("-*Serial*"), 2);
    EXPECT_EQ(Metrics->CountMatches("+*unknown*"), 1);
    EXPECT_EQ(Metrics->CountMatches("-* BT *"), 1);
    EXPECT_EQ(Metrics->CountMatches("+*Serial\\"), 0);  // invalid
}

// Random short patterns and texts over a small alphabet that holds every special
// character, so stars, escapes and case meet often.
TEST(Patterns, AgreesWithReferenceMatcher) {
    std::mt19937 Random(12345);
    const char Alphabet[] = "aAbB*\\,x";
    auto Make = [&](int MaxLength) {
        std::string S(std::uniform_int_distribution<int>(0, MaxLength)(Random), ' ');
        for (char& C : S) C = Alphabet[std::uniform_int_distribution<int>(0, 7)(Random)];
        return S;
    };
    for (int Round = 0; Round < 200000; ++Round) {
        std::string Pattern = Make(7);
        std::string Text = Make(8);
        ASSERT_EQ(TPattern(Pattern).Matches(Text), ReferenceMatch(Pattern, Text))
            << "'" << Pattern << "' on '" << Text << "'";
    }
}

}  // namespace
