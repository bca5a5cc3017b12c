#include "terminal/EventThread.h"

#include <algorithm>
#include <exception>
#include <new>

#include "platform/Clock.h"
#include "platform/ThreadTurns.h"
#include "serial/Serial.h"
#include "settings/Global.h"
#include "terminal/Debug.h"

namespace {
constexpr uint32_t EventMask = EV_RXCHAR | EV_TXEMPTY | EV_CTS | EV_DSR;  // 29
// Offered per read; the port reads what it holds, up to its own limit.
constexpr size_t ReadSize = 64 * 1024;
// The thread reads and sleeps again within microseconds; short turns let it in at once while
// the window thread paints on the same core.
constexpr uint32_t TurnMicroseconds = 100;
}  // namespace

TEventThread::TEventThread(TDebugForm* Form, uint64_t Number) : Form(Form), Number(Number) {
    start();
}

bool TEventThread::UsesEventWait() {
#ifdef _WIN32
    return IsWin9x;
#else
    // poll() on the port wakes the moment bytes arrive and never while the port is idle.
    return true;
#endif
}

void TEventThread::Post(std::function<void()> Step) {
    QMetaObject::invokeMethod(
        Form,
        [Step = std::move(Step)] {
            try {
                Step();
            } catch (const EPortRemoved&) {
            }
        },
        Qt::QueuedConnection);
}

void TEventThread::WakeWindow() {
    TDebugForm* Target = Form;
    QMetaObject::invokeMethod(
        Form, [Target] { Target->DeliverReceived(); }, Qt::QueuedConnection);
}

void TEventThread::run() {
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
        TDebugForm* Target = Form;
        const uint64_t From = Number;
        QMetaObject::invokeMethod(
            Form, [Target, From, Failure] { Target->ReceiveFailed(From, Failure); },
            Qt::QueuedConnection);
    }
    Done.store(true, std::memory_order_release);
}

void TEventThread::Execute() {
    while (!Form->ShowComplete && !StopRequested()) platform::Sleep(1);
    if (StopRequested()) return;
    const bool EventWait = UsesEventWait();
    TDebugForm* Target = Form;
    if (EventWait) {
        // The lights show the lines as they are now; later only changes wake the wait.
        Post([Target] {
            Target->UpdateCTSLight();
            Target->UpdateDSRLight();
        });
    }
    // Bytes that were waiting before the thread started are shown at once.
    if (!ReadAvailable()) return;
    bool ToldGone = false;
    while (!StopRequested()) {
        uint32_t Events = 0;
        if (EventWait)
            Events = SerialPort.WaitEvent(EventMask);
        else
            platform::Sleep(10);
        if (StopRequested()) break;
        if (!ToldGone && SerialPort.IsGone()) {
            ToldGone = true;
            Post([Target] { Target->PortHungUp(); });
        }
        if ((Events & EV_CTS) || !EventWait) Post([Target] { Target->UpdateCTSLight(); });
        if ((Events & EV_DSR) || !EventWait) Post([Target] { Target->UpdateDSRLight(); });
        if ((Events & EV_TXEMPTY) || !EventWait) Post([Target] { Target->ArmIndicatorTimer(); });
        if (((Events & EV_RXCHAR) || !EventWait) && !ReadAvailable()) break;
    }
}

bool TEventThread::ReadAvailable() {
    TRxHandOff& HandOff = Form->RxHandOff;
    while (!StopRequested()) {
        const std::span<uint8_t> Room = HandOff.Room();
        if (Room.empty()) {
            // Full: the tty holds what arrives until the window has taken some.
            HandOff.WaitForRoom();
            continue;
        }
        // A tty read with nothing waiting returns 0, which would read as a hang-up.
        if (SerialPort.InQueueCount() == 0) return true;
        const uint32_t Count =
            SerialPort.Read(Room.data(), static_cast<uint32_t>(std::min(Room.size(), ReadSize)));
        if (Count == 0) return true;
        if (HandOff.Commit(Count)) WakeWindow();
    }
    return false;
}
