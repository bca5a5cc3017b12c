#pragma once
// Runs a piece of work in a child process that is watched from outside, so that work which
// blocks for ever or eats the machine's memory fails the test instead of hanging it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

// The resident memory of a process in kB (VmRSS), 0 when it cannot be read.
inline long ResidentKb(pid_t Pid) {
    std::ifstream In("/proc/" + std::to_string(Pid) + "/status");
    std::string Word;
    while (In >> Word)
        if (Word == "VmRSS:") {
            long Kb = 0;
            In >> Kb;
            return Kb;
        }
    return 0;
}

// Runs Work in a child process, which is killed when it runs longer than Seconds or its
// resident memory grows by more than MaxGrowthMb. Work returns what went wrong, empty when
// nothing did; so does RunBounded, which adds what the watch saw.
inline std::string RunBounded(const std::function<std::string()>& Work, double Seconds,
                              long MaxGrowthMb) {
    int Pipe[2];
    if (pipe(Pipe) != 0) return "no pipe";
    const long Before = ResidentKb(getpid());
    const pid_t Child = fork();
    if (Child < 0) return "no fork";
    if (Child == 0) {
        close(Pipe[0]);
        const std::string Failure = Work();
        [[maybe_unused]] ssize_t N = write(Pipe[1], Failure.data(), Failure.size());
        _exit(0);
    }
    close(Pipe[1]);
    const auto Start = std::chrono::steady_clock::now();
    std::string Verdict;
    int Status = 0;
    for (;;) {
        if (waitpid(Child, &Status, WNOHANG) == Child) break;
        const double Elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        const long Growth = (ResidentKb(Child) - Before) / 1024;
        if (Elapsed > Seconds || Growth > MaxGrowthMb) {
            Verdict = Elapsed > Seconds
                          ? "still running after " + std::to_string(Seconds) + " s"
                          : "its memory grew by more than " + std::to_string(MaxGrowthMb) + " MB";
            kill(Child, SIGKILL);
            waitpid(Child, &Status, 0);
            break;
        }
        usleep(2000);
    }
    char Buffer[4096];
    ssize_t N = 0;
    while (Verdict.empty() && (N = read(Pipe[0], Buffer, sizeof Buffer)) > 0)
        Verdict.append(Buffer, static_cast<size_t>(N));
    close(Pipe[0]);
    if (Verdict.empty() && !(WIFEXITED(Status) && WEXITSTATUS(Status) == 0))
        Verdict = "the work ended abnormally: status " + std::to_string(Status);
    return Verdict;
}
