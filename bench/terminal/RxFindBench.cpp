// One search of a full line store at its largest size, as the find bar runs it on every
// change of its text: plain and regular expression, with and without case.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "NullRxView.h"
#include "receive/RxFind.h"
#include "settings/Global.h"

namespace {

// A store of RxMaxLines lines of 80 random characters, one in 50 with "Error 42" in it.
struct TFullStore {
    TNullView View;
    TRxScreen Screen{View};
    TFullStore() {
        ResetSettingsToDefaults();
        Settings[siDebugMaxBufSize].SetStrValue(std::to_string(RxMaxLines));
        Screen.TakeSettings();
        Screen.ApplyLayout();
        std::mt19937 Random(1);
        std::string Data;
        for (int Line = 0; Line < RxMaxLines + 100; ++Line) {
            for (int K = 0; K < 80; ++K) Data += static_cast<char>('a' + Random() % 26);
            if (Line % 50 == 0) Data.replace(30, 8, "Error 42");
            Data += '\r';
            Screen.InterpretRxData(reinterpret_cast<const uint8_t*>(Data.data()),
                                   static_cast<int>(Data.size()));
            Data.clear();
        }
    }
};

void Find(benchmark::State& State, TRxFindQuery Query) {
    static TFullStore Store;
    TRxFind Finder;
    if (!Finder.SetQuery(Query).empty()) State.SkipWithError("query");
    for (auto _ : State) {
        Finder.Search(Store.Screen);
        benchmark::DoNotOptimize(Finder.Count(Store.Screen));
    }
    State.counters["lines"] = Store.Screen.LineCount();
    State.counters["matches"] = Finder.Count(Store.Screen);
}

BENCHMARK_CAPTURE(Find, PlainMatchCase, TRxFindQuery{"Error", true, false})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Find, PlainAnyCase, TRxFindQuery{"error", false, false})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Find, RegexMatchCase, TRxFindQuery{"Error [0-9]+", true, true})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Find, RegexAnyCase, TRxFindQuery{"error [0-9]+", false, true})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Find, RegexAlternatives, TRxFindQuery{"(warn|fail|err)[a-z]*", false, true})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
