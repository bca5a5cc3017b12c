#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "platform/SerialDevice.h"
#include "serial/PortBusyView.h"

// A port that disappeared while open was used again.
class EPortRemoved : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Beep, then a modal error box with Message.
void ShowErrorBox(const std::string& Message);

// The terminal's one serial port. The window thread opens, configures, writes, drives the
// lines, aborts and closes; the receive thread waits, counts and reads. Either thread may
// meet the removal and close the port.
class TSerial {
public:
    TSerial();
    explicit TSerial(std::unique_ptr<platform::SerialDevice> Device);
    TSerial(const TSerial&) = delete;
    TSerial& operator=(const TSerial&) = delete;

    // Puts another device under the closed port (a test's fake); returns the previous one.
    std::unique_ptr<platform::SerialDevice> ReplaceDevice(
        std::unique_ptr<platform::SerialDevice> Device);

    // The window that Open shows while it waits for a busy port; none by default.
    void SetBusyView(TPortBusyView* View) { BusyView = View; }
    bool BusyViewIs(const TPortBusyView* View) const { return BusyView == View; }

    bool Open(const std::string& Name, const std::string& BaudRate, const std::string& Parity,
              const std::string& DataBits, const std::string& FlowControl, bool ShowErrors,
              uint32_t WaitMs, const std::string& StopBits = "1");
    // Ends a busy wait in progress (the program is closing): Open returns false at once,
    // without opening the port or showing an error box.
    void CancelWait() { WaitCancelled = true; }
    bool InWait() const { return Waiting; }
    void Close(bool Forget);
    // False when the port is not open or its driver refused the settings (then shown when
    // errors are shown); the port keeps the configuration it had. DTR and RTS keep their
    // levels throughout; Open starts both low. While RTS/CTS flow control runs, the driver
    // drives RTS and SetRTS only remembers the level for when it ends.
    bool Configure(const std::string& BaudRate, const std::string& Parity,
                   const std::string& DataBits, const std::string& FlowControl,
                   const std::string& StopBits = "1");
    // Holds the line in break for BreakMs; false when the port is closed or cannot.
    bool SendBreak();
    // The rate the open port runs at now; 0 when it is closed or cannot tell.
    uint32_t BaudRate();
    // Raises std::runtime_error with the device's reason when the read itself failed.
    uint32_t Read(uint8_t* Buffer, uint32_t Count);
    bool Write(const std::string& Text);
    uint32_t InQueueCount();
    // Bytes written and not yet sent by the device; 0 when closed.
    uint32_t OutQueueCount();
    void SetDTR(bool On);
    void SetRTS(bool On);
    uint32_t ModemStatus();
    uint32_t WaitEvent(uint32_t Mask);
    // The far end hung up while the port is open.
    bool IsGone() const { return Handle->IsGone(); }
    void Abort();
    void SetTimeouts(uint32_t ReadIntervalTimeout, uint32_t ReadTotalTimeoutMultiplier,
                     uint32_t ReadTotalTimeoutConstant, uint32_t WriteTotalTimeoutMultiplier,
                     uint32_t WriteTotalTimeoutConstant);
    bool CheckPort();
    void MarkRemoved();
    // After a removal: whether PortID leads to the device that went away again, so that it
    // may reopen by itself; with nothing opened yet, whether it may open by itself at all.
    bool IsDeviceBack(const std::string& PortID);

    bool IsOpen() const { return FIsOpen; }
    bool Removed() const { return FRemoved; }
    std::string PortName() const;
    uint32_t LastError() const { return FLastError; }

    static constexpr uint32_t MaxReadCount = 4096;
    static constexpr uint32_t OutQueueLimit = 4096;
    static constexpr uint32_t TxBufferSize = 4097;
    static constexpr int WriteAttempts = 10;
    static constexpr int64_t OpenAttemptDelayMs = 50;
    static constexpr int64_t BreakMs = 250;

private:
    void ShowBusyCount(int64_t DeadlineMs);

    std::atomic<bool> FIsOpen{false};
    std::atomic<bool> FRemoved{false};
    std::string FPortName;
    std::unique_ptr<platform::SerialDevice> Handle;
    std::string PendingTx;
    std::unique_ptr<char[]> TxBuffer;  // the character being sent, NUL-terminated
    platform::TCommTimeouts Timeouts;
    // The levels the lines were last driven to, which a configuration keeps; window thread.
    bool DtrOn = false;
    bool RtsOn = false;
    bool RtsHandshake = false;  // the driver runs RTS/CTS flow control
    std::atomic<uint32_t> FLastError{0};
    bool ShowErrors = false;
    TPortBusyView* BusyView = nullptr;
    bool Waiting = false;  // Open is between its attempts, showing the busy window
    bool WaitCancelled = false;
    // Either thread may close the port on a removal: the close, the name and the time-outs
    // change under this lock.
    mutable std::mutex StateLock;
};

extern TSerial SerialPort;
