#pragma once

// What the receive engine asks of the window that shows it.
class TRxView {
public:
    virtual ~TRxView() = default;
    // Whole rows and columns that fit in the pane; read by TRxScreen::ApplyLayout.
    virtual int VisibleRows() const = 0;
    virtual int VisibleCols() const = 0;
    // A scroll bar triple; the engine never passes Max < Min.
    virtual void SetVScroll(int Position, int Min, int Max) = 0;
    virtual void SetHScroll(int Position, int Min, int Max) = 0;
    // Asks for a repaint of the visible rows.
    virtual void DrawRxLines() = 0;
    // The default system beep.
    virtual void Bell() = 0;
};
