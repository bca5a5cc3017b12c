#include "receive/RxLog.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <system_error>

namespace {

#ifdef _WIN32
constexpr std::string_view LineEnd = "\r\n";
#else
constexpr std::string_view LineEnd = "\n";
#endif

// The writer is woken early once this much waits, so the buffer stays small at full speed.
constexpr size_t WakeBytes = 256 * 1024;

std::string Reason(int Error) {
    return std::error_code(Error, std::generic_category()).message();
}

int FileNumber(std::FILE* File) {
#ifdef _WIN32
    return _fileno(File);
#else
    return fileno(File);
#endif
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

}  // namespace

TRxLog::~TRxLog() {
    Stop();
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
    std::FILE* Opened = std::fopen(Path.c_str(), AppendToFile ? "ab" : "wb");
    if (Opened == nullptr) return Reason(errno);
    std::setvbuf(Opened, nullptr, _IOFBF, 64 * 1024);
    File = Opened;
    Path_ = Path;
    Format_ = Format;
    AtLineStart = true;
    PendingCR = false;
    Pending.clear();
    Marks.clear();
    Stopping = Failed = false;
    Failure.clear();
    Writer = std::thread([this] { Run(); });
    return {};
}

std::string TRxLog::Stop() {
    if (File == nullptr) return {};
    {
        std::lock_guard<std::mutex> Guard(Lock);
        Stopping = true;
    }
    Wake.notify_one();
    Writer.join();
    if (std::fclose(File) != 0 && !Failed) {
        Failed = true;
        Failure = Reason(errno);
    }
    File = nullptr;
    return Failed ? Failure : std::string();
}

void TRxLog::Append(const uint8_t* Data, int Count) {
    if (File == nullptr || Data == nullptr || Count <= 0) return;
    const bool Text = Format_ == TRxLogFormat::Text;
    const TTime Time = Text ? Now() : TTime();
    bool WakeNow = false;
    bool Behind = false;
    {
        std::lock_guard<std::mutex> Guard(Lock);
        if (Failed) return;
        const size_t Before = Pending.size();
        // A file that stalls (a network share that hangs) must not take all memory: what
        // waits is still written, nothing more is taken.
        Behind = Before + static_cast<size_t>(Count) > MaxPendingBytes;
        if (Behind) {
            Failed = true;
            Failure = "the file takes the bytes more slowly than they arrive (" +
                      std::to_string(MaxPendingBytes >> 20) + " MB were waiting)";
        } else {
            Pending.append(reinterpret_cast<const char*>(Data), static_cast<size_t>(Count));
            if (Text) Marks.push_back({Pending.size(), Time, {}});
            WakeNow = Before < WakeBytes && Pending.size() >= WakeBytes;
        }
    }
    if (WakeNow || Behind) Wake.notify_one();
    if (Behind && OnFailed) OnFailed();
}

void TRxLog::Event(std::string_view What) {
    if (File == nullptr || Format_ != TRxLogFormat::Text) return;
    const TTime Time = Now();
    std::lock_guard<std::mutex> Guard(Lock);
    if (Failed) return;
    Marks.push_back({Pending.size(), Time, std::string(What)});
}

void TRxLog::Stamp(std::string& Out, TTime Time) {
    const auto Ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Time.time_since_epoch()).count();
    const int64_t Second = Ms >= 0 ? Ms / 1000 : (Ms - 999) / 1000;
    // Lines come far faster than seconds: the date and time are made once a second.
    if (Second != StampSecond) {
        StampSecond = Second;
        StampText = Timestamp(Time);
    }
    const int Milli = static_cast<int>(Ms - Second * 1000);
    const char Digits[3] = {static_cast<char>('0' + Milli / 100),
                            static_cast<char>('0' + Milli / 10 % 10),
                            static_cast<char>('0' + Milli % 10)};
    Out.append(StampText, 0, StampText.size() - 4);
    Out.append(Digits, 3);
    Out += ' ';
}

void TRxLog::AppendText(std::string& Out, const char* Data, size_t Count, TTime Time) {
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

void TRxLog::Run() {
    std::string Raw, Out;
    std::vector<TMark> Taken;
    std::unique_lock<std::mutex> Guard(Lock);
    for (;;) {
        Wake.wait_for(Guard, std::chrono::milliseconds(FlushMs),
                      [this] { return Stopping || Pending.size() >= WakeBytes; });
        Raw.swap(Pending);
        Taken.swap(Marks);
        const bool Last = Stopping;
        Guard.unlock();
        const std::string* Bytes = &Raw;
        if (Format_ == TRxLogFormat::Text) {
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
        const bool Ok = Bytes->empty() || WriteOut(*Bytes);
        Raw.clear();
        Out.clear();
        Taken.clear();
        Guard.lock();
        if (!Ok || (Last && Pending.empty())) break;
    }
}

bool TRxLog::WriteOut(const std::string& Bytes) {
    if (std::fwrite(Bytes.data(), 1, Bytes.size(), File) != Bytes.size() ||
        std::fflush(File) != 0) {
        Fail(errno != 0 ? errno : EIO);
        return false;
    }
    // A file whose folder was removed takes writes that no one will ever read.
    struct stat Open {
    }, Named{};
    if (fstat(FileNumber(File), &Open) == 0 &&
        (stat(Path_.c_str(), &Named) != 0 || Named.st_ino != Open.st_ino ||
         Named.st_dev != Open.st_dev)) {
        Fail(ENOENT);
        return false;
    }
    return true;
}

void TRxLog::Fail(int Error) {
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
    if (First && OnFailed) OnFailed();
}
