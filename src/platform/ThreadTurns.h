#pragma once
#include <cstdint>

namespace platform {

// Asks the scheduler to run the calling thread in short turns of at most Microseconds, so
// that when it wakes it gets in ahead of a thread that is midway through a long turn on the
// same core (a repaint), instead of waiting for that turn to end. Its share of the processor
// stays the same. False where the system has no such request (Linux before 6.12 ignores it
// and says yes; Windows boosts a thread whose wait ends by itself).
bool AskForShortTurns(uint32_t Microseconds);
// The turn length the calling thread has now, in microseconds; 0 where it cannot be read.
uint32_t TurnLength();
// Names the calling thread where the system keeps thread names (what /proc and debuggers show).
void NameThisThread(const char* Name);

}  // namespace platform
