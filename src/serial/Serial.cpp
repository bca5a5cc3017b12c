#include "serial/Serial.h"

#include <algorithm>

#include "boxes/MessageBox.h"
#include "platform/Clock.h"
#include "serial/LineSettings.h"
#include "settings/Global.h"

TSerial SerialPort;

namespace {

std::string OpenErrorReason(uint32_t Error, const std::string& Name, const std::string& Detail) {
    switch (Error) {
        case platform::ErrorTerminalInUse:
            return Name + " is the terminal of a running program (" + Detail + ")";
        case platform::ErrorPortMissing:
            return "This port does not exist or is not configured properly.";
        case platform::ErrorPortBusy:
            return "Access Denied.\r\nThis port may already be in use by another device.";
        case platform::ErrorPermissionDenied:
            return "Permission denied.\r\nYour user may not use this port: add it to the group "
                   "that owns the device (usually dialout, with \"sudo usermod -aG dialout "
                   "$USER\"), then log out and in again.";
        case platform::ErrorNotSerialDevice:
            return "This is not a serial device: its path names no terminal.";
        default:
            return "Reason is unknown.";
    }
}

}  // namespace

void ShowErrorBox(const std::string& Message) {
    ui::MessageBeep(ui::MbIconExclamation);
    ui::ShowMessageBox(ui::TBoxKind::Error, Message);
}

TSerial::TSerial() : TSerial(platform::CreateSerialDevice()) {}

TSerial::TSerial(std::unique_ptr<platform::SerialDevice> Device) : Handle(std::move(Device)) {}

std::unique_ptr<platform::SerialDevice> TSerial::ReplaceDevice(
    std::unique_ptr<platform::SerialDevice> Device) {
    std::lock_guard<std::mutex> Guard(StateLock);
    if (FIsOpen) return Device;
    std::swap(Handle, Device);
    return Device;
}

std::string TSerial::PortName() const {
    std::lock_guard Lock(StateLock);
    return FPortName;
}

bool TSerial::Open(const std::string& Name, const std::string& BaudRate, const std::string& Parity,
                   const std::string& DataBits, const std::string& FlowControl, bool ShowErrorsArg,
                   uint32_t WaitMs, const std::string& StopBits) {
    FLastError = 0;
    ShowErrors = ShowErrorsArg;
    const bool Waits = WaitMs != 0;
    const int64_t DeadlineMs = platform::NowMs() + WaitMs;
    if (FIsOpen) return false;
    FRemoved = false;

    uint32_t Error = 0;
    WaitCancelled = false;
    for (;;) {
        platform::Sleep(OpenAttemptDelayMs);
        Error = Handle->Open(Name);
        if (Error == 0) break;
        FLastError = Error;
        if (Waits) {
            Waiting = true;
            ShowBusyCount(DeadlineMs);  // other handlers run in here, a close among them
            Waiting = false;
        }
        if (WaitCancelled || !Waits || platform::NowMs() > DeadlineMs ||
            Error != platform::ErrorPortBusy)
            break;
    }
    if (BusyView && BusyView->IsShowing()) BusyView->Hide();
    if (WaitCancelled) return false;

    if (Error != 0) {
        if (ShowErrors)
            ShowErrorBox("Could not open port: " + Name + ".  " +
                         OpenErrorReason(Error, Name, Handle->OpenErrorDetail()));
        return false;
    }
    platform::TCommConfig Config;
    if (!Handle->GetState(Config)) {
        if (ShowErrors) ShowErrorBox("Unable to build data control block for serial port.");
        Handle->Close();
        return false;
    }
    {
        std::lock_guard Lock(StateLock);
        TxBuffer = std::make_unique<char[]>(TxBufferSize);
        FPortName = Name;
        FIsOpen = true;
    }
    DtrOn = RtsOn = false;
    RtsHandshake = false;
    Configure(BaudRate, Parity, DataBits, FlowControl, StopBits);
    // Opening raised both lines on most drivers; the terminal starts with both low.
    SetDTR(false);
    SetRTS(false);
    SetTimeouts(0, 0, 0, 0, 0);
    return true;
}

void TSerial::ShowBusyCount(int64_t DeadlineMs) {
    if (!BusyView) return;
    // From a deadline already passed the count is 1, never a wrapped-around huge number.
    int64_t Seconds = std::max<int64_t>(0, DeadlineMs - platform::NowMs()) / 1000 + 1;
    if (BusyView->IsShowing()) {
        if (Seconds < BusyView->ShownCount()) BusyView->SetCount(Seconds);
    } else {
        BusyView->SetCount(Seconds);
        BusyView->Show();
    }
    BusyView->ProcessMessages();
}

void TSerial::Close(bool Forget) {
    std::lock_guard Lock(StateLock);
    if (FIsOpen) {
        Handle->Close();
        TxBuffer.reset();
        FIsOpen = false;
    }
    if (Forget || !FRemoved) FPortName.clear();
    if (Forget) FRemoved = false;
}

bool TSerial::Configure(const std::string& BaudRate, const std::string& Parity,
                        const std::string& DataBits, const std::string& FlowControl,
                        const std::string& StopBits) {
    if (!CheckPort()) return false;
    platform::TCommConfig Config;
    if (!Handle->GetState(Config)) {
        if (ShowErrors) ShowErrorBox("Unable to set configuration on serial port.");
        return false;
    }
    // A rate or a number of data bits that means nothing keeps the port's own; the other
    // settings fall back to 8N1 without flow control, as the line ran before they existed.
    Config.BaudRate = serial::ParseBaudRate(BaudRate).value_or(Config.BaudRate);
    Config.ByteSize = serial::ParseDataBits(DataBits).value_or(Config.ByteSize);
    Config.Parity = serial::ParseParity(Parity).value_or(platform::NoParity);
    Config.StopBits = serial::ParseStopBits(StopBits).value_or(platform::OneStopBit);
    Config.FlowControl = serial::ParseFlowControl(FlowControl).value_or(platform::NoFlowControl);
    // DTR and RTS stay as they were driven: a board wired for auto-reset would reset on
    // every change of rate.
    Config.Dtr = DtrOn;
    Config.Rts = RtsOn;
    // A setting the driver cannot run leaves the line as it was, which the user must be told.
    const bool Applied = Handle->SetState(Config);
    if (Applied) {
        const bool WasHandshake = RtsHandshake;
        RtsHandshake = Config.FlowControl == platform::RtsCtsFlowControl;
        // Out of the handshake RTS goes back to the level last asked for.
        if (WasHandshake && !RtsHandshake) Handle->SetRTS(RtsOn);
    } else if (ShowErrors)
        ShowErrorBox("Unable to set configuration on serial port.");
    return Applied;
}

bool TSerial::SendBreak() {
    if (!CheckPort() || !Handle->SetBreak(true)) return false;
    platform::Sleep(BreakMs);
    return Handle->SetBreak(false);
}

uint32_t TSerial::BaudRate() {
    platform::TCommConfig Config;
    return CheckPort() && Handle->GetState(Config) ? Config.BaudRate : 0;
}

uint32_t TSerial::Read(uint8_t* Buffer, uint32_t Count) {
    if (!CheckPort()) return 0;
    SetTimeouts(platform::MAXDWORD_TIMEOUT, 0, 0, 0, 0);
    const uint32_t Done = Handle->Read(Buffer, std::min(Count, MaxReadCount));
    if (Done == 0) {
        std::string Fault = Handle->ReadFault();
        if (!Fault.empty()) throw std::runtime_error(Fault);
    }
    return Done;
}

bool TSerial::Write(const std::string& Text) {
    if (!CheckPort()) return false;
    TxBuffer[0] = '\0';
    // The same no-wait read time-outs as Read: the receive thread may be reading right now,
    // and all-zero time-outs would make its read wait for a full buffer.
    SetTimeouts(platform::MAXDWORD_TIMEOUT, 0, 0, 0, 0);
    PendingTx += Text;
    while (!PendingTx.empty() && TxBuffer[0] == '\0') {
        TxBuffer[0] = PendingTx.front();
        TxBuffer[1] = '\0';
        PendingTx.erase(0, 1);
        for (int Attempts = 0; Attempts < WriteAttempts && TxBuffer[0] != '\0'; ++Attempts) {
            uint32_t InQueue = 0, OutQueue = 0, Errors = 0;
            Handle->QueueStatus(InQueue, OutQueue, Errors);
            if (OutQueue < OutQueueLimit &&
                Handle->Write(reinterpret_cast<const uint8_t*>(TxBuffer.get()), 1) == 1)
                TxBuffer[0] = '\0';
        }
    }
    return PendingTx.empty() && TxBuffer[0] == '\0';
}

uint32_t TSerial::InQueueCount() {
    if (!CheckPort()) return 0;
    uint32_t InQueue = 0, OutQueue = 0, Errors = 0;
    Handle->QueueStatus(InQueue, OutQueue, Errors);
    FLastError = Errors;
    return InQueue;
}

uint32_t TSerial::OutQueueCount() {
    if (!CheckPort()) return 0;
    uint32_t InQueue = 0, OutQueue = 0, Errors = 0;
    Handle->QueueStatus(InQueue, OutQueue, Errors);
    return OutQueue;
}

void TSerial::SetDTR(bool On) {
    if (!CheckPort()) return;
    Handle->SetDTR(On);
    DtrOn = On;
}

void TSerial::SetRTS(bool On) {
    if (!CheckPort()) return;
    // While the handshake runs the driver owns RTS; the level asked returns when it ends.
    if (!RtsHandshake) Handle->SetRTS(On);
    RtsOn = On;
}

uint32_t TSerial::ModemStatus() {
    return CheckPort() ? Handle->ModemStatus() : 0;
}

uint32_t TSerial::WaitEvent(uint32_t Mask) {
    if (!CheckPort()) return 0;
    Handle->SetEventMask(Mask);
    return Handle->WaitEvent();
}

void TSerial::Abort() {
    if (!CheckPort()) return;
    Handle->SetEventMask(0);
    Handle->Purge();
}

void TSerial::SetTimeouts(uint32_t ReadIntervalTimeout, uint32_t ReadTotalTimeoutMultiplier,
                          uint32_t ReadTotalTimeoutConstant, uint32_t WriteTotalTimeoutMultiplier,
                          uint32_t WriteTotalTimeoutConstant) {
    platform::TCommTimeouts Values{ReadIntervalTimeout, ReadTotalTimeoutMultiplier,
                                   ReadTotalTimeoutConstant, WriteTotalTimeoutMultiplier,
                                   WriteTotalTimeoutConstant};
    {
        std::lock_guard Lock(StateLock);
        Timeouts = Values;
    }
    if (CheckPort()) Handle->SetTimeouts(Values);
}

bool TSerial::CheckPort() {
    if (FIsOpen && FRemoved) {
        Close(false);
        throw EPortRemoved("Serial port " + PortName() + " removed while in use.");
    }
    return FIsOpen;
}

bool TSerial::IsDeviceBack(const std::string& PortID) {
    return Handle->IsDeviceBack(PortID);
}

void TSerial::MarkRemoved() {
    if (FIsOpen) FRemoved = true;
}
