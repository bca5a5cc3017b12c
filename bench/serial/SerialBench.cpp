// The receive side of TSerial on a pseudo-terminal, as the receive thread drives it: wait for
// an event, count, read at most 2048 bytes.
#include <benchmark/benchmark.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "../../tests/engine/serial/PtyPair.h"
#include "serial/Serial.h"

namespace {

constexpr uint32_t ReceiveMask = EV_RXCHAR | EV_TXEMPTY | EV_CTS | EV_DSR;

bool OpenPty(TSerial& Port, const TPtyPair& Pty) {
    return Port.Open(Pty.Path, "115200", "none", "8", "none", false, 0);
}

// Reads until Count bytes came in, the way the receive thread's event path does.
size_t Receive(TSerial& Port, size_t Count) {
    size_t Got = 0;
    uint8_t Buffer[2048];
    while (Got < Count) {
        uint32_t Events = Port.WaitEvent(ReceiveMask);
        if (!(Events & EV_RXCHAR)) continue;
        while (Port.InQueueCount() > 0) Got += Port.Read(Buffer, sizeof Buffer);
    }
    return Got;
}

void Throughput(benchmark::State& State) {
    TPtyPair Pty;
    TSerial Port;
    if (!OpenPty(Port, Pty)) return State.SkipWithError("cannot open the pty");
    const std::string Block(1 << 20, 'x');
    for (auto _ : State) {
        std::thread Board([&] {
            for (int I = 0; I < 20; ++I) Pty.Send(Block);
        });
        benchmark::DoNotOptimize(Receive(Port, 20 * Block.size()));
        Board.join();
    }
    State.SetBytesProcessed(State.iterations() * 20 * static_cast<int64_t>(Block.size()));
}
BENCHMARK(Throughput)->Unit(benchmark::kMillisecond)->UseRealTime();

// From one byte written by the board to its read on the port.
void OneByteLatency(benchmark::State& State) {
    TPtyPair Pty;
    TSerial Port;
    if (!OpenPty(Port, Pty)) return State.SkipWithError("cannot open the pty");
    for (auto _ : State) {
        Pty.Send("x");
        Receive(Port, 1);
    }
}
BENCHMARK(OneByteLatency)->Unit(benchmark::kMicrosecond)->UseRealTime();

// An open, idle port: how often the wait returns and how much CPU it burns in a second.
void IdleSecond(benchmark::State& State) {
    TPtyPair Pty;
    TSerial Port;
    if (!OpenPty(Port, Pty)) return State.SkipWithError("cannot open the pty");
    for (auto _ : State) {
        std::atomic<bool> Stop{false};
        std::atomic<int> Returns{0};
        std::atomic<int64_t> CpuNs{0};
        std::atomic<bool> Done{false};
        std::thread Receiver([&] {
            timespec Start{}, End{};
            ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Start);
            while (!Stop) {
                Port.WaitEvent(ReceiveMask);
                ++Returns;
            }
            ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &End);
            CpuNs = (End.tv_sec - Start.tv_sec) * 1'000'000'000LL + (End.tv_nsec - Start.tv_nsec);
            Done = true;
        });
        std::this_thread::sleep_for(std::chrono::seconds(1));
        Stop = true;
        while (!Done) {
            Port.Abort();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Receiver.join();
        State.counters["wait returns"] = Returns - 1;  // the last one is the abort
        State.counters["cpu us"] = static_cast<double>(CpuNs) / 1000.0;
    }
}
BENCHMARK(IdleSecond)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
