// Feeds random bytes to the receive screen under random settings, pane sizes, pauses,
// clears, scrolls and selections, and after every call checks its invariants and compares
// it with a plain model.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "RxModel.h"
#include "receive/RxReplay.h"
#include "receive/RxScreen.h"
#include "receive/RxSelection.h"

namespace {

class TView : public TRxView {
public:
    int Rows = 0, Cols = 0, Bells = 0, Draws = 0;
    std::optional<TModelTriple> VBar, HBar;
    int VisibleRows() const override { return Rows; }
    int VisibleCols() const override { return Cols; }
    void SetVScroll(int P, int Min, int Max) override {
        Check(Max >= Min, "vertical bar below its minimum");
        VBar = TModelTriple{P, Min, Max};
    }
    void SetHScroll(int P, int Min, int Max) override {
        Check(Max >= Min, "horizontal bar below its minimum");
        HBar = TModelTriple{P, Min, Max};
    }
    void DrawRxLines() override { ++Draws; }
    void Bell() override { ++Bells; }

    static void Check(bool Ok, const char* What) {
        if (Ok) return;
        std::fprintf(stderr, "invariant broken: %s\n", What);
        std::abort();
    }
};

void Check(bool Ok, const char* What) {
    TView::Check(Ok, What);
}

const char* const Texts[] = {"0",   "1",    "2",           "3",    "5",    "8",    "16",   "17",
                             "31",  "32",   "40",          "64",   "127",  "128",  "129",  "200",
                             "255", "256",  "1024",        "8192", "9000", "-1",   "-128", "abc",
                             "",    "0x10", "99999999999", "x7y",  "Pane", "Page", "pane", "Pane "};

void CheckStream(const TRxScreen& S) {
    Check(S.StreamPos() >= 0, "negative stream position");
    Check(S.BlockCount() >= 0 && S.BlockCount() <= S.ChainLength(), "block count");
    Check(S.ChainLength() <= RxMaxBlocks, "chain longer than 512 blocks");
    Check(S.StreamPos() / RxBlockSize <= S.BlockCount(), "stream position past the blocks");
    int Length = 0;
    const TRxBlock* Prev = nullptr;
    for (const TRxBlock* B = S.FirstBlock(); B != nullptr; B = B->Next) {
        Check(B->Prev == Prev, "broken back link");
        Prev = B;
        ++Length;
        Check(Length <= RxMaxBlocks, "chain loops");
    }
    Check(Prev == S.LastBlock(), "last block");
    Check(Length == S.ChainLength(), "chain length");
    if (S.StreamPos() > 0)
        Check(S.WriteBlock() == S.BlockOf(S.StreamPos() - 1), "write block holds the last byte");
}

void CheckScreen(const TRxScreen& S, const TView& V, const TRxModel& M, bool AllRows) {
    const int Lines = S.LineCount();
    Check(Lines >= 0 && Lines <= RxMaxLines, "line count");
    Check(Lines >= S.VisibleRows(), "fewer lines than the pane's rows");
    Check(S.TopRow() >= 0 && S.TopRow() <= Lines - S.VisibleRows(), "top row");
    Check(S.CursorPos() >= 0, "cursor before the first line");
    Check(S.CursorPos() / RxLineLength <= Lines, "cursor more than one row past the lines");
    Check(S.PendingParam() >= 0 && S.PendingParam() <= 3, "pending parameter");
    Check(S.MaxLineLen() >= 0 && S.MaxLineLen() <= RxLineLength, "longest line");
    // A pane no column wide can follow the cursor to one past the last column.
    Check(S.LeftCol() >= 0 && S.LeftCol() <= RxLineLength, "left column");

    Check(Lines == M.Count(), "model: line count");
    Check(S.CursorPos() == M.CursorPos, "model: cursor");
    Check(S.PendingParam() == M.PendingParam, "model: pending parameter");
    Check(S.MaxLineLen() == M.MaxLineLen, "model: longest line");
    Check(S.TopRow() == M.TopRow, "model: top row");
    Check(S.LeftCol() == M.LeftCol, "model: left column");
    Check(S.VisibleRows() == M.VisibleRows && S.VisibleCols() == M.VisibleCols, "model: pane");
    Check(V.Bells == M.Bells, "model: bells");
    Check(V.Draws == M.Draws, "model: draws");
    Check(V.VBar == M.VBar && V.HBar == M.HBar, "model: bars");
    Check(S.SelStart.Row == M.SelStart.first && S.SelStart.Column == M.SelStart.second &&
              S.SelEnd.Row == M.SelEnd.first && S.SelEnd.Column == M.SelEnd.second,
          "model: selection");
    Check(S.SelStart.Row < Lines && S.SelEnd.Row < Lines, "selection past the last line");
    Check(!RxBefore(S.SelEnd, S.SelStart), "selection ends before it starts");
    auto Same = [&](int Row) {
        const std::string_view Text = S.RowText(Row);
        Check(Text.size() == RxLineLength, "line of 128 characters");
        Check(Text == M.Text(Row), "model: row text");
    };
    if (AllRows) {
        for (int Row = 0; Row < Lines; ++Row) Same(Row);
        return;
    }
    // Between full comparisons: the top of the pane, the cursor's row and the ends of the
    // store. A tall pane's other rows wait for the next full comparison.
    const int PaneEnd = S.TopRow() + std::min(S.VisibleRows(), 64);
    for (int Row = S.TopRow(); Row < PaneEnd; ++Row) Same(Row);
    for (int Row : {0, Lines - 1, S.CursorPos() / RxLineLength, S.TopRow() + S.VisibleRows() - 1})
        if (Row >= 0 && Row < Lines) Same(Row);
}

struct TFuzzState {
    TView View;
    TRxScreen Screen{View};
    TRxModel Model;
    TRxReplay Replay{Screen};
    bool Paused = false;
    int ResumePos = 0;
    int64_t DroppedAtPause = 0;
    std::vector<uint8_t> PausedBytes;

    void CheckAll(bool AllRows = false) {
        CheckStream(Screen);
        CheckScreen(Screen, View, Model, AllRows);
    }

    // Logs a run the way the window does: interpreted in one pass, wherever the blocks split it.
    void Log(const uint8_t* Data, int Count) {
        Screen.LogRxBytes(Data, Count, !Paused);
        if (Paused) {
            PausedBytes.insert(PausedBytes.end(), Data, Data + Count);
            return;
        }
        Model.Interpret(Data, Count);
    }
    void Log(const std::vector<uint8_t>& Data) { Log(Data.data(), static_cast<int>(Data.size())); }

    void Pause() {
        Paused = true;
        ResumePos = Screen.StreamPos();
        DroppedAtPause = Screen.DroppedBytes();
        Replay.Pause();
    }

    // Replays the paused bytes from the stream as the window does, one block at a time, and
    // checks each run against what was logged. Bytes whose block was reused meanwhile are
    // gone; the replay starts at the oldest that is left.
    void Resume() {
        int64_t Pos = ResumePos - (Screen.DroppedBytes() - DroppedAtPause);
        size_t Done = 0;
        if (Pos < 0) {
            Done = static_cast<size_t>(-Pos);
            Pos = 0;
        }
        Check(PausedBytes.size() - std::min(Done, PausedBytes.size()) ==
                  static_cast<size_t>(Screen.StreamPos() - Pos),
              "stream position moved by the paused bytes");
        while (Pos < Screen.StreamPos()) {
            const int N = static_cast<int>(
                std::min<int64_t>(Screen.StreamPos() - Pos, RxBlockSize - Pos % RxBlockSize));
            const bool More = Replay.ReplayBlock();
            Check(Replay.ResumeBlock == Screen.BlockOf(static_cast<int>(Pos)), "replayed block");
            Check(Replay.ResumeCount == N, "replayed run");
            Check(More == (Pos + N < Screen.StreamPos()), "replay ends at the end of the stream");
            const uint8_t* Bytes = Replay.ResumeBlock->Data.data() + Pos % RxBlockSize;
            Check(std::memcmp(Bytes, PausedBytes.data() + Done, N) == 0,
                  "stream holds the logged bytes");
            Model.Interpret(PausedBytes.data() + Done, N);
            Pos += N;
            Done += N;
        }
        Check(!Replay.ReplayBlock() && Replay.ResumeCount == 0, "nothing past the end");
        Paused = false;
        PausedBytes.clear();
    }
};

void ChangeSetting(FuzzedDataProvider& In) {
    const int Which = In.ConsumeIntegralInRange(0, 5);
    const char* Text = Texts[In.ConsumeIntegralInRange<size_t>(0, std::size(Texts) - 1)];
    switch (Which) {
        case 0:
            Settings[siDebugWrap].SetStrValue(In.ConsumeBool() ? "Pane" : Text);
            break;
        case 1:
            Settings[siDebugWidth].SetStrValue(Text);
            break;
        case 2:
            Settings[siDebugNumChars].SetStrValue(Text);
            break;
        case 3:
            Settings[siDebugMaxBufSize].SetStrValue(Text);
            break;
        default: {
            const int Code = In.ConsumeIntegralInRange(0, 15);
            Settings[siCtrlClearScreen + Code].BoolValue = In.ConsumeBool();
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    ResetSettingsToDefaults();
    FuzzedDataProvider In(Data, Size);
    auto State = std::make_unique<TFuzzState>();
    TFuzzState& F = *State;
    // Runs stay short so that a minute covers tens of thousands of them: a bounded number of
    // steps, and at most one step per run of the sizes that fill the whole store or stream
    // (tall panes, slots that compact, a chain that recycles).
    bool BigTaken = false;
    auto Big = [&] {
        if (BigTaken || In.ConsumeIntegral<uint8_t>() != 0) return false;
        BigTaken = true;
        return true;
    };
    for (int Step = 0; Step < 200 && In.remaining_bytes() > 0; ++Step) {
        switch (In.ConsumeIntegralInRange(0, 16)) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4:
            case 5: {
                const size_t N = In.ConsumeIntegralInRange<size_t>(1, 2048);
                std::vector<uint8_t> Bytes = In.ConsumeBytes<uint8_t>(N);
                if (!Bytes.empty()) F.Log(Bytes);
                break;
            }
            case 6:
            case 7:
                // The window hands a change over at once, as Preferences does.
                ChangeSetting(In);
                F.Screen.TakeSettings();
                break;
            case 8: {
                F.View.Rows =
                    Big() ? In.ConsumeIntegralInRange(-5, 9000) : In.ConsumeIntegralInRange(0, 40);
                F.View.Cols = In.ConsumeIntegralInRange(-5, 300);
                F.Screen.ApplyLayout();
                F.Model.Layout(F.View.Rows, F.View.Cols);
                break;
            }
            case 9: {
                // The window allows no clear while paused; a clear ends the pause unshown.
                const bool Repaint = In.ConsumeBool();
                F.CheckAll(true);
                F.Paused = false;
                F.PausedBytes.clear();
                F.Screen.ClearRxBuffers(Repaint);
                F.Model.Clear(Repaint);
                break;
            }
            case 10: {
                const int Delta = In.ConsumeIntegralInRange(-300, 300);
                if (In.ConsumeBool()) {
                    F.Screen.ScrollRows(Delta);
                    F.Model.ScrollRows(Delta);
                } else {
                    F.Screen.ScrollCols(Delta);
                    F.Model.ScrollCols(Delta);
                }
                break;
            }
            case 11:
                if (F.Paused)
                    F.Resume();
                else
                    F.Pause();
                break;
            case 12:
                F.Screen.AddRxLine();
                F.Model.AddRxLine();
                break;
            case 13: {
                // Whole blocks that fill and recycle the chain; unshown unless paused.
                const int Blocks = In.ConsumeIntegralInRange(0, Big() ? 600 : 3);
                static const std::vector<uint8_t> Filler(RxBlockSize, 'f');
                for (int K = 0; K < Blocks; ++K) {
                    if (F.Paused)
                        F.Log(Filler);
                    else
                        F.Screen.LogRxBytes(Filler.data(), RxBlockSize, false);
                }
                break;
            }
            case 14: {
                // Many lines at once, so that the slots slide and compact.
                const int Lines = In.ConsumeIntegralInRange(0, Big() ? 20000 : 300);
                const std::vector<uint8_t> Returns(RxBlockSize, '\r');
                for (int Done = 0; Done < Lines && !F.Paused; Done += RxBlockSize) {
                    const int N = std::min(RxBlockSize, Lines - Done);
                    F.Log(std::vector<uint8_t>(Returns.begin(), Returns.begin() + N));
                }
                break;
            }
            case 15: {
                // A selection as a press and a drag leave it, so that recycling moves it.
                const int Last = F.Screen.LineCount() - 1;
                if (Last < 0) break;
                TRxPoint A{In.ConsumeIntegralInRange(0, 140), In.ConsumeIntegralInRange(0, Last)};
                TRxPoint B{In.ConsumeIntegralInRange(0, 140), In.ConsumeIntegralInRange(0, Last)};
                if (RxBefore(B, A)) std::swap(A, B);
                F.Screen.SelStart = A;
                F.Screen.SelEnd = B;
                F.Model.SelStart = {A.Row, A.Column};
                F.Model.SelEnd = {B.Row, B.Column};
                break;
            }
            default: {
                const uint8_t Byte = In.ConsumeIntegral<uint8_t>();
                F.Log({Byte});
                break;
            }
        }
        F.CheckAll();
    }
    F.CheckAll(true);
    return 0;
}
