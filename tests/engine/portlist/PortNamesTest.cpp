#include <gtest/gtest.h>

#include "FakePorts.h"
#include "ports/PortNames.h"

namespace {

struct NameCase {
    const char* Name;
    const char* PortID;
    const char* Description;
    bool Listed;
};

TEST(PortNames, PortIdDescriptionAndAcceptance) {
    const NameCase Cases[] = {
        {"Communications Port (COM1)", "COM1", "Communications Port", true},
        {"USB Serial Port (COM12)", "COM12", "USB Serial Port", true},
        {"Standard Serial over Bluetooth link (COM8)", "COM8",
         "Standard Serial over Bluetooth link", true},
        // Only the brackets and the Port ID are cut, only trailing blanks trimmed.
        {"Bluetooth Serial [COM7] link", "COM7", "Bluetooth Serial  link", true},
        {"Device (COM5", "COM5", "Device", true},
        {"Telecom Modem (COM4)", "COM4", "Telecom Modem", true},
        {"Modem {COM3}  \t", "COM3", "Modem", true},
        {"Odd (COM03)", "COM03", "Odd", true},
        {"ECP Printer Port (LPT1)", "", "ECP Printer Port (LPT1)", false},
        // PortIdOf ignores letter case, the scan does not.
        {"Gadget (com6)", "COM6", "Gadget", false},
        {"COMPORT (COMx)", "", "COMPORT (COMx)", false},
        {"COM5", "COM5", "", true},
        {"COM12", "COM12", "", true},
        {"COM", "", "COM", false},
        {"", "", "", false},
        // Bytes of 128 and above at the end are trimmed like blanks.
        {"Port (COM2)\xA0\xFF", "COM2", "Port", true},
    };
    for (const NameCase& C : Cases) {
        EXPECT_EQ(PortIdOf(C.Name), C.PortID) << C.Name;
        EXPECT_EQ(DescriptionOf(C.Name), C.Description) << C.Name;
        EXPECT_EQ(IsPortName(C.Name), C.Listed) << C.Name;
    }
}

TEST(PortNames, ScanKeepsOnlyNamesWithUpperCaseComAndDigit) {
    auto Ports = FakePorts({"Communications Port (COM1)", "ECP Printer Port (LPT1)",
                            "Gadget (com6)", "Modem (COM)", "USB Serial Port (COM12)"});
    auto Metrics = MakeMetrics(Ports);
    EXPECT_EQ(Metrics->PresentNames(),
              (std::vector<std::string>{"Communications Port (COM1)", "USB Serial Port (COM12)"}));
}

TEST(PortNames, DuplicateNumbersStayPresentButOnlyTheFirstIsListed) {
    auto Ports =
        FakePorts({"First Adapter (COM3)", "Communications Port (COM1)", "Second Adapter (COM3)"});
    auto Metrics = MakeMetrics(Ports);
    EXPECT_EQ(Metrics->PresentNames().size(), 3u);
    EXPECT_EQ(ListOf(*Metrics), (std::vector<std::string>{
                                    "COM3 'First Adapter' present included by default",
                                    "COM1 'Communications Port' present included by default",
                                }));
}

}  // namespace
