#pragma once
#include <optional>
#include <string>
#include <vector>

#include "receive/RxScreen.h"
#include "settings/Global.h"

struct TTriple {
    int Position, Min, Max;
    friend bool operator==(const TTriple&, const TTriple&) = default;
};

// A pane of a chosen size that records what the engine asks of it.
class TFakeRxView : public TRxView {
public:
    int Rows = 0;
    int Cols = 0;
    std::optional<TTriple> VBar, HBar;
    int Draws = 0;
    int Bells = 0;
    bool BarBelowMin = false;

    int VisibleRows() const override { return Rows; }
    int VisibleCols() const override { return Cols; }
    void SetVScroll(int Position, int Min, int Max) override {
        VBar = TTriple{Position, Min, Max};
        BarBelowMin |= Max < Min;
    }
    void SetHScroll(int Position, int Min, int Max) override {
        HBar = TTriple{Position, Min, Max};
        BarBelowMin |= Max < Min;
    }
    void DrawRxLines() override { ++Draws; }
    void Bell() override { ++Bells; }
    void ForgetCalls() {
        VBar.reset();
        HBar.reset();
        Draws = 0;
        Bells = 0;
    }
};

// Bytes written as a mix of text pieces and single byte values: {"AB", 13, 10, "C"}.
struct TBytes {
    struct TPiece {
        std::string Text;
        TPiece(const char* S) : Text(S) {}
        TPiece(int B) : Text(1, static_cast<char>(B)) {}
    };
    std::string Data;
    TBytes() = default;
    TBytes(std::initializer_list<TPiece> Pieces) {
        for (const TPiece& P : Pieces) Data += P.Text;
    }
    TBytes(std::string S) : Data(std::move(S)) {}
};

inline void Feed(TRxScreen& Screen, const std::string& Data) {
    Screen.InterpretRxData(reinterpret_cast<const uint8_t*>(Data.data()),
                           static_cast<int>(Data.size()));
}

// A row's text without its trailing spaces.
inline std::string Trimmed(TRxScreen& Screen, int Row) {
    std::string Text(Screen.RowText(Row));
    Text.erase(Text.find_last_not_of(' ') + 1);
    return Text;
}

// A screen laid out on a pane of Rows x Cols, with the default settings.
struct TScreenFixture {
    TFakeRxView View;
    TRxScreen Screen{View};
    TScreenFixture(int Rows, int Cols) {
        ResetSettingsToDefaults();
        Screen.TakeSettings();
        Layout(Rows, Cols);
    }
    void Layout(int Rows, int Cols) {
        View.Rows = Rows;
        View.Cols = Cols;
        Screen.ApplyLayout();
    }
    int CursorRow() const { return Screen.CursorPos() / RxLineLength; }
    int CursorCol() const { return Screen.CursorPos() % RxLineLength; }
};
