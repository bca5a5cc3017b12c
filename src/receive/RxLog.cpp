#include "receive/RxLog.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include <io.h>
#else
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#endif

namespace {

#ifdef _WIN32
constexpr std::string_view LineEnd = "\r\n";
#else
constexpr std::string_view LineEnd = "\n";
#endif

// The writer is woken early once this much waits, so the buffer stays small at full speed.
constexpr size_t WakeBytes = 256 * 1024;
// A slow file is written a piece at a time, so that giving up never waits for a whole batch.
constexpr size_t PieceBytes = 64 * 1024;
// How often a writer that waits for room in a pipe looks whether it should give up.
constexpr int PollMs = 50;
constexpr int64_t Never = std::numeric_limits<int64_t>::max();

std::string Reason(int Error) {
    return std::error_code(Error, std::generic_category()).message();
}

std::tm LocalTime(std::time_t Seconds) {
    std::tm Parts{};
#ifdef _WIN32
    localtime_s(&Parts, &Seconds);
#else
    localtime_r(&Seconds, &Parts);
#endif
    return Parts;
}

int64_t SteadyTicks(std::chrono::steady_clock::time_point Time) {
    return Time.time_since_epoch().count();
}

// The file as a plain descriptor, not a stdio stream: exit() flushes every stream, and a
// stream whose file has stalled would hold the process there.
int OpenFile(const std::string& Path, bool AppendToFile, std::string& Why) {
#ifdef _WIN32
    const int Fd = _open(
        Path.c_str(),
        _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT | (AppendToFile ? _O_APPEND : _O_TRUNC),
        _S_IREAD | _S_IWRITE);
    if (Fd < 0) Why = Reason(errno);
    return Fd;
#else
    // Non-blocking, so that a pipe with no reader fails at once instead of waiting for one.
    const int Fd = open(Path.c_str(),
                        O_WRONLY | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC |
                            (AppendToFile ? O_APPEND : O_TRUNC),
                        0666);
    if (Fd >= 0) return Fd;
    const int Error = errno;
    struct stat Info {};
    if (Error == ENXIO && stat(Path.c_str(), &Info) == 0 && S_ISFIFO(Info.st_mode))
        Why = "it is a pipe that no program reads from";
    else
        Why = Reason(Error);
    return -1;
#endif
}

int CloseFile(int Fd) {
#ifdef _WIN32
    return _close(Fd);
#else
    return close(Fd);
#endif
}

}  // namespace

// One log from Start to its file's close. Its thread holds it as long as it runs, so a
// writer that the window has stopped waiting for never reaches freed memory.
struct TRxLogWriter {
    using TTime = std::chrono::system_clock::time_point;
    // The bytes of the buffer before End came at Time; an event's line follows them.
    struct TMark {
        size_t End;
        TTime Time;
        std::string Event;
    };
    enum class TWritten { All, Failed, GaveUp };

    // Set before the thread starts.
    int Fd = -1;
    std::string Path;
    TRxLogFormat Format = TRxLogFormat::Text;

    // The writer thread's own.
    bool AtLineStart = true;
    bool PendingCR = false;
    // The timestamp's seconds part for the second it was last made for.
    int64_t StampSecond = -1;
    std::string StampText;
    // The last byte the file took ended a line.
    bool FileAtLineStart = true;

    std::mutex Lock;
    std::condition_variable Wake;
    std::condition_variable Ended;
    // Under Lock. Text logs mark every piece with its time.
    std::string Pending;
    std::vector<TMark> Marks;
    bool Stopping = false;
    bool Failed = false;
    // The failure was handed to the caller.
    bool Told = false;
    bool Done = false;
    std::string Failure;
    // The time for the line of a log cut short.
    TTime GiveUpTime{};

    // When the writer stops waiting for the file, on the steady clock.
    std::atomic<int64_t> GiveUpAt{Never};

    // The caller's OnFailed; cleared, under its lock, before the caller goes away.
    std::mutex CallbackLock;
    std::function<void()> OnFailed;

    bool GivenUp() const {
        return SteadyTicks(std::chrono::steady_clock::now()) >= GiveUpAt.load();
    }
    void Run();
    TWritten WriteOut(const std::string& Bytes);
    TWritten WriteAll(const char* Data, size_t Count, bool Patient);
    void Stamp(std::string& Out, TTime Time);
    void AppendText(std::string& Out, const char* Data, size_t Count, TTime Time);
    void Fail(int Error);
};

TRxLog::~TRxLog() {
    Stop();
    Disconnect();
}

std::string TRxLog::Timestamp(std::chrono::system_clock::time_point Time) {
    using namespace std::chrono;
    const auto Ms = duration_cast<milliseconds>(Time.time_since_epoch()).count();
    const int64_t Seconds = Ms >= 0 ? Ms / 1000 : (Ms - 999) / 1000;
    const std::tm Parts = LocalTime(static_cast<std::time_t>(Seconds));
    char Text[96];
    std::snprintf(Text, sizeof Text, "%04d-%02d-%02d %02d:%02d:%02d.%03d ", Parts.tm_year + 1900,
                  Parts.tm_mon + 1, Parts.tm_mday, Parts.tm_hour, Parts.tm_min, Parts.tm_sec,
                  static_cast<int>(Ms - Seconds * 1000));
    return Text;
}

std::string TRxLog::Start(const std::string& Path, TRxLogFormat Format, bool AppendToFile) {
    Stop();
    for (const auto& W : Writers) {
        std::lock_guard<std::mutex> Guard(W->Lock);
        // Two writers would mix their bytes in one file.
        if (!W->Done && W->Path == Path) return "the end of the last log is still written to it";
    }
    std::string Why;
    const int Fd = OpenFile(Path, AppendToFile, Why);
    if (Fd < 0) return Why;
    auto Writer = std::make_shared<TRxLogWriter>();
    Writer->Fd = Fd;
    Writer->Path = Path;
    Writer->Format = Format;
    Writer->OnFailed = OnFailed;
    try {
        // Detached: a thread that the file holds up must not hold up the program's exit.
        std::thread([Writer] { Writer->Run(); }).detach();
    } catch (const std::system_error& E) {
        CloseFile(Fd);
        return E.code().message();
    }
    Current = Writer;
    Writers.push_back(std::move(Writer));
    Path_ = Path;
    Format_ = Format;
    return {};
}

std::string TRxLog::Stop() {
    if (!Current) return {};
    std::string Why;
    {
        std::lock_guard<std::mutex> Guard(Current->Lock);
        Current->Stopping = true;
        if (Current->Failed && !Current->Told) {
            Current->Told = true;
            Why = Current->Failure;
        }
    }
    Current->Wake.notify_one();
    Current.reset();
    Prune();
    return Why;
}

bool TRxLog::Finish(std::chrono::milliseconds Bound) {
    Stop();
    const auto From = std::chrono::steady_clock::now();
    const auto End = From + Bound;
    const TRxLogWriter::TTime When = Now();
    for (const auto& W : Writers) {
        {
            std::lock_guard<std::mutex> Guard(W->Lock);
            W->GiveUpTime = When;
        }
        W->GiveUpAt = SteadyTicks(From + Bound * 3 / 4);
        W->Wake.notify_one();
    }
    bool AllDone = true;
    for (const auto& W : Writers) {
        std::unique_lock<std::mutex> Guard(W->Lock);
        if (!W->Ended.wait_until(Guard, End, [&W] { return W->Done; })) AllDone = false;
    }
    Disconnect();
    Writers.clear();
    return AllDone;
}

bool TRxLog::Failed() const {
    if (!Current) return false;
    std::lock_guard<std::mutex> Guard(Current->Lock);
    return Current->Failed;
}

std::vector<std::pair<std::string, std::string>> TRxLog::TakeEndFailures() {
    std::vector<std::pair<std::string, std::string>> Failures;
    for (const auto& W : Writers) {
        if (W == Current) continue;
        std::lock_guard<std::mutex> Guard(W->Lock);
        if (!W->Failed || W->Told) continue;
        W->Told = true;
        Failures.emplace_back(W->Path, W->Failure);
    }
    Prune();
    return Failures;
}

void TRxLog::Prune() {
    std::erase_if(Writers, [this](const std::shared_ptr<TRxLogWriter>& W) {
        if (W == Current) return false;
        std::lock_guard<std::mutex> Guard(W->Lock);
        return W->Done && (!W->Failed || W->Told);
    });
}

void TRxLog::Disconnect() {
    for (const auto& W : Writers) {
        std::lock_guard<std::mutex> Guard(W->CallbackLock);
        W->OnFailed = nullptr;
    }
}

void TRxLog::Append(const uint8_t* Data, int Count) {
    if (!Current || Data == nullptr || Count <= 0) return;
    TRxLogWriter& W = *Current;
    const bool Text = Format_ == TRxLogFormat::Text;
    const TRxLogWriter::TTime Time = Text ? Now() : TRxLogWriter::TTime();
    bool WakeNow = false;
    bool Behind = false;
    {
        std::lock_guard<std::mutex> Guard(W.Lock);
        if (W.Failed) return;
        const size_t Before = W.Pending.size();
        // A file that stalls (a network share that hangs) must not take all memory: what
        // waits is still written, nothing more is taken.
        Behind = Before + static_cast<size_t>(Count) > MaxPendingBytes;
        if (Behind) {
            W.Failed = true;
            W.Failure = "the file takes the bytes more slowly than they arrive (" +
                        std::to_string(MaxPendingBytes >> 20) + " MB were waiting)";
        } else {
            W.Pending.append(reinterpret_cast<const char*>(Data), static_cast<size_t>(Count));
            if (Text) W.Marks.push_back({W.Pending.size(), Time, {}});
            WakeNow = Before < WakeBytes && W.Pending.size() >= WakeBytes;
        }
    }
    if (WakeNow || Behind) W.Wake.notify_one();
    if (Behind && OnFailed) OnFailed();
}

void TRxLog::Event(std::string_view What) {
    if (!Current || Format_ != TRxLogFormat::Text) return;
    const TRxLogWriter::TTime Time = Now();
    std::lock_guard<std::mutex> Guard(Current->Lock);
    if (Current->Failed) return;
    Current->Marks.push_back({Current->Pending.size(), Time, std::string(What)});
}

void TRxLogWriter::Stamp(std::string& Out, TTime Time) {
    const auto Ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Time.time_since_epoch()).count();
    const int64_t Second = Ms >= 0 ? Ms / 1000 : (Ms - 999) / 1000;
    // Lines come far faster than seconds: the date and time are made once a second.
    if (Second != StampSecond) {
        StampSecond = Second;
        StampText = TRxLog::Timestamp(Time);
    }
    const int Milli = static_cast<int>(Ms - Second * 1000);
    const char Digits[3] = {static_cast<char>('0' + Milli / 100),
                            static_cast<char>('0' + Milli / 10 % 10),
                            static_cast<char>('0' + Milli % 10)};
    Out.append(StampText, 0, StampText.size() - 4);
    Out.append(Digits, 3);
    Out += ' ';
}

void TRxLogWriter::AppendText(std::string& Out, const char* Data, size_t Count, TTime Time) {
    // A line ends at LF, CR LF or a CR alone; each becomes one line end of this system.
    const char* P = Data;
    const char* const End = Data + Count;
    while (P < End) {
        if (PendingCR) {
            PendingCR = false;
            if (*P == '\n') {
                ++P;
                continue;
            }
        }
        if (AtLineStart) {
            Stamp(Out, Time);
            AtLineStart = false;
        }
        const char* Stop = std::find_if(P, End, [](char B) { return B == '\r' || B == '\n'; });
        Out.append(P, static_cast<size_t>(Stop - P));
        if (Stop == End) break;
        Out += LineEnd;
        AtLineStart = true;
        PendingCR = *Stop == '\r';
        P = Stop + 1;
    }
}

void TRxLogWriter::Run() {
#ifndef _WIN32
    // A pipe whose reader has gone fails the write (EPIPE) instead of ending the program.
    sigset_t Signals;
    sigemptyset(&Signals);
    sigaddset(&Signals, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &Signals, nullptr);
#endif
    std::string Raw, Out;
    std::vector<TMark> Taken;
    bool GaveUp = false;
    std::unique_lock<std::mutex> Guard(Lock);
    for (;;) {
        Wake.wait_for(Guard, std::chrono::milliseconds(TRxLog::FlushMs),
                      [this] { return Stopping || Pending.size() >= WakeBytes || GivenUp(); });
        // Past the time to give up, what still waits is dropped; with nothing left the log
        // ends whole.
        if (GivenUp() && !(Pending.empty() && Marks.empty())) {
            GaveUp = true;
            break;
        }
        Raw.swap(Pending);
        Taken.swap(Marks);
        const bool Last = Stopping;
        Guard.unlock();
        const std::string* Bytes = &Raw;
        if (Format == TRxLogFormat::Text) {
            size_t From = 0;
            for (const TMark& M : Taken) {
                AppendText(Out, Raw.data() + From, M.End - From, M.Time);
                From = M.End;
                if (M.Event.empty()) continue;
                if (!AtLineStart) Out += LineEnd;
                // A line end split around the event is not joined across it.
                PendingCR = false;
                Stamp(Out, M.Time);
                Out += "--- ";
                Out += M.Event;
                Out += LineEnd;
                AtLineStart = true;
            }
            Bytes = &Out;
        }
        const TWritten Result = Bytes->empty() ? TWritten::All : WriteOut(*Bytes);
        Raw.clear();
        Out.clear();
        Taken.clear();
        Guard.lock();
        if (Result == TWritten::GaveUp) GaveUp = true;
        if (Result != TWritten::All || (Last && Pending.empty())) break;
    }
    if (GaveUp) {
        std::string().swap(Pending);
        std::vector<TMark>().swap(Marks);
        const TTime When = GiveUpTime;
        const bool Write = Format == TRxLogFormat::Text;
        Guard.unlock();
        if (Write) {
            std::string Line;
            if (!FileAtLineStart) Line += LineEnd;
            Stamp(Line, When);
            Line += TRxLog::CutShort;
            Line += LineEnd;
            WriteAll(Line.data(), Line.size(), true);
        }
    } else {
        Guard.unlock();
    }
    if (CloseFile(Fd) != 0) Fail(errno);
    Guard.lock();
    Done = true;
    Ended.notify_all();
}

TRxLogWriter::TWritten TRxLogWriter::WriteOut(const std::string& Bytes) {
    const TWritten Result = WriteAll(Bytes.data(), Bytes.size(), false);
    if (Result != TWritten::All) return Result;
    // A file whose folder was removed takes writes that no one will ever read.
    struct stat Open {
    }, Named{};
    if (fstat(Fd, &Open) == 0 && (stat(Path.c_str(), &Named) != 0 || Named.st_ino != Open.st_ino ||
                                  Named.st_dev != Open.st_dev)) {
        Fail(ENOENT);
        return TWritten::Failed;
    }
    return TWritten::All;
}

TRxLogWriter::TWritten TRxLogWriter::WriteAll(const char* Data, size_t Count, bool Patient) {
    while (Count > 0) {
        if (!Patient && GivenUp()) return TWritten::GaveUp;
        const size_t Piece = std::min(Count, PieceBytes);
#ifdef _WIN32
        const int N = _write(Fd, Data, static_cast<unsigned>(Piece));
#else
        const ssize_t N = write(Fd, Data, Piece);
        if (N < 0 && errno == EINTR) continue;
        if (N < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A pipe that is full: wait for room, a while at a time.
            pollfd Room{Fd, POLLOUT, 0};
            poll(&Room, 1, PollMs);
            continue;
        }
#endif
        if (N <= 0) {
            Fail(N < 0 ? errno : EIO);
            return TWritten::Failed;
        }
        FileAtLineStart = Data[N - 1] == '\n';
        Data += N;
        Count -= static_cast<size_t>(N);
    }
    return TWritten::All;
}

void TRxLogWriter::Fail(int Error) {
    bool First = false;
    {
        std::lock_guard<std::mutex> Guard(Lock);
        // The first reason stands: a file that fell behind may fail its last writes too.
        First = !Failed;
        if (First) Failure = Reason(Error);
        Failed = true;
        Pending.clear();
        Marks.clear();
    }
    if (!First) return;
    std::lock_guard<std::mutex> Guard(CallbackLock);
    if (OnFailed) OnFailed();
}
