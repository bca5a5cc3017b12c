#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

// Comm event and modem status bits with the values of the Windows comm interface. Windows'
// own headers define the same names as macros with the same values; whichever comes first
// wins and both agree.
#ifndef EV_RXCHAR
inline constexpr uint32_t EV_RXCHAR = 0x0001;
#endif
#ifndef EV_TXEMPTY
inline constexpr uint32_t EV_TXEMPTY = 0x0004;
#endif
#ifndef EV_CTS
inline constexpr uint32_t EV_CTS = 0x0008;
#endif
#ifndef EV_DSR
inline constexpr uint32_t EV_DSR = 0x0010;
#endif
#ifndef MS_CTS_ON
inline constexpr uint32_t MS_CTS_ON = 0x0010;
#endif
#ifndef MS_DSR_ON
inline constexpr uint32_t MS_DSR_ON = 0x0020;
#endif
#ifndef MS_RING_ON
inline constexpr uint32_t MS_RING_ON = 0x0040;
#endif
#ifndef MS_RLSD_ON
inline constexpr uint32_t MS_RLSD_ON = 0x0080;
#endif

namespace platform {

// Open error codes as TSerial reasons about them (the Windows system error codes), plus
// codes of our own for what has no Windows counterpart.
inline constexpr uint32_t ErrorPortMissing = 2;  // ERROR_FILE_NOT_FOUND
inline constexpr uint32_t ErrorPortBusy = 5;     // ERROR_ACCESS_DENIED: another program holds it
// Bit 29 marks application-defined codes on Windows; errno values travel under it.
inline constexpr uint32_t ErrorCustomFlag = 0x20000000;
// The user may not open the device at all (Linux: not in the group that owns it).
inline constexpr uint32_t ErrorPermissionDenied = ErrorCustomFlag | 13;
// The path names something that is no terminal at all (a file, /dev/null).
inline constexpr uint32_t ErrorNotSerialDevice = ErrorCustomFlag | 25;
// The tty is the controlling terminal of a running program (a shell's): never opened.
inline constexpr uint32_t ErrorTerminalInUse = ErrorCustomFlag | 0x10000;

// Parity and stop-bit values of the device control block.
inline constexpr uint8_t NoParity = 0;
inline constexpr uint8_t OddParity = 1;
inline constexpr uint8_t EvenParity = 2;
inline constexpr uint8_t MarkParity = 3;
inline constexpr uint8_t SpaceParity = 4;
inline constexpr uint8_t OneStopBit = 0;
inline constexpr uint8_t One5StopBits = 1;  // drivers run it with 5 data bits only
inline constexpr uint8_t TwoStopBits = 2;

// Flow control the driver runs.
inline constexpr uint8_t NoFlowControl = 0;
inline constexpr uint8_t RtsCtsFlowControl = 1;
inline constexpr uint8_t XonXoffFlowControl = 2;

// The members of the device control block that the terminal sets; everything else of the
// device is left as the driver has it.
struct TCommConfig {
    uint32_t BaudRate = 0;
    uint8_t ByteSize = 8;
    uint8_t Parity = NoParity;
    uint8_t StopBits = OneStopBit;
    uint8_t FlowControl = NoFlowControl;
    // The levels DTR and RTS keep while SetState applies the rest, for a device whose
    // configuration drives the lines too (Windows' control block); GetState leaves them.
    bool Dtr = false;
    bool Rts = false;
};

// COMMTIMEOUTS, in its order.
struct TCommTimeouts {
    uint32_t ReadIntervalTimeout = 0;
    uint32_t ReadTotalTimeoutMultiplier = 0;
    uint32_t ReadTotalTimeoutConstant = 0;
    uint32_t WriteTotalTimeoutMultiplier = 0;
    uint32_t WriteTotalTimeoutConstant = 0;
};
inline constexpr uint32_t MAXDWORD_TIMEOUT = 0xFFFFFFFF;

// One serial port of the operating system. The window thread opens, configures, writes
// and closes it; the receive thread waits, counts and reads. SetEventMask (the abort of a
// wait) and Close may come from the window thread while the receive thread is inside a
// call: implementations release a blocked wait and never free what a call still uses.
class SerialDevice {
public:
    virtual ~SerialDevice() = default;

    // Opens the port named by PortID for exclusive use; 0 or an open error code.
    virtual uint32_t Open(const std::string& PortID) = 0;
    virtual void Close() = 0;

    virtual bool GetState(TCommConfig& Config) = 0;
    virtual bool SetState(const TCommConfig& Config) = 0;
    virtual bool SetTimeouts(const TCommTimeouts& Timeouts) = 0;

    // Bytes read or written; 0 on failure. Read does not wait for bytes to arrive.
    virtual uint32_t Read(uint8_t* Buffer, uint32_t Count) = 0;
    virtual uint32_t Write(const uint8_t* Data, uint32_t Count) = 0;
    // Why the last Read returned 0 when that was a fault of the device (an I/O error), not
    // an empty queue or a hang-up; empty otherwise. Asked by the thread that read.
    virtual std::string ReadFault() { return {}; }
    // Whether the far end hung up (a pty whose other end closed); such a port stays open
    // until the window has learnt of its removal.
    virtual bool IsGone() const { return false; }

    // ClearCommError: queue counts and the communication error flags; false on failure.
    virtual bool QueueStatus(uint32_t& InQueue, uint32_t& OutQueue, uint32_t& Errors) = 0;

    virtual void SetDTR(bool On) = 0;
    virtual void SetRTS(bool On) = 0;
    virtual uint32_t ModemStatus() = 0;  // MS_ bits; 0 without modem lines

    // SetCommMask: a change of mask from another thread releases a blocked WaitEvent.
    virtual void SetEventMask(uint32_t Mask) = 0;
    // Blocks until an event of the mask occurs; the EV_ bits, or 0 when released.
    virtual uint32_t WaitEvent() = 0;
    // Discards pending output and input.
    virtual void Purge() = 0;
    // Holds the line in break (On) or releases it; false when the device cannot.
    virtual bool SetBreak(bool On) {
        (void)On;
        return false;
    }

    // More about the last failed Open, for its message: for ErrorTerminalInUse "pid, name".
    virtual std::string OpenErrorDetail() const { return ""; }
    // Whether PortID leads again to the device that this one last had open and that went
    // away, so that the port may reopen by itself; with nothing opened yet, whether its device
    // may be opened without the user's choice.
    virtual bool IsDeviceBack(const std::string& PortID) {
        (void)PortID;
        return true;
    }
};

std::unique_ptr<SerialDevice> CreateSerialDevice();

// Lets calls from two threads use a device while one of them may close it: every call
// enters the gate, and closing shuts it and waits until the calls inside have left.
class TDeviceGate {
public:
    // True when the device is open; then the caller must Leave.
    bool Enter() {
        Users.fetch_add(1);
        if (Opened.load()) return true;
        Users.fetch_sub(1);
        return false;
    }
    void Leave() { Users.fetch_sub(1); }
    void MarkOpen() { Opened.store(true); }
    // True for the one caller that shut an open gate; it returns once no call is inside.
    // Wake releases calls that may be blocked; it is repeated until they have left.
    template <typename WakeFn>
    bool Shut(WakeFn Wake) {
        if (!Opened.exchange(false)) return false;
        while (Users.load() > 0) {
            Wake();
            std::this_thread::yield();
        }
        return true;
    }
    bool IsOpen() const { return Opened.load(); }

private:
    std::atomic<bool> Opened{false};
    std::atomic<int> Users{0};
};

// Enter and Leave of a TDeviceGate for one call.
class TGateUse {
public:
    explicit TGateUse(TDeviceGate& Gate) : Gate(Gate), Inside(Gate.Enter()) {}
    ~TGateUse() {
        if (Inside) Gate.Leave();
    }
    TGateUse(const TGateUse&) = delete;
    TGateUse& operator=(const TGateUse&) = delete;
    explicit operator bool() const { return Inside; }

private:
    TDeviceGate& Gate;
    bool Inside;
};

}  // namespace platform
