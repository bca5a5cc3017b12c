#include "session/PortSession.h"

#include <algorithm>
#include <exception>

#include "settings/Global.h"

namespace {

const char* const DisabledSuffix = " - [Disabled. Click Enable button to continue.]";

// Sets a flag for the life of a scope and gives it back the value it had.
class TFlagScope {
public:
    explicit TFlagScope(bool& Flag) : Flag(Flag), Before(Flag) { Flag = true; }
    ~TFlagScope() { Flag = Before; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& Flag;
    const bool Before;
};

}  // namespace

TPortSession::TPortSession(TSessionView& View, TSerial& Port, TPost Post)
    : Port(Port), View(View), PostToWindow(std::move(Post)) {}

TPortSession::~TPortSession() {
    if (!EventThread) return;
    // No window to ask any more: release the thread and wait for it alone.
    StopThread();
    while (!EventThread->WaitForEnd(std::chrono::milliseconds(1))) {
        RxHandOff.WakeWriter();
        try {
            Port.Abort();
        } catch (const EPortRemoved&) {
        }
    }
    EventThread->Join();
}

void TPortSession::DComPortChange() {
    // A handler reached inside the busy wait (a timer, a device change) may neither open nor
    // close the port: the wait's own open is the one in progress. Once the window closes,
    // the close alone stops the thread and closes the port.
    if (Port.InWait() || Closed) return;
    AwaitedPort.clear();
    const std::string Chosen = View.ChosenPort();
    if (Port.IsOpen()) {
        if (Chosen != SelectedPort) {
            SelectedPort = Chosen;
            View.ResetPause();
            View.StopXableBlink();
            try {
                TerminateThread();
            } catch (const EPortRemoved&) {
            }
            View.StopIndicatorTimer();
            View.LogPortEvent(Port.Removed() ? "removed" : "closed");
            Port.Close(false);
            OpenPort();
            AutoDisabled = false;
        }
    } else {
        SelectedPort = Chosen;
        View.ResetPause();
        View.StopXableBlink();
        OpenPort();
        AutoDisabled = false;
    }
    if (Port.IsOpen()) View.FocusTransmitter();
    // The list's text now: a choice made while the thread stopped is the one opened.
    const std::string Shown = View.ChosenPort();
    if (!(Shown == "NONE" && Port.Removed())) {
        Settings[siDebugComPort].SetStrValue(Shown);
        SettingsChanged = true;
    }
}

void TPortSession::OpenPort() {
    // Reached while a thread is being stopped (a handler run by its wait) or once the window
    // has closed, an open would start a second thread, or one that nobody stops: the step
    // that stops the thread decides what follows it.
    if (Terminating || Closed) return;
    // A thread that ended on a removal may still be on its way out.
    try {
        TerminateThread();
    } catch (const EPortRemoved&) {
    }
    if (!Port.IsOpen() && View.ChosenPort() != "NONE") {
        const uint32_t WaitMs = AutoDisabled && Settings[siWaitBusyPort].BoolValue
                                    ? static_cast<uint32_t>(std::clamp(
                                          Settings[siWaitBusyPortDelay].IntValue, 0, 3600)) *
                                          1000
                                    : 0;
        const bool Opened =
            Port.Open(View.ChosenPort(), View.ChosenBaudRate(), Settings[siParity].StrValue,
                      Settings[siDataBits].StrValue, Settings[siFlowControl].StrValue, true, WaitMs,
                      Settings[siStopBits].StrValue);
        if (CloseAfterWait) {
            // Closed during the wait: nothing was opened; the close runs once this has unwound.
            View.CloseLater();
            return;
        }
        // Closed while its error box was up: the close has closed the port already.
        if (Closed) return;
        if (Opened) {
            View.EnablePortControls(true);
            View.SetXableCaption(false);
        }
        AutoDisabled = false;
    }
    if (Port.IsOpen()) {
        View.SetStatusCaption(" - (" + Port.PortName() + ")");
        View.LogPortEvent("opened at " + View.ChosenBaudRate() + " baud");
        View.ResetLineBoxes();
        Port.SetDTR(false);
        Port.SetRTS(false);
        View.SetCTSLight(false);
        View.SetDSRLight(false);
        View.StopIndicatorTimer();
        EventThread = std::make_unique<TEventThread>(*this, ++ReceiveThreadNumber);
    } else if (View.NoneChosen()) {
        View.SetStatusCaption("");
        View.EnablePortControls(false);
    } else {
        DisablePort();
    }
}

void TPortSession::DisablePort() {
    if (Port.InWait() || Closed) return;
    if (!Port.IsOpen() && View.ChosenPort() == "NONE") return;
    const bool WasOpen = Port.IsOpen();
    if (WasOpen) {
        try {
            TerminateThread();
        } catch (const EPortRemoved&) {
        }
        View.StopIndicatorTimer();
    }
    View.SetStatusCaption(DisabledSuffix);
    View.ResetPause();
    View.EnablePortControls(false);
    View.SetXableCaption(true);
    View.OfferEnable();
    if (WasOpen) {
        View.LogPortEvent("disabled");
        Port.Close(false);
    }
}

void TPortSession::EnableDisableButtonClick() {
    if (Port.InWait()) return;
    if (Port.IsOpen()) {
        DisablePort();
        return;
    }
    View.StopXableBlink();
    View.SetStatusCaption(" - [...Reopening " + View.ChosenPort() + "...]");
    DComPortChange();
}

void TPortSession::AppDeactivated() {
    if (!Settings[siAutoDisable].BoolValue || Port.InWait()) return;
    DisablePort();
    AutoDisabled = true;
}

void TPortSession::AwaitStoredPort() {
    const std::string& Stored = Settings[siDebugComPort].StrValue;
    const bool Absent = !Port.IsOpen() && View.NoneChosen();
    AwaitedPort = Absent && !Stored.empty() && !SameTextIgnoringCase(Stored, "NONE") ? Stored : "";
}

void TPortSession::PortChange(int Kind, const std::string& PortID) {
    if (Port.InWait() || Closed) return;
    // A board plugged in after start comes back like one unplugged while open.
    const bool Awaited = Kind == 0 && !Port.IsOpen() && !AwaitedPort.empty() &&
                         SameTextIgnoringCase(AwaitedPort, PortID);
    if (Port.PortName() != PortID && !Awaited) return;
    if (Kind == 1 && Port.IsOpen()) {
        View.SetStatusCaption(" - [Port " + Port.PortName() + " Removed]");
        View.ChooseNone();
        Port.MarkRemoved();
        DComPortChange();
    } else if (Kind == 0 && (!Port.PortName().empty() || Awaited)) {
        // Another program's pty may have taken the place of the one that went away.
        if (!Port.IsDeviceBack(PortID)) return;
        View.SetStatusCaption(" - [...Reopening " + PortID + "...]");
        View.ChoosePort(PortID);
        DComPortChange();
    }
}

void TPortSession::TerminateThread() {
    // A thread that ended by itself is still waited for and let go of below.
    if (!EventThread) return;
    const TFlagScope Inside(Terminating);
    StopThread();
    // A removal met by Abort is raised once the thread has ended, never before: the caller
    // may reopen a port, and two threads must never feed one window.
    std::exception_ptr Removal;
    while (ThreadRunning()) {
        RxHandOff.WakeWriter();
        try {
            Port.Abort();
        } catch (const EPortRemoved&) {
            if (!Removal) Removal = std::current_exception();
        }
        // A handler run here may stop the thread itself (a close): then it is gone.
        View.ProcessMessages();
        if (EventThread) EventThread->WaitForEnd(std::chrono::milliseconds(1));
    }
    if (EventThread) EventThread->Join();
    // What it posted from now on is stale.
    EventThread.reset();
    DeliverReceived();
    if (Removal) std::rethrow_exception(Removal);
}

void TPortSession::StopThread() {
    EventThread->RequestStop();
    // Under the lock, so that a thread between its look at the flags and its wait sees it.
    { const std::lock_guard Guard(ShowLock); }
    ShowChange.notify_all();
}

void TPortSession::SetShowComplete(bool Complete) {
    {
        const std::lock_guard Guard(ShowLock);
        ShowComplete = Complete;
    }
    ShowChange.notify_all();
}

bool TPortSession::AwaitShow(const TEventThread& Thread) {
    std::unique_lock Guard(ShowLock);
    AwaitingShow = true;
    ShowChange.wait(Guard, [&] { return ShowComplete || Thread.StopRequested(); });
    AwaitingShow = false;
    return !Thread.StopRequested();
}

bool TPortSession::ThreadAwaitsShow() {
    const std::lock_guard Guard(ShowLock);
    return AwaitingShow;
}

bool TPortSession::MayClose() {
    if (!Port.InWait()) return true;
    CloseAfterWait = true;
    Port.CancelWait();
    return false;
}

void TPortSession::Close() {
    Closed = true;
    try {
        TerminateThread();
    } catch (const EPortRemoved&) {
        // The port went away; the thread has ended all the same.
    }
    Port.Close(true);
}

void TPortSession::DeliverReceived() {
    RxHandOff.BeginTake();
    // Only what is pending now: a fast port must not keep the window from painting.
    size_t Left = RxHandOff.PendingCount();
    if (Left == 0) return;
    while (Left > 0) {
        const std::span<const uint8_t> Bytes = RxHandOff.Pending();
        const size_t Count = std::min(Left, Bytes.size());
        if (!View.ReceiveBytes(Bytes.data(), Count)) {
            RxHandOff.Discard();
            return;
        }
        RxHandOff.Take(Count);
        Left -= Count;
    }
    // After the bytes, so that lighting it never delays them.
    View.ShowRxLight();
}

void TPortSession::UpdateCTSLight() {
    View.SetCTSLight(Port.ModemStatus() & MS_CTS_ON);
}

void TPortSession::UpdateDSRLight() {
    View.SetDSRLight(Port.ModemStatus() & MS_DSR_ON);
}

void TPortSession::ReceiveFailed(uint64_t FromThread, const std::string& Reason) {
    if (Terminating || !EventThread || FromThread != ReceiveThreadNumber || !Port.IsOpen()) return;
    ShowErrorBox("Could not read port: " + Port.PortName() + ".  " + Reason);
    DisablePort();
}

void TPortSession::Post(std::function<void()> Step) {
    PostToWindow([Step = std::move(Step)] {
        try {
            Step();
        } catch (const EPortRemoved&) {
        }
    });
}
