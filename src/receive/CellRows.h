#pragma once
#include <cstdint>
#include <vector>

// A cell colour: the pane's default, an index into the 256-colour table (0-15 the 16 ANSI
// colours) or a direct colour.
struct TCellColor {
    enum TKind : uint8_t { Default, Indexed, Rgb };
    TKind Kind = Default;
    uint8_t Index = 0;
    uint8_t R = 0, G = 0, B = 0;
    bool operator==(const TCellColor&) const = default;
};

struct TCellAttrs {
    TCellColor Fg;
    TCellColor Bg;
    bool Bold = false;
    bool Underline = false;
    bool Reverse = false;
    bool operator==(const TCellAttrs&) const = default;
};

struct TCell {
    char32_t Ch = U' ';
    TCellAttrs Attrs;
    bool operator==(const TCell&) const = default;
};

// What the receive pane draws from, whichever screen fills it: rows of cells, row 0 the
// oldest kept, and the cursor among them.
class TCellRows {
public:
    virtual ~TCellRows() = default;
    virtual int RowCount() const = 0;
    virtual int ColCount() const = 0;
    // Exactly ColCount cells of Row, blanks past its end; blank for a row that does not exist.
    virtual void ReadRow(int Row, std::vector<TCell>& Cells) const = 0;
    virtual int CursorRow() const = 0;
    virtual int CursorCol() const = 0;
};
