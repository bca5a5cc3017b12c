#pragma once
// A pseudo-terminal for serial tests: the device side is opened by path like a real port,
// the test plays the board on the controlling side.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>

class TPtyPair {
public:
    TPtyPair() {
        char Name[256] = {};
        if (::openpty(&Master, &Slave, Name, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        Path = Name;
        ::fcntl(Master, F_SETFL, ::fcntl(Master, F_GETFL) | O_NONBLOCK);
    }
    ~TPtyPair() {
        CloseMaster();
        if (Slave >= 0) ::close(Slave);
    }
    TPtyPair(const TPtyPair&) = delete;
    TPtyPair& operator=(const TPtyPair&) = delete;

    // The board goes away: the device side sees a hang-up.
    void CloseMaster() {
        if (Master >= 0) ::close(Master);
        Master = -1;
    }

    // Writes all of Data from the board's side, waiting for room as needed.
    void Send(const std::string& Data) {
        size_t Done = 0;
        auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Done < Data.size() && std::chrono::steady_clock::now() < Until) {
            ssize_t N = ::write(Master, Data.data() + Done, Data.size() - Done);
            if (N > 0) {
                Done += static_cast<size_t>(N);
                continue;
            }
            pollfd Fd{Master, POLLOUT, 0};
            ::poll(&Fd, 1, 100);
        }
        if (Done < Data.size()) throw std::runtime_error("pty write timed out");
    }

    // Reads what the board receives until Count bytes came or TimeoutMs passed.
    std::string Receive(size_t Count, int TimeoutMs = 5000) {
        std::string Data;
        auto Until = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
        while (Data.size() < Count && std::chrono::steady_clock::now() < Until) {
            char Buffer[4096];
            ssize_t N = ::read(Master, Buffer, std::min(sizeof Buffer, Count - Data.size()));
            if (N > 0) {
                Data.append(Buffer, static_cast<size_t>(N));
                continue;
            }
            pollfd Fd{Master, POLLIN, 0};
            ::poll(&Fd, 1, 50);
        }
        return Data;
    }

    int Master = -1;
    int Slave = -1;  // kept open so that the board side never sees the device side hang up
    std::string Path;
};

// Another program holding the port: an open descriptor with the exclusive lock.
class TPortHolder {
public:
    explicit TPortHolder(const std::string& Path) {
        Fd = ::open(Path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (Fd < 0 || ::flock(Fd, LOCK_EX | LOCK_NB) != 0)
            throw std::runtime_error("cannot hold " + Path);
    }
    ~TPortHolder() { Release(); }
    TPortHolder(const TPortHolder&) = delete;
    TPortHolder& operator=(const TPortHolder&) = delete;
    void Release() {
        if (Fd >= 0) ::close(Fd);
        Fd = -1;
    }

private:
    int Fd = -1;
};
