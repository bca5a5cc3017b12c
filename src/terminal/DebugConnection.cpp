// Choosing, opening and closing the port.
#include "serial/Serial.h"
#include "settings/Global.h"
#include "terminal/Debug.h"

void TDebugForm::FillPortList() {
    const QString Remembered = DComPort->currentText();
    DComPort->clear();
    DComPort->addItem("NONE");
    int Index = DComPort->findText(Remembered, Qt::MatchFixedString);
    DComPort->setCurrentIndex(Index >= 0 ? Index : 0);
}

void TDebugForm::OpenPort() {
    // No port can be open yet: the Idle state.
    SetStatusCaption("");
    for (QWidget* Control : std::initializer_list<QWidget*>{
             TXLabel, RXLabel, DTRBox, DSRLabel, RTSBox, CTSLabel, EchoOnCheckbox,
             PauseResumeButton, ClearButton, EnableDisableButton})
        Control->setEnabled(false);
    for (TStatusLight* Light : {TXStatus, RXStatus, DSRStatus, CTSStatus}) Light->SetHollow();
}

void TDebugForm::TerminateThread() {}

void TDebugForm::CloseSerialPort() { SerialPort.Close(true); }
