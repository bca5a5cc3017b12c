#include "receive/RxScreen.h"

#include <algorithm>

#include "settings/Global.h"

namespace {
int SettingClamped(int Index, int Min, int Max) {
    return static_cast<int>(std::clamp<int64_t>(TextToInt(Settings[Index].StrValue), Min, Max));
}
// Wider than any screen; keeps sums of columns far from overflow.
constexpr int MaxPaneCols = 4096;
}  // namespace

TRxScreen::TRxScreen(TRxView& View) : View(View) {
    TakeSettings();
}

int TRxScreen::MaxLinesSetting() {
    return SettingClamped(siDebugMaxBufSize, 1, RxMaxLines);
}
int TRxScreen::PageWidthSetting() {
    return SettingClamped(siDebugWidth, 1, MaxPaneCols);
}
int TRxScreen::TabSizeSetting() {
    return SettingClamped(siDebugNumChars, 1, RxLineLength);
}

void TRxScreen::AddRxLine() {
    // A pane taller than the limit still gets a line for every row it shows.
    const int Limit = std::max(Taken.MaxLines, VisibleRows_);
    if (LineCount() < Limit) {
        RxLines.Append();
        return;
    }
    RxLines.RecycleOldest();
    if (CursorPos_ >= RxLineLength) CursorPos_ -= RxLineLength;
    SelectionUpOneRow();
}

void TRxScreen::SelectionUpOneRow() {
    if (SelEnd.Row < 0) return;
    --SelStart.Row;
    --SelEnd.Row;
    if (SelStart.Row >= 0) return;
    // What left the store is no longer selected; with nothing left there is no selection.
    SelStart = TRxPoint{0, 0};
    if (SelEnd.Row < 0 || SelEnd == SelStart) SelStart = SelEnd = TRxPoint{};
}

void TRxScreen::FreeLastRxLine() {
    RxLines.FreeLast();
}

void TRxScreen::LogRxBytes(const uint8_t* Data, int Count, bool Interpret) {
    if (Data == nullptr || Count <= 0) return;
    for (int Done = 0; Done < Count;)
        Done += static_cast<int>(RxStream.Append(Data + Done, Count - Done).size());
    // One pass over the whole run, wherever the blocks split it: the same bytes in the same
    // order, with one redraw.
    if (Interpret) InterpretRxData(Data, Count);
}

void TRxScreen::SetV(int Position, int Min, int Max) {
    View.SetVScroll(Position, Min, std::max(Max, Min));
}

void TRxScreen::SetH(int Position, int Min, int Max) {
    View.SetHScroll(Position, Min, std::max(Max, Min));
}

void TRxScreen::SetScrollBarsA() {
    const int Rows = VisibleRows_, Cols = VisibleCols_;
    if (Rows > LineCount())
        SetV(Rows, Rows, Rows);
    else
        SetV(TopRow_ + 1, 1, LineCount() - Rows + 1);
    if (Cols > MaxLineLen_)
        SetH(Cols, Cols, Cols);
    else
        SetH(LeftCol_ + 1, 1, MaxLineLen_ - Cols + 1);
}

void TRxScreen::SetVScrollB() {
    const int Rows = VisibleRows_;
    if (Rows > LineCount())
        SetV(Rows, Rows, Rows);
    else
        SetV(TopRow_ + Rows, Rows, LineCount());
}

void TRxScreen::ApplyLayout() {
    VisibleRows_ = std::clamp(View.VisibleRows(), 0, RxMaxLines);
    VisibleCols_ = std::clamp(View.VisibleCols(), 0, MaxPaneCols);
    SetScrollBarsA();
    while (LineCount() < VisibleRows_) AddRxLine();
    if (LineCount() - TopRow_ < VisibleRows_) TopRow_ = LineCount() - VisibleRows_;
    if (MaxLineLen_ - LeftCol_ < VisibleCols_) LeftCol_ = std::max(MaxLineLen_ - VisibleCols_, 0);
    View.DrawRxLines();
}

void TRxScreen::ScrollRows(int Delta) {
    const int Last = std::max(LineCount() - std::max(VisibleRows_, 1), 0);
    const int Row = static_cast<int>(std::clamp<int64_t>(int64_t{TopRow_} + Delta, 0, Last));
    if (Row == TopRow_) return;
    TopRow_ = Row;
    View.DrawRxLines();
}

void TRxScreen::ScrollCols(int Delta) {
    const int Last = std::max(MaxLineLen_ - VisibleCols_, 0);
    const int Col = static_cast<int>(std::clamp<int64_t>(int64_t{LeftCol_} + Delta, 0, Last));
    if (Col == LeftCol_) return;
    LeftCol_ = Col;
    View.DrawRxLines();
}

void TRxScreen::ClearRxBuffers(bool Repaint) {
    RxStream.Clear();
    TopRow_ = 0;
    CursorPos_ = 0;
    SelStart = SelEnd = TRxPoint{};
    MaxLineLen_ = 0;
    PendingParam_ = 0;
    AfterCr_ = false;
    if (!Repaint) return;
    LeftCol_ = 0;
    while (LineCount() > std::max(VisibleRows_ - 1, 0)) FreeLastRxLine();
    RxLines.BlankAll();
    ApplyLayout();
}
