#pragma once
// The load of the receive benchmarks: 80-character lines ending CR LF, written to a pty's
// master as fast as it takes them.
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

struct TFeedResult {
    uint64_t Bytes = 0;
    double Seconds = 0;
};

inline std::string FeedLine(uint64_t Number) {
    std::string Line = std::to_string(Number);
    Line.resize(78, '.');
    for (size_t I = Line.find('.'); I < Line.size(); ++I) Line[I] = static_cast<char>('0' + I % 64);
    return Line + "\r\n";
}

inline uint64_t FeedTotal(int Megabytes) {
    return static_cast<uint64_t>(Megabytes) * 1000 * 1000 / 80 * 80;
}

// Writes the lines; when Slave is an open descriptor of the pty's other end, waits until the
// reader has drained its input queue too. The time runs from the first write.
inline TFeedResult FeedLines(int Master, int Slave, int Megabytes) {
    const uint64_t Total = FeedTotal(Megabytes);
    const auto Start = std::chrono::steady_clock::now();
    std::string Block;
    uint64_t Number = 0;
    for (uint64_t Sent = 0; Sent < Total;) {
        Block.clear();
        while (Block.size() < 8000 && Sent + Block.size() < Total) Block += FeedLine(Number++);
        for (size_t Done = 0; Done < Block.size();) {
            ssize_t W = write(Master, Block.data() + Done, Block.size() - Done);
            if (W > 0) {
                Done += static_cast<size_t>(W);
            } else {
                pollfd P{Master, POLLOUT, 0};
                poll(&P, 1, 100);
            }
        }
        Sent += Block.size();
    }
    for (int Waiting = 1; Slave >= 0 && Waiting > 0;) {
        if (ioctl(Slave, FIONREAD, &Waiting) != 0) break;
        if (Waiting > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const double Seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    return {Total, Seconds};
}
