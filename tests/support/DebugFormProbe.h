#pragma once
// What tests read of the terminal window's own parts: the receive engine with the line store
// and stream, the port session, the hand-off ring, the keeper and the paster; and the two ways
// received bytes enter the receive stream.
#include <cstdint>

#include "terminal/Debug.h"

class TDebugFormProbe {
public:
    explicit TDebugFormProbe(TDebugForm& Form) : Form(Form) {}

    TRxScreen& RxScreen() const { return Form.RxScreen; }
    TPortSession& Session() const { return Form.Session; }
    TRxHandOff& RxHandOff() const { return Form.RxHandOff; }
    uint64_t RxByteCount() const { return Form.RxByteCount; }
    TRxKeeper& Keeper() const { return Form.Keeper(); }
    TTxPaster& Paster() const { return Form.Paster(); }
    // The plot window, once "Plot..." has made it.
    TPlotForm* PlotForm() const { return Form.PlotForm; }

    // Takes what the receive thread left in the hand-off, as its wake-up does.
    void DeliverReceived() const { Form.DeliverReceived(); }
    // Bytes into the receive path as the port gives them.
    bool LogReceived(const uint8_t* Data, int Count) const { return Form.LogReceived(Data, Count); }

private:
    TDebugForm& Form;
};

// The probe of the program's terminal window.
inline TDebugFormProbe FormProbe() {
    return TDebugFormProbe(*DebugForm);
}
