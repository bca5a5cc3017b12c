// Throughput of logging and interpreting received bytes, in the 2048-byte pieces that the
// receive thread hands over, for three kinds of traffic.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "NullRxView.h"
#include "receive/RxScreen.h"
#include "settings/Global.h"

namespace {

constexpr size_t StreamSize = 4 << 20;

std::vector<uint8_t> TextLines() {
    std::vector<uint8_t> Data;
    std::mt19937 Random(1);
    while (Data.size() < StreamSize) {
        for (int K = 0; K < 80; ++K) Data.push_back(static_cast<uint8_t>(' ' + Random() % 95));
        Data.push_back('\r');
        Data.push_back('\n');
    }
    return Data;
}

// A status screen: sixteen fields, each placed with code 2 and rewritten in a few characters.
std::vector<uint8_t> Dashboard() {
    std::vector<uint8_t> Data;
    std::mt19937 Random(2);
    while (Data.size() < StreamSize) {
        for (int Field = 0; Field < 16; ++Field) {
            Data.push_back(2);
            Data.push_back(static_cast<uint8_t>(4 + (Field % 4) * 24));
            Data.push_back(static_cast<uint8_t>(2 + Field / 4 * 3));
            char Value[16];
            const int Length = std::snprintf(Value, sizeof Value, "T%d=%u.%uC ", Field,
                                             static_cast<unsigned>(Random() % 1000),
                                             static_cast<unsigned>(Random() % 10));
            Data.insert(Data.end(), Value, Value + Length);
        }
    }
    return Data;
}

std::vector<uint8_t> RandomBytes() {
    std::vector<uint8_t> Data(StreamSize);
    std::mt19937 Random(3);
    for (uint8_t& B : Data) B = static_cast<uint8_t>(Random());
    return Data;
}

void Run(benchmark::State& State, const std::vector<uint8_t>& Data) {
    ResetSettingsToDefaults();
    TNullView View;
    TRxScreen Screen(View);
    Screen.ApplyLayout();
    for (auto _ : State) {
        for (size_t Pos = 0; Pos < Data.size(); Pos += RxBlockSize) {
            const int N = static_cast<int>(std::min<size_t>(RxBlockSize, Data.size() - Pos));
            Screen.LogRxBytes(Data.data() + Pos, N);
        }
        benchmark::DoNotOptimize(Screen.CursorPos());
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Data.size()));
}

void BM_TextLinesCrLf(benchmark::State& State) {
    static const std::vector<uint8_t> Data = TextLines();
    Run(State, Data);
}
void BM_DashboardMoveTo(benchmark::State& State) {
    static const std::vector<uint8_t> Data = Dashboard();
    Run(State, Data);
}
void BM_RandomBytes(benchmark::State& State) {
    static const std::vector<uint8_t> Data = RandomBytes();
    Run(State, Data);
}

}  // namespace

BENCHMARK(BM_TextLinesCrLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DashboardMoveTo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomBytes)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
