// What a refresh costs: building the list from the rules, and the Linux scan itself.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "FakePorts.h"
#include "FakeSysfs.h"

namespace {

std::vector<std::string> ManyPorts(int Count) {
    std::vector<std::string> Names;
    for (int I = 1; I <= Count; ++I)
        Names.push_back(
            (I % 3 ? "USB Serial Port (COM" : "Standard Serial over Bluetooth link (COM") +
            std::to_string(I) + ")");
    return Names;
}

void BM_BuildList(benchmark::State& State) {
    auto Metrics = MakeMetrics(FakePorts(ManyPorts(static_cast<int>(State.range(0)))));
    Metrics->SetRules("+*,(7),(-1),+3,-12,-*Bluetooth*,-* BT *,+*USB*Port*");
    for (auto _ : State) {
        Metrics->BuildList();
        benchmark::DoNotOptimize(Metrics->Count());
    }
}
BENCHMARK(BM_BuildList)->Arg(4)->Arg(20)->Arg(200);

void BM_SetRulesGetRules(benchmark::State& State) {
    auto Metrics = MakeMetrics(FakePorts({}));
    const std::string Rules = "+*,(4),(7),(-1),(+3),+12,-13,-*Bluetooth*,-* BT *,-My\\, Port*";
    for (auto _ : State) {
        Metrics->SetRules(Rules);
        benchmark::DoNotOptimize(Metrics->GetRules());
    }
}
BENCHMARK(BM_SetRulesGetRules);

// A tree the size of a desktop's: 64 virtual consoles, placeholder UARTs, three USB ports.
void BM_ScanFakeTree(benchmark::State& State) {
    TFakeSysfs Sysfs;
    for (int I = 0; I < 64; ++I) Sysfs.AddVirtual("tty" + std::to_string(I));
    Sysfs.AddUart("ttyS0", 4, true);
    for (int I = 1; I < 4; ++I) Sysfs.AddUart("ttyS" + std::to_string(I), 0, false);
    for (int I = 0; I < 3; ++I) {
        TFakeSysfs::Usb U;
        U.UsbPath = "1-" + std::to_string(I + 1);
        U.Serial = "S" + std::to_string(I);
        U.ProductName = "FT232R USB UART";
        Sysfs.AddUsbSerial("ttyUSB" + std::to_string(I), U);
    }
    platform::SysfsPortScanner Scanner(Sysfs.Paths());
    for (auto _ : State) benchmark::DoNotOptimize(Scanner.PresentPortNames());
}
BENCHMARK(BM_ScanFakeTree)->Unit(benchmark::kMicrosecond);

// This machine's own /sys, with a port database in a temporary folder.
void BM_ScanThisMachine(benchmark::State& State) {
    TTempFolder Folder;
    platform::SysfsPortScanner Scanner({"/sys", "/dev", Folder / "ports.conf"});
    for (auto _ : State) benchmark::DoNotOptimize(Scanner.PresentPortNames());
}
BENCHMARK(BM_ScanThisMachine)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
