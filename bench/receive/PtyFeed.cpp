// Feeds a pseudo-terminal to another reader as fast as it takes the bytes, and reports how
// fast that reader drained it: the peers of the receive benchmark (cat, tio) are measured
// with it.
//   pty_feed MEGABYTES COMMAND... ({} in COMMAND stands for the pty's path)
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "FeedLines.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: pty_feed MEGABYTES COMMAND...\n");
        return 2;
    }
    int Master = -1, Slave = -1;
    char Name[256] = {};
    if (openpty(&Master, &Slave, Name, nullptr, nullptr) != 0) return 1;
    termios Raw{};
    tcgetattr(Slave, &Raw);
    cfmakeraw(&Raw);
    tcsetattr(Slave, TCSANOW, &Raw);
    // Slave stays open here: its input queue tells when the reader has taken everything.
    std::vector<std::string> Args;
    for (int I = 2; I < argc; ++I) {
        std::string Arg = argv[I];
        if (size_t At = Arg.find("{}"); At != std::string::npos) Arg.replace(At, 2, Name);
        Args.push_back(Arg);
    }
    const pid_t Reader = fork();
    if (Reader == 0) {
        setpgid(0, 0);
        std::vector<char*> Exec;
        for (std::string& A : Args) Exec.push_back(A.data());
        Exec.push_back(nullptr);
        execvp(Exec[0], Exec.data());
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    const TFeedResult R = FeedLines(Master, Slave, std::atoi(argv[1]));
    kill(-Reader, SIGTERM);
    waitpid(Reader, nullptr, 0);
    std::printf("%.1f MB in %.2f s = %.1f MB/s\n", R.Bytes / 1e6, R.Seconds,
                R.Bytes / 1e6 / R.Seconds);
    return 0;
}
