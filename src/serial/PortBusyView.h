#pragma once
#include <cstdint>

// What TSerial.Open asks of the "Port busy, waiting..." window while it waits for a port
// that another program holds.
class TPortBusyView {
public:
    virtual ~TPortBusyView() = default;
    virtual bool IsShowing() const = 0;
    // The number of seconds the window shows now.
    virtual int64_t ShownCount() const = 0;
    virtual void SetCount(int64_t Seconds) = 0;
    // Modeless, on top of the other windows.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Lets every window repaint and handle its pending messages.
    virtual void ProcessMessages() = 0;
};
