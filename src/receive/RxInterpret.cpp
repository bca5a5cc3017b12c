// The interpreter of received bytes: characters 17 to 255 and control codes 0 to 16.
#include <algorithm>

#include "receive/RxScreen.h"
#include "settings/Global.h"

namespace {
enum : uint8_t {
    CodeClearScreen = 0,
    CodeHome = 1,
    CodeMoveTo = 2,
    CodeCursorLeft = 3,
    CodeCursorRight = 4,
    CodeCursorUp = 5,
    CodeCursorDown = 6,
    CodeBell = 7,
    CodeBackspace = 8,
    CodeTab = 9,
    CodeLineFeed = 10,
    CodeClearRight = 11,
    CodeClearDown = 12,
    CodeCarriageReturn = 13,
    CodeMoveToX = 14,
    CodeMoveToY = 15,
    CodeClearScreen2 = 16,
    LastCode = 16,
};
enum : int { ParamNone = 0, ParamY = 1, ParamXThenY = 2, ParamX = 3 };
constexpr int L = RxLineLength;

// A line holds 128 characters: on a wider pane the column stays on the cursor's row.
int ColumnParam(uint8_t B, int W) {
    return std::min(B % W, L - 1);
}
}  // namespace

// The taken settings and what a call derives from them and the pane.
struct TRxScreen::TCodeSettings : TRxScreen::TRxSettings {
    // Width for cursor moves and the X parameter.
    int W;
};

void TRxScreen::TakeSettings() {
    Taken.PaneWrap = Settings[siDebugWrap].StrValue == "Pane";
    Taken.PageWidth = PageWidthSetting();
    Taken.TabSize = TabSizeSetting();
    Taken.MaxLines = MaxLinesSetting();
    Taken.Enabled = 0;
    for (int Code = 0; Code <= LastCode; ++Code) {
        const int Index = siCtrlClearScreen + (Code == CodeClearScreen2 ? 0 : Code);
        if (Settings[Index].BoolValue) Taken.Enabled |= 1u << Code;
    }
    Taken.IgnoreLfAfterCr = Settings[siIgnoreLfAfterCr].BoolValue;
}

int TRxScreen::StoreRun(int R, const uint8_t* Data, int Count, int WrapLimit) {
    const int C0 = CursorPos_ % L;
    const int Limit = std::min(WrapLimit, L);
    // A cursor already at or past the wrap column still takes one character.
    const int Room = C0 < Limit ? Limit - C0 : 1;
    const int Max = std::min(Count, Room);
    char* Row = RxLines.WritableRow(R) + C0;
    int K = 0;
    while (K < Max && Data[K] > LastCode) {
        Row[K] = static_cast<char>(Data[K]);
        ++K;
    }
    MaxLineLen_ = std::max(MaxLineLen_, C0 + K);
    if (K == Room) RxLines.MarkContinued(R, C0 + K);
    CursorPos_ = K == Room ? (R + 1) * L : R * L + C0 + K;
    return K;
}

void TRxScreen::ParamByte(uint8_t B, int R, int C, const TCodeSettings& S) {
    switch (PendingParam_) {
        case ParamY:
            CursorPos_ = (TopRow_ + B % std::max(VisibleRows_, 1)) * L + C;
            PendingParam_ = ParamNone;
            break;
        case ParamXThenY:
            CursorPos_ = R * L + ColumnParam(B, S.W);
            PendingParam_ = ParamY;
            break;
        default:
            CursorPos_ = R * L + ColumnParam(B, S.W);
            PendingParam_ = ParamNone;
            break;
    }
}

void TRxScreen::CursorBack(int R, int W) {
    CursorPos_ = std::max(CursorPos_ - 1, 0);
    if (CursorPos_ % L < W) return;
    // Row 0 has no row above; the cursor stays on it at the last column of the width.
    CursorPos_ = R > 0 ? (R - 1) * L + W - 1 : W - 1;
}

void TRxScreen::ControlCode(uint8_t Code, int& R, int& C, const TCodeSettings& S) {
    // CR LF as one line end: the LF right after a CR that moved the cursor is dropped.
    const bool LfAfterCr = AfterCr_ && Code == CodeLineFeed;
    AfterCr_ = false;
    if ((S.Enabled >> Code & 1) == 0) return;
    if (LfAfterCr && S.IgnoreLfAfterCr) return;
    switch (Code) {
        case CodeClearScreen:
        case CodeClearScreen2:
            TopRow_ = 0;
            CursorPos_ = 0;
            LeftCol_ = 0;
            RxLines.BlankAll();
            SetScrollBarsA();
            R = 0;
            C = 0;
            break;
        case CodeHome:
            CursorPos_ = TopRow_ * L;
            LeftCol_ = 0;
            break;
        case CodeMoveTo:
            PendingParam_ = ParamXThenY;
            break;
        case CodeCursorLeft:
            CursorBack(R, S.W);
            break;
        case CodeCursorRight:
            ++CursorPos_;
            if (CursorPos_ % L >= S.W) CursorPos_ = (R + 1) * L;
            break;
        case CodeCursorUp:
            CursorPos_ = std::max(CursorPos_ - L, 0);
            break;
        case CodeCursorDown:
        case CodeLineFeed:
            CursorPos_ += L;
            break;
        case CodeBell:
            View.Bell();
            break;
        case CodeBackspace:
            CursorBack(R, S.W);
            RxLines.WritableRow(CursorPos_ / L)[CursorPos_ % L] = ' ';
            break;
        case CodeTab:
            CursorPos_ = R * L + (C / S.TabSize + 1) * S.TabSize;
            if (CursorPos_ % L >= S.W) CursorPos_ = (R + 1) * L;
            break;
        case CodeClearRight:
            std::fill(RxLines.WritableRow(R) + C, RxLines.WritableRow(R) + L, ' ');
            break;
        case CodeClearDown: {
            const int Last = std::min(TopRow_ + VisibleRows_, LineCount()) - 1;
            for (int Row = R; Row <= Last; ++Row) RxLines.BlankRow(Row);
            break;
        }
        case CodeCarriageReturn:
            CursorPos_ = (R + 1) * L;
            AfterCr_ = true;
            break;
        case CodeMoveToX:
            PendingParam_ = ParamX;
            break;
        case CodeMoveToY:
            PendingParam_ = ParamY;
            break;
        default:
            break;
    }
}

void TRxScreen::FollowCursor(int R, int C) {
    const int Rows = VisibleRows_, Cols = VisibleCols_;
    // The view only scrolls down, to the row on which the last pass began.
    if (Rows > 0 && R + 1 > TopRow_ + Rows) {
        TopRow_ = R + 1 - Rows;
        SetV(R + 1, Rows, LineCount());
    }
    if (LeftCol_ > C) {
        LeftCol_ = C;
        SetH(C + 1, 1, MaxLineLen_ - Cols + 1);
    } else if (C + 1 - LeftCol_ > Cols) {
        LeftCol_ = C + 1 - Cols;
        SetH(C + 1, Cols, MaxLineLen_);
    }
}

void TRxScreen::InterpretRxData(const uint8_t* Data, int Count) {
    if (Data == nullptr || Count <= 0) return;
    TCodeSettings S;
    static_cast<TRxSettings&>(S) = Taken;
    S.W = S.PaneWrap ? std::max(VisibleCols_, 1) : S.PageWidth;

    int I = 0;
    int R = CursorPos_ / L;
    int C = CursorPos_ % L;
    while (I < Count) {
        R = CursorPos_ / L;
        // Under the store's invariants one line is enough; the loop keeps R existing anyway.
        while (R >= LineCount()) {
            AddRxLine();
            R = CursorPos_ / L;
        }
        C = CursorPos_ % L;
        if (PendingParam_ == ParamNone && Data[I] > LastCode) {
            const int WrapLimit = S.PaneWrap ? VisibleCols_ + LeftCol_ : S.PageWidth;
            I += StoreRun(R, Data + I, Count - I, WrapLimit);
            AfterCr_ = false;
            if (I >= Count || CursorPos_ / L != R) continue;
        }
        C = CursorPos_ % L;
        if (PendingParam_ != ParamNone) {
            ParamByte(Data[I], R, C, S);
            AfterCr_ = false;
        } else
            ControlCode(Data[I], R, C, S);
        ++I;
    }
    FollowCursor(R, C);
    View.DrawRxLines();
}
