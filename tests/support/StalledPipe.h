#pragma once
// A named pipe whose reader holds it open and reads nothing, as a share that hangs: a writer
// blocks, or gets no room, once its buffer is full. Drain() lets the reader take everything
// until the last writer closes. Should a test get stuck on the pipe (a window thread that
// waits for its writer), a rescue drains it after RescueAfter, so that the test ends and
// fails on Rescued() instead of hanging.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class TStalledPipe {
public:
    // WithReader false: no program reads the pipe until Drain() or the rescue.
    explicit TStalledPipe(std::string PipePath, bool WithReader = true,
                          std::chrono::seconds RescueAfter = std::chrono::seconds(30))
        : Path(std::move(PipePath)), WantReader(WithReader) {
        if (mkfifo(Path.c_str(), 0600) != 0) return;
        if (WithReader) Reader = open(Path.c_str(), O_RDONLY | O_NONBLOCK);
        const auto Deadline = std::chrono::steady_clock::now() + RescueAfter;
        Helper = std::thread([this, Deadline] { Run(Deadline); });
    }
    ~TStalledPipe() {
        {
            std::lock_guard<std::mutex> Guard(Lock);
            Quit = true;
        }
        Wake.notify_all();
        if (Helper.joinable()) Helper.join();
        // A writer still waiting for room now fails with a broken pipe and ends.
        if (Reader >= 0) close(Reader);
        unlink(Path.c_str());
    }
    TStalledPipe(const TStalledPipe&) = delete;
    TStalledPipe& operator=(const TStalledPipe&) = delete;

    // Made, and held by a reader when one was asked for.
    bool Ready() const { return Helper.joinable() && (Reader >= 0 || !WantReader); }
    // Bytes in the buffer, which the reader has not taken.
    int Held() const {
        int Waiting = 0;
        return Reader >= 0 && ioctl(Reader, FIONREAD, &Waiting) == 0 ? Waiting : 0;
    }
    // The buffer holds all it can: a writer now waits for the reader. Reached by a writer
    // whose first write is larger than the buffer; small writes may leave pages of it part
    // filled, and then block a writer with less.
    bool Full() const {
        const int Size = Reader >= 0 ? fcntl(Reader, F_GETPIPE_SZ) : -1;
        return Size > 0 && Held() >= Size;
    }
    void Drain() {
        {
            std::lock_guard<std::mutex> Guard(Lock);
            Draining = true;
        }
        Wake.notify_all();
    }
    // Drained until every writer had closed the pipe.
    bool Ended() const {
        std::lock_guard<std::mutex> Guard(Lock);
        return Closed;
    }
    std::string Got() const {
        std::lock_guard<std::mutex> Guard(Lock);
        return Read;
    }
    bool Rescued() const {
        std::lock_guard<std::mutex> Guard(Lock);
        return Rescue;
    }
    const std::string Path;

private:
    void Run(std::chrono::steady_clock::time_point Deadline) {
        std::unique_lock<std::mutex> Guard(Lock);
        if (!Wake.wait_until(Guard, Deadline, [this] { return Quit || Draining; }))
            Rescue = Draining = true;
        if (Quit) return;
        Guard.unlock();
        // Opened only now for a pipe that had no reader: a writer's open waits for this.
        const int Fd = Reader >= 0 ? Reader : open(Path.c_str(), O_RDONLY | O_NONBLOCK);
        bool SawWriter = Reader >= 0;
        char Buffer[1 << 16];
        for (;;) {
            Guard.lock();
            if (Quit) break;
            Guard.unlock();
            const ssize_t N = read(Fd, Buffer, sizeof Buffer);
            if (N > 0) {
                SawWriter = true;
                Guard.lock();
                Read.append(Buffer, static_cast<size_t>(N));
                Guard.unlock();
                continue;
            }
            // End of file: no writer holds the pipe (any more).
            if (N == 0 && SawWriter) {
                Guard.lock();
                Closed = true;
                break;
            }
            if (N == 0) {
                // No writer yet: a pipe without one reads as ended at once, so poll cannot wait.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            pollfd Wait{Fd, POLLIN, 0};
            poll(&Wait, 1, 20);
        }
        if (Fd != Reader) close(Fd);
    }

    const bool WantReader;
    int Reader = -1;
    std::thread Helper;
    mutable std::mutex Lock;
    std::condition_variable Wake;
    bool Quit = false, Draining = false, Rescue = false, Closed = false;
    std::string Read;
};
