#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "receive/RxHandOff.h"
#include "serial/Serial.h"
#include "session/EventThread.h"
#include "session/SessionView.h"

// The port's life behind the terminal window: choosing, opening, disabling, reopening and
// closing the port, its receive thread and the hand-off of what the thread reads. It runs on
// the window's thread and knows the window only as its view; the receive thread reaches the
// window only through Post, which the window gives it.
class TPortSession {
public:
    // Post runs a step on the window's thread later, from any thread, without waiting for it.
    using TPost = std::function<void(std::function<void()>)>;
    TPortSession(TSessionView& View, TSerial& Port, TPost Post);
    // Stops a thread that its window left running (a window let go of without its close).
    ~TPortSession();
    TPortSession(const TPortSession&) = delete;
    TPortSession& operator=(const TPortSession&) = delete;

    // The user picked an item of "Com Port"; also reached from Enable and a port's return.
    void DComPortChange();
    // Opens the chosen port if none is open; then starts it up, or shows Idle or Disabled.
    void OpenPort();
    // Enters the Disabled state.
    void DisablePort();
    void EnableDisableButtonClick();
    void AppDeactivated();
    // Kind 1: PortID was removed; kind 0: it arrived.
    void PortChange(int Kind, const std::string& PortID);
    // The stored port when it was absent at the first show; opened when it arrives, until
    // the user picks an item.
    void AwaitStoredPort();

    // Stops the receive thread and returns once it has ended; a removal that Abort met is
    // raised as EPortRemoved after that.
    void TerminateThread();
    // A receive thread exists and has not ended; the thread's own state.
    bool ThreadRunning() const { return EventThread && EventThread->Running(); }
    // The window's first show has completed: the thread may touch the window from now on.
    void SetShowComplete(bool Complete);
    // The receive thread waits for the first show, blocked and touching nothing.
    bool ThreadAwaitsShow();

    // Whether the window may close now. In the busy wait it may not: the wait ends at once,
    // opens nothing, and the window is closed once it has returned.
    bool MayClose();
    // The window has begun to close: nothing opens from now on.
    void BeginClose() { Closed = true; }
    // The window closes: the thread is stopped, the port closed, and nothing opens again.
    void Close();

    // Takes every received byte that is pending in the hand-off in one pass: the one place
    // where received bytes enter the window.
    void DeliverReceived();

    // Steps the receive thread posts to the window thread.
    void UpdateCTSLight();
    void UpdateDSRLight();
    // The receive thread From ended on an error other than a removal: says so, naming the
    // port, and disables the port; nothing when From is no longer the port's thread.
    void ReceiveFailed(uint64_t FromThread, const std::string& Reason);

    TSerial& Port;
    std::string SelectedPort;
    bool AutoDisabled = false;
    // Empty unless the stored port is awaited (AwaitStoredPort).
    std::string AwaitedPort;
    // The bytes the receive thread has read and the window has not taken yet.
    TRxHandOff RxHandOff;
    std::unique_ptr<TEventThread> EventThread;
    // Counts the receive threads started; a thread's failure names its own number, so one
    // posted by a thread that has since been replaced is ignored.
    uint64_t ReceiveThreadNumber = 0;

private:
    friend class TEventThread;
    // Receive thread: runs Step on the window thread; a removal it meets is the port list's
    // to report.
    void Post(std::function<void()> Step);
    // Receive thread: waits until the first show has completed; false when Thread is asked
    // to stop first.
    bool AwaitShow(const TEventThread& Thread);
    void StopThread();

    TSessionView& View;
    TPost PostToWindow;
    std::mutex ShowLock;
    std::condition_variable ShowChange;
    bool ShowComplete = false;
    bool AwaitingShow = false;
    // The window has closed: nothing opens from then on.
    bool Closed = false;
    // TerminateThread is waiting for the thread to end.
    bool Terminating = false;
    // The window was asked to close while TSerial.Open waited for a busy port.
    bool CloseAfterWait = false;
};
