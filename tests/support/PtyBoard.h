#pragma once
// A board at the far end of a pseudo-terminal, reachable through a link that a manual
// port-database entry names: unplugging removes the link and hangs the line up.
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>

class TPtyBoard {
public:
    explicit TPtyBoard(std::string LinkPath) : Link(std::move(LinkPath)) { PlugIn(); }
    ~TPtyBoard() { Unplug(); }

    void PlugIn() {
        int Slave = -1;
        char Name[256] = {};
        if (openpty(&Master, &Slave, Name, nullptr, nullptr) != 0) return;
        termios Raw{};
        tcgetattr(Slave, &Raw);
        cfmakeraw(&Raw);
        tcsetattr(Slave, TCSANOW, &Raw);
        close(Slave);
        fcntl(Master, F_SETFL, O_NONBLOCK);
        Path = Name;
        unlink(Link.c_str());
        symlink(Path.c_str(), Link.c_str());
    }
    void Unplug() {
        if (Master < 0) return;
        unlink(Link.c_str());
        close(Master);
        Master = -1;
    }
    // Returns what write() returns: the master is non-blocking.
    ssize_t Write(const char* Data, size_t Count) { return write(Master, Data, Count); }
    void Send(const std::string& Bytes) {
        [[maybe_unused]] ssize_t N = write(Master, Bytes.data(), Bytes.size());
    }
    // Whatever the terminal has sent so far.
    std::string Received() {
        char Buffer[4096];
        for (;;) {
            ssize_t N = read(Master, Buffer, sizeof Buffer);
            if (N <= 0) break;
            Got.append(Buffer, static_cast<size_t>(N));
        }
        return Got;
    }
    const std::string& DevicePath() const { return Path; }
    int MasterFd() const { return Master; }

private:
    std::string Link, Path, Got;
    int Master = -1;
};
