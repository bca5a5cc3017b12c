#pragma once
// The port session with a window played by the test: a view that records what the session
// shows, and a queue of the steps the receive thread posts, which the test runs on its own
// thread as the window's event loop would.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "SerialTestSupport.h"
#include "serial/Serial.h"
#include "session/PortSession.h"
#include "settings/Global.h"

class TFakeSessionView : public TSessionView {
public:
    // The ports the list shows after a refill, and the items of "Com Port" now.
    std::vector<std::string> Present;
    std::vector<std::string> Items{"NONE"};
    int Index = 0;  // -1: no item selected
    std::string Baud = "115200";

    std::vector<std::string> Captions;  // every caption suffix, in order
    bool ControlsOn = false;
    bool XableSaysEnable = false;
    bool Blinking = false;
    int PauseResets = 0;
    bool Cts = false, Dsr = false;
    bool IndicatorArmed = false;
    bool RxLight = false;
    std::string Received;
    bool Refuse = false;  // ReceiveBytes answers false, as a window without memory does
    int Refusals = 0;
    int HangUps = 0;
    int CloseLaters = 0;
    std::vector<std::string> PortEvents;
    // Runs once, inside the next ProcessMessages: a handler that comes while the session
    // waits for its thread.
    std::function<void()> WhileWaiting;

    void Choose(const std::string& Port) {
        Items = {"NONE"};
        Items.insert(Items.end(), Present.begin(), Present.end());
        const auto Found = std::find(Items.begin(), Items.end(), Port);
        Index = Found == Items.end() ? -1 : static_cast<int>(Found - Items.begin());
    }
    std::string Caption() const { return Captions.empty() ? "(none)" : Captions.back(); }

    // The window thread's queue: Post is called by the receive thread.
    void Post(std::function<void()> Step) {
        {
            const std::lock_guard Guard(StepLock);
            Steps.push_back(std::move(Step));
        }
        StepPosted.notify_all();
    }
    void RunPosted() {
        std::deque<std::function<void()>> Now;
        {
            const std::lock_guard Guard(StepLock);
            Now.swap(Steps);
        }
        for (auto& Step : Now) Step();
    }
    // Runs posted steps until Done holds; false when it still does not after Limit.
    template <typename TDone>
    bool RunUntil(TDone Done, std::chrono::milliseconds Limit = std::chrono::seconds(10)) {
        const auto Deadline = std::chrono::steady_clock::now() + Limit;
        while (!Done()) {
            if (std::chrono::steady_clock::now() > Deadline) return false;
            {
                std::unique_lock Guard(StepLock);
                StepPosted.wait_for(Guard, std::chrono::milliseconds(10),
                                    [this] { return !Steps.empty(); });
            }
            RunPosted();
        }
        return true;
    }

    std::string ChosenPort() const override { return Index < 0 ? "" : Items[Index]; }
    std::string ChosenBaudRate() const override { return Baud; }
    bool NoneChosen() const override { return Index == 0; }
    void ChooseNone() override { Index = 0; }
    void ChoosePort(const std::string& PortID) override { Choose(PortID); }
    void SetStatusCaption(const std::string& Suffix) override { Captions.push_back(Suffix); }
    void EnablePortControls(bool On) override { ControlsOn = On; }
    void SetXableCaption(bool Enable) override { XableSaysEnable = Enable; }
    void OfferEnable() override { Blinking = true; }
    void StopXableBlink() override { Blinking = false; }
    void ResetPause() override { ++PauseResets; }
    void ResetLineBoxes() override {}
    void SetCTSLight(bool On) override { Cts = On; }
    void SetDSRLight(bool On) override { Dsr = On; }
    void ArmIndicatorTimer() override { IndicatorArmed = true; }
    void StopIndicatorTimer() override { IndicatorArmed = false; }
    void FocusTransmitter() override {}
    void LogPortEvent(const std::string& What) override { PortEvents.push_back(What); }
    bool ReceiveBytes(const uint8_t* Data, size_t Count) override {
        if (Refuse) {
            ++Refusals;
            return false;
        }
        Received.append(reinterpret_cast<const char*>(Data), Count);
        return true;
    }
    void ShowRxLight() override { RxLight = true; }
    void PortHungUp() override { ++HangUps; }
    void ProcessMessages() override {
        if (auto Step = std::exchange(WhileWaiting, {})) Step();
        RunPosted();
    }
    void CloseLater() override { ++CloseLaters; }

private:
    std::mutex StepLock;
    std::condition_variable StepPosted;
    std::deque<std::function<void()>> Steps;
};

// Waits for a condition that another thread makes true, without running posted steps.
template <typename TDone>
bool PollUntil(TDone Done, std::chrono::milliseconds Limit = std::chrono::seconds(10)) {
    const auto Deadline = std::chrono::steady_clock::now() + Limit;
    while (!Done()) {
        if (std::chrono::steady_clock::now() > Deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The session over Device, with the busy window that TSerial shows.
class TSessionFixture {
public:
    explicit TSessionFixture(std::unique_ptr<platform::SerialDevice> Device)
        : Port(std::move(Device)) {
        ResetSettingsToDefaults();
        Port.SetBusyView(&Busy);
    }
    ~TSessionFixture() {
        // Nothing the thread posted runs once the session is gone.
        Session.reset();
        Port.Close(true);
    }

    // The user picks Name in "Com Port".
    void Choose(const std::string& Name) {
        View.Choose(Name);
        Session->DComPortChange();
    }
    // Disables the open port as a deactivation does, so that the next Enable waits up to
    // Seconds for a busy port.
    void ArmBusyWait(int Seconds) {
        Settings[siAutoDisable].BoolValue = true;
        Settings[siWaitBusyPort].BoolValue = true;
        Settings[siWaitBusyPortDelay].IntValue = Seconds;
        Session->AppDeactivated();
    }

    TFakeSessionView View;
    TFakeBusyView Busy;
    TSerial Port;
    std::unique_ptr<TPortSession> Session = std::make_unique<TPortSession>(
        View, Port, [this](std::function<void()> Step) { View.Post(std::move(Step)); });
};
