// Selecting received text with the mouse and copying it to the clipboard.
#include <QApplication>
#include <QClipboard>
#include <algorithm>

#include "receive/RxSelection.h"
#include "terminal/Debug.h"

void TDebugForm::ReceiverMouseDown(int X, int Y) {
    const int LastRow = RxScreen.LineCount() - 1;
    if (RowHeight <= 0 || CharWidth <= 0 || LastRow < 0) return;
    // Below the last whole row there may be no line: the press is then on the last one.
    const int Row = std::clamp((Y - 1) / RowHeight + RxScreen.TopRow(), 0, LastRow);
    const int Column = std::max((X - 3) / CharWidth + RxScreen.LeftCol(), 0);
    RxScreen.SelStart = RxScreen.SelEnd = TRxPoint{Column, Row};
    DrawRxLines();
    // The pane takes no focus; this keeps the copy keys away from the transmit pane.
    ButtonPanel->setFocus(Qt::MouseFocusReason);
}

void TDebugForm::ReceiverMouseMove(int X, int Y, Qt::MouseButtons Buttons) {
    if (!(Buttons & Qt::LeftButton) || RowHeight <= 0 || CharWidth <= 0) return;
    // Nothing to drag from when the press's selection was cleared meanwhile.
    if (RxScreen.SelStart.Row < 0) return;
    const int Rows = RxScreen.VisibleRows(), Cols = RxScreen.VisibleCols();
    const int Lines = RxScreen.LineCount(), TextWidth = RxScreen.MaxLineLen();

    // One row or column for every 5 pixels beyond an edge, once per move.
    const int BottomLimit = Receiver->height() - HScrollBar->height() - 5;
    if (Y > BottomLimit && RxScreen.TopRow() + Rows < Lines)
        RxScreen.ScrollRows(std::min(Lines - (RxScreen.TopRow() + Rows), (Y - BottomLimit) / 5));
    if (Y < 5 && RxScreen.TopRow() > 0)
        RxScreen.ScrollRows(-std::min(RxScreen.TopRow(), (5 - Y) / 5));
    const int RightLimit = Receiver->width() - VScrollBar->width() - 5;
    if (X > RightLimit && RxScreen.LeftCol() + Cols < TextWidth)
        RxScreen.ScrollCols(
            std::min(TextWidth - (RxScreen.LeftCol() + Cols), (X - RightLimit) / 5));
    if (X < 5 && RxScreen.LeftCol() > 0)
        RxScreen.ScrollCols(-std::min(RxScreen.LeftCol(), (5 - X) / 5));
    RxScreen.SetScrollBarsA();
    RxScreen.SetVScrollB();

    // The nearest boundary between characters, on a row that the pane shows.
    const int ClampedY = std::clamp(Y, 0, Rows * RowHeight);
    const int ClampedX = std::clamp(X, 0, Cols * CharWidth);
    const TRxPoint Point{
        std::max((ClampedX - 3 + CharWidth / 2) / CharWidth + RxScreen.LeftCol(), 0),
        std::clamp((ClampedY - 1) / RowHeight + RxScreen.TopRow(), 0, std::max(Lines - 1, 0))};

    // The fixed end swaps when the dragged end crosses it.
    if (SelForward && RxBefore(Point, RxScreen.SelStart)) {
        SelForward = false;
        RxScreen.SelEnd = RxScreen.SelStart;
    }
    if (!SelForward && RxBefore(RxScreen.SelEnd, Point)) {
        SelForward = true;
        RxScreen.SelStart = RxScreen.SelEnd;
    }
    (SelForward ? RxScreen.SelEnd : RxScreen.SelStart) = Point;
    DrawRxLines();
}

void TDebugForm::FormKeyUp(int Key, Qt::KeyboardModifiers Shift) {
    if (Key != Qt::Key_C && Key != Qt::Key_X) return;
    if ((Shift & ~Qt::KeypadModifier) != Qt::ControlModifier) return;
    if (QGuiApplication::mouseButtons() != Qt::NoButton) return;
    if (RxScreen.SelStart == RxScreen.SelEnd || QApplication::focusWidget() == Transmitter) return;
    RxKeeper->CopySelection();
}

void TDebugForm::TransmitterEnter() {
    if (RxScreen.SelStart == RxScreen.SelEnd) return;
    RxScreen.SelStart = RxScreen.SelEnd;
    DrawRxLines();
}
