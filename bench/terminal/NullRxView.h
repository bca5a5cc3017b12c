#pragma once
// A view that shows nothing: the receive engine's own cost, without a window.
#include "receive/RxScreen.h"

class TNullView : public TRxView {
public:
    int VisibleRows() const override { return 40; }
    int VisibleCols() const override { return 100; }
    void SetVScroll(int, int, int) override {}
    void SetHScroll(int, int, int) override {}
    void DrawRxLines() override {}
    void Bell() override {}
};
