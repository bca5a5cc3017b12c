// The plot window under a board that prints 8 series 2000 lines a second for a minute, shown on
// an X server: how long each frame takes, the resident size as the window fills to N lines,
// and the receive path's throughput with the plot open beside closed.
//   bench/plot/plot-bench.sh (starts an X server and runs this)
//   build/bench/plot_bench [seconds] [lines a second] [N] [megabytes for the throughput]
#include <malloc.h>
#include <poll.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "App.h"
#include "BoardFolder.h"
#include "plot/PlotForm.h"
#include "serial/Serial.h"
#include "settings/Global.h"
#include "DebugFormProbe.h"

#include <qcustomplot.h>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration D) {
    return std::chrono::duration<double>(D).count();
}

long ResidentKb() {
    std::ifstream Status("/proc/self/status");
    for (std::string Line; std::getline(Status, Line);)
        if (Line.rfind("VmRSS:", 0) == 0) return std::stol(Line.substr(6));
    return 0;
}

void RunFor(
    double Seconds, const std::function<bool()>& Done = [] { return false; }) {
    QEventLoop Loop;
    auto Check = QObject::connect(QAbstractEventDispatcher::instance(),
                                  &QAbstractEventDispatcher::aboutToBlock, &Loop, [&] {
                                      if (Done()) Loop.quit();
                                  });
    QTimer Limit;
    Limit.setSingleShot(true);
    QObject::connect(&Limit, &QTimer::timeout, &Loop, &QEventLoop::quit);
    Limit.start(static_cast<int>(Seconds * 1000));
    if (!Done()) Loop.exec();
    QObject::disconnect(Check);
}

// Line Number of a board with eight labelled sensors.
std::string PlotLine(uint64_t Number) {
    char Line[160];
    const double T = static_cast<double>(Number);
    std::snprintf(Line, sizeof Line,
                  "s1:%.2f,s2:%.2f,s3:%.1f,s4:%d,s5:%.3f,s6:%.2f,s7:%d,s8:%.4e\r\n",
                  100 * std::sin(T / 200), 50 * std::cos(T / 70), 20 + 5 * std::sin(T / 900),
                  static_cast<int>(Number % 1024), std::sin(T / 13) * std::sin(T / 300),
                  -30 + 0.001 * T, static_cast<int>((Number * 7919) % 200) - 100, 1e-3 * T);
    return Line;
}

void WriteAll(int Master, const std::string& Bytes) {
    for (size_t Done = 0; Done < Bytes.size();) {
        const ssize_t W = write(Master, Bytes.data() + Done, Bytes.size() - Done);
        if (W > 0) {
            Done += static_cast<size_t>(W);
        } else {
            pollfd P{Master, POLLOUT, 0};
            poll(&P, 1, 100);
        }
    }
}

// Bytes of plot lines as fast as the port takes them; the seconds until the window counted
// them all.
double Throughput(TPtyBoard& Board, const std::string& Load) {
    const uint64_t Before = FormProbe().RxByteCount();
    const auto Start = Clock::now();
    std::thread Writer([&] { WriteAll(Board.MasterFd(), Load); });
    RunFor(300, [&] { return FormProbe().RxByteCount() - Before >= Load.size(); });
    const double Elapsed = Seconds(Clock::now() - Start);
    Writer.join();
    return Elapsed;
}

// Times what the window thread spends on each of the plot's frames.
class TFrameTimes : public QApplication {
public:
    using QApplication::QApplication;
    QObject* Timer = nullptr;
    std::vector<double> Ms;
    bool notify(QObject* Receiver, QEvent* Event) override {
        if (Receiver != Timer || Event->type() != QEvent::Timer)
            return QApplication::notify(Receiver, Event);
        const auto Start = Clock::now();
        const bool Result = QApplication::notify(Receiver, Event);
        Ms.push_back(Seconds(Clock::now() - Start) * 1000);
        return Result;
    }
};

void PrintFrames(const char* What, std::vector<double> Ms) {
    if (Ms.empty()) return;
    std::sort(Ms.begin(), Ms.end());
    std::printf("%s: %zu frames, median %.2f ms, 99th percentile %.2f ms, worst %.2f ms\n", What,
                Ms.size(), Ms[Ms.size() / 2], Ms[Ms.size() * 99 / 100], Ms.back());
}

}  // namespace

int main(int argc, char** argv) {
    const int RunSeconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const int LinesPerSecond = argc > 2 ? std::atoi(argv[2]) : 2000;
    const int Samples = argc > 3 ? std::atoi(argv[3]) : MaxPlotSamples;
    const int Megabytes = argc > 4 ? std::atoi(argv[4]) : 20;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    TBoardFolder Here;
    TPtyBoard& Board = *Here.Board;

    StartModules();
    TFrameTimes Application(argc, argv);
    Settings[siDebugComPort].SetStrValue("COM20");
    Settings[siPlotSamples].SetStrValue(IntToText(Samples));
    // No window manager hands the activation on when the plot hides: the port must stay open.
    Settings[siAutoDisable].BoolValue = false;
    CreateWindows();
    DebugForm->resize(800, 600);
    DebugForm->FormShow();
    if (!SerialPort.IsOpen()) {
        std::fprintf(stderr, "the port did not open\n");
        return 1;
    }
    RunFor(1);

    std::string Load;
    for (uint64_t N = 0; Load.size() < static_cast<size_t>(Megabytes) * 1000 * 1000; ++N)
        Load += PlotLine(N);
    const uint64_t LoadLines = static_cast<uint64_t>(std::count(Load.begin(), Load.end(), '\n'));

    const double Closed = Throughput(Board, Load);
    FormProbe().Keeper().PlotAction->trigger();
    TPlotForm* Plot = FormProbe().PlotForm();
    Plot->resize(1000, 600);
    RunFor(1);
    const double Open = Throughput(Board, Load);
    RunFor(0.5);
    const uint64_t Plotted = Plot->Data().LineCount();
    // Paused, the lines are read and kept but not drawn: what the reading alone costs.
    Plot->PauseButtonClick();
    const double Paused = Throughput(Board, Load);
    Plot->PauseButtonClick();
    RunFor(0.5);
    std::printf(
        "receive path, %.1f MB of 8-series lines: %.1f MB/s with no plot, %.1f MB/s "
        "with the plot open (%llu of %llu lines plotted), %.1f MB/s with it paused\n",
        Load.size() / 1e6, Load.size() / 1e6 / Closed, Load.size() / 1e6 / Open,
        static_cast<unsigned long long>(Plotted), static_cast<unsigned long long>(LoadLines),
        Load.size() / 1e6 / Paused);

    // The live run starts from an empty plot.
    Plot->hide();
    Plot->show();
    RunFor(0.5);
    malloc_trim(0);
    const long StartKb = ResidentKb();
    std::printf("plot %dx%d on %s, N = %d, %d lines a second for %d s; resident %ld kB\n",
                Plot->Plot->width(), Plot->Plot->height(),
                qPrintable(QGuiApplication::platformName()), Plot->Data().Samples(), LinesPerSecond,
                RunSeconds, StartKb);
    Application.Timer = Plot->FrameTimer;
    std::atomic<bool> Stop = false;
    std::thread Writer([&] {
        const auto Start = Clock::now();
        uint64_t Sent = 0;
        while (!Stop) {
            const auto Due = static_cast<uint64_t>(Seconds(Clock::now() - Start) * LinesPerSecond);
            std::string Lines;
            while (Sent < Due) Lines += PlotLine(Sent++);
            WriteAll(Board.MasterFd(), Lines);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    std::vector<size_t> FramesAt;
    for (int Second = 1; Second <= RunSeconds; ++Second) {
        RunFor(1);
        FramesAt.push_back(Application.Ms.size());
        if (Second % 10 == 0 || Second == RunSeconds) {
            size_t Points = 0;
            for (int I = 0; I < Plot->Data().SeriesCount(); ++I)
                Points += Plot->Data().Points(I).size();
            std::printf("  %3d s: %llu lines, %zu points kept, resident %ld kB\n", Second,
                        static_cast<unsigned long long>(Plot->Data().LineCount()), Points,
                        ResidentKb());
        }
    }
    Stop = true;
    Writer.join();
    Application.Timer = nullptr;
    PrintFrames("frames, whole run", Application.Ms);
    const double FullAfter = static_cast<double>(Samples) / LinesPerSecond;
    if (FullAfter < RunSeconds) {
        const size_t From = FramesAt[static_cast<size_t>(std::ceil(FullAfter))];
        PrintFrames("frames once N lines are shown",
                    std::vector<double>(Application.Ms.begin() + static_cast<long>(From),
                                        Application.Ms.end()));
    }
    DebugForm->close();
    DestroyWindows();
    StopModules();
    return 0;
}
