#pragma once
#include <optional>
#include <string>

#include "receive/RxScreen.h"

// Row first, then column.
bool RxBefore(const TRxPoint& A, const TRxPoint& B);

// Columns First to End - 1 of Row.
struct TRxSpan {
    int Row;
    int First;
    int End;
    friend bool operator==(const TRxSpan&, const TRxSpan&) = default;
};

// What the selection highlights of Row: cut to the columns the view shows and to the line;
// none when it highlights nothing there.
std::optional<TRxSpan> RxHighlight(const TRxScreen& Screen, int Row);

// The selection as the user copies it: every row trimmed of its trailing characters up to 32
// and ended by CR LF, except the last row of a selection that spans several.
std::string RxSelectionText(const TRxScreen& Screen);
// The same for any range of cells.
std::string RxRangeText(const TRxScreen& Screen, TRxPoint Start, TRxPoint End);
// Every line of the store as a selection of all of it copies them, without the blank rows
// at the end, each line ended by CR LF.
std::string RxAllText(const TRxScreen& Screen);
