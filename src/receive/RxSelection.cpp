#include "receive/RxSelection.h"

#include <algorithm>

bool RxBefore(const TRxPoint& A, const TRxPoint& B) {
    return A.Row != B.Row ? A.Row < B.Row : A.Column < B.Column;
}

std::optional<TRxSpan> RxHighlight(const TRxScreen& Screen, int Row) {
    const TRxPoint& Start = Screen.SelStart;
    const TRxPoint& End = Screen.SelEnd;
    if (Row < Start.Row || Row > End.Row) return std::nullopt;
    const int ViewEnd = Screen.LeftCol() + Screen.VisibleCols();
    const int A = Row == Start.Row ? Start.Column : 0;
    int B = Row == End.Row ? std::min(End.Column, ViewEnd) : ViewEnd;
    B = std::min(B, RxLineLength);
    const int First = std::max(A, Screen.LeftCol());
    if (B <= First) return std::nullopt;
    return TRxSpan{Row, First, B};
}

namespace {

void AppendTrimmed(std::string& Text, std::string_view Line, int From, int Count) {
    From = std::clamp(From, 0, RxLineLength);
    Count = std::clamp(Count, 0, RxLineLength - From);
    std::string_view Piece = Line.substr(From, Count);
    while (!Piece.empty() && static_cast<unsigned char>(Piece.back()) <= 32) Piece.remove_suffix(1);
    Text += Piece;
}

}  // namespace

std::string RxSelectionText(const TRxScreen& Screen) {
    return RxRangeText(Screen, Screen.SelStart, Screen.SelEnd);
}

std::string RxRangeText(const TRxScreen& Screen, TRxPoint Start, TRxPoint End) {
    std::string Text;
    if (Start == End || Start.Row < 0) return Text;
    if (Start.Row == End.Row) {
        AppendTrimmed(Text, Screen.RowText(Start.Row), Start.Column, End.Column - Start.Column);
        Text += "\r\n";
        return Text;
    }
    AppendTrimmed(Text, Screen.RowText(Start.Row), Start.Column, RxLineLength - Start.Column);
    Text += "\r\n";
    for (int Row = Start.Row + 1; Row < End.Row; ++Row) {
        AppendTrimmed(Text, Screen.RowText(Row), 0, RxLineLength);
        Text += "\r\n";
    }
    AppendTrimmed(Text, Screen.RowText(End.Row), 0, End.Column);
    return Text;
}

std::string RxAllText(const TRxScreen& Screen) {
    std::string Text = RxRangeText(Screen, {0, 0}, {RxLineLength, Screen.LineCount() - 1});
    // The blank rows below the text are the pane's, not the board's.
    while (Text.ends_with("\r\n")) Text.resize(Text.size() - 2);
    if (!Text.empty()) Text += "\r\n";
    return Text;
}
