#pragma once
#include <cstdint>

namespace platform {

// Milliseconds on a monotonic clock; only differences mean anything.
int64_t NowMs();
// Performance-counter ticks and their rate (ticks per second), as the timing base uses them.
int64_t PerformanceCounter();
int64_t PerformanceFrequency();
void Sleep(int64_t Milliseconds);

}  // namespace platform
