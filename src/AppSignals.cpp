#include "AppSignals.h"

#include <QSocketNotifier>
#include <QWidget>

#ifndef _WIN32
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

namespace {

int SignalPipe[2] = {-1, -1};

extern "C" void OnTerminationSignal(int) {
    char Byte = 1;
    [[maybe_unused]] ssize_t N = write(SignalPipe[1], &Byte, 1);
}

}  // namespace

void InstallTerminationSignals() {
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, SignalPipe) != 0) return;
    struct sigaction Action {};
    Action.sa_handler = OnTerminationSignal;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    for (int Signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(Signal, &Action, nullptr);
}

void CloseOnTerminationSignals(QWidget* Window) {
    if (SignalPipe[0] < 0) return;
    auto* Notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, Window);
    QObject::connect(Notifier, &QSocketNotifier::activated, Window, [Window] {
        char Buffer[16];
        [[maybe_unused]] ssize_t N = read(SignalPipe[0], Buffer, sizeof Buffer);
        Window->close();
    });
}
#else
void InstallTerminationSignals() {}
void CloseOnTerminationSignals(QWidget*) {}
#endif
