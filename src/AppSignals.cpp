#include "AppSignals.h"

#include <QSocketNotifier>
#include <QWidget>

#include "boxes/MessageBox.h"

#ifndef _WIN32
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

int SignalPipe[2] = {-1, -1};

// Runs between any two instructions of the program: it keeps errno as it was and never
// blocks, even when a burst of signals has filled the pair (one byte already wakes the window).
extern "C" void OnTerminationSignal(int) {
    const int SavedErrno = errno;
    char Byte = 1;
    [[maybe_unused]] ssize_t N = send(SignalPipe[1], &Byte, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    errno = SavedErrno;
}

}  // namespace

void InstallTerminationSignals() {
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, SignalPipe) != 0) return;
    struct sigaction Action {};
    Action.sa_handler = OnTerminationSignal;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    for (int Signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(Signal, &Action, nullptr);
}

void CloseOnTerminationSignals(QWidget* Window) {
    if (SignalPipe[0] < 0) return;
    const auto Close = [Window] {
        char Buffer[256];
        while (read(SignalPipe[0], Buffer, sizeof Buffer) > 0) {
        }
        // Nobody need be at the screen: a box that is up must not hold the close.
        ui::EndBoxesUnattended();
        Window->close();
    };
    auto* Notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, Window);
    QObject::connect(Notifier, &QSocketNotifier::activated, Window, Close);
    // One that came before the window was handed over closes it now, before it shows.
    pollfd Pending{SignalPipe[0], POLLIN, 0};
    if (poll(&Pending, 1, 0) > 0) Close();
}
#else
void InstallTerminationSignals() {}
void CloseOnTerminationSignals(QWidget*) {}
#endif
