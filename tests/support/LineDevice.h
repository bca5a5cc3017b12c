#pragma once
// A serial device for window tests with a running receive thread: the test plays the board
// from the window thread while the receive thread waits, counts and reads.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/SerialDevice.h"

class TLineDevice : public platform::SerialDevice {
public:
    // The board: bytes to read and modem lines, each waking a waiting receive thread.
    void Send(const std::string& Bytes) {
        std::lock_guard<std::mutex> Guard(Lock);
        Input += Bytes;
        Pending |= EV_RXCHAR;
        Wake.notify_all();
    }
    void SetLines(uint32_t MsBits) {
        std::lock_guard<std::mutex> Guard(Lock);
        if ((Lines ^ MsBits) & MS_CTS_ON) Pending |= EV_CTS;
        if ((Lines ^ MsBits) & MS_DSR_ON) Pending |= EV_DSR;
        Lines = MsBits;
        Wake.notify_all();
    }
    std::string Sent() const {
        std::lock_guard<std::mutex> Guard(Lock);
        return Output;
    }
    bool Dtr() const {
        std::lock_guard<std::mutex> Guard(Lock);
        return DtrOn;
    }
    bool Rts() const {
        std::lock_guard<std::mutex> Guard(Lock);
        return RtsOn;
    }
    int Opens() const {
        std::lock_guard<std::mutex> Guard(Lock);
        return OpenCount;
    }
    bool Waiting() const {
        std::lock_guard<std::mutex> Guard(Lock);
        return InWait;
    }

    // Reads fail with Reason from now on, as an I/O error does.
    void FailReads(const std::string& Reason) {
        std::lock_guard<std::mutex> Guard(Lock);
        Fault = Reason;
    }
    std::string ReadFault() override {
        std::lock_guard<std::mutex> Guard(Lock);
        return Input.empty() ? std::string() : Fault;
    }
    // The far end hangs up, and the next read is the first to meet it (a tty's read gives end
    // of file); from then on a wait, as one on a gone tty does, leaves the port out.
    void HangUpAtNextRead() {
        std::lock_guard<std::mutex> Guard(Lock);
        HangUpPending = true;
    }
    bool IsGone() const override {
        std::lock_guard<std::mutex> Guard(Lock);
        return Gone;
    }
    // A released wait takes this long to return, as a thread slow to leave it does.
    void LingerInWait(int Ms) {
        std::lock_guard<std::mutex> Guard(Lock);
        LingerMs = Ms;
    }
    // An open came while a receive thread was still inside a wait.
    bool OpenedDuringAWait() const {
        std::lock_guard<std::mutex> Guard(Lock);
        return OpenInWait;
    }

    // The next Count opens find the port held by another program.
    void HoldBy(int Count) {
        std::lock_guard<std::mutex> Guard(Lock);
        BusyOpens = Count;
    }
    uint32_t Open(const std::string&) override {
        std::lock_guard<std::mutex> Guard(Lock);
        ++OpenCount;
        OpenInWait |= InWait;
        if (BusyOpens > 0) {
            --BusyOpens;
            return platform::ErrorPortBusy;
        }
        return 0;
    }
    void Close() override {
        std::lock_guard<std::mutex> Guard(Lock);
        Released = true;
        Wake.notify_all();
    }
    bool GetState(platform::TCommConfig& C) override {
        std::lock_guard<std::mutex> Guard(Lock);
        C = Config;
        return true;
    }
    bool SetState(const platform::TCommConfig& C) override {
        std::lock_guard<std::mutex> Guard(Lock);
        ++SetStateCount;
        if (C.BaudRate != 0 && C.BaudRate == RefusedRate) return false;
        Config = C;
        // As the Windows comm functions do, the configuration drives the lines too.
        if (C.Dtr != DtrOn) {
            DtrOn = C.Dtr;
            DtrHistory.push_back({DtrOn, std::chrono::steady_clock::now()});
        }
        if (C.Rts != RtsOn) {
            RtsOn = C.Rts;
            RtsHistory.push_back({RtsOn, std::chrono::steady_clock::now()});
        }
        return true;
    }
    // The driver cannot run this rate: a configuration with it fails and changes nothing.
    void RefuseRate(uint32_t Rate) {
        std::lock_guard<std::mutex> Guard(Lock);
        RefusedRate = Rate;
    }
    uint32_t Rate() const {
        std::lock_guard<std::mutex> Guard(Lock);
        return Config.BaudRate;
    }
    bool SetTimeouts(const platform::TCommTimeouts&) override { return true; }
    uint32_t Read(uint8_t* Buffer, uint32_t Count) override {
        std::lock_guard<std::mutex> Guard(Lock);
        if (!Fault.empty()) return 0;
        if (HangUpPending) {
            HangUpPending = false;
            Gone = true;
            Input.clear();
            return 0;
        }
        uint32_t N = std::min<uint32_t>(Count, static_cast<uint32_t>(Input.size()));
        Input.copy(reinterpret_cast<char*>(Buffer), N);
        Input.erase(0, N);
        return N;
    }
    uint32_t Write(const uint8_t* Data, uint32_t Count) override {
        std::lock_guard<std::mutex> Guard(Lock);
        Output.append(reinterpret_cast<const char*>(Data), Count);
        Pending |= EV_TXEMPTY;
        Wake.notify_all();
        return Count;
    }
    bool QueueStatus(uint32_t& InQueue, uint32_t& OutQueue, uint32_t& Errors) override {
        std::lock_guard<std::mutex> Guard(Lock);
        InQueue = static_cast<uint32_t>(Input.size());
        OutQueue = 0;
        Errors = 0;
        return true;
    }
    // Every level the terminal drove a line to, with when: each SetDTR or SetRTS, and each
    // change that a configuration made.
    struct TLevel {
        bool On;
        std::chrono::steady_clock::time_point At;
    };
    std::vector<TLevel> DtrLevels() const {
        std::lock_guard<std::mutex> Guard(Lock);
        return DtrHistory;
    }
    std::vector<TLevel> RtsLevels() const {
        std::lock_guard<std::mutex> Guard(Lock);
        return RtsHistory;
    }
    void SetDTR(bool On) override {
        std::lock_guard<std::mutex> Guard(Lock);
        DtrOn = On;
        DtrHistory.push_back({On, std::chrono::steady_clock::now()});
    }
    void SetRTS(bool On) override {
        std::lock_guard<std::mutex> Guard(Lock);
        RtsOn = On;
        RtsHistory.push_back({On, std::chrono::steady_clock::now()});
    }
    uint32_t ModemStatus() override {
        std::lock_guard<std::mutex> Guard(Lock);
        return Lines;
    }
    void SetEventMask(uint32_t NewMask) override {
        std::lock_guard<std::mutex> Guard(Lock);
        Mask = NewMask;
        Released = true;  // a new mask releases a blocked wait
        Wake.notify_all();
    }
    uint32_t WaitEvent() override {
        std::unique_lock<std::mutex> Guard(Lock);
        Released = false;
        InWait = true;
        Wake.wait(Guard, [this] { return (Pending & Mask) != 0 || Released; });
        if (Released && LingerMs > 0) {
            Guard.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(LingerMs));
            Guard.lock();
        }
        InWait = false;
        uint32_t Events = Pending & Mask;
        Pending &= ~Mask;
        return Events;
    }
    void Purge() override {}

    int SetStateCount = 0;

private:
    mutable std::mutex Lock;
    std::condition_variable Wake;
    std::string Input, Output;
    uint32_t Lines = 0, Pending = 0, Mask = 0;
    bool HangUpPending = false, Gone = false;
    bool Released = false, InWait = false, DtrOn = false, RtsOn = false;
    int OpenCount = 0;
    int BusyOpens = 0;
    int LingerMs = 0;
    bool OpenInWait = false;
    std::string Fault;
    uint32_t RefusedRate = 0;
    std::vector<TLevel> DtrHistory, RtsHistory;
    platform::TCommConfig Config;
};
