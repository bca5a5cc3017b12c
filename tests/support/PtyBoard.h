#pragma once
// A board at the far end of a pseudo-terminal, reachable through a link that a manual
// port-database entry names: unplugging removes the link and hangs the line up.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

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
    // The board's program is killed (-9): the line hangs up and the link stays behind.
    void Kill() {
        if (Master >= 0) close(Master);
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

// A "shell": a child process whose controlling terminal is a new pty, one that got the
// /dev/pts path Wanted when one is given (Linux hands out the lowest free number). Its
// terminal keeps the modes a terminal starts with (line editing, echo).
class TPtyShell {
public:
    explicit TPtyShell(const std::string& Wanted = "") {
        auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < Until) {
            char Name[256] = {};
            int M = -1, S = -1;
            if (openpty(&M, &S, Name, nullptr, nullptr) != 0) return;
            if (Wanted.empty() || Wanted == Name) {
                Master = M;
                Slave = S;
                Path = Name;
                break;
            }
            close(M);
            close(S);
            // Another program holds the number for now.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (Slave < 0) return;
        int Ready[2];
        if (pipe(Ready) != 0) return;
        Pid = fork();
        if (Pid == 0) {
            close(Ready[0]);
            setsid();
            ioctl(Slave, TIOCSCTTY, 0);
            char Byte = 1;
            [[maybe_unused]] ssize_t N = write(Ready[1], &Byte, 1);
            for (;;) pause();
        }
        close(Ready[1]);
        char Byte = 0;
        pollfd Wait{Ready[0], POLLIN, 0};
        if (poll(&Wait, 1, 5000) != 1 || read(Ready[0], &Byte, 1) != 1) Pid = -1;
        close(Ready[0]);
    }
    ~TPtyShell() {
        if (Pid > 0) {
            kill(Pid, SIGKILL);
            waitpid(Pid, nullptr, 0);
        }
        if (Slave >= 0) close(Slave);
        if (Master >= 0) close(Master);
    }
    TPtyShell(const TPtyShell&) = delete;
    TPtyShell& operator=(const TPtyShell&) = delete;

    bool Running() const { return Pid > 0; }
    const std::string& DevicePath() const { return Path; }
    pid_t ProcessId() const { return Pid; }
    termios Modes() const {
        termios Now{};
        tcgetattr(Slave, &Now);
        return Now;
    }
    // Nobody else locked the terminal.
    bool Unlocked() const {
        int Fd = open(("/proc/self/fd/" + std::to_string(Slave)).c_str(), O_RDWR | O_NOCTTY);
        if (Fd < 0) return false;  // TIOCEXCL keeps out a second opener
        const bool Free = flock(Fd, LOCK_EX | LOCK_NB) == 0;
        close(Fd);
        return Free;
    }

private:
    int Master = -1, Slave = -1;
    pid_t Pid = -1;
    std::string Path;
};
