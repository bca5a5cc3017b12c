#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "receive/CellRows.h"

struct VTerm;
struct VTermScreen;

// The ANSI/VT100 screen: received bytes (UTF-8) go through libvterm; rows that scroll off the
// top of the main screen are kept, at most MaxScrollback of them, above the screen's rows.
class TAnsiScreen : public TCellRows {
public:
    // Answer takes what the terminal sends back to the board (cursor position, device
    // attributes).
    TAnsiScreen(int Rows, int Cols, int MaxScrollback,
                std::function<void(std::string_view)> Answer);
    ~TAnsiScreen() override;
    TAnsiScreen(const TAnsiScreen&) = delete;
    TAnsiScreen& operator=(const TAnsiScreen&) = delete;

    void Feed(const uint8_t* Data, int Count);
    void Resize(int Rows, int Cols);
    // A hard reset: blank screen, no scrollback, default modes.
    void Clear();

    int ScreenRows() const { return Rows_; }
    int ScrollbackRows() const { return static_cast<int>(Scrollback_.size()); }
    bool AltScreen() const { return AltScreen_; }
    bool CursorVisible() const { return CursorVisible_; }

    int RowCount() const override;
    int ColCount() const override { return Cols_; }
    void ReadRow(int Row, std::vector<TCell>& Cells) const override;
    int CursorRow() const override;
    int CursorCol() const override;

private:
    struct THooks;  // libvterm's callbacks
    friend struct THooks;

    VTerm* Term_;
    VTermScreen* Screen_;
    int Rows_;
    int Cols_;
    int MaxScrollback_;
    std::function<void(std::string_view)> Answer_;
    std::string Pending_;  // the start of a UTF-8 character cut at the end of a read
    std::deque<std::vector<TCell>> Scrollback_;  // front the oldest
    bool AltScreen_ = false;
    bool CursorVisible_ = true;
};
