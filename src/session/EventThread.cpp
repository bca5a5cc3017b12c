#include "session/EventThread.h"

#include <algorithm>
#include <exception>
#include <new>
#include <string>

#include "platform/Clock.h"
#include "platform/ThreadTurns.h"
#include "receive/RxStream.h"
#include "serial/Serial.h"
#include "session/PortSession.h"
#include "settings/Global.h"

namespace {
constexpr uint32_t EventMask = EV_RXCHAR | EV_TXEMPTY | EV_CTS | EV_DSR;  // 29
// Offered per read; the port reads what it holds, up to its own limit.
constexpr size_t ReadSize = 64 * 1024;
// The thread reads and sleeps again within microseconds; short turns let it in at once while
// the window thread paints on the same core.
constexpr uint32_t TurnMicroseconds = 100;
}  // namespace

TEventThread::TEventThread(TPortSession& Session, uint64_t Number)
    : Session(Session), Number(Number), Thread([this] { Run(); }) {}

TEventThread::~TEventThread() {
    // Its session joins it first; a thread still joinable here would end the program.
    if (Thread.joinable()) Thread.join();
}

bool TEventThread::UsesEventWait() {
#ifdef _WIN32
    return IsWin9x;
#else
    // poll() on the port wakes the moment bytes arrive and never while the port is idle.
    return true;
#endif
}

bool TEventThread::WaitForEnd(std::chrono::milliseconds Timeout) {
    std::unique_lock Guard(EndLock);
    return Ended.wait_for(Guard, Timeout, [this] { return !Running(); });
}

void TEventThread::Join() {
    if (Thread.joinable()) Thread.join();
}

void TEventThread::Run() {
    platform::NameThisThread("TEventThread");
    platform::AskForShortTurns(TurnMicroseconds);
    std::string Failure;
    try {
        Execute();
    } catch (const EPortRemoved&) {
        // The window learns of a removal from the port list.
    } catch (const std::bad_alloc&) {
        Failure = ERxNoMemory().what();
    } catch (const std::exception& E) {
        Failure = E.what();
    } catch (...) {
        Failure = "Reason is unknown.";
    }
    if (!Failure.empty() && !StopRequested()) {
        TPortSession* Target = &Session;
        const uint64_t From = Number;
        Session.Post([Target, From, Failure] { Target->ReceiveFailed(From, Failure); });
    }
    {
        const std::lock_guard Guard(EndLock);
        IsRunning.store(false, std::memory_order_release);
    }
    Ended.notify_all();
}

void TEventThread::Execute() {
    if (!Session.AwaitShow(*this)) return;
    const bool EventWait = UsesEventWait();
    TPortSession* Target = &Session;
    if (EventWait) {
        // The lights show the lines as they are now; later only changes wake the wait.
        Session.Post([Target] {
            Target->UpdateCTSLight();
            Target->UpdateDSRLight();
        });
    }
    // Bytes that were waiting before the thread started are shown at once.
    if (!ReadAvailable()) return;
    TSerial& Port = Session.Port;
    bool ToldGone = false;
    while (!StopRequested()) {
        // Before the wait: a read or a queue count may have met the hang-up first, and the
        // wait then leaves the gone port out and never returns for it.
        if (!ToldGone && Port.IsGone()) {
            ToldGone = true;
            Session.Post([Target] { Target->View.PortHungUp(); });
        }
        uint32_t Events = 0;
        if (EventWait)
            Events = Port.WaitEvent(EventMask);
        else
            platform::Sleep(10);
        if (StopRequested()) break;
        if ((Events & EV_CTS) || !EventWait) Session.Post([Target] { Target->UpdateCTSLight(); });
        if ((Events & EV_DSR) || !EventWait) Session.Post([Target] { Target->UpdateDSRLight(); });
        if ((Events & EV_TXEMPTY) || !EventWait)
            Session.Post([Target] { Target->View.ArmIndicatorTimer(); });
        if (((Events & EV_RXCHAR) || !EventWait) && !ReadAvailable()) break;
    }
}

bool TEventThread::ReadAvailable() {
    TRxHandOff& HandOff = Session.RxHandOff;
    TSerial& Port = Session.Port;
    TPortSession* Target = &Session;
    while (!StopRequested()) {
        const std::span<uint8_t> Room = HandOff.Room();
        if (Room.empty()) {
            // Full: the tty holds what arrives until the window has taken some.
            HandOff.WaitForRoom();
            continue;
        }
        // A tty read with nothing waiting returns 0, which would read as a hang-up.
        if (Port.InQueueCount() == 0) return true;
        const uint32_t Count =
            Port.Read(Room.data(), static_cast<uint32_t>(std::min(Room.size(), ReadSize)));
        if (Count == 0) return true;
        if (HandOff.Commit(Count)) Session.Post([Target] { Target->DeliverReceived(); });
    }
    return false;
}
