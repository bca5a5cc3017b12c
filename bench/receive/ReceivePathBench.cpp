// From a pseudo-terminal writer through the running receive path into the line store:
// throughput (without and with a log file), latency of one byte, and what an open idle port
// costs.
//   QT_QPA_PLATFORM=offscreen build/bench/receive_path_bench [megabytes] [idle seconds]
#include <dirent.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

#include "App.h"
#include "BoardFolder.h"
#include "serial/Serial.h"
#include "settings/Global.h"
#include "terminal/Debug.h"
#include "ui/FileDialog.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration D) {
    return std::chrono::duration<double>(D).count();
}

// Voluntary plus involuntary context switches and CPU ticks of the named thread.
struct TThreadUse {
    long Switches = 0;
    long CpuTicks = 0;
};
TThreadUse ThreadUse(const char* Name) {
    TThreadUse Use;
    DIR* Tasks = opendir("/proc/self/task");
    while (dirent* Task = Tasks ? readdir(Tasks) : nullptr) {
        std::string Base = std::string("/proc/self/task/") + Task->d_name;
        std::ifstream Comm(Base + "/comm");
        std::string Command;
        std::getline(Comm, Command);
        if (Command != Name) continue;
        std::ifstream Status(Base + "/status");
        for (std::string Line; std::getline(Status, Line);)
            if (Line.rfind("voluntary_ctxt_switches", 0) == 0 ||
                Line.rfind("nonvoluntary_ctxt_switches", 0) == 0)
                Use.Switches += std::stol(Line.substr(Line.find(':') + 1));
        std::ifstream Stat(Base + "/stat");
        std::string Text((std::istreambuf_iterator<char>(Stat)), {});
        std::string Rest = Text.substr(Text.rfind(')') + 2);
        std::istringstream Fields(Rest);
        std::string Field;
        long UTime = 0, STime = 0;
        for (int I = 3; Fields >> Field; ++I) {
            if (I == 14) UTime = std::stol(Field);
            if (I == 15) {
                STime = std::stol(Field);
                break;
            }
        }
        Use.CpuTicks += UTime + STime;
    }
    if (Tasks) closedir(Tasks);
    return Use;
}

void RunUntil(const std::function<bool()>& Done, double TimeoutSeconds) {
    const auto End = Clock::now() + std::chrono::duration<double>(TimeoutSeconds);
    while (!Done() && Clock::now() < End) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

}  // namespace

int main(int argc, char** argv) {
    const int Megabytes = argc > 1 ? std::atoi(argv[1]) : 20;
    const int IdleSeconds = argc > 2 ? std::atoi(argv[2]) : 10;
    TBoardFolder Here;
    TPtyBoard& Board = *Here.Board;

    StartModules();
    QApplication Application(argc, argv);
    Settings[siDebugComPort].SetStrValue("COM20");
    CreateWindows();
    DebugForm->resize(1000, 700);
    DebugForm->FormShow();
    if (!SerialPort.IsOpen()) {
        std::fprintf(stderr, "the port did not open\n");
        return 1;
    }

    // Throughput: 80-character lines ending CR LF, without a log, with a raw log and with a
    // text log; each logged run's file is checked against what was sent.
    std::string Line(78, 'x');
    for (size_t I = 0; I < Line.size(); ++I) Line[I] = static_cast<char>('0' + I % 64);
    Line += "\r\n";
    const uint64_t Total =
        static_cast<uint64_t>(Megabytes) * 1000 * 1000 / Line.size() * Line.size();
    const QString LogPath = Here.Dir.path() + "/bench.log";
    bool AllArrived = true;
    std::vector<double> Rates[3];  // no log, text log, raw log
    const auto Throughput = [&](int LogFilter) {
        if (LogFilter >= 0) {
            QFile::remove(LogPath);
            ui::SetSaveFileHandler([&](const ui::TSaveFileRequest&) {
                return std::optional<ui::TSaveFileChoice>({LogPath.toStdString(), LogFilter});
            });
            DebugForm->StartLogging();
        }
        const uint64_t Before = DebugForm->RxByteCount;
        const auto Start = Clock::now();
        std::thread Writer([&] {
            std::string Block;
            for (int I = 0; I < 100; ++I) Block += Line;
            for (uint64_t Sent = 0; Sent < Total;) {
                size_t N = std::min<uint64_t>(Block.size(), Total - Sent);
                size_t Done = 0;
                while (Done < N) {
                    ssize_t W = Board.Write(Block.data() + Done, N - Done);
                    if (W > 0)
                        Done += static_cast<size_t>(W);
                    else
                        std::this_thread::sleep_for(std::chrono::microseconds(50));
                }
                Sent += N;
            }
        });
        RunUntil([&] { return DebugForm->RxByteCount - Before >= Total; }, 120);
        const double Elapsed = Seconds(Clock::now() - Start);
        Writer.join();
        const uint64_t Got = DebugForm->RxByteCount - Before;
        AllArrived = AllArrived && Got == Total;
        std::string FileCheck;
        if (LogFilter >= 0) {
            DebugForm->StopLogging();
            QFile File(LogPath);
            File.open(QIODevice::ReadOnly);
            const QByteArray Logged = File.readAll();
            bool Same = true;
            if (LogFilter == 1) {
                Same = static_cast<uint64_t>(Logged.size()) == Total;
                for (uint64_t At = 0; Same && At < Total; At += Line.size())
                    Same = std::memcmp(Logged.constData() + At, Line.data(), Line.size()) == 0;
            } else {
                // One stamped line per line sent, plus the start and stop lines.
                const QList<QByteArray> Lines = Logged.split('\n');
                Same = static_cast<uint64_t>(Lines.size()) == Total / Line.size() + 3;
                for (qsizetype I = 1; Same && I + 2 < Lines.size(); ++I)
                    Same = Lines[I].size() == 24 + 78 && Lines[I].endsWith(Line.substr(0, 78));
            }
            AllArrived = AllArrived && Same;
            FileCheck = LogFilter == 1 ? (Same ? ", log file byte-identical" : ", LOG FILE DIFFERS")
                                       : (Same ? ", log file one stamped line per line"
                                               : ", LOG FILE DIFFERS");
        }
        Rates[LogFilter + 1].push_back(Got / 1e6 / Elapsed);
        std::printf("throughput, %s: %.1f MB in %.2f s = %.1f MB/s, %s%s\n",
                    LogFilter < 0    ? "no log  "
                    : LogFilter == 1 ? "raw log "
                                     : "text log",
                    Got / 1e6, Elapsed, Got / 1e6 / Elapsed,
                    Got == Total ? "no byte lost" : "BYTES LOST", FileCheck.c_str());
    };
    // Interleaved rounds, so that a busy machine slows all three alike.
    for (int Round = 0; Round < 5; ++Round)
        for (int LogFilter : {-1, 1, 0}) Throughput(LogFilter);
    const auto Median = [](std::vector<double> V) {
        std::sort(V.begin(), V.end());
        return V[V.size() / 2];
    };
    std::printf(
        "median throughput: no log %.1f MB/s, raw log %.1f MB/s (%+.1f%%), text log "
        "%.1f MB/s (%+.1f%%)\n",
        Median(Rates[0]), Median(Rates[2]), (Median(Rates[2]) / Median(Rates[0]) - 1) * 100,
        Median(Rates[1]), (Median(Rates[1]) / Median(Rates[0]) - 1) * 100);

    // Latency: one byte written until it is in the line store.
    std::vector<double> Latency;
    for (int I = 0; I < 300; ++I) {
        const uint64_t Count = DebugForm->RxByteCount;
        const auto T0 = Clock::now();
        Board.Send("a");
        // Only the receive thread's hand-offs run here, so the time is to the line store,
        // not to the next paint.
        const auto End = Clock::now() + std::chrono::seconds(2);
        while (DebugForm->RxByteCount == Count && Clock::now() < End)
            QCoreApplication::sendPostedEvents(DebugForm, QEvent::MetaCall);
        Latency.push_back(Seconds(Clock::now() - T0) * 1000);
        RunUntil([] { return false; }, 0.005);  // the window finishes its paint meanwhile
    }
    std::sort(Latency.begin(), Latency.end());
    std::printf("latency: median %.3f ms, 99th percentile %.3f ms, worst %.3f ms\n",
                Latency[Latency.size() / 2], Latency[Latency.size() * 99 / 100], Latency.back());

    // An open, idle port: how often the receive thread wakes and what it costs.
    const TThreadUse IdleStart = ThreadUse("TEventThread");
    const auto IdleT0 = Clock::now();
    RunUntil([] { return false; }, IdleSeconds);
    const TThreadUse IdleEnd = ThreadUse("TEventThread");
    std::printf("idle %.0f s: receive thread woke %ld times, used %ld ms of CPU\n",
                Seconds(Clock::now() - IdleT0), IdleEnd.Switches - IdleStart.Switches,
                (IdleEnd.CpuTicks - IdleStart.CpuTicks) * 1000 / sysconf(_SC_CLK_TCK));

    DebugForm->close();
    DestroyWindows();
    StopModules();
    return AllArrived ? 0 : 1;
}
