#pragma once
// A plain, slow model of the receive screen: one byte at a time, every line a string,
// every blanking done at once. The fuzzer checks the engine against it.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "settings/Global.h"

struct TModelTriple {
    int Position, Min, Max;
    friend bool operator==(const TModelTriple&, const TModelTriple&) = default;
};

class TRxModel {
public:
    // A line is blank while it is empty or older than the last blanking of the whole store,
    // which so stays cheap.
    struct TLine {
        std::string Text;
        uint64_t Epoch = 0;
    };
    std::deque<TLine> Lines;
    uint64_t Epoch = 0;
    int CursorPos = 0, PendingParam = 0, MaxLineLen = 0, TopRow = 0, LeftCol = 0;
    int VisibleRows = 0, VisibleCols = 0;
    int Bells = 0, Draws = 0;
    std::optional<TModelTriple> VBar, HBar;
    std::pair<int, int> SelStart{-1, -1}, SelEnd{-1, -1};  // row, column

    int Count() const { return static_cast<int>(Lines.size()); }
    std::string_view Text(int Row) const {
        static const std::string Blank(128, ' ');
        const TLine& Line = Lines[Row];
        return Line.Text.empty() || Line.Epoch != Epoch ? Blank : Line.Text;
    }
    std::string& Line(int Row) {
        TLine& Line = Lines[Row];
        if (Line.Text.empty() || Line.Epoch != Epoch) Line = TLine{std::string(128, ' '), Epoch};
        return Line.Text;
    }

    static int Setting(int Index, int Min, int Max) {
        return static_cast<int>(std::clamp<int64_t>(TextToInt(Settings[Index].StrValue), Min, Max));
    }

    void AddRxLine() {
        const int Limit = std::max(Setting(siDebugMaxBufSize, 1, 8192), VisibleRows);
        if (Count() < Limit) {
            Lines.emplace_back();
            return;
        }
        Lines.pop_front();
        Lines.emplace_back();
        if (CursorPos >= 128) CursorPos -= 128;
        if (SelEnd.first < 0) return;
        // Row, column: the selection goes up with its text; what left is not selected.
        --SelStart.first;
        --SelEnd.first;
        if (SelStart.first >= 0) return;
        SelStart = {0, 0};
        if (SelEnd.first < 0 || SelEnd == SelStart) SelStart = SelEnd = {-1, -1};
    }

    void SetV(int P, int Min, int Max) { VBar = TModelTriple{P, Min, std::max(Min, Max)}; }
    void SetH(int P, int Min, int Max) { HBar = TModelTriple{P, Min, std::max(Min, Max)}; }
    void BarsA() {
        if (VisibleRows > Count())
            SetV(VisibleRows, VisibleRows, VisibleRows);
        else
            SetV(TopRow + 1, 1, Count() - VisibleRows + 1);
        if (VisibleCols > MaxLineLen)
            SetH(VisibleCols, VisibleCols, VisibleCols);
        else
            SetH(LeftCol + 1, 1, MaxLineLen - VisibleCols + 1);
    }

    void Layout(int Rows, int Cols) {
        VisibleRows = std::clamp(Rows, 0, 8192);
        VisibleCols = std::clamp(Cols, 0, 4096);
        BarsA();
        while (Count() < VisibleRows) AddRxLine();
        if (Count() - TopRow < VisibleRows) TopRow = Count() - VisibleRows;
        if (MaxLineLen - LeftCol < VisibleCols) LeftCol = std::max(MaxLineLen - VisibleCols, 0);
        ++Draws;
    }

    void ScrollRows(int Delta) {
        const int64_t Last = std::max(Count() - std::max(VisibleRows, 1), 0);
        const int Row = static_cast<int>(std::clamp<int64_t>(int64_t{TopRow} + Delta, 0, Last));
        if (Row != TopRow) ++Draws;
        TopRow = Row;
    }

    void ScrollCols(int Delta) {
        const int64_t Last = std::max(MaxLineLen - VisibleCols, 0);
        const int Col = static_cast<int>(std::clamp<int64_t>(int64_t{LeftCol} + Delta, 0, Last));
        if (Col != LeftCol) ++Draws;
        LeftCol = Col;
    }

    void Clear(bool Repaint) {
        TopRow = 0;
        CursorPos = 0;
        MaxLineLen = 0;
        PendingParam = 0;
        SelStart = SelEnd = {-1, -1};
        if (!Repaint) return;
        LeftCol = 0;
        while (Count() > std::max(VisibleRows - 1, 0)) Lines.pop_back();
        ++Epoch;
        Layout(VisibleRows, VisibleCols);
    }

    void Back(int R, int W) {
        CursorPos = std::max(CursorPos - 1, 0);
        if (CursorPos % 128 >= W) CursorPos = R > 0 ? (R - 1) * 128 + W - 1 : W - 1;
    }

    void Interpret(const uint8_t* Data, int Count_) {
        if (Count_ <= 0) return;
        const bool Pane = Settings[siDebugWrap].StrValue == "Pane";
        const int Page = Setting(siDebugWidth, 1, 4096);
        const int Tab = Setting(siDebugNumChars, 1, 128);
        const int W = Pane ? std::max(VisibleCols, 1) : Page;
        int I = 0, R = CursorPos / 128, C = CursorPos % 128;
        while (I < Count_) {
            R = CursorPos / 128;
            while (R >= Count()) {
                AddRxLine();
                R = CursorPos / 128;
            }
            C = CursorPos % 128;
            if (PendingParam == 0) {
                std::string* Row = nullptr;
                while (I < Count_ && Data[I] > 16 && CursorPos / 128 == R) {
                    if (Row == nullptr) Row = &Line(R);
                    (*Row)[CursorPos % 128] = static_cast<char>(Data[I]);
                    MaxLineLen = std::max(MaxLineLen, CursorPos % 128 + 1);
                    ++CursorPos;
                    const int Edge = Pane ? VisibleCols + LeftCol : Page;
                    if (CursorPos % 128 >= Edge) CursorPos = (R + 1) * 128;
                    ++I;
                }
                if (!(I < Count_ && Data[I] <= 16 && CursorPos / 128 == R)) continue;
            }
            C = CursorPos % 128;
            const uint8_t B = Data[I];
            if (PendingParam == 1) {
                CursorPos = (TopRow + B % std::max(VisibleRows, 1)) * 128 + C;
                PendingParam = 0;
            } else if (PendingParam != 0) {
                CursorPos = R * 128 + std::min(B % W, 127);
                PendingParam = PendingParam == 2 ? 1 : 0;
            } else if (Settings[siCtrlClearScreen + (B == 16 ? 0 : B)].BoolValue) {
                Code(B, R, C, W, Tab);
            }
            ++I;
        }
        if (VisibleRows > 0 && R + 1 > TopRow + VisibleRows) {
            TopRow = R + 1 - VisibleRows;
            SetV(R + 1, VisibleRows, Count());
        }
        if (LeftCol > C) {
            LeftCol = C;
            SetH(C + 1, 1, MaxLineLen - VisibleCols + 1);
        } else if (C + 1 - LeftCol > VisibleCols) {
            LeftCol = C + 1 - VisibleCols;
            SetH(C + 1, VisibleCols, MaxLineLen);
        }
        ++Draws;
    }

private:
    void Code(uint8_t B, int& R, int& C, int W, int Tab) {
        switch (B) {
            case 0:
            case 16:
                TopRow = CursorPos = LeftCol = 0;
                ++Epoch;
                BarsA();
                R = C = 0;
                break;
            case 1:
                CursorPos = TopRow * 128;
                LeftCol = 0;
                break;
            case 2:
                PendingParam = 2;
                break;
            case 3:
                Back(R, W);
                break;
            case 4:
                ++CursorPos;
                if (CursorPos % 128 >= W) CursorPos = (R + 1) * 128;
                break;
            case 5:
                CursorPos = std::max(CursorPos - 128, 0);
                break;
            case 6:
            case 10:
                CursorPos += 128;
                break;
            case 7:
                ++Bells;
                break;
            case 8:
                Back(R, W);
                Line(CursorPos / 128)[CursorPos % 128] = ' ';
                break;
            case 9:
                CursorPos = R * 128 + (C / Tab + 1) * Tab;
                if (CursorPos % 128 >= W) CursorPos = (R + 1) * 128;
                break;
            case 11:
                for (int Col = C; Col < 128; ++Col) Line(R)[Col] = ' ';
                break;
            case 12:
                for (int Row = R; Row < TopRow + VisibleRows && Row < Count(); ++Row)
                    Lines[Row].Text.clear();
                break;
            case 13:
                CursorPos = (R + 1) * 128;
                break;
            case 14:
                PendingParam = 3;
                break;
            case 15:
                PendingParam = 1;
                break;
        }
    }
};
