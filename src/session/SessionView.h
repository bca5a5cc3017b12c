#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// What the port session asks of the window that shows it: what the user chose, the captions,
// controls and lights of the connection states, and the bytes received. Called on the
// window's thread only.
class TSessionView {
public:
    virtual ~TSessionView() = default;

    // The text of "Com Port" and of "Baud Rate"; whether its first item, "NONE", is selected.
    virtual std::string ChosenPort() const = 0;
    virtual std::string ChosenBaudRate() const = 0;
    virtual bool NoneChosen() const = 0;
    // Selects "NONE", or PortID after refilling the list (no item when it is not among them).
    virtual void ChooseNone() = 0;
    virtual void ChoosePort(const std::string& PortID) = 0;

    virtual void SetStatusCaption(const std::string& Suffix) = 0;
    virtual void EnablePortControls(bool On) = 0;
    virtual void SetXableCaption(bool Enable) = 0;
    // The Disabled state's button: enabled, focused and blinking.
    virtual void OfferEnable() = 0;
    virtual void StopXableBlink() = 0;
    virtual void ResetPause() = 0;
    // An opened port's DTR and RTS boxes: unchecked (as a click does) and enabled.
    virtual void ResetLineBoxes() = 0;
    virtual void SetCTSLight(bool On) = 0;
    virtual void SetDSRLight(bool On) = 0;
    virtual void ArmIndicatorTimer() = 0;
    virtual void StopIndicatorTimer() = 0;
    virtual void FocusTransmitter() = 0;
    // A line in a text log about the port: port name + " " + What.
    virtual void LogPortEvent(const std::string& What) = 0;

    // Received bytes, in order; false when the window could not take them (they are dropped).
    virtual bool ReceiveBytes(const uint8_t* Data, size_t Count) = 0;
    // After a delivery: the RX light shows that bytes came.
    virtual void ShowRxLight() = 0;
    // The open port's far end hung up: the port list may not have seen its device go.
    virtual void PortHungUp() = 0;
    // Lets the window handle what is pending while the session waits for the thread.
    virtual void ProcessMessages() = 0;
    // Closes the window once the step now running has returned.
    virtual void CloseLater() = 0;
};
