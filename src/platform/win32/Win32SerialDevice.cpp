// Before <windows.h>: its comm macros then take over the names with the same values.
#include "platform/SerialDevice.h"

#include <windows.h>

#include <atomic>
#include <string>

namespace platform {

namespace {

// The comm functions on a synchronous handle, opened as "\\.\" followed by the port name.
class Win32SerialDevice : public SerialDevice {
public:
    Win32SerialDevice() = default;
    ~Win32SerialDevice() override { Close(); }
    Win32SerialDevice(const Win32SerialDevice&) = delete;
    Win32SerialDevice& operator=(const Win32SerialDevice&) = delete;

    uint32_t Open(const std::string& PortID) override {
        if (Gate.IsOpen()) return ERROR_ACCESS_DENIED;
        // "\\.\" alone names no device (ERROR_INVALID_NAME); an empty choice is a missing port.
        if (PortID.empty()) return ERROR_FILE_NOT_FOUND;
        std::string Path = "\\\\.\\" + PortID;
        HANDLE NewHandle = ::CreateFileA(Path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (NewHandle == INVALID_HANDLE_VALUE) return ::GetLastError();
        Handle = NewHandle;
        Gate.MarkOpen();
        return 0;
    }

    void Close() override {
        // A zero mask releases a WaitCommEvent that the receive thread may be blocked in.
        if (!Gate.Shut([this] { ::SetCommMask(Handle, 0); })) return;
        ::CloseHandle(Handle);
        Handle = INVALID_HANDLE_VALUE;
    }

    bool GetState(TCommConfig& Config) override {
        TGateUse Use(Gate);
        DCB Dcb{};
        Dcb.DCBlength = sizeof Dcb;
        if (!Use || !::GetCommState(Handle, &Dcb)) return false;
        Config.BaudRate = Dcb.BaudRate;
        Config.ByteSize = Dcb.ByteSize;
        Config.Parity = Dcb.Parity;
        Config.StopBits = Dcb.StopBits;
        Config.FlowControl = Dcb.fOutxCtsFlow          ? RtsCtsFlowControl
                             : (Dcb.fOutX || Dcb.fInX) ? XonXoffFlowControl
                                                       : NoFlowControl;
        return true;
    }

    bool SetState(const TCommConfig& Config) override {
        TGateUse Use(Gate);
        DCB Dcb{};
        Dcb.DCBlength = sizeof Dcb;
        if (!Use || !::GetCommState(Handle, &Dcb)) return false;
        Dcb.BaudRate = Config.BaudRate;
        Dcb.ByteSize = Config.ByteSize;
        Dcb.Parity = Config.Parity;
        Dcb.StopBits = Config.StopBits;
        // The flag word cleared but for the flow control asked: no parity checking, DTR and
        // RTS under program control. fBinary alone stays set: the comm functions support binary
        // mode only and require it, and every byte passes through unchanged either way.
        // SetCommState drives DTR and RTS to what fDtrControl and fRtsControl say: they name
        // the lines' present levels, so that a change of rate does not pulse them.
        Dcb.fBinary = TRUE;
        Dcb.fParity = 0;
        Dcb.fOutxCtsFlow = 0;
        Dcb.fOutxDsrFlow = 0;
        Dcb.fDtrControl = Config.Dtr ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
        Dcb.fDsrSensitivity = 0;
        Dcb.fTXContinueOnXoff = 0;
        Dcb.fOutX = 0;
        Dcb.fInX = 0;
        Dcb.fErrorChar = 0;
        Dcb.fNull = 0;
        Dcb.fRtsControl = Config.Rts ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
        Dcb.fAbortOnError = 0;
        if (Config.FlowControl == RtsCtsFlowControl) {
            // The driver owns RTS while it runs the handshake.
            Dcb.fOutxCtsFlow = 1;
            Dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
        } else if (Config.FlowControl == XonXoffFlowControl) {
            Dcb.fOutX = 1;
            Dcb.fInX = 1;
        }
        return ::SetCommState(Handle, &Dcb) != 0;
    }

    bool SetTimeouts(const TCommTimeouts& Timeouts) override {
        TGateUse Use(Gate);
        if (!Use) return false;
        COMMTIMEOUTS Values{Timeouts.ReadIntervalTimeout, Timeouts.ReadTotalTimeoutMultiplier,
                            Timeouts.ReadTotalTimeoutConstant, Timeouts.WriteTotalTimeoutMultiplier,
                            Timeouts.WriteTotalTimeoutConstant};
        return ::SetCommTimeouts(Handle, &Values) != 0;
    }

    uint32_t Read(uint8_t* Buffer, uint32_t Count) override {
        Fault.clear();
        TGateUse Use(Gate);
        DWORD Done = 0;
        if (!Use) return 0;
        if (!::ReadFile(Handle, Buffer, Count, &Done, nullptr)) {
            Fault = "System error " + std::to_string(::GetLastError()) + ".";
            return 0;
        }
        return Done;
    }
    std::string ReadFault() override { return Fault; }

    uint32_t Write(const uint8_t* Data, uint32_t Count) override {
        TGateUse Use(Gate);
        DWORD Done = 0;
        if (!Use || !::WriteFile(Handle, Data, Count, &Done, nullptr)) return 0;
        return Done;
    }

    bool QueueStatus(uint32_t& InQueue, uint32_t& OutQueue, uint32_t& Errors) override {
        InQueue = OutQueue = Errors = 0;
        TGateUse Use(Gate);
        DWORD Flags = 0;
        COMSTAT Stat{};
        if (!Use || !::ClearCommError(Handle, &Flags, &Stat)) return false;
        InQueue = Stat.cbInQue;
        OutQueue = Stat.cbOutQue;
        Errors = Flags;
        return true;
    }

    bool SetBreak(bool On) override {
        TGateUse Use(Gate);
        return Use && (On ? ::SetCommBreak(Handle) : ::ClearCommBreak(Handle)) != 0;
    }
    void SetDTR(bool On) override { Escape(On ? SETDTR : CLRDTR); }
    void SetRTS(bool On) override { Escape(On ? SETRTS : CLRRTS); }

    uint32_t ModemStatus() override {
        TGateUse Use(Gate);
        DWORD Status = 0;
        if (!Use || !::GetCommModemStatus(Handle, &Status)) return 0;
        return Status;
    }

    void SetEventMask(uint32_t Mask) override {
        TGateUse Use(Gate);
        if (Use) ::SetCommMask(Handle, Mask);
    }

    uint32_t WaitEvent() override {
        TGateUse Use(Gate);
        DWORD Events = 0;
        if (!Use || !::WaitCommEvent(Handle, &Events, nullptr)) return 0;
        return Events;
    }

    void Purge() override {
        TGateUse Use(Gate);
        if (Use) ::PurgeComm(Handle, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
    }

private:
    void Escape(DWORD Function) {
        TGateUse Use(Gate);
        if (Use) ::EscapeCommFunction(Handle, Function);
    }

    // Written by Open before the gate opens and by Close after it has shut.
    HANDLE Handle = INVALID_HANDLE_VALUE;
    TDeviceGate Gate;
    std::string Fault;  // of the last Read; the reading thread's own
};

static_assert(EV_RXCHAR == 0x0001 && EV_TXEMPTY == 0x0004 && EV_CTS == 0x0008 && EV_DSR == 0x0010 &&
              MS_CTS_ON == 0x0010 && MS_DSR_ON == 0x0020);
static_assert(ERROR_FILE_NOT_FOUND == ErrorPortMissing && ERROR_ACCESS_DENIED == ErrorPortBusy);
static_assert(NOPARITY == NoParity && ODDPARITY == OddParity && EVENPARITY == EvenParity &&
              MARKPARITY == MarkParity && SPACEPARITY == SpaceParity);
static_assert(ONESTOPBIT == OneStopBit && ONE5STOPBITS == One5StopBits &&
              TWOSTOPBITS == TwoStopBits);

}  // namespace

std::unique_ptr<SerialDevice> CreateSerialDevice() {
    return std::make_unique<Win32SerialDevice>();
}

}  // namespace platform
