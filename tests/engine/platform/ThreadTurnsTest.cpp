// A thread's request for short turns: the turn changes, nothing else the user set does.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <thread>

#include "platform/ThreadTurns.h"

TEST(ThreadTurns, AShortTurnKeepsTheThreadsNiceValueAndLastsOnlyForThatThread) {
    const uint32_t Before = platform::TurnLength();
    bool Accepted = false;
    uint32_t Granted = 0;
    int NiceBefore = 0, NiceAfter = 0;
    std::thread Worker([&] {
        // Niceness is per thread on Linux; raising it needs no privilege.
        ASSERT_EQ(setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 7), 0);
        NiceBefore = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
        Accepted = platform::AskForShortTurns(250);
        Granted = platform::TurnLength();
        NiceAfter = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    });
    Worker.join();
    ASSERT_TRUE(Accepted);
    EXPECT_EQ(NiceBefore, 7);
    EXPECT_EQ(NiceAfter, 7);
    EXPECT_EQ(platform::TurnLength(), Before);
    // Kernels before 6.12 accept the request and keep no turn length to read back.
    if (Granted == 0) GTEST_SKIP() << "this kernel has no turn length per thread";
    EXPECT_EQ(Granted, 250u);
}
