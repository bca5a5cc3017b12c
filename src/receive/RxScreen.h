#pragma once
#include <cstdint>
#include <string_view>

#include "receive/RxLineStore.h"
#include "receive/RxStream.h"
#include "receive/RxView.h"

// A cell of the line store; (-1, -1) when unset.
struct TRxPoint {
    int32_t Column = -1;
    int32_t Row = -1;
    friend bool operator==(const TRxPoint&, const TRxPoint&) = default;
};

// The receive side of the terminal: the line store, the receive stream and the interpreter
// of control codes 0 to 16. All on the window's thread. The pane's size is taken from the
// view only by ApplyLayout, so the store always holds every row that the pane shows.
class TRxScreen {
public:
    explicit TRxScreen(TRxView& View);
    TRxScreen(const TRxScreen&) = delete;
    TRxScreen& operator=(const TRxScreen&) = delete;

    // Line store.
    int LineCount() const { return RxLines.Count(); }
    // The 128 characters of a row; blank when the row does not exist.
    std::string_view RowText(int Row) const { return RxLines.Row(Row); }
    // The column where the text of Row was wrapped at the pane's or the page's width and goes
    // on in Row + 1; 0 when its text ends there.
    int RowContinues(int Row) const { return RxLines.Continues(Row); }
    uint64_t RecycledLines() const { return RxLines.Recycled(); }
    // Appends a blank line, or recycles the oldest at the limit and moves the cursor and
    // the selection up with their text.
    void AddRxLine();
    void FreeLastRxLine();

    // Receive stream.
    int StreamPos() const { return RxStream.StreamPos(); }
    int BlockCount() const { return RxStream.BlockCount(); }
    int ChainLength() const { return RxStream.ChainLength(); }
    TRxBlock* FirstBlock() const { return RxStream.FirstBlock(); }
    TRxBlock* LastBlock() const { return RxStream.LastBlock(); }
    TRxBlock* WriteBlock() const { return RxStream.WriteBlock(); }
    TRxBlock* BlockOf(int Pos) const { return RxStream.BlockOf(Pos); }
    int64_t DroppedBytes() const { return RxStream.DroppedBytes(); }
    int64_t DroppedSinceClear() const { return RxStream.DroppedSinceClear(); }
    uint32_t ClearCount() const { return RxStream.ClearCount(); }
    TRxBlock* NewRxBlock() { return RxStream.NewRxBlock(); }
    void FreeLastRxBlock() { RxStream.FreeLastRxBlock(); }
    // Logs Count bytes, split where a block fills up; with Interpret, the whole run is then
    // interpreted in one call. Throws ERxNoMemory.
    void LogRxBytes(const uint8_t* Data, int Count, bool Interpret = true);
    void SetBlockAllocator(TRxStream::TBlockAllocator Allocator) {
        RxStream.SetBlockAllocator(Allocator);
    }

    // Writes Data into the line store, follows the cursor with the view and redraws.
    void InterpretRxData(const uint8_t* Data, int Count);
    int CursorPos() const { return CursorPos_; }
    int PendingParam() const { return PendingParam_; }
    int MaxLineLen() const { return MaxLineLen_; }

    // View.
    int TopRow() const { return TopRow_; }
    int LeftCol() const { return LeftCol_; }
    int VisibleRows() const { return VisibleRows_; }
    int VisibleCols() const { return VisibleCols_; }
    // Takes the pane's size from the view, sets both bars from the view as it stood,
    // grows the store to the pane, pulls the view back where the store or the text became
    // too short for it, and redraws.
    void ApplyLayout();
    // Moves the view by Delta rows or columns within the bars' ranges; redraws on a change.
    void ScrollRows(int Delta);
    void ScrollCols(int Delta);
    // Both bars as (offset + 1, 1, largest offset + 1), or (size, size, size) when the
    // pane is larger than the store or the text.
    void SetScrollBarsA();
    // The vertical bar as (TopRow + VisibleRows, VisibleRows, LineCount).
    void SetVScrollB();

    // Resets the receive side; with Repaint the store shrinks to the pane, blank, and is
    // laid out and drawn again. The caller drops its own undelivered chunk.
    void ClearRxBuffers(bool Repaint);

    // The selection; SelStart is not after SelEnd, equal points select nothing.
    TRxPoint SelStart;
    TRxPoint SelEnd;

    // The numeric settings as used, whatever text they hold: DebugMaxBufSize within
    // 1..8192, DebugWidth within 1..4096, DebugNumChars within 1..128.
    static int MaxLinesSetting();
    static int PageWidthSetting();
    static int TabSizeSetting();

    // The settings the interpreter and the line store work with, read from the settings
    // table only by TakeSettings: at construction, at the window's first show and whenever
    // the Preferences are applied. Every caller of the interpreter then uses the same.
    struct TRxSettings {
        bool PaneWrap = true;
        int PageWidth = 128;
        int TabSize = 8;
        int MaxLines = 1024;
        uint32_t Enabled = 0;  // bit n: control code n is honoured
        bool IgnoreLfAfterCr = false;
    };
    void TakeSettings();

private:
    struct TCodeSettings;
    void SelectionUpOneRow();
    int StoreRun(int R, const uint8_t* Data, int Count, int WrapLimit);
    void ParamByte(uint8_t B, int R, int C, const TCodeSettings& S);
    void ControlCode(uint8_t Code, int& R, int& C, const TCodeSettings& S);
    void CursorBack(int R, int W);
    void FollowCursor(int R, int C);
    void SetV(int Position, int Min, int Max);
    void SetH(int Position, int Min, int Max);

    TRxView& View;
    TRxSettings Taken;
    TRxLineStore RxLines;
    TRxStream RxStream;
    int CursorPos_ = 0;
    int PendingParam_ = 0;
    bool AfterCr_ = false;  // the last byte interpreted was a CR that moved the cursor
    int MaxLineLen_ = 0;
    int TopRow_ = 0;
    int LeftCol_ = 0;
    int VisibleRows_ = 0;
    int VisibleCols_ = 0;
};
