// The hand-off ring between the receive thread and the window: one wake-up per batch, the
// wrap, a full ring, and every byte in order across two threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "receive/RxHandOff.h"

namespace {

// Writes Count bytes of value From, From + 1, ... into the ring; false when it had no room.
bool Write(TRxHandOff& Ring, size_t Count, uint8_t From = 0, bool* Wake = nullptr) {
    const std::span<uint8_t> Room = Ring.Room();
    if (Room.size() < Count) return false;
    for (size_t I = 0; I < Count; ++I) Room[I] = static_cast<uint8_t>(From + I);
    const bool Woke = Ring.Commit(Count);
    if (Wake) *Wake = Woke;
    return true;
}

// Takes everything pending, in the pieces the ring hands out.
std::vector<uint8_t> TakeAll(TRxHandOff& Ring, int* Pieces = nullptr) {
    std::vector<uint8_t> Got;
    Ring.BeginTake();
    for (std::span<const uint8_t> P; !(P = Ring.Pending()).empty();) {
        Got.insert(Got.end(), P.begin(), P.end());
        Ring.Take(P.size());
        if (Pieces) ++*Pieces;
    }
    return Got;
}

TEST(RxHandOff, OnlyTheFirstCommitOfABatchWakesTheReader) {
    TRxHandOff Ring;
    bool Wake = false;
    ASSERT_TRUE(Write(Ring, 10, 0, &Wake));
    EXPECT_TRUE(Wake);
    ASSERT_TRUE(Write(Ring, 10, 10, &Wake));
    EXPECT_FALSE(Wake) << "a wake-up is pending";
    EXPECT_EQ(TakeAll(Ring).size(), 20u);
    ASSERT_TRUE(Write(Ring, 1, 0, &Wake));
    EXPECT_TRUE(Wake) << "the reader began a new pass";
}

TEST(RxHandOff, BytesAcrossTheRingsEndComeInTwoPiecesInOrder) {
    TRxHandOff Ring;
    const size_t Near = TRxHandOff::Capacity - 100;
    for (size_t Done = 0; Done < Near; Done += 4096)
        Write(Ring, std::min<size_t>(4096, Near - Done));
    TakeAll(Ring);
    EXPECT_EQ(Ring.Room().size(), 100u) << "room runs to the ring's end";
    ASSERT_TRUE(Write(Ring, 100, 0));
    ASSERT_TRUE(Write(Ring, 50, 100));
    int Pieces = 0;
    const std::vector<uint8_t> Got = TakeAll(Ring, &Pieces);
    EXPECT_EQ(Pieces, 2);
    ASSERT_EQ(Got.size(), 150u);
    for (size_t I = 0; I < Got.size(); ++I) EXPECT_EQ(Got[I], static_cast<uint8_t>(I));
}

TEST(RxHandOff, DiscardDropsWhatIsPending) {
    TRxHandOff Ring;
    Write(Ring, 30);
    Ring.Discard();
    EXPECT_EQ(Ring.PendingCount(), 0u);
    EXPECT_TRUE(TakeAll(Ring).empty());
}

TEST(RxHandOff, AFullRingHasNoRoomAndItsWriterWaitsUntilATakeOrAWake) {
    TRxHandOff Ring;
    while (!Ring.Room().empty()) Ring.Commit(Ring.Room().size());
    EXPECT_EQ(Ring.PendingCount(), TRxHandOff::Capacity);
    std::atomic<bool> Resumed{false};
    std::thread Writer([&] {
        Ring.WaitForRoom();
        Resumed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(Resumed) << "nothing was taken yet";
    Ring.BeginTake();
    Ring.Take(1);
    Writer.join();
    EXPECT_TRUE(Resumed);
    EXPECT_EQ(Ring.Room().size(), 1u);
    Ring.Commit(1);
    // A stop releases it although the ring is still full; like TerminateThread, the stopper
    // wakes until the writer has gone (a wake before the writer waits is not kept).
    std::atomic<bool> Left{false};
    std::thread Stopped([&] {
        Ring.WaitForRoom();
        Left = true;
    });
    while (!Left) {
        Ring.WakeWriter();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Stopped.join();
}

TEST(RxHandOff, EveryByteCrossesTwoThreadsOnceAndInOrder) {
    TRxHandOff Ring;
    constexpr uint64_t Total = 64ull << 20;  // 64 rings' worth
    std::atomic<int> Wakes{0};
    std::thread Producer([&] {
        uint64_t Sent = 0;
        size_t Size = 1;
        while (Sent < Total) {
            std::span<uint8_t> Room = Ring.Room();
            if (Room.empty()) {
                Ring.WaitForRoom();
                continue;
            }
            const size_t N = std::min<uint64_t>({Room.size(), Size, Total - Sent});
            for (size_t I = 0; I < N; ++I) Room[I] = static_cast<uint8_t>((Sent + I) % 251);
            if (Ring.Commit(N)) ++Wakes;
            Sent += N;
            Size = Size * 7 % 65521 + 1;  // reads of every size
        }
    });
    uint64_t Got = 0;
    bool InOrder = true;
    while (Got < Total) {
        Ring.BeginTake();
        for (std::span<const uint8_t> P; !(P = Ring.Pending()).empty();) {
            for (size_t I = 0; I < P.size(); ++I)
                InOrder &= P[I] == static_cast<uint8_t>((Got + I) % 251);
            Got += P.size();
            Ring.Take(P.size());
        }
    }
    Producer.join();
    EXPECT_TRUE(InOrder);
    EXPECT_EQ(Got, Total);
    EXPECT_EQ(Ring.PendingCount(), 0u);
    EXPECT_GT(Wakes.load(), 0);
}

}  // namespace
