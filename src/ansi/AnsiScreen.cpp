#include "ansi/AnsiScreen.h"

#include <vterm.h>

#include <algorithm>
#include <utility>

namespace {
TCellColor FromVTermColor(const VTermColor& C, bool IsDefault) {
    TCellColor Out;
    if (IsDefault) return Out;
    if (VTERM_COLOR_IS_INDEXED(&C)) {
        Out.Kind = TCellColor::Indexed;
        Out.Index = C.indexed.idx;
    } else {
        Out.Kind = TCellColor::Rgb;
        Out.R = C.rgb.red;
        Out.G = C.rgb.green;
        Out.B = C.rgb.blue;
    }
    return Out;
}

VTermColor ToVTermColor(const TCellColor& C, const VTermColor& Default) {
    VTermColor Out = Default;
    if (C.Kind == TCellColor::Indexed) vterm_color_indexed(&Out, C.Index);
    if (C.Kind == TCellColor::Rgb) vterm_color_rgb(&Out, C.R, C.G, C.B);
    return Out;
}

// The bytes a UTF-8 sequence that starts with Lead takes; 1 for any other byte.
size_t Utf8Length(uint8_t Lead) {
    if (Lead >= 0xF0 && Lead < 0xF8) return 4;
    if (Lead >= 0xE0 && Lead < 0xF0) return 3;
    if (Lead >= 0xC0 && Lead < 0xE0) return 2;
    return 1;
}

TCell FromVTerm(const VTermScreenCell& Cell) {
    TCell Out;
    // The right half of a wide character reads as no character; it stays a blank here.
    if (Cell.chars[0] != 0) Out.Ch = static_cast<char32_t>(Cell.chars[0]);
    Out.Attrs.Fg = FromVTermColor(Cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&Cell.fg));
    Out.Attrs.Bg = FromVTermColor(Cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&Cell.bg));
    Out.Attrs.Bold = Cell.attrs.bold;
    Out.Attrs.Underline = Cell.attrs.underline != VTERM_UNDERLINE_OFF;
    Out.Attrs.Reverse = Cell.attrs.reverse;
    return Out;
}

void ToVTerm(const TCell& Cell, const VTermState* State, VTermScreenCell& Out) {
    VTermColor DefaultFg, DefaultBg;
    vterm_state_get_default_colors(State, &DefaultFg, &DefaultBg);
    Out = VTermScreenCell{};
    Out.chars[0] = Cell.Ch == U' ' ? 0 : static_cast<uint32_t>(Cell.Ch);
    Out.width = 1;
    Out.attrs.bold = Cell.Attrs.Bold;
    Out.attrs.underline = Cell.Attrs.Underline ? VTERM_UNDERLINE_SINGLE : VTERM_UNDERLINE_OFF;
    Out.attrs.reverse = Cell.Attrs.Reverse;
    Out.fg = ToVTermColor(Cell.Attrs.Fg, DefaultFg);
    Out.bg = ToVTermColor(Cell.Attrs.Bg, DefaultBg);
}
}  // namespace

struct TAnsiScreen::THooks {
    static TAnsiScreen& Self(void* User) { return *static_cast<TAnsiScreen*>(User); }

    static int PushLine(int Cols, const VTermScreenCell* Cells, void* User) {
        TAnsiScreen& S = Self(User);
        if (S.MaxScrollback_ <= 0) return 1;
        std::vector<TCell> Line;
        Line.reserve(Cols);
        for (int C = 0; C < Cols; ++C) Line.push_back(FromVTerm(Cells[C]));
        if (static_cast<int>(S.Scrollback_.size()) >= S.MaxScrollback_) S.Scrollback_.pop_front();
        S.Scrollback_.push_back(std::move(Line));
        return 1;
    }

    // A screen that grows taller takes its rows back from the scrollback.
    static int PopLine(int Cols, VTermScreenCell* Cells, void* User) {
        TAnsiScreen& S = Self(User);
        if (S.Scrollback_.empty()) return 0;
        const std::vector<TCell>& Line = S.Scrollback_.back();
        for (int C = 0; C < Cols; ++C)
            ToVTerm(C < static_cast<int>(Line.size()) ? Line[C] : TCell{},
                    vterm_obtain_state(S.Term_), Cells[C]);
        S.Scrollback_.pop_back();
        return 1;
    }

    static int SetTermProp(VTermProp Prop, VTermValue* Value, void* User) {
        TAnsiScreen& S = Self(User);
        if (Prop == VTERM_PROP_ALTSCREEN) S.AltScreen_ = Value->boolean;
        if (Prop == VTERM_PROP_CURSORVISIBLE) S.CursorVisible_ = Value->boolean;
        return 1;
    }

    static void Output(const char* Bytes, size_t Len, void* User) {
        TAnsiScreen& S = Self(User);
        if (S.Answer_) S.Answer_(std::string_view(Bytes, Len));
    }

    static constexpr VTermScreenCallbacks Callbacks = {
        .damage = nullptr,
        .moverect = nullptr,
        .movecursor = nullptr,
        .settermprop = SetTermProp,
        .bell = nullptr,
        .resize = nullptr,
        .sb_pushline = PushLine,
        .sb_popline = PopLine,
    };
};

TAnsiScreen::TAnsiScreen(int Rows, int Cols, int MaxScrollback,
                         std::function<void(std::string_view)> Answer)
    : Term_(nullptr),
      Screen_(nullptr),
      Rows_(std::max(Rows, 1)),
      Cols_(std::max(Cols, 1)),
      MaxScrollback_(std::max(MaxScrollback, 0)),
      Answer_(std::move(Answer)) {
    Term_ = vterm_new(Rows_, Cols_);
    vterm_set_utf8(Term_, 1);
    vterm_output_set_callback(Term_, THooks::Output, this);
    Screen_ = vterm_obtain_screen(Term_);
    vterm_screen_set_callbacks(Screen_, &THooks::Callbacks, this);
    vterm_screen_enable_altscreen(Screen_, 1);
    vterm_screen_reset(Screen_, 1);
}

TAnsiScreen::~TAnsiScreen() {
    vterm_free(Term_);
}

// libvterm reads a UTF-8 character split between two writes as a replacement character, so
// a character cut at the end of a read waits here for the rest.
void TAnsiScreen::Feed(const uint8_t* Data, int Count) {
    if (Count <= 0) return;
    int Start = 0;
    if (!Pending_.empty()) {
        const size_t Want = Utf8Length(static_cast<uint8_t>(Pending_[0]));
        while (Pending_.size() < Want && Start < Count && (Data[Start] & 0xC0) == 0x80)
            Pending_ += static_cast<char>(Data[Start++]);
        if (Pending_.size() < Want && Start == Count) return;
        vterm_input_write(Term_, Pending_.data(), Pending_.size());
        Pending_.clear();
    }
    int End = Count;
    for (int Back = 1; Back <= 3 && Count - Back >= Start; ++Back) {
        const uint8_t Byte = Data[Count - Back];
        if ((Byte & 0xC0) == 0x80) continue;
        if (Byte >= 0xC0 && Utf8Length(Byte) > static_cast<size_t>(Back)) End = Count - Back;
        break;
    }
    if (End > Start)
        vterm_input_write(Term_, reinterpret_cast<const char*>(Data + Start),
                          static_cast<size_t>(End - Start));
    Pending_.assign(reinterpret_cast<const char*>(Data + End), static_cast<size_t>(Count - End));
}

void TAnsiScreen::Resize(int Rows, int Cols) {
    Rows_ = std::max(Rows, 1);
    Cols_ = std::max(Cols, 1);
    vterm_set_size(Term_, Rows_, Cols_);
}

void TAnsiScreen::Clear() {
    vterm_screen_reset(Screen_, 1);
    Pending_.clear();
    Scrollback_.clear();
    AltScreen_ = false;
    CursorVisible_ = true;
}

int TAnsiScreen::RowCount() const {
    return ScrollbackRows() + Rows_;
}

void TAnsiScreen::ReadRow(int Row, std::vector<TCell>& Cells) const {
    Cells.assign(Cols_, TCell{});
    if (Row < 0 || Row >= RowCount()) return;
    if (Row < ScrollbackRows()) {
        const std::vector<TCell>& Line = Scrollback_[Row];
        std::copy_n(Line.begin(), std::min<size_t>(Line.size(), Cells.size()), Cells.begin());
        return;
    }
    VTermPos Pos{Row - ScrollbackRows(), 0};
    for (; Pos.col < Cols_; ++Pos.col) {
        VTermScreenCell Cell;
        if (vterm_screen_get_cell(Screen_, Pos, &Cell)) Cells[Pos.col] = FromVTerm(Cell);
    }
}

int TAnsiScreen::CursorRow() const {
    VTermPos Pos;
    vterm_state_get_cursorpos(vterm_obtain_state(Term_), &Pos);
    return ScrollbackRows() + Pos.row;
}

int TAnsiScreen::CursorCol() const {
    VTermPos Pos;
    vterm_state_get_cursorpos(vterm_obtain_state(Term_), &Pos);
    return Pos.col;
}
