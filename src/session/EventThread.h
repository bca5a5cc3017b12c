#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class TPortSession;

// The receive thread of an open port: it waits for the port, reads what arrives into the
// session's hand-off ring and wakes the window to take it. It never waits for the window
// (only for room when the ring is full); everything that touches the window is posted to the
// window thread. Whether it still runs is its own state; its session joins it before letting
// it go.
class TEventThread {
public:
    // Starts at once; Number tells its failure report from those of threads before it.
    TEventThread(TPortSession& Session, uint64_t Number);
    ~TEventThread();
    TEventThread(const TEventThread&) = delete;
    TEventThread& operator=(const TEventThread&) = delete;

    // Whether the loop blocks in the port's event wait (the polling path sleeps 10 ms).
    static bool UsesEventWait();

    void RequestStop() { StopAsked.store(true); }
    bool StopRequested() const { return StopAsked.load(); }
    bool Running() const { return IsRunning.load(std::memory_order_acquire); }
    // Waits up to Timeout for the thread's end; true once it has ended.
    bool WaitForEnd(std::chrono::milliseconds Timeout);
    // After the end: everything the thread did is visible to the caller.
    void Join();

private:
    void Run();
    void Execute();
    // Reads until the port holds nothing more; false when asked to stop meanwhile.
    bool ReadAvailable();

    TPortSession& Session;
    const uint64_t Number;
    std::atomic<bool> StopAsked{false};
    std::atomic<bool> IsRunning{true};
    std::mutex EndLock;
    std::condition_variable Ended;
    std::thread Thread;
};
