// Start (open and read) and exit (open, write every value, commit) on a settings file with
// many values, as a file that grew through other tools or a script could: the time must
// grow with the file's size only. 262144 values make a file of about 13 MB, near the 16 MB
// beyond which a file is not read at all.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "TempFolder.h"
#include "platform/posix/RegFileStore.h"

namespace {

const std::string Key = "SOFTWARE\\CorvaneInc\\RovuvaZarazazo\\1.0";

// Count values of about 50 bytes each, half strings and half numbers.
std::vector<std::pair<std::string, std::string>> ManyValues(int64_t Count) {
    std::vector<std::pair<std::string, std::string>> Values;
    Values.reserve(static_cast<size_t>(Count));
    for (int64_t I = 0; I < Count; ++I) {
        std::string Name = "UnknownValueNumber" + std::to_string(I);
        if (I % 2)
            Values.emplace_back(Name, "dword:" + std::string(8, '0' + static_cast<char>(I % 10)));
        else
            Values.emplace_back(Name, platform::RegFileStore::Quote("some text, " + Name));
    }
    return Values;
}

class TBigFile {
public:
    explicit TBigFile(int64_t Count) {
        WriteWholeFile(Path, platform::RegFileStore::Render(Key, ManyValues(Count)));
        Bytes = static_cast<int64_t>(std::filesystem::file_size(Path));
    }
    TTempFolder Folder;
    std::string Path = Folder / "1.0.reg";
    int64_t Bytes = 0;
};

void BM_ReadSettingsFile(benchmark::State& State) {
    TBigFile File(State.range(0));
    for (auto _ : State) {
        platform::RegFileStore Store(File.Path, Key);
        if (!Store.OpenKey(false)) State.SkipWithError("the file did not open");
        benchmark::DoNotOptimize(Store.ReadString("UnknownValueNumber0"));
        Store.CloseKey();
    }
    State.SetBytesProcessed(State.iterations() * File.Bytes);
    State.SetComplexityN(State.range(0));
    State.counters["file_MB"] = static_cast<double>(File.Bytes) / 1e6;
}

void BM_WriteSettingsFile(benchmark::State& State) {
    TBigFile File(State.range(0));
    for (auto _ : State) {
        platform::RegFileStore Store(File.Path, Key);
        if (!Store.OpenKey(true)) State.SkipWithError("the file did not open");
        // The terminal writes its 38 values over a file that holds all the others.
        for (int I = 0; I < 38; ++I) Store.WriteString("Setting" + std::to_string(I), "value");
        if (!Store.CloseKey()) State.SkipWithError("the write failed");
    }
    State.SetBytesProcessed(State.iterations() * File.Bytes);
    State.SetComplexityN(State.range(0));
    State.counters["file_MB"] = static_cast<double>(File.Bytes) / 1e6;
}

BENCHMARK(BM_ReadSettingsFile)
    ->RangeMultiplier(4)
    ->Range(1 << 14, 1 << 18)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_WriteSettingsFile)
    ->RangeMultiplier(4)
    ->Range(1 << 14, 1 << 18)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
