// Choosing, opening, disabling and reopening the port, and the receive thread's steps.
#include <QApplication>
#include <QScopedValueRollback>

#include "boxes/MessageBox.h"
#include "platform/Clock.h"
#include "portlist/PortListForm.h"
#include "ports/PortMetrics.h"
#include "serial/Serial.h"
#include "settings/Global.h"
#include "terminal/Debug.h"

namespace {

const char* const DisabledSuffix = " - [Disabled. Click Enable button to continue.]";

std::string Text(const QComboBox* Box) {
    return Box->currentText().toStdString();
}

}  // namespace

void TDebugForm::FillPortList() {
    const QString Remembered = DComPort->currentText();
    DComPort->clear();
    DComPort->addItem("NONE");
    try {
        PortMetrics->Refresh();
    } catch (const std::exception& E) {
        // Reached from Qt (the drop-down, a port's return), where nothing may escape: the
        // scan's own message, and the list goes on with the entries it had.
        ui::MessageBeep(ui::MbIconHand);
        ui::ShowMessageBox(ui::TBoxKind::Error, E.what());
    }
    for (int I = 0; I < PortMetrics->Count(); ++I)
        DComPort->addItem(QString::fromStdString(PortMetrics->PortText(I, pfPortID)));
    const int Index = DComPort->IndexOfText(Remembered);
    DComPort->setCurrentIndex(Index >= 0 ? Index : 0);
}

void TDebugForm::DComPortDropDown() {
    FillPortList();
}

void TDebugForm::DComPortChange() {
    // A handler reached inside the busy wait (a timer, a device change) may neither open nor
    // close the port: the wait's own open is the one in progress. Once the window closes,
    // the close alone stops the thread and closes the port.
    if (SerialPort.InWait() || Closed) return;
    AwaitedPort.clear();
    const std::string Chosen = Text(DComPort);
    if (SerialPort.IsOpen()) {
        if (Chosen != SelectedPort) {
            SelectedPort = Chosen;
            ResetPause();
            StopXableBlink();
            try {
                TerminateThread();
            } catch (const EPortRemoved&) {
            }
            IndicatorTimer->stop();
            LogPortEvent(SerialPort.Removed() ? "removed" : "closed");
            SerialPort.Close(false);
            OpenPort();
            AutoDisabled = false;
        }
    } else {
        SelectedPort = Chosen;
        ResetPause();
        StopXableBlink();
        OpenPort();
        AutoDisabled = false;
    }
    if (SerialPort.IsOpen()) Transmitter->setFocus();
    // The list's text now: a choice made while the thread stopped is the one opened.
    const std::string Shown = Text(DComPort);
    if (!(Shown == "NONE" && SerialPort.Removed())) {
        Settings[siDebugComPort].SetStrValue(Shown);
        SettingsChanged = true;
    }
}

void TDebugForm::OpenPort() {
    // Reached while a thread is being stopped (a handler run by its wait) or once the window
    // has closed, an open would start a second thread, or one that nobody stops: the step
    // that stops the thread decides what follows it.
    if (Terminating || Closed) return;
    // A thread that ended on a removal may still be on its way out.
    try {
        TerminateThread();
    } catch (const EPortRemoved&) {
    }
    if (!SerialPort.IsOpen() && Text(DComPort) != "NONE") {
        const uint32_t WaitMs = AutoDisabled && Settings[siWaitBusyPort].BoolValue
                                    ? static_cast<uint32_t>(std::clamp(
                                          Settings[siWaitBusyPortDelay].IntValue, 0, 3600)) *
                                          1000
                                    : 0;
        const bool Opened = SerialPort.Open(
            Text(DComPort), Text(DBaudRate), Settings[siParity].StrValue,
            Settings[siDataBits].StrValue, Settings[siFlowControl].StrValue, true, WaitMs);
        if (CloseAfterWait) {
            // Closed during the wait: nothing was opened; the close runs once this has unwound.
            QTimer::singleShot(0, this, [this] { close(); });
            return;
        }
        // Closed while its error box was up: the close has closed the port already.
        if (Closed) return;
        if (Opened) {
            EnablePortControls(true);
            SetXableCaption(false);
        }
        AutoDisabled = false;
    }
    if (SerialPort.IsOpen()) {
        SetStatusCaption(" - (" + SerialPort.PortName() + ")");
        LogPortEvent("opened at " + Text(DBaudRate) + " baud");
        SetBoxChecked(DTRBox, false);
        SetBoxChecked(RTSBox, false);
        DTRBox->setEnabled(true);
        RTSBox->setEnabled(true);
        SerialPort.SetDTR(false);
        SerialPort.SetRTS(false);
        CTSStatus->SetSolid(ColorFromWin(clBlue));
        DSRStatus->SetSolid(ColorFromWin(clBlue));
        IndicatorTimer->stop();
        EventThread = std::make_unique<TEventThread>(this, ++ReceiveThreadNumber);
    } else if (DComPort->currentIndex() == 0) {
        SetStatusCaption("");
        EnablePortControls(false);
    } else {
        DisablePort();
    }
}

void TDebugForm::DisablePort() {
    if (SerialPort.InWait() || Closed) return;
    if (!SerialPort.IsOpen() && Text(DComPort) == "NONE") return;
    const bool WasOpen = SerialPort.IsOpen();
    if (WasOpen) {
        try {
            TerminateThread();
        } catch (const EPortRemoved&) {
        }
        IndicatorTimer->stop();
    }
    SetStatusCaption(DisabledSuffix);
    ResetPause();
    EnablePortControls(false);
    EnableDisableButton->setEnabled(true);
    EnableDisableButton->setFocus();
    SetXableCaption(true);
    BlinkTimer->start();
    if (WasOpen) {
        LogPortEvent("disabled");
        SerialPort.Close(false);
    }
}

void TDebugForm::EnableDisableButtonClick() {
    if (SerialPort.InWait()) return;
    if (SerialPort.IsOpen()) {
        DisablePort();
        return;
    }
    StopXableBlink();
    SetStatusCaption(" - [...Reopening " + Text(DComPort) + "...]");
    DComPortChange();
}

void TDebugForm::SerialConfigChange() {
    const std::string Before = Settings[siBaudRate].StrValue;
    Transmitter->setFocus();
    if (SerialPort.IsOpen()) {
        // The lines keep the levels their boxes show while the rate changes.
        const bool Applied =
            SerialPort.Configure(Text(DBaudRate), Settings[siParity].StrValue,
                                 Settings[siDataBits].StrValue, Settings[siFlowControl].StrValue);
        if (!Applied) ShowBaudRateInEffect(Before);
    }
    Settings[siBaudRate].SetStrValue(Text(DBaudRate));
    SettingsChanged = true;
}

void TDebugForm::ShowBaudRateInEffect(const std::string& Fallback) {
    int Index = DBaudRate->IndexOfText(QString::number(SerialPort.BaudRate()));
    if (Index < 0) Index = DBaudRate->IndexOfText(QString::fromStdString(Fallback));
    if (Index >= 0) DBaudRate->setCurrentIndex(Index);
}

void TDebugForm::AppDeactivated() {
    if (!Settings[siAutoDisable].BoolValue || SerialPort.InWait()) return;
    DisablePort();
    AutoDisabled = true;
}

void TDebugForm::BlinkXableButton() {
    if (!Settings[siBlinkEnable].BoolValue) return;
    BlinkCaption(EnableDisableButton, "Enable", XableBlink);
}

void TDebugForm::StopXableBlink() {
    BlinkTimer->stop();
    XableBlink = 10;
}

void TDebugForm::EnablePortControls(bool On) {
    RxLightLit = false;
    auto Light = [On](TStatusLight* L) {
        if (On)
            L->SetSolid(ColorFromWin(clBlue));
        else
            L->SetHollow();
    };
    Light(TXStatus);
    TXLabel->setEnabled(On);
    Light(RXStatus);
    RXLabel->setEnabled(On);
    DTRBox->setEnabled(On);
    Light(DSRStatus);
    DSRLabel->setEnabled(On);
    RTSBox->setEnabled(On);
    Light(CTSStatus);
    CTSLabel->setEnabled(On);
    EchoOnCheckbox->setEnabled(On);
    PauseResumeButton->setEnabled(On);
    ClearButton->setEnabled(On);
    EnableDisableButton->setEnabled(On);
    if (On) Transmitter->setFocus();
}

void TDebugForm::SetXableCaption(bool Enable) {
    EnableDisableButton->setText(Enable ? "Enable" : "Disable");
}

bool TDebugForm::ThreadRunning() const {
    return EventThread && EventThread->isRunning();
}

void TDebugForm::TerminateThread() {
    // A thread that ended by itself is still waited for and let go of below.
    if (!EventThread) return;
    const QScopedValueRollback Inside(Terminating, true);
    EventThread->requestInterruption();
    // A removal met by Abort is raised once the thread has ended, never before: the caller
    // may reopen a port, and two threads must never feed one window.
    std::exception_ptr Removal;
    while (ThreadRunning()) {
        RxHandOff.WakeWriter();
        try {
            SerialPort.Abort();
        } catch (const EPortRemoved&) {
            if (!Removal) Removal = std::current_exception();
        }
        QCoreApplication::processEvents();
        if (ThreadRunning()) platform::Sleep(1);
    }
    if (EventThread) {
        EventThread->wait();
        // The acquire that pairs with the thread's last store: what it did happened before.
        [[maybe_unused]] const bool Ended = EventThread->Ended();
    }
    // What it posted from now on is stale.
    EventThread.reset();
    DeliverReceived();
    if (Removal) std::rethrow_exception(Removal);
}

void TDebugForm::AwaitStoredPort() {
    const std::string& Stored = Settings[siDebugComPort].StrValue;
    const bool Absent = !SerialPort.IsOpen() && DComPort->currentIndex() == 0;
    AwaitedPort = Absent && !Stored.empty() && !SameTextIgnoringCase(Stored, "NONE") ? Stored : "";
}

void TDebugForm::PortChange(int Kind, const std::string& PortID) {
    if (SerialPort.InWait() || Closed) return;
    // A board plugged in after start comes back like one unplugged while open.
    const bool Awaited = Kind == 0 && !SerialPort.IsOpen() && !AwaitedPort.empty() &&
                         SameTextIgnoringCase(AwaitedPort, PortID);
    if (SerialPort.PortName() != PortID && !Awaited) return;
    if (Kind == 1 && SerialPort.IsOpen()) {
        SetStatusCaption(" - [Port " + SerialPort.PortName() + " Removed]");
        DComPort->setCurrentIndex(0);
        SerialPort.MarkRemoved();
        DComPortChange();
    } else if (Kind == 0 && (!SerialPort.PortName().empty() || Awaited)) {
        // Another program's pty may have taken the place of the one that went away.
        if (!SerialPort.IsDeviceBack(PortID)) return;
        SetStatusCaption(" - [...Reopening " + PortID + "...]");
        // The list may have been refilled while the port was away: refill it so that the
        // returning port is among the items.
        FillPortList();
        const int Index = DComPort->IndexOfText(QString::fromStdString(PortID));
        DComPort->setCurrentIndex(Index);
        DComPortChange();
    }
}

void TDebugForm::LoadSearchRules(bool Which, std::string& Text) {
    Text = Which ? DefaultSettings[siSerialSearchRules].StrValue
                 : Settings[siSerialSearchRules].StrValue;
}

void TDebugForm::SaveSearchRules(const std::string& Text) {
    if (Text == Settings[siSerialSearchRules].StrValue) return;
    Settings[siSerialSearchRules].SetStrValue(Text);
    SettingsChanged = true;
}

void TDebugForm::CloseSerialPort() {
    SerialPort.Close(true);
}

void TDebugForm::RxLightOn() {
    RxLightLit = true;
    // Only when it changes, and painted with the pane's next frame: a paint of its own here
    // would hold up the next batch by a round trip to the display.
    if (!RXStatus->IsSolid() || RXStatus->Colour() != ColorFromWin(clSkyBlue))
        RXStatus->SetSolid(ColorFromWin(clSkyBlue));
    if (!IndicatorTimer->isActive()) IndicatorTimer->start();
}

void TDebugForm::UpdateCTSLight() {
    CTSStatus->SetSolid(ColorFromWin((SerialPort.ModemStatus() & MS_CTS_ON) ? clSkyBlue : clBlue));
}

void TDebugForm::UpdateDSRLight() {
    DSRStatus->SetSolid(ColorFromWin((SerialPort.ModemStatus() & MS_DSR_ON) ? clSkyBlue : clBlue));
}

void TDebugForm::ArmIndicatorTimer() {
    if (!IndicatorTimer->isActive()) IndicatorTimer->start();
}

void TDebugForm::DeliverReceived() {
    RxHandOff.BeginTake();
    // Only what is pending now: a fast port must not keep the window from painting.
    size_t Left = RxHandOff.PendingCount();
    if (Left == 0) return;
    while (Left > 0) {
        const std::span<const uint8_t> Bytes = RxHandOff.Pending();
        const size_t Count = std::min(Left, Bytes.size());
        RxByteCount += Count;
        if (!LogReceived(Bytes.data(), static_cast<int>(Count))) {
            RxHandOff.Discard();
            return;
        }
        if (PlotForm) FeedPlot(Bytes.data(), Count);
        RxHandOff.Take(Count);
        Left -= Count;
    }
    // After the bytes, so that lighting it never delays them.
    if (!RxLightLit) RxLightOn();
}

void TDebugForm::PortHungUp() {
    if (PortListForm) PortListForm->RescanDevicesSoon();
}

void TDebugForm::ReceiveFailed(uint64_t FromThread, const std::string& Reason) {
    if (Terminating || !EventThread || FromThread != ReceiveThreadNumber || !SerialPort.IsOpen())
        return;
    ShowErrorBox("Could not read port: " + SerialPort.PortName() + ".  " + Reason);
    DisablePort();
}

bool TDebugForm::LogReceived(const uint8_t* Data, int Count) {
    RxKeeper->RxLog.Append(Data, Count);
    try {
        RxScreen.LogRxBytes(Data, Count, PauseState == 0);
        return true;
    } catch (const ERxNoMemory& E) {
        ShowErrorBox(E.what());
        // Closed once the caller's pass has returned, not from inside it.
        QTimer::singleShot(0, this, [this] { close(); });
        return false;
    }
}

void TDebugForm::ClearTxRxIndicators() {
    IndicatorTimer->stop();
    RxLightLit = false;
    if (!SerialPort.IsOpen()) return;
    TXStatus->SetSolid(ColorFromWin(clBlue));
    RXStatus->SetSolid(ColorFromWin(clBlue));
}
