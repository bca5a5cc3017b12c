#pragma once
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/SerialDevice.h"
#include "platform/posix/TtyIdentity.h"

namespace platform {

// A tty opened non-blocking and locked for exclusive use, configured raw through termios2 so
// that any rate works. Ptys and other devices without modem lines report all lines off and
// ignore DTR/RTS. A device whose far end went away is "gone": it reads nothing and its event
// wait sleeps until released instead of waking on the hang-up again and again.
class PosixSerialDevice : public SerialDevice {
public:
    PosixSerialDevice() = default;
    ~PosixSerialDevice() override;
    PosixSerialDevice(const PosixSerialDevice&) = delete;
    PosixSerialDevice& operator=(const PosixSerialDevice&) = delete;

    // PortID goes through ResolvePortPath.
    uint32_t Open(const std::string& PortID) override;
    void Close() override;
    bool GetState(TCommConfig& Config) override;
    bool SetState(const TCommConfig& Config) override;
    // Reads and writes never wait on this device, so time-outs have nothing to change.
    bool SetTimeouts(const TCommTimeouts& Timeouts) override;
    uint32_t Read(uint8_t* Buffer, uint32_t Count) override;
    std::string ReadFault() override { return Fault; }
    uint32_t Write(const uint8_t* Data, uint32_t Count) override;
    bool QueueStatus(uint32_t& InQueue, uint32_t& OutQueue, uint32_t& Errors) override;
    bool SetBreak(bool On) override;
    void SetDTR(bool On) override;
    void SetRTS(bool On) override;
    uint32_t ModemStatus() override;
    void SetEventMask(uint32_t Mask) override;
    // EV_RXCHAR while bytes wait, EV_TXEMPTY once written bytes have left the output queue,
    // EV_CTS/EV_DSR when those lines changed (sampled; never on a device without lines).
    uint32_t WaitEvent() override;
    void Purge() override;
    std::string OpenErrorDetail() const override { return ErrorDetail; }
    // A pty counts as back only behind a link made anew, never under the link that stayed
    // or its bare /dev/pts number (another program may have got it).
    bool IsDeviceBack(const std::string& PortID) override;

    bool IsGone() const override { return Gone.load(); }

private:
    void Wake();
    void SetLine(int Bit, bool On);
    uint32_t OutQueueCount();
    // The MS_ bits, or nothing when the device has no modem lines.
    bool ReadModemLines(uint32_t& Status);

    // Set by Open before the gate opens and cleared by Close after it has shut.
    int Fd = -1;
    int WakeFd = -1;  // eventfd that releases WaitEvent
    TDeviceGate Gate;
    std::atomic<bool> Gone{false};
    std::atomic<bool> HasModemLines{false};
    std::atomic<uint32_t> EventMask{0};
    std::atomic<bool> Waiting{false};
    std::atomic<bool> Released{false};
    std::atomic<bool> TxPending{false};
    std::atomic<uint32_t> LastModemLines{0};
    std::string Fault;  // of the last Read; the reading thread's own
    // Window thread only: what the last successful Open opened, and the last failure's detail.
    std::optional<TTtyInstance> Opened;
    std::string ErrorDetail;
};

// The open error code for an errno of open() or of the lock.
uint32_t OpenErrorFromErrno(int Errno);

}  // namespace platform
