// The port session over the comm functions, on a pair of COM ports joined back to back: under
// wine (scripts/test) a pair of pseudo-terminals that wine-com-pair.sh maps as COMn; on
// Windows, a null-modem pair named in CORVANE_TEST_PORT and CORVANE_TEST_BOARD. The board
// writes through a port of its own. Wine's wait for comm events returns at once, so the
// thread takes the polling path here; the event path is tested over the fake device.
#include <gtest/gtest.h>

#include <cstdlib>

#include "SessionFixture.h"

namespace {

std::string Env(const char* Name) {
    const char* Value = std::getenv(Name);
    return Value ? Value : "";
}

class SessionWin : public ::testing::Test, public TSessionFixture {
protected:
    SessionWin() : TSessionFixture(platform::CreateSerialDevice()) { View.Present = {Name}; }
    ~SessionWin() override { Board.Close(true); }

    const std::string Name = Env("CORVANE_TEST_PORT");
    const std::string BoardName = Env("CORVANE_TEST_BOARD");
    TSerial Board;
    TBoxRecorder Boxes;
};

TEST_F(SessionWin, BytesArriveAndADisableAndAnEnableReopenThePort) {
    ASSERT_FALSE(Name.empty()) << "no COM port pair (CORVANE_TEST_PORT)";
    ASSERT_TRUE(Board.Open(BoardName, "115200", "none", "8", "none", false, 0));
    Choose(Name);
    ASSERT_TRUE(Port.IsOpen());
    EXPECT_EQ(View.Caption(), " - (" + Name + ")");
    Session->SetShowComplete(true);
    ASSERT_TRUE(Board.Write("hello"));
    ASSERT_TRUE(View.RunUntil([this] { return View.Received == "hello"; }));
    EXPECT_TRUE(View.RxLight);

    Session->EnableDisableButtonClick();
    EXPECT_FALSE(Port.IsOpen());
    EXPECT_FALSE(Session->ThreadRunning());
    EXPECT_EQ(View.Caption(), " - [Disabled. Click Enable button to continue.]");
    Session->EnableDisableButtonClick();
    ASSERT_TRUE(Port.IsOpen());
    EXPECT_TRUE(Session->ThreadRunning());
    ASSERT_TRUE(Board.Write(" again"));
    ASSERT_TRUE(View.RunUntil([this] { return View.Received == "hello again"; }));

    Session->BeginClose();
    Session->Close();
    EXPECT_FALSE(Port.IsOpen());
    EXPECT_EQ(Session->EventThread, nullptr);
    EXPECT_TRUE(Boxes.Boxes().empty());
}

// The window takes nothing for a while: the polling thread fills the ring and waits for
// room, and every byte arrives in order.
TEST_F(SessionWin, AWindowThatTakesNothingForAWhileLosesNoByte) {
    ASSERT_FALSE(Name.empty()) << "no COM port pair (CORVANE_TEST_PORT)";
    ASSERT_TRUE(Board.Open(BoardName, "115200", "none", "8", "none", false, 0));
    Choose(Name);
    ASSERT_TRUE(Port.IsOpen());
    Session->SetShowComplete(true);
    std::string Sent(20000, '\0');
    for (size_t I = 0; I < Sent.size(); ++I) Sent[I] = static_cast<char>('a' + I % 23);
    ASSERT_TRUE(Board.Write(Sent));
    ASSERT_TRUE(PollUntil([&] { return Session->RxHandOff.PendingCount() == Sent.size(); },
                          std::chrono::seconds(30)));
    ASSERT_TRUE(View.RunUntil([&] { return View.Received.size() >= Sent.size(); }));
    EXPECT_TRUE(View.Received == Sent);
}

}  // namespace
