#pragma once
#include <QThread>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

class TDebugForm;

// The receive thread of an open port: it waits for the port, reads what arrives into the
// window's hand-off ring and wakes the window to take it. It never waits for the window
// (only for room when the ring is full); everything that touches the window is posted to the
// window thread. Its owner deletes it after wait(); whether it still runs is its own state
// (QThread::isRunning), never a flag that another thread could share.
class TEventThread : public QThread {
    Q_OBJECT
public:
    // Starts at once; Number tells its failure report from those of threads before it.
    TEventThread(TDebugForm* Form, uint64_t Number);

    // Whether the loop blocks in the port's event wait (the polling path sleeps 10 ms).
    static bool UsesEventWait();
    // After wait(): true, and everything the thread did is visible to the caller. The
    // thread's end through QThread alone is invisible to the thread sanitizer.
    bool Ended() const { return Done.load(std::memory_order_acquire); }

protected:
    void run() override;

private:
    void Execute();
    // Reads until the port holds nothing more; false when asked to stop meanwhile.
    bool ReadAvailable();
    // Runs Step on the window thread without waiting for it; a removal it meets is the
    // port list's to report.
    void Post(std::function<void()> Step);
    void WakeWindow();
    bool StopRequested() const { return isInterruptionRequested(); }

    TDebugForm* Form;
    const uint64_t Number;
    std::atomic<bool> Done{false};
};
