#include "receive/RxHandOff.h"

#include <algorithm>

TRxHandOff::TRxHandOff() : Ring(std::make_unique<uint8_t[]>(Capacity)) {}

std::span<uint8_t> TRxHandOff::Room() {
    const uint64_t Write = WritePos.load(std::memory_order_relaxed);
    const uint64_t Read = ReadPos.load(std::memory_order_seq_cst);
    const size_t Free = Capacity - static_cast<size_t>(Write - Read);
    const size_t Slot = static_cast<size_t>(Write % Capacity);
    return {Ring.get() + Slot, std::min(Free, Capacity - Slot)};
}

bool TRxHandOff::Commit(size_t Count) {
    WritePos.fetch_add(Count);
    // Paired with BeginTake: either the reader sees these bytes in the pass it has begun, or
    // it cleared the flag before and this commit wakes it anew.
    return !WakePending.exchange(true);
}

void TRxHandOff::WaitForRoom() {
    // Flag first, then look: either the reader sees the flag after its take, or this look
    // sees the take.
    WriterWaiting.store(true);
    const uint32_t Seen = RoomSignal.load();
    if (PendingCount() >= Capacity) RoomSignal.wait(Seen);
    WriterWaiting.store(false);
}

void TRxHandOff::WakeWriter() {
    RoomSignal.fetch_add(1);
    RoomSignal.notify_all();
}

void TRxHandOff::BeginTake() {
    WakePending.store(false);
}

std::span<const uint8_t> TRxHandOff::Pending() const {
    const uint64_t Read = ReadPos.load(std::memory_order_relaxed);
    const uint64_t Write = WritePos.load();
    const size_t Slot = static_cast<size_t>(Read % Capacity);
    return {Ring.get() + Slot, std::min(static_cast<size_t>(Write - Read), Capacity - Slot)};
}

void TRxHandOff::Take(size_t Count) {
    Taken(ReadPos.load(std::memory_order_relaxed) + Count);
}

void TRxHandOff::Discard() {
    Taken(WritePos.load());
}

void TRxHandOff::Taken(uint64_t NewReadPos) {
    ReadPos.store(NewReadPos);
    if (WriterWaiting.load()) WakeWriter();
}
