// The receive pane as the receive engine's view, and the receive side's memory.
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
    // Bytes read but not yet taken by the window are dropped with the rest.
    RxHandOff.Discard();
    RxScreen.ClearRxBuffers(Repaint && ShowComplete);
}

void TDebugForm::FreeReceiveMemory() {
    if (TRxBlock* First = RxScreen.FirstBlock()) First->Prev = nullptr;
    while (RxScreen.ChainLength() > 0) RxScreen.FreeLastRxBlock();
    while (RxScreen.LineCount() > 0) RxScreen.FreeLastRxLine();
}
