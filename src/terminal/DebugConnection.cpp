// The port and baud-rate choices and the Enable button, shown for the port session, which
// opens, disables and reopens the port and runs its receive thread.
#include <QApplication>

#include "boxes/MessageBox.h"
#include "platform/Clock.h"
#include "portlist/PortListForm.h"
#include "ports/PortMetrics.h"
#include "serial/Serial.h"
#include "settings/Global.h"
#include "terminal/Debug.h"

namespace {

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

void TDebugForm::SerialConfigChange() {
    const std::string Before = Settings[siBaudRate].StrValue;
    Transmitter->setFocus();
    if (SerialPort.IsOpen()) {
        // The lines keep the levels their boxes show while the rate changes.
        const bool Applied = SerialPort.Configure(
            Text(DBaudRate), Settings[siParity].StrValue, Settings[siDataBits].StrValue,
            Settings[siFlowControl].StrValue, Settings[siStopBits].StrValue);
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

void TDebugForm::LoadSearchRules(bool Which, std::string& Text) {
    Text = Which ? DefaultSettings[siSerialSearchRules].StrValue
                 : Settings[siSerialSearchRules].StrValue;
}

void TDebugForm::SaveSearchRules(const std::string& Text) {
    if (Text == Settings[siSerialSearchRules].StrValue) return;
    Settings[siSerialSearchRules].SetStrValue(Text);
    SettingsChanged = true;
}

void TDebugForm::RxLightOn() {
    RxLightLit = true;
    // Only when it changes, and painted with the pane's next frame: a paint of its own here
    // would hold up the next batch by a round trip to the display.
    if (!RXStatus->IsSolid() || RXStatus->Colour() != ColorFromWin(clSkyBlue))
        RXStatus->SetSolid(ColorFromWin(clSkyBlue));
    if (!IndicatorTimer->isActive()) IndicatorTimer->start();
}

// The port session's view.

std::string TDebugForm::ChosenPort() const {
    return Text(DComPort);
}

std::string TDebugForm::ChosenBaudRate() const {
    return Text(DBaudRate);
}

bool TDebugForm::NoneChosen() const {
    return DComPort->currentIndex() == 0;
}

void TDebugForm::ChooseNone() {
    DComPort->setCurrentIndex(0);
}

void TDebugForm::ChoosePort(const std::string& PortID) {
    // The list may have been refilled while the port was away: refill it so that the
    // returning port is among the items.
    FillPortList();
    DComPort->setCurrentIndex(DComPort->IndexOfText(QString::fromStdString(PortID)));
}

void TDebugForm::OfferEnable() {
    EnableDisableButton->setEnabled(true);
    EnableDisableButton->setFocus();
    BlinkTimer->start();
}

void TDebugForm::ResetLineBoxes() {
    SetBoxChecked(DTRBox, false);
    SetBoxChecked(RTSBox, false);
    DTRBox->setEnabled(true);
    RTSBox->setEnabled(true);
}

void TDebugForm::SetCTSLight(bool On) {
    CTSStatus->SetSolid(ColorFromWin(On ? clSkyBlue : clBlue));
}

void TDebugForm::SetDSRLight(bool On) {
    DSRStatus->SetSolid(ColorFromWin(On ? clSkyBlue : clBlue));
}

void TDebugForm::ArmIndicatorTimer() {
    if (!IndicatorTimer->isActive()) IndicatorTimer->start();
}

void TDebugForm::StopIndicatorTimer() {
    IndicatorTimer->stop();
}

void TDebugForm::FocusTransmitter() {
    Transmitter->setFocus();
}

bool TDebugForm::ReceiveBytes(const uint8_t* Data, size_t Count) {
    RxByteCount += Count;
    if (!LogReceived(Data, static_cast<int>(Count))) return false;
    if (PlotForm) FeedPlot(Data, Count);
    return true;
}

void TDebugForm::ShowRxLight() {
    if (!RxLightLit) RxLightOn();
}

void TDebugForm::PortHungUp() {
    if (PortListForm) PortListForm->RescanDevicesSoon();
}

void TDebugForm::ProcessMessages() {
    QCoreApplication::processEvents();
}

void TDebugForm::CloseLater() {
    QTimer::singleShot(0, this, [this] { close(); });
}

void TDebugForm::PostToWindow(std::function<void()> Step) {
    QMetaObject::invokeMethod(this, std::move(Step), Qt::QueuedConnection);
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
