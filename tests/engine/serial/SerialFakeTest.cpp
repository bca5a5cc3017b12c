// TSerial's own rules, over a recorded device.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include "SerialTestSupport.h"
#include "serial/Serial.h"

namespace {

const std::string AccessDenied =
    "Access Denied.\r\nThis port may already be in use by another device.";
const std::string DoesNotExist = "This port does not exist or is not configured properly.";

class SerialFake : public ::testing::Test {
protected:
    SerialFake() {
        auto NewDevice = std::make_unique<TFakeSerialDevice>();
        Device = NewDevice.get();
        Device->State = {4800, 6, platform::EvenParity, platform::TwoStopBits};
        Port = std::make_unique<TSerial>(std::move(NewDevice));
        Port->SetBusyView(&View);
    }
    // Opens with texts that change nothing of the port's configuration but the parity.
    bool OpenCom3(uint32_t WaitMs = 0) { return Port->Open("COM3", "", "", "", "", true, WaitMs); }

    TBoxRecorder Boxes;
    TFakeBusyView View;
    TFakeSerialDevice* Device;
    std::unique_ptr<TSerial> Port;
};

struct TConfigCase {
    const char* BaudRate;
    const char* DataBits;
    const char* Parity;
    uint32_t WantBaud;
    uint8_t WantBits;
    uint8_t WantParity;
};

TEST_F(SerialFake, ConfigureFollowsTheTextsOrKeepsThePortsValues) {
    // The port starts at 4800 baud, 6 data bits, even parity, two stop bits.
    const TConfigCase Cases[] = {
        {"300", "8", "none", 300, 8, platform::NoParity},
        {"0", "7", "even", 4800, 7, platform::EvenParity},
        {"", "5", "Even", 4800, 5, platform::EvenParity},
        {"auto", "9", "EVEN", 4800, 6, platform::EvenParity},
        {"49", "4", "Odd", 4800, 6, platform::OddParity},
        {"50", "", "", 50, 6, platform::NoParity},
        {"110", "8", "", 110, 8, platform::NoParity},
        {"921600", "7", "Mark", 921600, 7, platform::MarkParity},
        {"74880", "6", "space", 74880, 6, platform::SpaceParity},
        {"4000000", "8", "parity", 4000000, 8, platform::NoParity},
        {"4000001", "8", "even", 4800, 8, platform::EvenParity},
        {"baud 2000000", "8 bits", "even", 2000000, 8, platform::EvenParity},
    };
    ASSERT_TRUE(OpenCom3());
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::string("baud '") + Case.BaudRate + "' bits '" + Case.DataBits +
                     "' parity '" + Case.Parity + "'");
        Device->State = {4800, 6, platform::EvenParity, platform::TwoStopBits};
        Port->Configure(Case.BaudRate, Case.Parity, Case.DataBits, "hardware");
        ASSERT_FALSE(Device->SetStates.empty());
        const auto& Set = Device->SetStates.back();
        EXPECT_EQ(Set.BaudRate, Case.WantBaud);
        EXPECT_EQ(Set.ByteSize, Case.WantBits);
        EXPECT_EQ(Set.Parity, Case.WantParity);
        EXPECT_EQ(Set.StopBits, platform::OneStopBit);
        EXPECT_EQ(Set.FlowControl, platform::NoFlowControl);
    }
    EXPECT_TRUE(Boxes.Entries.empty());
}

struct TLineCase {
    const char* Parity;
    const char* DataBits;
    const char* StopBits;
    const char* FlowControl;
    platform::TCommConfig Want;  // the rate aside
};

// Each framing and flow setting reaches the device, on open and on a change while open.
TEST_F(SerialFake, FramingAndFlowReachTheDeviceOnOpenAndWhileOpen) {
    using namespace platform;
    const TLineCase Cases[] = {
        {"None", "8", "1", "Off", {0, 8, NoParity, OneStopBit, NoFlowControl}},
        {"Even", "8", "1", "None", {0, 8, EvenParity, OneStopBit, NoFlowControl}},
        {"Odd", "7", "2", "RTS/CTS", {0, 7, OddParity, TwoStopBits, RtsCtsFlowControl}},
        {"Mark", "6", "1", "XON/XOFF", {0, 6, MarkParity, OneStopBit, XonXoffFlowControl}},
        {"Space", "5", "1.5", "rtscts", {0, 5, SpaceParity, One5StopBits, RtsCtsFlowControl}},
        {"None", "8", "2", "xon-xoff", {0, 8, NoParity, TwoStopBits, XonXoffFlowControl}},
        {"None", "8", "3", "hardware", {0, 8, NoParity, OneStopBit, NoFlowControl}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::string(Case.DataBits) + Case.Parity + Case.StopBits + " " +
                     Case.FlowControl);
        for (const bool WhileOpen : {false, true}) {
            Port->Close(true);
            Device->State = {4800, 6, EvenParity, TwoStopBits, XonXoffFlowControl};
            if (WhileOpen) {
                ASSERT_TRUE(Port->Open("COM3", "9600", "None", "8", "Off", true, 0, "1"));
                EXPECT_TRUE(Port->Configure("9600", Case.Parity, Case.DataBits, Case.FlowControl,
                                            Case.StopBits));
            } else {
                ASSERT_TRUE(Port->Open("COM3", "9600", Case.Parity, Case.DataBits, Case.FlowControl,
                                       true, 0, Case.StopBits));
            }
            const auto& Set = Device->SetStates.back();
            EXPECT_EQ(Set.BaudRate, 9600u);
            EXPECT_EQ(Set.ByteSize, Case.Want.ByteSize);
            EXPECT_EQ(Set.Parity, Case.Want.Parity);
            EXPECT_EQ(Set.StopBits, Case.Want.StopBits);
            EXPECT_EQ(Set.FlowControl, Case.Want.FlowControl);
        }
    }
    EXPECT_TRUE(Boxes.Entries.empty());
}

TEST_F(SerialFake, AFramingTheDriverRefusesIsReportedAndTheOldOneStays) {
    ASSERT_TRUE(Port->Open("COM3", "9600", "None", "8", "Off", true, 0, "1"));
    Device->SetStateFails = true;
    EXPECT_FALSE(Port->Configure("9600", "Mark", "7", "RTS/CTS", "2"));
    EXPECT_EQ(Boxes.Boxes(),
              (std::vector<std::string>{"Unable to set configuration on serial port."}));
    EXPECT_EQ(Device->State.ByteSize, 8);
    EXPECT_EQ(Device->State.Parity, platform::NoParity);
    EXPECT_EQ(Device->State.StopBits, platform::OneStopBit);
    EXPECT_EQ(Device->State.FlowControl, platform::NoFlowControl);
    // The handshake was refused, so RTS is still the program's to drive.
    Device->Calls.clear();
    Port->SetRTS(true);
    EXPECT_EQ(Device->Calls, (std::vector<std::string>{"RTS on"}));
}

TEST_F(SerialFake, WhileRtsCtsRunsTheDriverOwnsRtsAndGetsTheLevelBackAfter) {
    ASSERT_TRUE(Port->Open("COM3", "9600", "None", "8", "RTS/CTS", true, 0, "1"));
    // Open drives RTS low only where the program owns it.
    EXPECT_EQ(std::count(Device->Calls.begin(), Device->Calls.end(), "RTS off"), 0);
    Device->Calls.clear();
    Port->SetRTS(true);
    EXPECT_TRUE(Device->Calls.empty());
    EXPECT_TRUE(Port->Configure("9600", "None", "8", "Off", "1"));
    EXPECT_EQ(Device->Calls, (std::vector<std::string>{"SetState", "RTS on"}));
    EXPECT_TRUE(Device->SetStates.back().Rts);
}

TEST_F(SerialFake, BreakHoldsTheLineForAQuarterSecond) {
    ASSERT_TRUE(OpenCom3());
    Device->Calls.clear();
    EXPECT_TRUE(Port->SendBreak());
    ASSERT_EQ(Device->Calls, (std::vector<std::string>{"Break on", "Break off"}));
    ASSERT_EQ(Device->BreakTimes.size(), 2u);
    EXPECT_GE(Device->BreakTimes[1] - Device->BreakTimes[0], std::chrono::milliseconds(250));
}

TEST_F(SerialFake, ABreakTheDeviceCannotHoldIsNotReleasedAndFails) {
    EXPECT_FALSE(Port->SendBreak());  // closed
    EXPECT_TRUE(Device->Calls.empty());
    ASSERT_TRUE(OpenCom3());
    Device->Calls.clear();
    Device->BreakFails = true;
    EXPECT_FALSE(Port->SendBreak());
    EXPECT_EQ(Device->Calls, (std::vector<std::string>{"Break on"}));
}

TEST_F(SerialFake, BothLinesEndLowAfterTheOpen) {
    ASSERT_TRUE(Port->Open("COM3", "9600", "none", "8", "none", true, 0));
    auto TailAfterLastSetState = [&] {
        auto& Calls = Device->Calls;
        auto Last = std::find(Calls.rbegin(), Calls.rend(), "SetState");
        return std::vector<std::string>(Last.base(), Calls.end());
    };
    EXPECT_EQ(TailAfterLastSetState(), (std::vector<std::string>{"DTR off", "RTS off"}));
    ASSERT_EQ(Device->SetStates.size(), 1u);
    EXPECT_FALSE(Device->SetStates[0].Dtr);
    EXPECT_FALSE(Device->SetStates[0].Rts);
}

// A board wired for auto-reset resets when DTR or RTS dips: a change of rate touches neither
// line, and a device whose configuration drives them is told their present levels.
TEST_F(SerialFake, AChangeOfRateLeavesTheLinesAsTheyWereDriven) {
    ASSERT_TRUE(Port->Open("COM3", "9600", "none", "8", "none", true, 0));
    const std::pair<bool, bool> Levels[] = {
        {true, true}, {true, false}, {false, true}, {false, false}};
    uint32_t Rate = 19200;
    for (const auto& [Dtr, Rts] : Levels) {
        SCOPED_TRACE(std::string("DTR ") + (Dtr ? "on" : "off") + ", RTS " + (Rts ? "on" : "off"));
        Port->SetDTR(Dtr);
        Port->SetRTS(Rts);
        Device->Calls.clear();
        EXPECT_TRUE(Port->Configure(std::to_string(Rate), "none", "8", "none"));
        EXPECT_EQ(Device->Calls, std::vector<std::string>{"SetState"});
        EXPECT_EQ(Device->State.BaudRate, Rate);
        EXPECT_EQ(Device->SetStates.back().Dtr, Dtr);
        EXPECT_EQ(Device->SetStates.back().Rts, Rts);
        Rate = Rate == 19200 ? 115200 : 19200;
    }
    // A refused rate changes no line either.
    Port->SetDTR(true);
    Device->Calls.clear();
    Device->SetStateFails = true;
    EXPECT_FALSE(Port->Configure("57600", "none", "8", "none"));
    EXPECT_EQ(Device->Calls, std::vector<std::string>{"SetState"});
    EXPECT_TRUE(Device->SetStates.back().Dtr);
    // A port opened again starts with both lines low, whatever they were before.
    Port->SetRTS(true);
    Port->Close(false);
    Device->SetStateFails = false;
    ASSERT_TRUE(OpenCom3());
    EXPECT_FALSE(Device->SetStates.back().Dtr);
    EXPECT_FALSE(Device->SetStates.back().Rts);
}

TEST_F(SerialFake, WriteGivesUpAfterTenChecksOfAFullOutputQueue) {
    ASSERT_TRUE(OpenCom3());
    Device->OutQueue = 4096;
    Device->QueueChecks = 0;
    EXPECT_FALSE(Port->Write("X"));
    EXPECT_EQ(Device->QueueChecks, 10);
    EXPECT_EQ(Device->Sent, "");

    Device->OutQueue = 4095;
    Device->QueueChecks = 0;
    EXPECT_TRUE(Port->Write("Y"));
    EXPECT_EQ(Device->QueueChecks, 1);
    EXPECT_EQ(Device->Sent, "Y");
}

TEST_F(SerialFake, AWriteTheDeviceRefusesIsTriedTenTimes) {
    ASSERT_TRUE(OpenCom3());
    Device->RefusedWrites = 9;
    EXPECT_TRUE(Port->Write("A"));  // sent at the tenth attempt
    EXPECT_EQ(Device->Sent, "A");
    Device->RefusedWrites = 10;
    EXPECT_FALSE(Port->Write("B"));
    EXPECT_EQ(Device->Sent, "A");
}

TEST_F(SerialFake, ACharacterThatGaveUpIsDroppedAndTheRestGoesOutFirst) {
    ASSERT_TRUE(OpenCom3());
    Device->OutQueue = 4096;
    EXPECT_FALSE(Port->Write("ABC"));  // 'A' gives up; "BC" waits
    EXPECT_EQ(Device->Sent, "");
    Device->OutQueue = 0;
    EXPECT_TRUE(Port->Write("D"));
    EXPECT_EQ(Device->Sent, "BCD");
}

TEST_F(SerialFake, PendingTextSurvivesClosingAndReopening) {
    ASSERT_TRUE(OpenCom3());
    Device->OutQueue = 4096;
    EXPECT_FALSE(Port->Write("AB"));
    Port->Close(false);
    EXPECT_FALSE(Port->Write("lost"));  // closed: nothing is accepted
    ASSERT_TRUE(OpenCom3());
    Device->OutQueue = 0;
    EXPECT_TRUE(Port->Write("C"));
    EXPECT_EQ(Device->Sent, "BC");
}

TEST_F(SerialFake, ANulIsNeverSent) {
    ASSERT_TRUE(OpenCom3());
    EXPECT_TRUE(Port->Write(std::string("a\0b\0", 4)));
    EXPECT_EQ(Device->Sent, "ab");
}

TEST_F(SerialFake, ReadAsksForAtMost4096BytesWithoutWaiting) {
    ASSERT_TRUE(OpenCom3());
    Device->Input = std::string(10000, 'r');
    uint8_t Buffer[10000];
    EXPECT_EQ(Port->Read(Buffer, sizeof Buffer), 4096u);
    EXPECT_EQ(Device->RequestedReadCount, 4096u);
    EXPECT_EQ(Device->TimeoutsAtRead.ReadIntervalTimeout, platform::MAXDWORD_TIMEOUT);
    EXPECT_EQ(Device->TimeoutsAtRead.ReadTotalTimeoutMultiplier, 0u);
    EXPECT_EQ(Device->TimeoutsAtRead.ReadTotalTimeoutConstant, 0u);
    EXPECT_EQ(Port->InQueueCount(), 10000u - 4096u);
}

TEST_F(SerialFake, AWriteLeavesReadsReturningAtOnce) {
    ASSERT_TRUE(OpenCom3());
    Port->Write("x");
    EXPECT_EQ(Device->Timeouts.ReadIntervalTimeout, platform::MAXDWORD_TIMEOUT);
}

struct TOpenFailure {
    uint32_t Code;
    std::string Reason;
};

TEST_F(SerialFake, AFailedOpenShowsOneBoxWithTheReason) {
    const TOpenFailure Cases[] = {
        {platform::ErrorPortMissing, DoesNotExist},
        {platform::ErrorPortBusy, AccessDenied},
        {31, "Reason is unknown."},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Code);
        Boxes.Entries.clear();
        Device->OpenCalls = 0;
        Device->OpenResults = {Case.Code};
        EXPECT_FALSE(OpenCom3());
        EXPECT_EQ(Device->OpenCalls, 1);
        EXPECT_FALSE(Port->IsOpen());
        EXPECT_EQ(Port->LastError(), Case.Code);
        ASSERT_EQ(Boxes.Entries.size(), 2u);
        EXPECT_EQ(Boxes.Entries[0].What, "beep 48");  // the exclamation beep comes first
        EXPECT_EQ(Boxes.Entries[1].What, "box: Could not open port: COM3.  " + Case.Reason);
        EXPECT_EQ(Boxes.Entries[1].Kind, ui::TBoxKind::Error);
    }
    EXPECT_TRUE(View.Events.empty());  // no wait allowed: the busy window never shows
}

TEST_F(SerialFake, PermissionDeniedTellsTheUserWhatToDo) {
    Device->OpenResults = {platform::ErrorPermissionDenied};
    EXPECT_FALSE(OpenCom3(5000));
    EXPECT_EQ(Device->OpenCalls, 1);  // not a busy port: no waiting
    ASSERT_EQ(Boxes.Boxes().size(), 1u);
    EXPECT_NE(Boxes.Boxes()[0].find("Could not open port: COM3.  Permission denied."),
              std::string::npos);
    EXPECT_NE(Boxes.Boxes()[0].find("dialout"), std::string::npos);
}

TEST_F(SerialFake, WithoutShowErrorsAFailureIsSilent) {
    Device->OpenResults = {platform::ErrorPortBusy};
    EXPECT_FALSE(Port->Open("COM3", "9600", "", "", "", false, 0));
    Device->GetStateFails = true;
    EXPECT_FALSE(Port->Open("COM3", "9600", "", "", "", false, 0));
    EXPECT_TRUE(Boxes.Entries.empty());
}

TEST_F(SerialFake, ABusyPortIsTriedAgainUntilItOpens) {
    Device->OpenResults = {5, 5, 5, 0};
    EXPECT_TRUE(OpenCom3(10000));
    EXPECT_EQ(Device->OpenCalls, 4);
    EXPECT_EQ(View.Events.front(), "show 10");
    EXPECT_EQ(View.Events.back(), "hide");
    EXPECT_FALSE(View.Showing);
    EXPECT_EQ(View.Processed, 3);  // after every failed attempt
    EXPECT_TRUE(Boxes.Entries.empty());
    EXPECT_EQ(Port->PortName(), "COM3");
}

TEST_F(SerialFake, TheWaitEndsAtTheFirstErrorThatIsNotBusy) {
    Device->OpenResults = {5, 5, 2, 0};
    EXPECT_FALSE(OpenCom3(10000));
    EXPECT_EQ(Device->OpenCalls, 3);
    EXPECT_EQ(View.Events.back(), "hide");
    EXPECT_EQ(Boxes.Boxes(),
              (std::vector<std::string>{"Could not open port: COM3.  " + DoesNotExist}));
}

TEST_F(SerialFake, AMissingPortShowsTheBusyWindowBrieflyWhenAWaitIsAllowed) {
    Device->OpenResults = {platform::ErrorPortMissing};
    EXPECT_FALSE(OpenCom3(10000));
    EXPECT_EQ(Device->OpenCalls, 1);
    EXPECT_EQ(View.Events, (std::vector<std::string>{"show 10", "hide"}));
}

// The program is closed while it waits: no further attempt, nothing opened, no box.
TEST_F(SerialFake, ACancelInsideTheWaitEndsItAtOnce) {
    Device->OpenResults = {5, 5, 5, 5, 5, 0};
    View.DuringWait = [&] {
        EXPECT_TRUE(Port->InWait());
        if (View.Processed == 2) Port->CancelWait();
    };
    EXPECT_FALSE(OpenCom3(10000));
    EXPECT_FALSE(Port->InWait());
    EXPECT_EQ(Device->OpenCalls, 2);
    EXPECT_FALSE(Port->IsOpen());
    EXPECT_FALSE(View.Showing);
    EXPECT_TRUE(Boxes.Entries.empty());
    // The next open is a new wait.
    View.DuringWait = nullptr;
    EXPECT_TRUE(OpenCom3(10000));
}

TEST_F(SerialFake, ASettingTheDriverRefusesIsReportedAndKeepsTheConfiguration) {
    ASSERT_TRUE(OpenCom3());
    Device->SetStateFails = true;
    EXPECT_FALSE(Port->Configure("300", "even", "7", ""));
    EXPECT_EQ(Port->BaudRate(), 4800u);
    EXPECT_EQ(Boxes.Boxes(),
              (std::vector<std::string>{"Unable to set configuration on serial port."}));
    Device->SetStateFails = false;
    EXPECT_TRUE(Port->Configure("300", "even", "7", ""));
    EXPECT_EQ(Port->BaudRate(), 300u);
}

TEST_F(SerialFake, AnUnreadableControlBlockClosesThePortAgain) {
    Device->GetStateFails = true;
    EXPECT_FALSE(OpenCom3());
    EXPECT_FALSE(Port->IsOpen());
    EXPECT_FALSE(Device->IsOpen);
    EXPECT_EQ(Boxes.Boxes(),
              (std::vector<std::string>{"Unable to build data control block for serial port."}));
}

TEST_F(SerialFake, AnUnreadableControlBlockInConfigureKeepsThePortOpenAsItWas) {
    ASSERT_TRUE(OpenCom3());
    size_t SetStates = Device->SetStates.size();
    Device->GetStateFails = true;
    Port->Configure("300", "even", "7", "");
    EXPECT_TRUE(Port->IsOpen());
    EXPECT_EQ(Device->SetStates.size(), SetStates);
    EXPECT_EQ(Boxes.Boxes(),
              (std::vector<std::string>{"Unable to set configuration on serial port."}));
}

TEST_F(SerialFake, OpenWhileOpenReturnsFalseAndShowsNothing) {
    ASSERT_TRUE(OpenCom3());
    EXPECT_FALSE(Port->Open("COM4", "9600", "", "", "", true, 5000));
    EXPECT_EQ(Device->OpenCalls, 1);
    EXPECT_TRUE(Port->IsOpen());
    EXPECT_EQ(Port->PortName(), "COM3");
    EXPECT_TRUE(Boxes.Entries.empty());
    EXPECT_TRUE(View.Events.empty());
}

TEST_F(SerialFake, AClosedPortDoesNothing) {
    uint8_t Buffer[16];
    EXPECT_EQ(Port->Read(Buffer, sizeof Buffer), 0u);
    EXPECT_FALSE(Port->Write("x"));
    EXPECT_EQ(Port->InQueueCount(), 0u);
    EXPECT_EQ(Port->ModemStatus(), 0u);
    EXPECT_EQ(Port->WaitEvent(29), 0u);
    Port->SetDTR(true);
    Port->SetRTS(true);
    Port->Abort();
    Port->Configure("300", "", "", "");
    EXPECT_FALSE(Port->CheckPort());
    EXPECT_TRUE(Device->Calls.empty());
    EXPECT_FALSE(Device->ReadHappened);
}

TEST_F(SerialFake, WaitAbortAndLinesGoToTheDevice) {
    ASSERT_TRUE(OpenCom3());
    Device->Calls.clear();
    Device->Lines = MS_CTS_ON | MS_RLSD_ON;
    EXPECT_EQ(Port->ModemStatus(), MS_CTS_ON | MS_RLSD_ON);
    Device->EventsToReport = EV_RXCHAR | EV_CTS;
    EXPECT_EQ(Port->WaitEvent(EV_RXCHAR | EV_TXEMPTY | EV_CTS | EV_DSR), EV_RXCHAR | EV_CTS);
    Port->Abort();
    Port->SetDTR(true);
    Port->SetRTS(false);
    EXPECT_EQ(Device->Calls, (std::vector<std::string>{"Mask 29", "Wait", "Mask 0", "Purge",
                                                       "DTR on", "RTS off"}));
}

TEST_F(SerialFake, EveryOperationAfterARemovalRaisesOnceAndKeepsTheName) {
    const std::vector<std::pair<const char*, std::function<void(TSerial&)>>> Operations = {
        {"Configure", [](TSerial& P) { P.Configure("9600", "", "", ""); }},
        {"Read",
         [](TSerial& P) {
             uint8_t B[4];
             P.Read(B, 4);
         }},
        {"Write", [](TSerial& P) { P.Write("x"); }},
        {"InQueueCount", [](TSerial& P) { P.InQueueCount(); }},
        {"SetDTR", [](TSerial& P) { P.SetDTR(true); }},
        {"SetRTS", [](TSerial& P) { P.SetRTS(true); }},
        {"ModemStatus", [](TSerial& P) { P.ModemStatus(); }},
        {"WaitEvent", [](TSerial& P) { P.WaitEvent(29); }},
        {"Abort", [](TSerial& P) { P.Abort(); }},
        {"CheckPort", [](TSerial& P) { P.CheckPort(); }},
    };
    for (const auto& [Name, Operation] : Operations) {
        SCOPED_TRACE(Name);
        ASSERT_TRUE(OpenCom3());
        Port->MarkRemoved();
        EXPECT_TRUE(Port->IsOpen());
        try {
            Operation(*Port);
            ADD_FAILURE() << "no EPortRemoved";
        } catch (const EPortRemoved& Error) {
            EXPECT_STREQ(Error.what(), "Serial port COM3 removed while in use.");
        }
        EXPECT_FALSE(Device->IsOpen);
        EXPECT_FALSE(Port->IsOpen());
        EXPECT_TRUE(Port->Removed());
        EXPECT_EQ(Port->PortName(), "COM3");
        EXPECT_NO_THROW(Operation(*Port));  // closed now: nothing more is raised
        EXPECT_FALSE(Port->CheckPort());
        Port->Close(true);
        EXPECT_EQ(Port->PortName(), "");
        EXPECT_FALSE(Port->Removed());
    }
}

TEST_F(SerialFake, CloseForgetsTheNameUnlessThePortWasRemoved) {
    ASSERT_TRUE(OpenCom3());
    Port->Close(false);
    EXPECT_EQ(Port->PortName(), "");

    ASSERT_TRUE(OpenCom3());
    Port->MarkRemoved();
    Port->Close(false);  // Removed-closed keeps the name
    EXPECT_FALSE(Device->IsOpen);
    EXPECT_TRUE(Port->Removed());
    EXPECT_EQ(Port->PortName(), "COM3");
    EXPECT_FALSE(Port->CheckPort());
}

TEST_F(SerialFake, OpenAfterARemoval) {
    ASSERT_TRUE(OpenCom3());
    Port->MarkRemoved();
    EXPECT_FALSE(Port->Open("COM3", "", "", "", "", true, 0));  // still Removed-open
    EXPECT_TRUE(Port->Removed());
    EXPECT_EQ(Device->OpenCalls, 1);

    Port->Close(false);
    Device->OpenResults = {platform::ErrorPortMissing};
    EXPECT_FALSE(Port->Open("COM3", "", "", "", "", false, 0));
    EXPECT_FALSE(Port->Removed());  // cleared before the first attempt
    EXPECT_TRUE(OpenCom3());
    EXPECT_FALSE(Port->Removed());
}

TEST_F(SerialFake, MarkingAClosedPortDoesNothing) {
    Port->MarkRemoved();
    EXPECT_FALSE(Port->Removed());
    EXPECT_TRUE(OpenCom3());
    EXPECT_EQ(Device->OpenedIDs, (std::vector<std::string>{"COM3"}));
}

}  // namespace
