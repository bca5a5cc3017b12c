// The receive thread's use of the port while the window thread writes, aborts and closes.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "PtyPair.h"
#include "serial/Serial.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t ReceiveMask = EV_RXCHAR | EV_TXEMPTY | EV_CTS | EV_DSR;

class SerialThreads : public ::testing::Test {
protected:
    SerialThreads() { EXPECT_TRUE(Port.Open(Pty.Path, "115200", "none", "8", "none", false, 0)); }
    ~SerialThreads() override { Port.Close(true); }

    // A wait on the receive thread, as the event path runs it.
    std::future<uint32_t> StartWait(uint32_t Mask) {
        return std::async(std::launch::async, [this, Mask] { return Port.WaitEvent(Mask); });
    }
    // What stopping the receive thread does: abort, give the thread a moment, again.
    template <typename T>
    static bool AbortUntilReturned(TSerial& Port, std::future<T>& Wait) {
        for (int Round = 0; Round < 200; ++Round) {
            Port.Abort();
            if (Wait.wait_for(50ms) == std::future_status::ready) return true;
        }
        return false;
    }
    static bool StillBlocked(std::future<uint32_t>& Wait) {
        return Wait.wait_for(200ms) == std::future_status::timeout;
    }

    TPtyPair Pty;
    TSerial Port;
};

TEST_F(SerialThreads, AbortReleasesABlockedWait) {
    auto Wait = StartWait(ReceiveMask);
    ASSERT_TRUE(StillBlocked(Wait));
    ASSERT_TRUE(AbortUntilReturned(Port, Wait));
    EXPECT_EQ(Wait.get(), 0u);
    EXPECT_TRUE(Port.IsOpen());
}

TEST_F(SerialThreads, ArrivingBytesEndTheWaitWithRxChar) {
    auto Wait = StartWait(ReceiveMask);
    ASSERT_TRUE(StillBlocked(Wait));
    Pty.Send("x");
    ASSERT_EQ(Wait.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(Wait.get(), EV_RXCHAR);
    uint8_t Byte = 0;
    EXPECT_EQ(Port.Read(&Byte, 1), 1u);
    EXPECT_EQ(Byte, 'x');
}

TEST_F(SerialThreads, AWriteFromTheWindowThreadEndsTheWaitWithTxEmpty) {
    auto Wait = StartWait(ReceiveMask);
    ASSERT_TRUE(StillBlocked(Wait));
    EXPECT_TRUE(Port.Write("y"));
    ASSERT_EQ(Wait.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(Wait.get(), EV_TXEMPTY);
    EXPECT_EQ(Pty.Receive(1), "y");
    // Reported once: the next wait blocks again.
    auto Next = StartWait(ReceiveMask);
    EXPECT_TRUE(StillBlocked(Next));
    EXPECT_TRUE(AbortUntilReturned(Port, Next));
}

TEST_F(SerialThreads, ADeviceWithoutModemLinesNeverWakesForThem) {
    auto Wait = StartWait(EV_CTS | EV_DSR);
    Pty.Send("not waited for");
    Port.SetDTR(true);
    Port.SetRTS(true);
    EXPECT_TRUE(StillBlocked(Wait));
    ASSERT_TRUE(AbortUntilReturned(Port, Wait));
    EXPECT_EQ(Wait.get(), 0u);
}

TEST_F(SerialThreads, ARemovalWhileWaitingReleasesTheWaitAndRaisesOnTheWindowThread) {
    auto Wait = StartWait(ReceiveMask);
    ASSERT_TRUE(StillBlocked(Wait));
    Pty.CloseMaster();
    // The hang-up ends one wait with no event, so that the receive thread can tell the
    // window; later waits do not spin on the dead line.
    ASSERT_EQ(Wait.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(Wait.get(), 0u);
    EXPECT_TRUE(Port.IsGone());
    auto Next = StartWait(ReceiveMask);
    EXPECT_TRUE(StillBlocked(Next));
    Port.MarkRemoved();
    EXPECT_THROW(Port.Abort(), EPortRemoved);  // closes the port, which releases the wait
    ASSERT_EQ(Next.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(Next.get(), 0u);
    EXPECT_EQ(Port.WaitEvent(ReceiveMask), 0u);  // closed: no wait, no exception
}

TEST_F(SerialThreads, TheReceiveThreadMeetsTheRemoval) {
    Port.MarkRemoved();
    auto Wait = std::async(std::launch::async, [this] {
        try {
            Port.WaitEvent(ReceiveMask);
        } catch (const EPortRemoved& Error) {
            return std::string(Error.what());
        }
        return std::string("no exception");
    });
    ASSERT_EQ(Wait.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(Wait.get(), "Serial port " + Pty.Path + " removed while in use.");
    EXPECT_FALSE(Port.IsOpen());
    EXPECT_EQ(Port.PortName(), Pty.Path);
}

// The event path of the receive thread against a board that sends while the window thread
// types: every byte arrives once and in order, and stopping ends the thread.
TEST_F(SerialThreads, EventLoopReceivesEverythingWhileTheWindowWrites) {
    std::string Data;
    for (int I = 0; I < 200000; ++I) Data.push_back(static_cast<char>(I % 251));
    std::atomic<bool> Stop{false};
    std::atomic<size_t> Received{0};
    std::string Got;
    auto Receiver = std::async(std::launch::async, [&] {
        while (!Stop) {
            uint32_t Events = Port.WaitEvent(ReceiveMask);
            if ((Events & EV_RXCHAR) && Port.InQueueCount() > 0) {
                uint8_t Buffer[2048];
                uint32_t N = Port.Read(Buffer, sizeof Buffer);
                Got.append(reinterpret_cast<char*>(Buffer), N);
                Received = Got.size();
            }
        }
    });
    std::thread Board([&] { Pty.Send(Data); });
    std::string Typed;
    for (int I = 0; I < 200; ++I) {
        Typed.push_back(static_cast<char>('A' + I % 26));
        Port.Write(Typed.substr(Typed.size() - 1));
        Port.ModemStatus();
    }
    EXPECT_EQ(Pty.Receive(Typed.size()), Typed);
    Board.join();
    auto Until = std::chrono::steady_clock::now() + 20s;
    while (Received < Data.size() && std::chrono::steady_clock::now() < Until)
        std::this_thread::sleep_for(1ms);
    Stop = true;
    EXPECT_TRUE(AbortUntilReturned(Port, Receiver));
    EXPECT_EQ(Got.size(), Data.size());
    EXPECT_TRUE(Got == Data);
}

}  // namespace
