#include "terminal/EventThread.h"

#include "platform/Clock.h"
#include "serial/Serial.h"
#include "settings/Global.h"
#include "terminal/Debug.h"

namespace {
constexpr uint32_t EventMask = EV_RXCHAR | EV_TXEMPTY | EV_CTS | EV_DSR;  // 29
}

TEventThread::TEventThread(TDebugForm* Form) : Form(Form) {
    // Set before the thread runs, so that a stop asked for at once still waits for it.
    Form->ThreadRunning = true;
    connect(this, &QThread::finished, this, &QObject::deleteLater);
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

void TEventThread::Synchronize(const std::function<void()>& Step) {
    std::exception_ptr Error;
    QMetaObject::invokeMethod(
        Form,
        [&] {
            try {
                Step();
            } catch (...) {
                Error = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (Error) std::rethrow_exception(Error);
}

void TEventThread::run() {
    try {
        Execute();
    } catch (...) {
        // A removed port ends the thread without a message; the window learns of the removal
        // from the port list.
    }
    Form->ThreadRunning = false;
}

void TEventThread::Execute() {
    while (!Form->ShowComplete && !StopRequested()) platform::Sleep(1);
    if (StopRequested()) return;
    const bool EventWait = UsesEventWait();
    if (EventWait) {
        // The lights show the lines as they are now; later only changes wake the wait.
        Synchronize([this] { Form->UpdateCTSLight(); });
        Synchronize([this] { Form->UpdateDSRLight(); });
    }
    if (ReadChunk()) Synchronize([this] { Form->DeliverChunk(); });
    while (!StopRequested()) {
        uint32_t Events = 0;
        if (EventWait)
            Events = SerialPort.WaitEvent(EventMask);
        else
            platform::Sleep(10);
        if (StopRequested()) break;
        if ((Events & EV_CTS) || !EventWait) Synchronize([this] { Form->UpdateCTSLight(); });
        if ((Events & EV_DSR) || !EventWait) Synchronize([this] { Form->UpdateDSRLight(); });
        if ((Events & EV_TXEMPTY) || !EventWait) Synchronize([this] { Form->ArmIndicatorTimer(); });
        if ((Events & EV_RXCHAR) || !EventWait) {
            // A full chunk means more is waiting: read again at once.
            while (ReadChunk()) {
                Synchronize([this] { Form->DeliverChunk(); });
                if (Form->RxBufferCount < TDebugForm::RxBufferSize || StopRequested()) break;
            }
        }
    }
}

bool TEventThread::ReadChunk() {
    if (SerialPort.InQueueCount() == 0) return false;
    // While the light is still on from the last chunk there is nothing to hand over.
    if (!Form->RxLightLit) Synchronize([this] { Form->RxLightOn(); });
    Form->RxBufferIndex = 0;
    Form->RxBufferCount =
        static_cast<int>(SerialPort.Read(Form->RxBuffer, TDebugForm::RxBufferSize));
    return Form->RxBufferCount > 0;
}
