#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

// The bytes the receive thread has read and the window has not taken yet: a ring of fixed
// size with one writer (the receive thread) and one reader (the window thread). The writer
// never waits for the reader except when the ring is full; the reader is woken once per
// batch, however many reads the batch holds.
class TRxHandOff {
public:
    static constexpr size_t Capacity = size_t{1} << 20;

    TRxHandOff();
    TRxHandOff(const TRxHandOff&) = delete;
    TRxHandOff& operator=(const TRxHandOff&) = delete;

    // Writer: the free room that follows the last byte written, in one piece (empty when
    // the ring is full).
    std::span<uint8_t> Room();
    // Writer: publishes Count bytes written into Room. True when the reader has to be woken:
    // no wake-up is pending since it last began to take bytes.
    bool Commit(size_t Count);
    // Writer: blocks until the reader has taken bytes or WakeWriter is called.
    void WaitForRoom();
    // Releases a writer blocked in WaitForRoom now (a stop); not kept for a later wait, so a
    // stopper repeats it until the writer has gone.
    void WakeWriter();

    // Reader: called before taking bytes, so that a commit from now on wakes it again.
    void BeginTake();
    // Reader: the oldest bytes not taken yet, in one piece (the rest follows the ring's end).
    std::span<const uint8_t> Pending() const;
    // Reader: Count bytes of Pending have been used.
    void Take(size_t Count);
    // Reader: drops everything pending.
    void Discard();
    // Bytes written and not taken yet; either thread.
    size_t PendingCount() const { return WritePos.load() - ReadPos.load(); }

private:
    void Taken(uint64_t NewReadPos);

    std::unique_ptr<uint8_t[]> Ring;
    // Totals since creation: a byte's slot is its position modulo Capacity.
    std::atomic<uint64_t> WritePos{0};
    std::atomic<uint64_t> ReadPos{0};
    std::atomic<bool> WakePending{false};
    // Changes whenever the writer may go on; it waits on this while WriterWaiting is set.
    std::atomic<uint32_t> RoomSignal{0};
    std::atomic<bool> WriterWaiting{false};
};
