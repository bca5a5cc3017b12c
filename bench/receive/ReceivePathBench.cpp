// From a pseudo-terminal writer through the running receive path into the line store, with
// the terminal window shown: throughput (also with a raw and a text log file), that no byte
// was lost, latency of one byte, the resident size after much traffic, and what an open idle
// port costs.
//   bench/receive/window-bench.sh (starts an X server, runs this beside cat and tio)
//   build/bench/receive_path_bench [megabytes] [idle seconds] [megabytes for the size]
#include <dirent.h>
#include <malloc.h>
#include <time.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "App.h"
#include "BoardFolder.h"
#include "DebugFormProbe.h"
#include "FeedLines.h"
#include "PaintCounter.h"
#include "boxes/MessageBox.h"
#include "serial/Serial.h"
#include "settings/Global.h"
#include "terminal/Debug.h"
#include "ui/FileDialog.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration D) {
    return std::chrono::duration<double>(D).count();
}

long StatusField(const std::string& Path, const char* Name) {
    std::ifstream Status(Path);
    for (std::string Line; std::getline(Status, Line);)
        if (Line.rfind(Name, 0) == 0 && Line[std::strlen(Name)] == ':')
            return std::stol(Line.substr(Line.find(':') + 1));
    return 0;
}

// Starts the peak resident size anew from the size now, after the heap has given back what
// the checks before freed.
void ResetPeakSize() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Context switches (voluntary: the thread went to sleep and was woken) of the process's
// threads, all or those of one name.
struct TWakes {
    long All = 0;
    long Receive = 0;
    std::map<std::string, long> ByThread;  // "name/tid"
};
TWakes Wakes() {
    TWakes W;
    DIR* Tasks = opendir("/proc/self/task");
    while (dirent* Task = Tasks ? readdir(Tasks) : nullptr) {
        if (Task->d_name[0] == '.') continue;
        const std::string Base = std::string("/proc/self/task/") + Task->d_name;
        std::ifstream Comm(Base + "/comm");
        std::string Command;
        std::getline(Comm, Command);
        const long N = StatusField(Base + "/status", "voluntary_ctxt_switches");
        W.All += N;
        W.ByThread[Command + "/" + Task->d_name] = N;
        if (Command == "TEventThread") W.Receive += N;
    }
    if (Tasks) closedir(Tasks);
    return W;
}

// Runs the window's own event loop until Done holds (asked each time the loop is about to
// sleep) or the time is up.
void RunUntil(const std::function<bool()>& Done, double TimeoutSeconds) {
    QEventLoop Loop;
    auto* Dispatcher = QAbstractEventDispatcher::instance();
    auto Check = QObject::connect(Dispatcher, &QAbstractEventDispatcher::aboutToBlock, &Loop, [&] {
        if (Done()) Loop.quit();
    });
    // A timer of its own, gone with the loop: a pending single shot would wake the idle window.
    QTimer Limit;
    Limit.setSingleShot(true);
    QObject::connect(&Limit, &QTimer::timeout, &Loop, &QEventLoop::quit);
    Limit.start(static_cast<int>(TimeoutSeconds * 1000));
    if (!Done()) Loop.exec();
    QObject::disconnect(Check);
}

// Writes the load from another thread while the window runs; returns the seconds until the
// window had counted every byte.
double Feed(TPtyBoard& Board, int Megabytes) {
    const uint64_t Total = FeedTotal(Megabytes);
    const uint64_t Before = FormProbe().RxByteCount();
    const auto Start = Clock::now();
    std::thread Writer([&] { FeedLines(Board.MasterFd(), -1, Megabytes); });
    RunUntil([&] { return FormProbe().RxByteCount() - Before >= Total; }, 300);
    const double Elapsed = Seconds(Clock::now() - Start);
    Writer.join();
    RunUntil([] { return false; }, 0.2);
    return Elapsed;
}

// The stream's bytes, oldest first.
std::string StreamText() {
    const TRxScreen& S = FormProbe().RxScreen();
    std::string Text;
    for (int Pos = 0; Pos < S.StreamPos(); Pos += RxBlockSize) {
        const TRxBlock* Block = S.BlockOf(Pos);
        const int N = std::min(RxBlockSize, S.StreamPos() - Pos);
        Text.append(reinterpret_cast<const char*>(Block->Data.data()), static_cast<size_t>(N));
    }
    return Text;
}

// Whether the last bytes of the stream and the last lines of the store are those the feed
// ended with.
bool TailIsWhole(int Megabytes) {
    const uint64_t Lines = FeedTotal(Megabytes) / 80;
    const std::string Stream = StreamText();
    std::string Expected;
    for (uint64_t N = Lines; Expected.size() < Stream.size() && N > 0; --N)
        Expected.insert(0, FeedLine(N - 1));
    Expected = Expected.substr(Expected.size() - Stream.size());
    // CR LF leaves a blank row after each line; the cursor sits on the row after the last.
    const TRxScreen& S = FormProbe().RxScreen();
    const int LastRow = S.CursorPos() / RxLineLength - 2;
    std::string Row(S.RowText(LastRow));
    Row.erase(Row.find_last_not_of(' ') + 1);
    std::string Line = FeedLine(Lines - 1);
    Line.resize(78);
    return !Stream.empty() && Stream == Expected && Row == Line;
}

// What the window thread handled while idle: event type and receiver class, with counts.
class TEventTally : public QObject {
public:
    std::map<std::string, int> Counts;
    bool eventFilter(QObject* Receiver, QEvent* Event) override {
        if (Event->type() == QEvent::Timer || Event->type() == QEvent::MetaCall ||
            Event->type() == QEvent::SockAct || Event->type() == QEvent::Paint ||
            Event->type() == QEvent::UpdateRequest)
            ++Counts[std::to_string(Event->type()) + " " + Receiver->metaObject()->className() +
                     " " + Receiver->objectName().toStdString()];
        return false;
    }
};

// Tells after every event it delivers, so that a byte's arrival is timed right after the
// event that put it in the line store, not after whatever else the loop did in that pass.
class TBenchApplication : public QApplication {
public:
    using QApplication::QApplication;
    std::function<void(QObject*, QEvent::Type)> AfterEvent;
    bool notify(QObject* Receiver, QEvent* Event) override {
        const QEvent::Type Type = Event->type();
        const bool Result = QApplication::notify(Receiver, Event);
        if (AfterEvent) AfterEvent(Receiver, Type);
        return Result;
    }
};

// Writes Byte Samples times, 2 to 8 ms apart, and gives the milliseconds from each write until
// the check made for it (from the byte count before the write) first holds after an event the
// window thread delivered; sorted.
using TArrivalCheck = std::function<bool(QObject* Receiver, QEvent::Type Type)>;
std::vector<double> OneByteLatencies(TBenchApplication& Application, TPtyBoard& Board, int Samples,
                                     const char* Byte,
                                     const std::function<TArrivalCheck(uint64_t)>& CheckFrom) {
    std::vector<double> Ms;
    for (int I = 0; I < Samples; ++I) {
        RunUntil([] { return false; }, 0.002 + (I % 7) * 0.001);
        TArrivalCheck Reached = CheckFrom(FormProbe().RxByteCount());
        Clock::time_point At{};
        Application.AfterEvent = [&](QObject* Receiver, QEvent::Type Type) {
            if (At == Clock::time_point{} && Reached(Receiver, Type)) At = Clock::now();
        };
        const auto T0 = Clock::now();
        Board.Send(Byte);
        RunUntil([&] { return At != Clock::time_point{}; }, 2);
        Application.AfterEvent = nullptr;
        Ms.push_back(Seconds(At - T0) * 1000);
    }
    std::sort(Ms.begin(), Ms.end());
    return Ms;
}

// The window thread's processor time so far: what the receive path costs it, apart from what
// the pty and the kernel take.
double WindowThreadSeconds() {
    timespec T{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
    return T.tv_sec + T.tv_nsec / 1e9;
}

// Whether the log file at LogPath holds what the feed sent: its bytes (raw) or one stamped
// line per line sent, between the start and stop lines (text).
bool LogHoldsTheFeed(const QString& LogPath, TRxLogFormat Format, int Megabytes) {
    const uint64_t Lines = FeedTotal(Megabytes) / 80;
    QFile File(LogPath);
    File.open(QIODevice::ReadOnly);
    const QByteArray Logged = File.readAll();
    bool Same = true;
    if (Format == TRxLogFormat::Raw) {
        Same = static_cast<uint64_t>(Logged.size()) == FeedTotal(Megabytes);
        for (uint64_t N = 0, At = 0; Same && N < Lines; ++N, At += 80)
            Same = std::memcmp(Logged.constData() + At, FeedLine(N).data(), 80) == 0;
    } else {
        const QList<QByteArray> Rows = Logged.split('\n');
        Same = static_cast<uint64_t>(Rows.size()) == Lines + 3;
        for (qsizetype I = 1; Same && I + 2 < Rows.size(); ++I)
            Same = Rows[I].size() == 24 + 78 &&
                   Rows[I].endsWith(QByteArray::fromStdString(FeedLine(I - 1).substr(0, 78)));
    }
    return Same;
}

// Throughput with no log, a raw log and a text log, in rounds whose order rotates, so that a
// busy machine and whatever the round before left behind weigh on all three alike. Each log
// is compared with the no-log run of its own round; the medians of those ratios are the
// figures. Each log file is checked against what was sent.
bool LoggingThroughput(TPtyBoard& Board, const QString& LogPath, int Megabytes) {
    // The text log to /dev/null is the control: the logging itself without the file system's
    // work of taking the file.
    enum { NoLog, RawLog, TextLog, TextToNull, Kinds };
    static const char* const Names[Kinds] = {"no log", "raw log", "text log",
                                             "text log to /dev/null"};
    constexpr int Rounds = 9;
    bool AllWhole = true;
    std::vector<double> Rates[Kinds], Ratios[Kinds], CpuPerMB[Kinds];
    double PeakMegabytes[Kinds] = {};
    for (int Round = 0; Round < Rounds; ++Round) {
        double Rate[Kinds] = {};
        for (int Step = 0; Step < Kinds; ++Step) {
            const int Kind = (Round + Step) % Kinds;
            if (Kind != NoLog) {
                const std::string Path = Kind == TextToNull ? "/dev/null" : LogPath.toStdString();
                if (Kind != TextToNull) QFile::remove(LogPath);
                // The save dialog's file types: 0 text, 1 raw.
                const int Filter = Kind == RawLog ? 1 : 0;
                ui::SetSaveFileHandler([&](const ui::TSaveFileRequest&) {
                    return std::optional<ui::TSaveFileChoice>({Path, Filter});
                });
                // /dev/null exists: logging asks whether to append to it.
                auto Before = ui::SetMessageBoxHandler(
                    [](ui::TBoxKind, const std::string&, const std::string&) {
                        return ui::TBoxAnswer::Yes;
                    });
                FormProbe().Keeper().StartLogging();
                ui::SetMessageBoxHandler(std::move(Before));
            }
            ResetPeakSize();
            const double Cpu0 = WindowThreadSeconds();
            const double Elapsed = Feed(Board, Megabytes);
            const double MB = FeedTotal(Megabytes) / 1e6;
            CpuPerMB[Kind].push_back((WindowThreadSeconds() - Cpu0) * 1000 / MB);
            Rate[Kind] = MB / Elapsed;
            Rates[Kind].push_back(Rate[Kind]);
            PeakMegabytes[Kind] =
                std::max(PeakMegabytes[Kind], StatusField("/proc/self/status", "VmHWM") / 1024.0);
            if (Kind == NoLog) continue;
            FormProbe().Keeper().StopLogging();
            // Stop returns at once; the file is whole, and free for the next round, once its
            // writer has ended.
            FormProbe().Keeper().RxLog.Finish(std::chrono::seconds(60));
            if (Kind == TextToNull) continue;
            const bool Same = LogHoldsTheFeed(
                LogPath, Kind == RawLog ? TRxLogFormat::Raw : TRxLogFormat::Text, Megabytes);
            if (!Same)
                std::printf("  round %d: the %s file DIFFERS from what was sent\n", Round,
                            Names[Kind]);
            AllWhole = AllWhole && Same;
        }
        for (int Kind = RawLog; Kind < Kinds; ++Kind)
            Ratios[Kind].push_back(Rate[Kind] / Rate[NoLog]);
    }
    const auto Median = [](std::vector<double> V) {
        std::sort(V.begin(), V.end());
        return V[V.size() / 2];
    };
    std::printf(
        "logging, %d rounds of %d MB each%s:\n", Rounds, Megabytes,
        AllWhole ? ", every raw log byte-identical, every text log one stamped line per line" : "");
    for (int Kind = NoLog; Kind < Kinds; ++Kind) {
        std::printf("  %-21s median %.1f MB/s", Names[Kind], Median(Rates[Kind]));
        if (Kind != NoLog)
            std::printf(" (%+.1f%% against no log in the same round, median)",
                        (Median(Ratios[Kind]) - 1) * 100);
        std::printf("; window thread %.2f ms of processor a MB; peak resident %.1f MB\n",
                    Median(CpuPerMB[Kind]), PeakMegabytes[Kind]);
    }
    return AllWhole;
}

}  // namespace

int main(int argc, char** argv) {
    const int Megabytes = argc > 1 ? std::atoi(argv[1]) : 20;
    const int IdleSeconds = argc > 2 ? std::atoi(argv[2]) : 10;
    const int BigMegabytes = argc > 3 ? std::atoi(argv[3]) : 200;
    TBoardFolder Here;
    TPtyBoard& Board = *Here.Board;

    StartModules();
    TBenchApplication Application(argc, argv);
    Settings[siDebugComPort].SetStrValue("COM20");
    CreateWindows();
    DebugForm->resize(1000, 700);
    DebugForm->FormShow();
    if (!SerialPort.IsOpen()) {
        std::fprintf(stderr, "the port did not open\n");
        return 1;
    }
    // Active, with the caret blinking in the transmit pane, as on a desktop.
    QApplication::setActiveWindow(DebugForm);
    DebugForm->Transmitter->setFocus();
    TPaintCounter Paints;
    DebugForm->Receiver->installEventFilter(&Paints);
    RunUntil([] { return false; }, 1);
    std::printf("window %dx%d on %s\n", DebugForm->width(), DebugForm->height(),
                qPrintable(QGuiApplication::platformName()));

    const int PaintsBefore = Paints.Paints;
    const double Elapsed = Feed(Board, Megabytes);
    const uint64_t Total = FeedTotal(Megabytes);
    const bool Whole = FormProbe().RxByteCount() == Total && TailIsWhole(Megabytes);
    std::printf("throughput: %.1f MB in %.2f s = %.1f MB/s, %d paints, %s\n", Total / 1e6, Elapsed,
                Total / 1e6 / Elapsed, Paints.Paints - PaintsBefore,
                Whole ? "no byte lost (count, stream and last line match)" : "BYTES LOST");

    // BENCH_LOG_DIR puts the log files elsewhere (another file system) than the board's folder.
    const char* LogDir = std::getenv("BENCH_LOG_DIR");
    const QString LogFolder = LogDir && *LogDir ? QString::fromLocal8Bit(LogDir) : Here.Dir.path();
    const bool LogsWhole = LoggingThroughput(Board, LogFolder + "/corvane-bench.log", Megabytes);

    // Latency: one byte written until the window thread has put it in the line store (timed
    // when the event that did it returns; a paint under way when the byte came counts). Nothing
    // else runs meanwhile: a thread spinning to time an earlier stage holds a core for a whole
    // turn, and the window thread, woken onto that core, waits it out.
    const std::vector<double> Latency =
        OneByteLatencies(Application, Board, 400, "a", [](uint64_t Count) {
            return [Count](QObject*, QEvent::Type) { return FormProbe().RxByteCount() != Count; };
        });
    std::printf(
        "latency to the line store: median %.3f ms, 90th percentile %.3f ms, 99th percentile "
        "%.3f ms, worst %.3f ms; %ld of %zu over 1 ms\n",
        Latency[Latency.size() / 2], Latency[Latency.size() * 9 / 10],
        Latency[Latency.size() * 99 / 100], Latency.back(),
        static_cast<long>(
            std::count_if(Latency.begin(), Latency.end(), [](double Ms) { return Ms > 1; })),
        Latency.size());

    // To the screen: until the pane has painted the byte and its window has handed the frame
    // to the X server (the update request that held the paint has returned).
    const std::vector<double> ToScreen =
        OneByteLatencies(Application, Board, 100, "b", [](uint64_t Count) {
            return [Count, Stored = false, Painted = false](QObject* Receiver,
                                                            QEvent::Type Type) mutable {
                Stored = Stored || FormProbe().RxByteCount() != Count;
                Painted =
                    Painted || (Stored && Type == QEvent::Paint && Receiver == DebugForm->Receiver);
                return Painted && Type == QEvent::UpdateRequest;
            };
        });
    std::printf(
        "latency to the screen: median %.2f ms, 99th percentile %.2f ms, worst %.2f ms (a frame "
        "is 16.7 ms)\n",
        ToScreen[ToScreen.size() / 2], ToScreen[ToScreen.size() * 99 / 100], ToScreen.back());

    // Idle with the port open and the window shown.
    RunUntil([] { return false; }, 1);
    TEventTally Tally;
    Application.installEventFilter(&Tally);
    const TWakes IdleStart = Wakes();
    const auto IdleT0 = Clock::now();
    RunUntil([] { return false; }, IdleSeconds);
    const TWakes IdleEnd = Wakes();
    Application.removeEventFilter(&Tally);
    const double IdleTime = Seconds(Clock::now() - IdleT0);
    std::printf("idle %.0f s: all threads woke %.1f times a second, the receive thread %ld times\n",
                IdleTime, (IdleEnd.All - IdleStart.All) / IdleTime,
                IdleEnd.Receive - IdleStart.Receive);
    for (const auto& [Thread, N] : IdleEnd.ByThread)
        if (long Woke = N - (IdleStart.ByThread.count(Thread) ? IdleStart.ByThread.at(Thread) : 0))
            std::printf("  thread %s: %ld\n", Thread.c_str(), Woke);
    for (const auto& [What, N] : Tally.Counts) std::printf("  event %s: %d\n", What.c_str(), N);

    // Resident size after much more traffic.
    ResetPeakSize();
    const double BigElapsed = Feed(Board, BigMegabytes);
    const bool BigWhole = TailIsWhole(BigMegabytes);
    std::printf("after %d MB more (%.1f MB/s, %s): resident %.1f MB, peak %.1f MB\n", BigMegabytes,
                FeedTotal(BigMegabytes) / 1e6 / BigElapsed, BigWhole ? "tail whole" : "TAIL WRONG",
                StatusField("/proc/self/status", "VmRSS") / 1024.0,
                StatusField("/proc/self/status", "VmHWM") / 1024.0);

    DebugForm->close();
    DestroyWindows();
    StopModules();
    return Whole && BigWhole && LogsWhole ? 0 : 1;
}
