#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// Raw: the bytes exactly as they came. Text: lines, each begun by the local time of its
// first byte, with event lines between.
enum class TRxLogFormat { Text, Raw };

// Writes what the receive pane is given to a file, off the caller's thread: Append only
// copies into a buffer with the time it came, a thread of its own makes the lines, writes
// them out and flushes at least every FlushMs. All members but OnFailed are for one thread,
// the window's.
class TRxLog {
public:
    using TClock = std::function<std::chrono::system_clock::time_point()>;
    static constexpr int FlushMs = 200;
    // Bytes that may wait for the file before logging stops as if a write had failed.
    static constexpr size_t MaxPendingBytes = size_t{64} << 20;

    TRxLog() = default;
    ~TRxLog();
    TRxLog(const TRxLog&) = delete;
    TRxLog& operator=(const TRxLog&) = delete;

    // Opens Path, at its end or replacing it, and starts writing; empty, or why it could not.
    std::string Start(const std::string& Path, TRxLogFormat Format, bool AppendToFile);
    // Writes what is left, closes the file; empty, or why writing failed.
    std::string Stop();
    bool Active() const { return File != nullptr; }
    const std::string& Path() const { return Path_; }
    TRxLogFormat Format() const { return Format_; }

    void Append(const uint8_t* Data, int Count);
    // A line that says what happened, in text logs; raw logs keep only the bytes.
    void Event(std::string_view What);

    // Runs once when writing fails (on the writer's thread) or the file falls too far behind
    // (on the caller's); writing has then stopped, or ends with what was waiting, and Stop
    // gives the reason.
    std::function<void()> OnFailed;
    // Where the timestamps come from; the system clock unless a test sets another.
    void SetClock(TClock Clock) { Clock_ = std::move(Clock); }

    // "2026-12-24 10:15:02.123 " in local time.
    static std::string Timestamp(std::chrono::system_clock::time_point Time);

private:
    using TTime = std::chrono::system_clock::time_point;
    // The bytes of the buffer before End came at Time; an event's line follows them.
    struct TMark {
        size_t End;
        TTime Time;
        std::string Event;
    };
    TTime Now() const { return Clock_ ? Clock_() : std::chrono::system_clock::now(); }
    void Run();
    bool WriteOut(const std::string& Bytes);
    // On the writer's thread: the text form of raw bytes.
    void Stamp(std::string& Out, TTime Time);
    void AppendText(std::string& Out, const char* Data, size_t Count, TTime Time);
    void Fail(int Error);

    std::FILE* File = nullptr;
    std::string Path_;
    TRxLogFormat Format_ = TRxLogFormat::Text;
    TClock Clock_;
    // The writer's.
    bool AtLineStart = true;
    bool PendingCR = false;
    // The timestamp's seconds part for the second it was last made for.
    int64_t StampSecond = -1;
    std::string StampText;

    std::mutex Lock;
    std::condition_variable Wake;
    // Under Lock. Text logs mark every piece with its time.
    std::string Pending;
    std::vector<TMark> Marks;
    bool Stopping = false;
    bool Failed = false;
    std::string Failure;
    std::thread Writer;
};
