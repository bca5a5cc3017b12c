#include "receive/RxFind.h"

#include <algorithm>
#include <regex>

namespace {
char Lower(char C) {
    return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}

std::string Lowered(std::string Text) {
    std::transform(Text.begin(), Text.end(), Text.begin(), Lower);
    return Text;
}
}  // namespace

struct TRxFind::TEngine {
    TRxFindQuery Query;
    std::string Needle;  // plain text, lowered without MatchCase
    std::regex Regex;
};

TRxFind::TRxFind() = default;
TRxFind::~TRxFind() = default;

std::string TRxFind::SetQuery(const TRxFindQuery& Query) {
    Engine.reset();
    Matches.clear();
    if (Query.Text.empty()) return {};
    auto E = std::make_unique<TEngine>();
    E->Query = Query;
    if (Query.Regex) {
        auto Flags = std::regex::ECMAScript | std::regex::optimize;
        if (!Query.MatchCase) Flags |= std::regex::icase;
        try {
            E->Regex = std::regex(Query.Text, Flags);
        } catch (const std::regex_error& Error) {
            return Error.what();
        }
    } else
        E->Needle = Query.MatchCase ? Query.Text : Lowered(Query.Text);
    Engine = std::move(E);
    return {};
}

void TRxFind::Search(const TRxScreen& Screen) {
    Matches.clear();
    SearchedClear = Screen.ClearCount();
    if (!Engine) return;
    const uint64_t Base = Screen.RecycledLines();
    std::string Text;
    std::vector<uint64_t> Lines;  // the line of each row the text is made of
    std::vector<int> Offsets;     // where each of those rows begins in Text
    for (int Row = 0; Row < Screen.LineCount();) {
        Text.clear();
        Lines.clear();
        Offsets.clear();
        // The rows of one line: every row cut at its wrap column, then the row it ends in.
        for (;;) {
            const std::string_view R = Screen.RowText(Row);
            const int Cut = Screen.RowContinues(Row);
            Lines.push_back(Base + static_cast<uint64_t>(Row));
            Offsets.push_back(static_cast<int>(Text.size()));
            ++Row;
            if (Cut > 0 && Row < Screen.LineCount()) {
                Text.append(R.substr(0, static_cast<size_t>(Cut)));
                continue;
            }
            const size_t Used = R.find_last_not_of(' ');
            Text.append(R.substr(0, Used == std::string_view::npos ? 0 : Used + 1));
            break;
        }
        SearchLine(Text, Lines, Offsets);
    }
}

void TRxFind::SearchLine(const std::string& Text, const std::vector<uint64_t>& Lines,
                         const std::vector<int>& Offsets) {
    auto Add = [&](size_t Begin, size_t End) {
        auto Place = [&](size_t Offset, uint64_t& Line, uint64_t& Column) {
            // The last row that begins at or before Offset; an end past a cut row's last
            // cell stays on that row.
            size_t K = static_cast<size_t>(
                std::upper_bound(Offsets.begin(), Offsets.end(), static_cast<int>(Offset)) -
                Offsets.begin() - 1);
            Line = Lines[K];
            Column = Offset - static_cast<size_t>(Offsets[K]);
        };
        TMatch M;
        Place(Begin, M.Line, M.Column);
        Place(End - 1, M.EndLine, M.EndColumn);
        ++M.EndColumn;
        Matches.push_back(M);
    };
    if (Engine->Query.Regex) {
        for (auto It = std::sregex_iterator(Text.begin(), Text.end(), Engine->Regex);
             It != std::sregex_iterator(); ++It) {
            const auto Begin = static_cast<size_t>(It->position(0));
            const auto Length = static_cast<size_t>(It->length(0));
            if (Length > 0) Add(Begin, Begin + Length);
        }
        return;
    }
    const std::string& Hay = Engine->Query.MatchCase ? Text : Lowered(Text);
    const std::string& Needle = Engine->Needle;
    for (size_t At = Hay.find(Needle); At != std::string::npos;
         At = Hay.find(Needle, At + Needle.size()))
        Add(At, At + Needle.size());
}

int TRxFind::Gone(const TRxScreen& Screen) const {
    if (Screen.ClearCount() != SearchedClear) return static_cast<int>(Matches.size());
    const uint64_t Base = Screen.RecycledLines();
    return static_cast<int>(
        std::partition_point(Matches.begin(), Matches.end(),
                             [Base](const TMatch& M) { return M.Line < Base; }) -
        Matches.begin());
}

int TRxFind::Count(const TRxScreen& Screen) const {
    return static_cast<int>(Matches.size()) - Gone(Screen);
}

TRxFound TRxFind::At(const TRxScreen& Screen, int Index) const {
    if (Index < 0 || Index >= Count(Screen)) return {};
    const uint64_t Base = Screen.RecycledLines();
    const TMatch& M = Matches[static_cast<size_t>(Gone(Screen) + Index)];
    return {Index,
            {static_cast<int32_t>(M.Column), static_cast<int32_t>(M.Line - Base)},
            {static_cast<int32_t>(M.EndColumn), static_cast<int32_t>(M.EndLine - Base)}};
}

TRxFound TRxFind::Next(const TRxScreen& Screen, TRxPoint From) const {
    const int N = Count(Screen);
    if (N == 0) return {};
    const int Skip = Gone(Screen);
    const uint64_t Base = Screen.RecycledLines();
    const auto Live = Matches.begin() + Skip;
    const TMatch Key{Base + static_cast<uint64_t>(std::max(From.Row, 0)),
                     static_cast<uint64_t>(std::max(From.Column, 0)), 0, 0};
    auto After = [](const TMatch& K, const TMatch& M) {
        return K.Line < M.Line || (K.Line == M.Line && K.Column < M.Column);
    };
    // Before the store's first cell, the first match is next.
    const auto It = From.Row < 0 ? Live : std::upper_bound(Live, Matches.end(), Key, After);
    return At(Screen, It == Matches.end() ? 0 : static_cast<int>(It - Live));
}

TRxFound TRxFind::Previous(const TRxScreen& Screen, TRxPoint From) const {
    const int N = Count(Screen);
    if (N == 0) return {};
    const int Skip = Gone(Screen);
    const uint64_t Base = Screen.RecycledLines();
    const auto Live = Matches.begin() + Skip;
    if (From.Row < 0) return At(Screen, N - 1);
    const TMatch Key{Base + static_cast<uint64_t>(From.Row),
                     static_cast<uint64_t>(std::max(From.Column, 0)), 0, 0};
    auto Before = [](const TMatch& M, const TMatch& K) {
        return M.Line < K.Line || (M.Line == K.Line && M.Column < K.Column);
    };
    const auto It = std::lower_bound(Live, Matches.end(), Key, Before);
    return At(Screen, It == Live ? N - 1 : static_cast<int>(It - Live) - 1);
}

std::vector<TRxSpan> TRxFind::SpansIn(const TRxScreen& Screen, int First, int Last) const {
    std::vector<TRxSpan> Spans;
    const int N = Count(Screen);
    First = std::max(First, 0);
    const uint64_t From = Screen.RecycledLines() + static_cast<uint64_t>(First);
    const auto Live = Matches.begin() + Gone(Screen);
    // Matches end in the order they start: skip those that end above First.
    const int Skip = static_cast<int>(
        std::partition_point(Live, Matches.end(),
                             [From](const TMatch& M) { return M.EndLine < From; }) -
        Live);
    for (int I = Skip; I < N; ++I) {
        const TRxFound F = At(Screen, I);
        if (F.End.Row < First) continue;
        if (F.Start.Row > Last) break;
        for (int Row = std::max(F.Start.Row, First); Row <= std::min(F.End.Row, Last); ++Row) {
            const int Begin = Row == F.Start.Row ? F.Start.Column : 0;
            const int End = Row == F.End.Row ? F.End.Column : Screen.RowContinues(Row);
            if (End > Begin) Spans.push_back({Row, Begin, End});
        }
    }
    return Spans;
}
