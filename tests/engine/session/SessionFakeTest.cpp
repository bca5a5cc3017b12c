// The port session and its receive thread over a fake port that the test plays as the board,
// with the window played by the test too: no display, no Qt.
#include <gtest/gtest.h>

#include "LineDevice.h"
#include "SessionFixture.h"

namespace {

using namespace std::chrono_literals;

const std::string DisabledSuffix = " - [Disabled. Click Enable button to continue.]";

// Made before the session's port, which takes it over.
struct TLineDeviceHolder {
    std::unique_ptr<TLineDevice> Owned = std::make_unique<TLineDevice>();
    TLineDevice* const Device = Owned.get();
};

class SessionFake : public ::testing::Test, public TLineDeviceHolder, public TSessionFixture {
protected:
    SessionFake() : TSessionFixture(std::move(Owned)) {
        // The event path, where a stop must release a blocked wait (Windows polls otherwise).
        IsWin9x = true;
        View.Present = {"COM7", "COM9"};
    }
    ~SessionFake() override { IsWin9x = false; }
    // Open on COM7 after the first show, its thread waiting for the port.
    void OpenShown() {
        Choose("COM7");
        ASSERT_TRUE(Port.IsOpen());
        Session->SetShowComplete(true);
        ASSERT_TRUE(PollUntil([this] { return Device->Waiting(); }));
    }

    TBoxRecorder Boxes;
};

TEST_F(SessionFake, AChosenPortOpensAndItsBytesArriveOnceTheShowHasCompleted) {
    Device->Send("waiting before the open ");
    Choose("COM7");
    EXPECT_TRUE(Port.IsOpen());
    EXPECT_TRUE(Session->ThreadRunning());
    EXPECT_EQ(View.Caption(), " - (COM7)");
    EXPECT_TRUE(View.ControlsOn);
    EXPECT_FALSE(View.XableSaysEnable);
    EXPECT_EQ(Settings[siDebugComPort].StrValue, "COM7");
    EXPECT_EQ(View.PortEvents, std::vector<std::string>{"opened at 115200 baud"});
    Session->SetShowComplete(true);
    ASSERT_TRUE(View.RunUntil([this] { return View.Received == "waiting before the open "; }));
    Device->Send("and after");
    ASSERT_TRUE(View.RunUntil([this] { return View.Received.size() == 33; }));
    EXPECT_EQ(View.Received, "waiting before the open and after");
    EXPECT_TRUE(View.RxLight);
    Device->SetLines(MS_CTS_ON | MS_DSR_ON);
    ASSERT_TRUE(View.RunUntil([this] { return View.Cts && View.Dsr; }));
    EXPECT_TRUE(Boxes.Boxes().empty());
}

// Until the first show has completed the thread waits, blocked, and reads nothing; a stop
// releases that wait too.
TEST_F(SessionFake, AThreadStoppedBeforeTheShowEndsWithoutTouchingTheWindow) {
    Device->Send("unseen");
    Choose("COM7");
    ASSERT_TRUE(Session->ThreadRunning());
    ASSERT_TRUE(PollUntil([this] { return Session->ThreadAwaitsShow(); }));
    Session->TerminateThread();
    EXPECT_FALSE(Session->ThreadRunning());
    EXPECT_TRUE(Port.IsOpen());
    View.RunPosted();
    EXPECT_EQ(View.Received, "");
    EXPECT_FALSE(View.Cts);
}

// A read that meets the hang-up first: the wait that follows leaves the gone port out and
// would never return for it, so the thread tells of it before it waits.
TEST_F(SessionFake, AHangUpThatAReadMeetsFirstIsToldToo) {
    OpenShown();
    Device->HangUpAtNextRead();
    Device->Send("lost at the hang-up");
    ASSERT_TRUE(View.RunUntil([this] { return View.HangUps == 1; }));
    EXPECT_EQ(View.Received, "");
    EXPECT_TRUE(Session->ThreadRunning());
}

TEST_F(SessionFake, StoppingTheThreadWhileItWaitsReturnsOnceItHasEnded) {
    OpenShown();
    Session->TerminateThread();
    EXPECT_FALSE(Session->ThreadRunning());
    EXPECT_EQ(Session->EventThread, nullptr);
    EXPECT_TRUE(Port.IsOpen());
    EXPECT_FALSE(Device->Waiting());
}

// A window that takes nothing for a while (painting, or paused) loses nothing: the thread
// fills the ring, waits for room, and goes on where it stopped.
TEST_F(SessionFake, AWindowThatTakesNothingForAWhileLosesNoByte) {
    OpenShown();
    std::string Sent(3 * TRxHandOff::Capacity + 12345, '\0');
    for (size_t I = 0; I < Sent.size(); ++I) Sent[I] = static_cast<char>(I * 7 + I / 4099);
    Device->Send(Sent);
    ASSERT_TRUE(
        PollUntil([this] { return Session->RxHandOff.PendingCount() == TRxHandOff::Capacity; }));
    ASSERT_TRUE(View.RunUntil([&] { return View.Received.size() >= Sent.size(); }));
    EXPECT_TRUE(View.Received == Sent);
}

TEST_F(SessionFake, BytesTheWindowCannotTakeAreDroppedAndTheNextOnesArrive) {
    OpenShown();
    View.Refuse = true;
    Device->Send("dropped");
    ASSERT_TRUE(View.RunUntil([this] { return View.Refusals > 0; }));
    EXPECT_EQ(Session->RxHandOff.PendingCount(), 0u);
    View.Refuse = false;
    Device->Send("kept");
    ASSERT_TRUE(View.RunUntil([this] { return View.Received == "kept"; }));
}

TEST_F(SessionFake, DisableStopsTheThreadAndEnableReopensWithoutWaiting) {
    OpenShown();
    Session->EnableDisableButtonClick();
    EXPECT_FALSE(Port.IsOpen());
    EXPECT_FALSE(Session->ThreadRunning());
    EXPECT_EQ(View.Caption(), DisabledSuffix);
    EXPECT_TRUE(View.XableSaysEnable);
    EXPECT_TRUE(View.Blinking);
    EXPECT_FALSE(View.ControlsOn);
    Session->EnableDisableButtonClick();
    EXPECT_TRUE(Port.IsOpen());
    EXPECT_EQ(Device->Opens(), 2);
    EXPECT_EQ(View.Captions[View.Captions.size() - 2], " - [...Reopening COM7...]");
    EXPECT_EQ(View.Caption(), " - (COM7)");
    EXPECT_FALSE(View.Blinking);
    EXPECT_EQ(Busy.Events, std::vector<std::string>{});
    Device->Send("again");
    ASSERT_TRUE(View.RunUntil([this] { return View.Received == "again"; }));
}

TEST_F(SessionFake, ARemovalGivesIdleKeepingTheStoredPortAndTheReturnReopens) {
    OpenShown();
    // The thread leaves its wait slowly; the stop meets the removal in Abort.
    Device->LingerInWait(100);
    View.Present = {"COM9"};
    Session->PortChange(1, "COM7");
    EXPECT_FALSE(Port.IsOpen());
    EXPECT_FALSE(Session->ThreadRunning());
    EXPECT_FALSE(Device->OpenedDuringAWait());
    EXPECT_EQ(Port.PortName(), "COM7");
    EXPECT_EQ(View.Captions[View.Captions.size() - 2], " - [Port COM7 Removed]");
    EXPECT_EQ(View.Caption(), "");
    EXPECT_EQ(View.ChosenPort(), "NONE");
    EXPECT_EQ(Settings[siDebugComPort].StrValue, "COM7");
    EXPECT_EQ(View.PortEvents.back(), "removed");
    Device->LingerInWait(0);
    Session->PortChange(1, "COM9");  // another port's removal changes nothing
    EXPECT_EQ(View.Caption(), "");
    View.Present = {"COM7", "COM9"};
    Session->PortChange(0, "COM7");
    EXPECT_TRUE(Port.IsOpen());
    EXPECT_EQ(View.ChosenPort(), "COM7");
    EXPECT_EQ(View.Captions[View.Captions.size() - 2], " - [...Reopening COM7...]");
    EXPECT_EQ(View.Caption(), " - (COM7)");
    Device->Send("back");
    ASSERT_TRUE(View.RunUntil([this] { return View.Received == "back"; }));
    EXPECT_TRUE(Boxes.Boxes().empty());
}

TEST_F(SessionFake, TheStoredPortAbsentAtStartOpensWhenItArrives) {
    Settings[siDebugComPort].SetStrValue("COM7");
    View.Present = {"COM9"};
    View.Choose("NONE");
    Session->OpenPort();
    Session->AwaitStoredPort();
    Session->SetShowComplete(true);
    EXPECT_FALSE(Port.IsOpen());
    Session->PortChange(0, "COM8");
    EXPECT_FALSE(Port.IsOpen());
    View.Present = {"COM7", "COM9"};
    Session->PortChange(0, "COM7");
    EXPECT_TRUE(Port.IsOpen());
    EXPECT_EQ(View.Caption(), " - (COM7)");
    Device->Send("late");
    ASSERT_TRUE(View.RunUntil([this] { return View.Received == "late"; }));
}

TEST_F(SessionFake, AReadFaultIsReportedAndDisablesThePort) {
    OpenShown();
    Device->FailReads("Input/output error");
    Device->Send("x");
    ASSERT_TRUE(View.RunUntil([this] { return !Boxes.Boxes().empty(); }));
    EXPECT_EQ(Boxes.Boxes(),
              std::vector<std::string>{"Could not read port: COM7.  Input/output error"});
    EXPECT_FALSE(Port.IsOpen());
    EXPECT_FALSE(Session->ThreadRunning());
    EXPECT_EQ(View.Caption(), DisabledSuffix);
}

// Enable, a port choice, a removal and a deactivation during the countdown do nothing: the
// wait's own open goes on, no thread runs meanwhile and one runs after.
TEST_F(SessionFake, HandlersDuringTheBusyWaitOpenNothingAndTheWaitsOwnOpenGoesOn) {
    OpenShown();
    ArmBusyWait(10);
    ASSERT_TRUE(Session->AutoDisabled);
    ASSERT_FALSE(Port.IsOpen());
    Device->HoldBy(1000);
    const uint64_t Threads = Session->ReceiveThreadNumber;
    bool Inside = false, ThreadDuring = true, OpenDuring = true;
    Busy.DuringWait = [&] {
        if (Inside || !Busy.Showing) return;
        Inside = true;
        Session->EnableDisableButtonClick();
        Session->DComPortChange();
        Session->PortChange(1, "COM7");
        Session->AppDeactivated();
        Session->DisablePort();
        ThreadDuring = Session->ThreadRunning();
        OpenDuring = Port.IsOpen();
        Device->HoldBy(0);  // the other program lets go
    };
    Session->EnableDisableButtonClick();
    EXPECT_TRUE(Inside);
    EXPECT_FALSE(ThreadDuring);
    EXPECT_FALSE(OpenDuring);
    EXPECT_FALSE(Busy.Showing);
    EXPECT_TRUE(Port.IsOpen());
    EXPECT_EQ(Session->ReceiveThreadNumber, Threads + 1);
    EXPECT_TRUE(Session->ThreadRunning());
    EXPECT_FALSE(Session->AutoDisabled);
    EXPECT_EQ(View.Caption(), " - (COM7)");
    EXPECT_TRUE(Boxes.Boxes().empty());
    Device->Send("after the wait");
    ASSERT_TRUE(View.RunUntil([this] { return View.Received == "after the wait"; }));
    EXPECT_EQ(Session->ReceiveThreadNumber, Threads + 1);
}

TEST_F(SessionFake, ACloseDuringTheBusyWaitEndsItOpensNothingAndClosesAfterIt) {
    OpenShown();
    ArmBusyWait(30);
    // The port stays held: a wait that ran on to its end would report it busy.
    Device->HoldBy(1 << 30);
    bool Refused = false;
    Busy.DuringWait = [&] {
        if (Busy.Showing && !Refused) Refused = !Session->MayClose();
    };
    const int Opens = Device->Opens();
    Session->EnableDisableButtonClick();
    EXPECT_TRUE(Refused);
    EXPECT_EQ(View.CloseLaters, 1);
    EXPECT_FALSE(Port.IsOpen());
    EXPECT_FALSE(Busy.Showing);
    EXPECT_FALSE(Session->ThreadRunning());
    EXPECT_TRUE(Boxes.Boxes().empty());
    const int OpensInWait = Device->Opens();
    EXPECT_GT(OpensInWait, Opens);
    // The close that follows.
    ASSERT_TRUE(Session->MayClose());
    Session->BeginClose();
    Session->Close();
    Session->EnableDisableButtonClick();
    EXPECT_FALSE(Port.IsOpen());
    EXPECT_EQ(Device->Opens(), OpensInWait);
    EXPECT_EQ(Session->EventThread, nullptr);
}

// A port choice and a close that meet while the thread is stopped, in either order: the close
// completes, nothing opens, never more than one thread.
TEST_F(SessionFake, ACloseMeetingAPortChangeCompletesAndOpensNothing) {
    for (const bool CloseFirst : {true, false}) {
        SCOPED_TRACE(CloseFirst ? "choice pending as the close stops the thread"
                                : "close arriving while the choice stops the thread");
        Session = std::make_unique<TPortSession>(
            View, Port, [this](std::function<void()> Step) { View.Post(std::move(Step)); });
        const int Opens = Device->Opens();
        OpenShown();
        // The thread leaves its wait slowly, so that the other step comes while it is stopped.
        Device->LingerInWait(300);
        bool Ran = false;
        auto CloseWindow = [this] {
            Session->BeginClose();
            Session->Close();
        };
        if (CloseFirst) {
            View.WhileWaiting = [&] {
                Ran = true;
                Choose("COM9");
            };
            CloseWindow();
        } else {
            View.WhileWaiting = [&] {
                Ran = true;
                CloseWindow();
            };
            Choose("COM9");
        }
        EXPECT_TRUE(Ran);
        EXPECT_FALSE(Port.IsOpen());
        EXPECT_FALSE(Session->ThreadRunning());
        EXPECT_EQ(Device->Opens(), Opens + 1);
        EXPECT_FALSE(Device->OpenedDuringAWait());
        Device->LingerInWait(0);
        Port.Close(true);
        View.RunPosted();
    }
}

// A second choice while the first one stops the thread: one thread at a time, and the port
// the list shows is the one open.
TEST_F(SessionFake, ASecondChoiceWhileTheFirstStopsTheThreadLeavesOneThread) {
    OpenShown();
    Device->LingerInWait(300);
    View.WhileWaiting = [this] { Choose("COM7"); };
    Choose("COM9");
    EXPECT_TRUE(Port.IsOpen());
    EXPECT_EQ(Port.PortName(), "COM7");
    EXPECT_EQ(View.ChosenPort(), "COM7");
    EXPECT_EQ(Settings[siDebugComPort].StrValue, "COM7");
    EXPECT_EQ(View.Caption(), " - (COM7)");
    EXPECT_FALSE(Device->OpenedDuringAWait());
    EXPECT_TRUE(Session->ThreadRunning());
    Device->LingerInWait(0);
    Device->Send("one reader");
    ASSERT_TRUE(View.RunUntil([this] { return View.Received == "one reader"; }));
}

TEST_F(SessionFake, ChoosingNoneGivesIdleAndIsStored) {
    OpenShown();
    Choose("NONE");
    EXPECT_FALSE(Port.IsOpen());
    EXPECT_FALSE(Session->ThreadRunning());
    EXPECT_EQ(View.Caption(), "");
    EXPECT_FALSE(View.ControlsOn);
    EXPECT_EQ(Settings[siDebugComPort].StrValue, "NONE");
}

}  // namespace
