#pragma once
// Fakes shared by the serial tests: a recorded SerialDevice, a busy window, and an answerer
// that records every message box and beep.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "boxes/MessageBox.h"
#include "platform/SerialDevice.h"
#include "serial/PortBusyView.h"

class TFakeSerialDevice : public platform::SerialDevice {
public:
    // Results of the coming Open calls, in order; 0 once they run out.
    std::deque<uint32_t> OpenResults;
    bool GetStateFails = false;
    bool SetStateFails = false;  // the driver refuses every configuration
    platform::TCommConfig State;
    uint32_t OutQueue = 0;        // what the queue check reports
    int RefusedWrites = 0;        // writes that take no byte before they start to succeed
    std::string Input;            // bytes waiting to be read
    uint32_t Lines = 0;           // MS_ bits
    uint32_t EventsToReport = 0;  // what the next wait returns

    bool IsOpen = false;
    int OpenCalls = 0;
    std::vector<std::string> OpenedIDs;
    std::vector<platform::TCommConfig> SetStates;
    std::vector<std::string> Calls;  // the order of calls that change the device
    std::string Sent;
    int QueueChecks = 0;
    uint32_t RequestedReadCount = 0;
    platform::TCommTimeouts Timeouts;
    platform::TCommTimeouts TimeoutsAtRead;
    bool ReadHappened = false;
    uint32_t Mask = 0;

    uint32_t Open(const std::string& PortID) override {
        ++OpenCalls;
        OpenedIDs.push_back(PortID);
        uint32_t Result = 0;
        if (!OpenResults.empty()) {
            Result = OpenResults.front();
            OpenResults.pop_front();
        }
        IsOpen = Result == 0;
        return Result;
    }
    void Close() override {
        Calls.push_back("Close");
        IsOpen = false;
    }
    bool GetState(platform::TCommConfig& Config) override {
        if (GetStateFails) return false;
        Config = State;
        return true;
    }
    bool SetState(const platform::TCommConfig& Config) override {
        Calls.push_back("SetState");
        SetStates.push_back(Config);
        if (SetStateFails) return false;
        State = Config;
        return true;
    }
    bool SetTimeouts(const platform::TCommTimeouts& Values) override {
        Timeouts = Values;
        return true;
    }
    uint32_t Read(uint8_t* Buffer, uint32_t Count) override {
        ReadHappened = true;
        RequestedReadCount = Count;
        TimeoutsAtRead = Timeouts;
        uint32_t N = std::min<uint32_t>(Count, static_cast<uint32_t>(Input.size()));
        Input.copy(reinterpret_cast<char*>(Buffer), N);
        Input.erase(0, N);
        return N;
    }
    uint32_t Write(const uint8_t* Data, uint32_t Count) override {
        if (RefusedWrites > 0) {
            --RefusedWrites;
            return 0;
        }
        Sent.append(reinterpret_cast<const char*>(Data), Count);
        return Count;
    }
    bool QueueStatus(uint32_t& InQueue, uint32_t& OutQueueCount, uint32_t& Errors) override {
        ++QueueChecks;
        InQueue = static_cast<uint32_t>(Input.size());
        OutQueueCount = OutQueue;
        Errors = 0;
        return true;
    }
    void SetDTR(bool On) override { Calls.push_back(On ? "DTR on" : "DTR off"); }
    void SetRTS(bool On) override { Calls.push_back(On ? "RTS on" : "RTS off"); }
    uint32_t ModemStatus() override { return Lines; }
    void SetEventMask(uint32_t NewMask) override {
        Mask = NewMask;
        Calls.push_back("Mask " + std::to_string(NewMask));
    }
    uint32_t WaitEvent() override {
        Calls.push_back("Wait");
        return EventsToReport & Mask;
    }
    void Purge() override { Calls.push_back("Purge"); }
    bool BreakFails = false;                                        // the device has no break
    std::vector<std::chrono::steady_clock::time_point> BreakTimes;  // one for each SetBreak
    bool SetBreak(bool On) override {
        Calls.push_back(On ? "Break on" : "Break off");
        BreakTimes.push_back(std::chrono::steady_clock::now());
        return !BreakFails;
    }
};

// The busy window as TSerial.Open drives it.
class TFakeBusyView : public TPortBusyView {
public:
    std::vector<std::string> Events;  // "show 10", "count 9", "hide"
    std::vector<int64_t> Counts;      // every count set, in order
    int Processed = 0;
    bool Showing = false;
    int64_t Count = 15;

    bool IsShowing() const override { return Showing; }
    int64_t ShownCount() const override { return Count; }
    void SetCount(int64_t Seconds) override {
        Count = Seconds;
        Counts.push_back(Seconds);
        if (Showing) Events.push_back("count " + std::to_string(Seconds));
    }
    void Show() override {
        Showing = true;
        Events.push_back("show " + std::to_string(Count));
    }
    void Hide() override {
        Showing = false;
        Events.push_back("hide");
    }
    void ProcessMessages() override {
        ++Processed;
        if (DuringWait) DuringWait();
    }
    std::function<void()> DuringWait;  // what the window thread does inside the wait
};

// Records boxes and beeps while it lives; every box is answered with OK.
class TBoxRecorder {
public:
    struct TEntry {
        std::string What;  // "beep 48" or "box: <text>"
        ui::TBoxKind Kind = ui::TBoxKind::Information;
    };
    TBoxRecorder() {
        PreviousBox = ui::SetMessageBoxHandler(
            [this](ui::TBoxKind Kind, const std::string&, const std::string& Text) {
                Entries.push_back({"box: " + Text, Kind});
                return ui::TBoxAnswer::Ok;
            });
        PreviousBeep = ui::SetBeepHandler(
            [this](unsigned Type) { Entries.push_back({"beep " + std::to_string(Type)}); });
    }
    ~TBoxRecorder() {
        ui::SetMessageBoxHandler(PreviousBox);
        ui::SetBeepHandler(PreviousBeep);
    }
    TBoxRecorder(const TBoxRecorder&) = delete;
    TBoxRecorder& operator=(const TBoxRecorder&) = delete;

    std::vector<std::string> Boxes() const {
        std::vector<std::string> Texts;
        for (const auto& Entry : Entries)
            if (Entry.What.rfind("box: ", 0) == 0) Texts.push_back(Entry.What.substr(5));
        return Texts;
    }

    std::vector<TEntry> Entries;

private:
    ui::TBoxHandler PreviousBox;
    ui::TBeepHandler PreviousBeep;
};
