#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "receive/RxScreen.h"
#include "receive/RxSelection.h"

struct TRxFindQuery {
    std::string Text;
    bool MatchCase = false;
    bool Regex = false;
};

// Where a match lies in the store now: from Start to the cell before End, End on the same
// row or a later one when the match goes on over wrapped rows.
struct TRxFound {
    int Index = -1;  // 0 for the oldest match still in the store
    TRxPoint Start;
    TRxPoint End;
};

// Finds text in the line store. A line wrapped at the pane's or the page's width is searched
// as one line over its rows. Matches are kept by their line's number since the store began,
// so they stay on their text while old lines are recycled, and go once their line has.
class TRxFind {
public:
    TRxFind();
    ~TRxFind();
    TRxFind(const TRxFind&) = delete;
    TRxFind& operator=(const TRxFind&) = delete;

    // Takes the query; returns why a regular expression cannot be used, empty when it can.
    // An unusable or empty query finds nothing.
    std::string SetQuery(const TRxFindQuery& Query);
    // Searches the whole store again.
    void Search(const TRxScreen& Screen);

    // Matches still in the store.
    int Count(const TRxScreen& Screen) const;
    TRxFound At(const TRxScreen& Screen, int Index) const;
    // The first match that starts after From, or the last that starts before it, going round
    // the store's end; Index -1 when there is none.
    TRxFound Next(const TRxScreen& Screen, TRxPoint From) const;
    TRxFound Previous(const TRxScreen& Screen, TRxPoint From) const;
    // What the matches cover of rows First to Last, row by row, for highlighting.
    std::vector<TRxSpan> SpansIn(const TRxScreen& Screen, int First, int Last) const;

private:
    struct TMatch {
        uint64_t Line, Column, EndLine, EndColumn;  // lines counted since the store began
    };
    struct TEngine;
    int Gone(const TRxScreen& Screen) const;
    void SearchLine(const std::string& Text, const std::vector<uint64_t>& Lines,
                    const std::vector<int>& Offsets);

    std::unique_ptr<TEngine> Engine;
    std::vector<TMatch> Matches;
    uint32_t SearchedClear = 0;
};
