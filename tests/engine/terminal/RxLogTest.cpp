// The log writer: raw bytes kept exactly, text lines stamped once each, event lines, flushing
// on its own thread, and write errors that stop it with a reason.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

#include "../settings/TempFolder.h"
#include "StalledPipe.h"
#include "receive/RxLog.h"

namespace {

using namespace std::chrono;

// 2026-12-24 10:15:02.123 UTC.
const system_clock::time_point Christmas = system_clock::time_point(milliseconds(1798107302123));

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
    }
    // A clock that moves on one millisecond each time it is read: once per piece or event.
    void TickingClock() {
        Log.SetClock([this] { return Christmas + milliseconds(Reads++); });
    }
    void Put(std::string_view Bytes) {
        Log.Append(reinterpret_cast<const uint8_t*>(Bytes.data()), static_cast<int>(Bytes.size()));
    }
    // Stops, and waits until the writer has closed the file: Stop alone does not wait.
    std::string StopAndWait() {
        const std::string Why = Log.Stop();
        EXPECT_TRUE(Log.Finish(seconds(30)));
        return Why;
    }
    TTempFolder Folder;
    std::string File = Folder / "board.log";
    TRxLog Log;
    int Reads = 0;
};

TEST_F(LogTest, TimestampIsLocalTimeToTheMillisecond) {
    EXPECT_EQ(TRxLog::Timestamp(Christmas), "2026-12-24 10:15:02.123 ");
    EXPECT_EQ(TRxLog::Timestamp(Christmas + milliseconds(877)), "2026-12-24 10:15:03.000 ");
}

TEST_F(LogTest, RawLogIsByteForByteWhatCameInAnyPieces) {
    std::string Sent;
    std::mt19937 Random(7);
    for (int I = 0; I < 3 << 20; ++I) Sent += static_cast<char>(Random() & 0xff);
    ASSERT_EQ(Log.Start(File, TRxLogFormat::Raw, false), "");
    Log.Event("not in a raw log");
    for (size_t At = 0; At < Sent.size();) {
        const size_t N = std::min<size_t>(1 + Random() % 4096, Sent.size() - At);
        Put(std::string_view(Sent).substr(At, N));
        At += N;
    }
    EXPECT_EQ(StopAndWait(), "");
    EXPECT_TRUE(ReadWholeFile(File) == Sent);
}

TEST_F(LogTest, TextLinesGetOneStampEachWhateverTheLineEnds) {
    struct TCase {
        std::vector<std::string> Pieces;
        std::string Expected;  // "T" + n: the stamp of a line begun in the n-th piece
    };
    const std::vector<TCase> Cases = {
        {{"boot\r\n", "ok\r\n"}, "T0boot\nT1ok\n"},
        {{"a\nb\n"}, "T0a\nT0b\n"},
        {{"ab\r", "\ncd"}, "T0ab\nT1cd"},  // CR LF split over two pieces
        {{"50%\r100%\r\n"}, "T050%\nT0100%\n"},
        {{"\r\n\r\n"}, "T0\nT0\n"},
        {{"x", "y", "z"}, "T0xyz"},
        {{std::string("\x0c\x07tab\there", 10)}, std::string("T0\x0c\x07tab\there", 12)},
    };
    for (const TCase& C : Cases) {
        Reads = 0;
        TickingClock();
        ASSERT_EQ(Log.Start(File, TRxLogFormat::Text, false), "");
        for (const std::string& P : C.Pieces) Put(P);
        EXPECT_EQ(StopAndWait(), "");
        std::string Expected;
        for (size_t I = 0; I < C.Expected.size(); ++I) {
            if (C.Expected[I] == 'T' && I + 1 < C.Expected.size() && isdigit(C.Expected[I + 1])) {
                Expected += TRxLog::Timestamp(Christmas + milliseconds(C.Expected[++I] - '0'));
            } else {
                Expected += C.Expected[I];
            }
        }
        EXPECT_EQ(ReadWholeFile(File), Expected) << C.Pieces[0];
    }
}

TEST_F(LogTest, AnEventEndsTheLineItInterruptsAndHasALineOfItsOwn) {
    TickingClock();
    ASSERT_EQ(Log.Start(File, TRxLogFormat::Text, false), "");
    Put("tick 1\r\ntick");
    Log.Event("COM20 removed");
    Log.Event("COM20 opened");
    Put("\ntick 2\r\n");
    EXPECT_EQ(StopAndWait(), "");
    const std::string T0 = TRxLog::Timestamp(Christmas);
    const std::string T1 = TRxLog::Timestamp(Christmas + milliseconds(1));
    const std::string T2 = TRxLog::Timestamp(Christmas + milliseconds(2));
    const std::string T3 = TRxLog::Timestamp(Christmas + milliseconds(3));
    EXPECT_EQ(ReadWholeFile(File), T0 + "tick 1\n" + T0 + "tick\n" + T1 + "--- COM20 removed\n" +
                                       T2 + "--- COM20 opened\n" + T3 + "\n" + T3 + "tick 2\n");
}

TEST_F(LogTest, AppendingKeepsWhatTheFileHeldAndReplacingDoesNot) {
    WriteWholeFile(File, "earlier\n");
    ASSERT_EQ(Log.Start(File, TRxLogFormat::Raw, true), "");
    Put("later");
    StopAndWait();
    EXPECT_EQ(ReadWholeFile(File), "earlier\nlater");
    ASSERT_EQ(Log.Start(File, TRxLogFormat::Raw, false), "");
    Put("new");
    StopAndWait();
    EXPECT_EQ(ReadWholeFile(File), "new");
}

TEST_F(LogTest, WhatArrivedReachesTheFileWithoutAStop) {
    ASSERT_EQ(Log.Start(File, TRxLogFormat::Raw, false), "");
    Put("still running");
    const auto Deadline = steady_clock::now() + seconds(10);
    while (ReadWholeFile(File) != "still running" && steady_clock::now() < Deadline)
        std::this_thread::sleep_for(milliseconds(5));
    EXPECT_EQ(ReadWholeFile(File), "still running");
    EXPECT_TRUE(Log.Active());
}

TEST_F(LogTest, AFileThatCannotBeOpenedSaysWhy) {
    EXPECT_EQ(Log.Start(Folder / "gone/board.log", TRxLogFormat::Raw, false),
              "No such file or directory");
    EXPECT_FALSE(Log.Active());
}

// Polls Done until it holds or a generous time has passed.
template <class TDone>
bool WaitFor(TDone Done) {
    const auto Deadline = steady_clock::now() + seconds(60);
    while (!Done()) {
        if (steady_clock::now() > Deadline) return false;
        std::this_thread::sleep_for(milliseconds(5));
    }
    return true;
}

// Writes until the log fails, as the window would go on appending.
void AppendUntilFailed(TRxLog& Log, std::atomic<bool>& Failed) {
    const std::string Chunk(2048, 'x');
    const auto Deadline = steady_clock::now() + seconds(20);
    while (!Failed && steady_clock::now() < Deadline) {
        Log.Append(reinterpret_cast<const uint8_t*>(Chunk.data()), 2048);
        std::this_thread::sleep_for(milliseconds(1));
    }
}

TEST_F(LogTest, AFullDiskStopsWritingWithTheReason) {
    std::atomic<bool> Failed{false};
    Log.OnFailed = [&] { Failed = true; };
    ASSERT_EQ(Log.Start("/dev/full", TRxLogFormat::Raw, false), "");
    AppendUntilFailed(Log, Failed);
    EXPECT_TRUE(Failed);
    EXPECT_EQ(Log.Stop(), "No space left on device");
    EXPECT_FALSE(Log.Active());
}

TEST_F(LogTest, AFileWhoseFolderWasRemovedStopsWritingWithTheReason) {
    const std::string Sub = Folder / "run";
    std::filesystem::create_directory(Sub);
    std::atomic<bool> Failed{false};
    Log.OnFailed = [&] { Failed = true; };
    ASSERT_EQ(Log.Start(Sub + "/board.log", TRxLogFormat::Text, false), "");
    Put("first\n");
    std::filesystem::remove_all(Sub);
    AppendUntilFailed(Log, Failed);
    EXPECT_TRUE(Failed);
    EXPECT_EQ(Log.Stop(), "No such file or directory");
}

TEST_F(LogTest, AFileThatStallsStopsLoggingOnceTheLimitWaitsAndKeepsWhatCameBefore) {
    // A pipe whose reader does not read yet: the writer blocks as on a share that hangs.
    TStalledPipe Pipe(Folder / "stalled");
    ASSERT_TRUE(Pipe.Ready());
    std::atomic<int> FailedCalls{0};
    Log.OnFailed = [&] { ++FailedCalls; };
    ASSERT_EQ(Log.Start(Pipe.Path, TRxLogFormat::Raw, false), "");
    const std::string Chunk(1 << 20, 'x');
    // However late the writer takes its batch, the limit comes within twice its size: what
    // waits, and the one batch the blocked writer holds.
    const size_t MostChunks = 2 * TRxLog::MaxPendingBytes / Chunk.size() + 1;
    size_t Taken = 0;
    for (size_t I = 0; I < MostChunks && FailedCalls == 0; ++I) {
        Put(Chunk);
        if (FailedCalls == 0) Taken += Chunk.size();
    }
    EXPECT_EQ(FailedCalls, 1);
    EXPECT_GT(Taken, TRxLog::MaxPendingBytes - Chunk.size());
    EXPECT_LE(Taken, 2 * TRxLog::MaxPendingBytes);
    Put(Chunk);  // refused, and told no second time
    EXPECT_EQ(FailedCalls, 1);
    // Stop tells why at once. The share comes back: everything taken before the limit
    // reaches the file, then it is closed.
    EXPECT_EQ(Log.Stop(),
              "the file takes the bytes more slowly than they arrive (64 MB were waiting)");
    Pipe.Drain();
    ASSERT_TRUE(WaitFor([&] { return Pipe.Ended(); }));
    EXPECT_EQ(Pipe.Got().size(), Taken);
    EXPECT_EQ(FailedCalls, 1);
    EXPECT_FALSE(Pipe.Rescued());
}

TEST_F(LogTest, StopReturnsAtOnceWhileTheFileStallsAndTheRestFollowsWhenItIsTaken) {
    TStalledPipe Pipe(Folder / "stalled");
    ASSERT_TRUE(Pipe.Ready());
    ASSERT_EQ(Log.Start(Pipe.Path, TRxLogFormat::Raw, false), "");
    std::string Sent;
    std::mt19937 Random(11);
    for (int I = 0; I < 1 << 20; ++I) Sent += static_cast<char>(Random() & 0xff);
    Put(Sent);
    ASSERT_TRUE(WaitFor([&] { return Pipe.Full(); }));
    EXPECT_EQ(Log.Stop(), "");
    EXPECT_FALSE(Log.Active());
    // Stop did not need the reader to come back.
    EXPECT_FALSE(Pipe.Rescued());
    // A second log there would mix its bytes into the end of the first.
    EXPECT_EQ(Log.Start(Pipe.Path, TRxLogFormat::Raw, false),
              "the end of the last log is still written to it");
    Pipe.Drain();
    ASSERT_TRUE(WaitFor([&] { return Pipe.Ended(); }));
    EXPECT_TRUE(Pipe.Got() == Sent);
}

TEST_F(LogTest, AFinishThatGivesUpEndsATextLogWithALineSayingSoOnceTheFileTakesIt) {
    TickingClock();
    TStalledPipe Pipe(Folder / "stalled");
    ASSERT_TRUE(Pipe.Ready());
    ASSERT_EQ(Log.Start(Pipe.Path, TRxLogFormat::Text, false), "");
    // One piece, so that the writer's first write is larger than the pipe.
    std::string Sent, Expected;
    for (int I = 0; I < 20000; ++I) {
        const std::string Text = "line " + std::to_string(I);
        Sent += Text + "\r\n";
        Expected += TRxLog::Timestamp(Christmas) + Text + "\n";
    }
    Put(Sent);
    ASSERT_TRUE(WaitFor([&] { return Pipe.Full(); }));
    // The file takes nothing more: the writer gives up, and its last line waits for room.
    EXPECT_FALSE(Log.Finish(milliseconds(400)));
    EXPECT_FALSE(Log.Active());
    EXPECT_FALSE(Pipe.Rescued());
    Pipe.Drain();
    ASSERT_TRUE(WaitFor([&] { return Pipe.Ended(); }));
    const std::string Got = Pipe.Got();
    const std::string Last =
        TRxLog::Timestamp(Christmas + milliseconds(1)) + std::string(TRxLog::CutShort) + "\n";
    ASSERT_GT(Got.size(), Last.size());
    EXPECT_EQ(Got.substr(Got.size() - Last.size()), Last);
    // Before it, the log as far as the file took it, its last line ended.
    const std::string Before = Got.substr(0, Got.size() - Last.size());
    ASSERT_FALSE(Before.empty());
    EXPECT_EQ(Before.back(), '\n');
    EXPECT_LT(Before.size(), Expected.size());
    EXPECT_TRUE(Expected.compare(0, Before.size(), Before) == 0 ||
                Expected.compare(0, Before.size() - 1, Before, 0, Before.size() - 1) == 0);
}

TEST_F(LogTest, APipeThatNoProgramReadsIsRefusedAtOnce) {
    TStalledPipe Pipe(Folder / "nobody", false);
    ASSERT_TRUE(Pipe.Ready());
    EXPECT_EQ(Log.Start(Pipe.Path, TRxLogFormat::Raw, false),
              "it is a pipe that no program reads from");
    EXPECT_FALSE(Log.Active());
    EXPECT_FALSE(Pipe.Rescued());
}

TEST_F(LogTest, APipeWhoseReaderLeavesStopsWritingWithTheReason) {
    const std::string Pipe = Folder / "pipe";
    ASSERT_EQ(mkfifo(Pipe.c_str(), 0600), 0);
    const int Reader = open(Pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(Reader, 0);
    std::atomic<bool> Failed{false};
    Log.OnFailed = [&] { Failed = true; };
    ASSERT_EQ(Log.Start(Pipe, TRxLogFormat::Raw, false), "");
    close(Reader);
    // The program goes on: the write fails instead of a signal ending it.
    AppendUntilFailed(Log, Failed);
    EXPECT_TRUE(Failed);
    EXPECT_EQ(Log.Stop(), "Broken pipe");
}

TEST_F(LogTest, AFailureAfterStopIsToldOnceAsTheEndOfThatLog) {
    std::atomic<int> FailedCalls{0};
    Log.OnFailed = [&] { ++FailedCalls; };
    ASSERT_EQ(Log.Start("/dev/full", TRxLogFormat::Raw, false), "");
    Put("lost");
    // The bytes are still waiting, so the stop itself knows of no failure.
    EXPECT_EQ(Log.Stop(), "");
    ASSERT_TRUE(WaitFor([&] { return FailedCalls == 1; }));
    EXPECT_FALSE(Log.Failed());
    using TEnd = std::pair<std::string, std::string>;
    EXPECT_EQ(Log.TakeEndFailures(), std::vector<TEnd>({{"/dev/full", "No space left on device"}}));
    EXPECT_TRUE(Log.TakeEndFailures().empty());
    EXPECT_EQ(FailedCalls, 1);
}

// The window's log lives until the program ends; an exit while its file stalls still ends.
using LogDeathTest = LogTest;

TEST_F(LogDeathTest, TheProgramExitsWhileItsLogWaitsForAFileThatStalls) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string Pipe = Folder / "stalled";
    EXPECT_EXIT(
        {
            // Should the exit hang, the alarm ends it, and the test fails on that signal.
            alarm(20);
            ASSERT_EQ(mkfifo(Pipe.c_str(), 0600), 0);
            const int Reader = open(Pipe.c_str(), O_RDONLY | O_NONBLOCK);
            // Destroyed by exit(), as the window's is at the program's end.
            static TRxLog Stuck;
            if (Reader < 0 || !Stuck.Start(Pipe, TRxLogFormat::Text, false).empty()) std::exit(2);
            const std::string Chunk(1 << 20, 'x');
            Stuck.Append(reinterpret_cast<const uint8_t*>(Chunk.data()), 1 << 20);
            // One piece larger than the pipe: the writer's first write fills it.
            int Waiting = 0;
            while (ioctl(Reader, FIONREAD, &Waiting) == 0 && Waiting < fcntl(Reader, F_GETPIPE_SZ))
                std::this_thread::sleep_for(milliseconds(5));
            Stuck.Stop();
            // Its writer is left waiting for room for its last line.
            if (Stuck.Finish(milliseconds(300))) std::exit(3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
