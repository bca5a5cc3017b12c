// The port session over pseudo-terminals that play the board: the platform's own device, its
// poll() wait and the hang-up of a board that goes away.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>

#include <filesystem>

#include "PtyBoard.h"
#include "PtyPair.h"
#include "SessionFixture.h"

namespace {

using namespace std::chrono_literals;

// A folder of its own for the board's link, which names the port as a manual entry would.
class TLinkFolder {
public:
    TLinkFolder() {
        char Template[] = "/tmp/corvane-session.XXXXXX";
        if (mkdtemp(Template)) Path = Template;
    }
    ~TLinkFolder() {
        std::error_code Error;
        std::filesystem::remove_all(Path, Error);
    }
    std::string Path;
};

class SessionPty : public ::testing::Test, public TSessionFixture {
protected:
    SessionPty() : TSessionFixture(platform::CreateSerialDevice()) { View.Present = {Link}; }
    TLinkFolder Folder;
    const std::string Link = Folder.Path + "/board";
    TPtyBoard Board{Link};
    TBoxRecorder Boxes;
};

TEST_F(SessionPty, BytesArriveAHangUpIsToldAndTheReturningBoardReopens) {
    Board.Send("before the show ");
    Choose(Link);
    ASSERT_TRUE(Port.IsOpen());
    EXPECT_EQ(View.Caption(), " - (" + Link + ")");
    Session->SetShowComplete(true);
    ASSERT_TRUE(View.RunUntil([this] { return View.Received == "before the show "; }));
    Board.Send("and after");
    ASSERT_TRUE(View.RunUntil([this] { return View.Received == "before the show and after"; }));
    // A pty has no modem lines: both lights show them off.
    EXPECT_FALSE(View.Cts);
    EXPECT_FALSE(View.Dsr);

    // Unplugged: the thread tells of the hang-up, and the port list's removal gives Idle.
    Board.Unplug();
    ASSERT_TRUE(View.RunUntil([this] { return View.HangUps == 1; }));
    Session->PortChange(1, Link);
    EXPECT_FALSE(Port.IsOpen());
    EXPECT_FALSE(Session->ThreadRunning());
    EXPECT_EQ(View.Caption(), "");
    EXPECT_EQ(Port.PortName(), Link);

    Board.PlugIn();
    Session->PortChange(0, Link);
    ASSERT_TRUE(Port.IsOpen());
    EXPECT_EQ(View.Caption(), " - (" + Link + ")");
    EXPECT_EQ(View.ChosenPort(), Link);
    Board.Send(" back");
    ASSERT_TRUE(
        View.RunUntil([this] { return View.Received == "before the show and after back"; }));
    EXPECT_TRUE(Boxes.Boxes().empty());
}

TEST_F(SessionPty, AStopReleasesTheThreadFromItsWaitAndTheTerminalIsSentTo) {
    Choose(Link);
    Session->SetShowComplete(true);
    Board.Send("x");
    ASSERT_TRUE(View.RunUntil([this] { return View.Received == "x"; }));
    Session->TerminateThread();
    EXPECT_FALSE(Session->ThreadRunning());
    EXPECT_TRUE(Port.IsOpen());
    EXPECT_TRUE(Port.Write("typed"));
    std::string Got;
    EXPECT_TRUE(PollUntil([&] { return (Got = Board.Received()) == "typed"; }));
}

// The window takes nothing for a while: the ring fills, the tty holds the rest, nothing is lost.
TEST_F(SessionPty, AWindowThatTakesNothingForAWhileLosesNoByte) {
    TPtyPair Pty;
    View.Present = {Pty.Path};
    Choose(Pty.Path);
    ASSERT_TRUE(Port.IsOpen());
    Session->SetShowComplete(true);
    std::string Sent(TRxHandOff::Capacity + 300000, '\0');
    for (size_t I = 0; I < Sent.size(); ++I) Sent[I] = static_cast<char>('a' + I % 23);
    std::thread Feeder([&] { Pty.Send(Sent); });
    const bool Filled =
        PollUntil([this] { return Session->RxHandOff.PendingCount() == TRxHandOff::Capacity; });
    const bool All = View.RunUntil([&] { return View.Received.size() >= Sent.size(); });
    Feeder.join();
    ASSERT_TRUE(Filled);
    ASSERT_TRUE(All);
    EXPECT_TRUE(View.Received == Sent);
}

// Another program holds the pty (its lock): the Enable after a deactivation waits for it, and
// a second Enable during the countdown opens nothing more.
TEST_F(SessionPty, ABusyPortIsWaitedForAndASecondEnableOpensNothingMore) {
    Choose(Link);
    Session->SetShowComplete(true);
    ArmBusyWait(10);
    ASSERT_FALSE(Port.IsOpen());
    int Holder = ::open(Board.DevicePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(Holder, 0);
    ASSERT_EQ(::flock(Holder, LOCK_EX | LOCK_NB), 0);
    const uint64_t Threads = Session->ReceiveThreadNumber;
    bool Inside = false, OpenDuring = true;
    Busy.DuringWait = [&] {
        if (Inside || !Busy.Showing) return;
        Inside = true;
        Session->EnableDisableButtonClick();
        OpenDuring = Port.IsOpen() || Session->ThreadRunning();
        ::close(Holder);  // the other program lets go
        Holder = -1;
    };
    Session->EnableDisableButtonClick();
    if (Holder >= 0) ::close(Holder);
    EXPECT_TRUE(Inside);
    EXPECT_FALSE(OpenDuring);
    ASSERT_TRUE(Port.IsOpen());
    EXPECT_EQ(Session->ReceiveThreadNumber, Threads + 1);
    EXPECT_TRUE(Boxes.Boxes().empty());
    Board.Send("after the wait");
    ASSERT_TRUE(View.RunUntil([this] { return View.Received == "after the wait"; }));
}

}  // namespace
