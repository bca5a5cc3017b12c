#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Raw: the bytes exactly as they came. Text: lines, each begun by the local time of its
// first byte, with event lines between.
enum class TRxLogFormat { Text, Raw };

struct TRxLogWriter;

// Writes what the receive pane is given to a file, off the caller's thread: Append only
// copies into a buffer with the time it came, a thread of its own makes the lines, writes
// them out and flushes at least every FlushMs. The caller never waits for the file: a file
// that stalls (a hung share, a pipe nobody reads) holds up only that thread, which owns
// everything it touches, so it may be left behind. All members but OnFailed are for one
// thread, the window's.
class TRxLog {
public:
    using TClock = std::function<std::chrono::system_clock::time_point()>;
    static constexpr int FlushMs = 200;
    // Bytes that may wait for the file before logging stops as if a write had failed.
    static constexpr size_t MaxPendingBytes = size_t{64} << 20;
    // The last line of a text log that the file did not take in full before Finish gave up.
    static constexpr std::string_view CutShort =
        "--- Log cut short: the file did not take the rest before the program closed";

    TRxLog() = default;
    // Stops without waiting; writers still busy finish, or are left, on their own threads.
    ~TRxLog();
    TRxLog(const TRxLog&) = delete;
    TRxLog& operator=(const TRxLog&) = delete;

    // Opens Path, at its end or replacing it, and starts writing; empty, or why it could not.
    // The open never waits: a pipe is taken only while a program reads it.
    std::string Start(const std::string& Path, TRxLogFormat Format, bool AppendToFile);
    // Returns at once: the writer writes what is left and closes the file on its own thread.
    // Empty, or why writing has failed so far (then told by no other call).
    std::string Stop();
    // Stops, then waits at most Bound for every writer this log started, stopped ones too.
    // Past three quarters of it a writer drops what still waits and ends a text log with the
    // line CutShort, when the file takes it. Nothing is reported afterwards. False when a
    // writer was still busy at the end.
    bool Finish(std::chrono::milliseconds Bound);
    bool Active() const { return Current != nullptr; }
    // Writing to the running log has failed; Stop gives the reason.
    bool Failed() const;
    // Logs stopped before whose end could not be written: the path given to Start and the
    // reason, each told once.
    std::vector<std::pair<std::string, std::string>> TakeEndFailures();
    const std::string& Path() const { return Path_; }
    TRxLogFormat Format() const { return Format_; }

    void Append(const uint8_t* Data, int Count);
    // A line that says what happened, in text logs; raw logs keep only the bytes.
    void Event(std::string_view What);

    // Runs when writing fails (on the writer's thread) or the file falls too far behind
    // (on the caller's), of the running log or of one stopped before: writing has then
    // stopped, or ends with what was waiting; Failed, Stop or TakeEndFailures tell it. Never
    // runs once this object is gone or Finish has returned.
    std::function<void()> OnFailed;
    // Where the timestamps come from; the system clock unless a test sets another.
    void SetClock(TClock Clock) { Clock_ = std::move(Clock); }

    // "2026-12-24 10:15:02.123 " in local time.
    static std::string Timestamp(std::chrono::system_clock::time_point Time);

private:
    std::chrono::system_clock::time_point Now() const {
        return Clock_ ? Clock_() : std::chrono::system_clock::now();
    }
    // Drops writers that have ended and have nothing left to tell.
    void Prune();
    // No writer calls back any more.
    void Disconnect();

    std::string Path_;
    TRxLogFormat Format_ = TRxLogFormat::Text;
    TClock Clock_;
    std::shared_ptr<TRxLogWriter> Current;
    // Every writer started and not yet known to be done with, Current among them.
    std::vector<std::shared_ptr<TRxLogWriter>> Writers;
};
