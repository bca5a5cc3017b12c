// The receive pane as the receive engine's view, and the receive side's memory.
#include <algorithm>

#include "boxes/MessageBox.h"
#include "terminal/Debug.h"

namespace {

void SetBar(QScrollBar* Bar, int Position, int Min, int Max) {
    const QSignalBlocker Quiet(Bar);
    Bar->setRange(Min, Max);
    Bar->setValue(Position);
    // A bar with nothing to scroll shows so.
    Bar->setEnabled(Max > Min);
}

}  // namespace

void TDebugForm::SetVScroll(int Position, int Min, int Max) {
    SetBar(VScrollBar, Position, Min, Max);
}

void TDebugForm::SetHScroll(int Position, int Min, int Max) {
    SetBar(HScrollBar, Position, Min, Max);
}

void TDebugForm::DrawRxLines() {
    Receiver->RequestFrame();
}

void TDebugForm::VScrollBarScroll(int, int ScrollPos) {
    const int Delta = ScrollPos - VScrollBar->value();
    if (Delta != 0) RxScreen.ScrollRows(Delta);
}

void TDebugForm::HScrollBarScroll(int, int ScrollPos) {
    const int Delta = ScrollPos - HScrollBar->value();
    if (Delta != 0) RxScreen.ScrollCols(Delta);
}

void TDebugForm::Bell() {
    ui::MessageBeep(0);
}

void TDebugForm::ClearRxBuffers(bool Repaint) {
    // Bytes read before the clear are cleared from the panes with the rest, but the log
    // keeps them; whatever the port gives from now on is shown.
    KeepPendingInLogOnly();
    RxScreen.ClearRxBuffers(Repaint && ShowComplete);
}

void TDebugForm::KeepPendingInLogOnly() {
    // Only what is pending now: a byte committed meanwhile waits for the posted delivery.
    for (size_t Left = RxHandOff.PendingCount(); Left > 0;) {
        const std::span<const uint8_t> Bytes = RxHandOff.Pending();
        const size_t Count = std::min(Left, Bytes.size());
        RxKeeper->RxLog.Append(Bytes.data(), static_cast<int>(Count));
        if (PlotForm) FeedPlot(Bytes.data(), Count);
        RxByteCount += Count;
        RxHandOff.Take(Count);
        Left -= Count;
    }
}

void TDebugForm::FreeReceiveMemory() {
    if (TRxBlock* First = RxScreen.FirstBlock()) First->Prev = nullptr;
    while (RxScreen.ChainLength() > 0) RxScreen.FreeLastRxBlock();
    while (RxScreen.LineCount() > 0) RxScreen.FreeLastRxLine();
}
