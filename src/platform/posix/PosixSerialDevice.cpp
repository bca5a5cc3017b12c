#include "platform/posix/PosixSerialDevice.h"

// termios2 (any baud rate) lives only in the kernel's headers, which clash with <termios.h>;
// this file therefore speaks to the tty through ioctls alone.
#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/PortPaths.h"

namespace platform {

namespace {

constexpr std::array<std::pair<uint32_t, unsigned>, 31> StandardRates{{
    {50, B50},
    {75, B75},
    {110, B110},
    {134, B134},
    {150, B150},
    {200, B200},
    {300, B300},
    {600, B600},
    {1200, B1200},
    {1800, B1800},
    {2400, B2400},
    {4800, B4800},
    {9600, B9600},
    {19200, B19200},
    {38400, B38400},
    {57600, B57600},
    {115200, B115200},
    {230400, B230400},
    {460800, B460800},
    {500000, B500000},
    {576000, B576000},
    {921600, B921600},
    {1000000, B1000000},
    {1152000, B1152000},
    {1500000, B1500000},
    {2000000, B2000000},
    {2500000, B2500000},
    {3000000, B3000000},
    {3500000, B3500000},
    {4000000, B4000000},
    {0, B0},
}};

// While bytes are still in a real UART's output queue, and while modem lines are watched,
// the wait looks again after these many milliseconds.
constexpr int TxEmptySampleMs = 5;
constexpr int ModemSampleMs = 100;

bool IsHangupErrno(int Errno) {
    return Errno == EIO || Errno == ENXIO || Errno == ENODEV;
}

}  // namespace

uint32_t OpenErrorFromErrno(int Errno) {
    switch (Errno) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
        case ENOTDIR:
            return ErrorPortMissing;
        case EBUSY:
        case EWOULDBLOCK:
            return ErrorPortBusy;
        case EACCES:
        case EPERM:
            return ErrorPermissionDenied;
        case ENOTTY:
            return ErrorNotSerialDevice;
        default:
            return ErrorCustomFlag | static_cast<uint32_t>(Errno);
    }
}

std::unique_ptr<SerialDevice> CreateSerialDevice() {
    return std::make_unique<PosixSerialDevice>();
}

PosixSerialDevice::~PosixSerialDevice() {
    Close();
}

uint32_t PosixSerialDevice::Open(const std::string& PortID) {
    if (Gate.IsOpen()) return ErrorPortBusy;
    ErrorDetail.clear();
    std::optional<std::string> Path = ResolvePortPath(PortID);
    if (!Path) return ErrorPortMissing;
    // Checked before the open, which would lock the tty and the configuration set it raw.
    const std::optional<TTtyInstance> Instance = TtyInstanceOf(*Path);
    if (Instance) {
        if (auto Owner = TerminalOwnerOf(Instance->Device)) {
            ErrorDetail = std::to_string(Owner->Pid) + ", " + Owner->Name;
            return ErrorTerminalInUse;
        }
    }
    int NewFd = ::open(Path->c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (NewFd < 0) return OpenErrorFromErrno(errno);
    if (!::isatty(NewFd)) {
        ::close(NewFd);
        return ErrorNotSerialDevice;
    }
    // The lock is what other serial programs honour; TIOCEXCL also keeps out openers that
    // do not lock (except root).
    if (::flock(NewFd, LOCK_EX | LOCK_NB) != 0) {
        int Errno = errno;
        ::close(NewFd);
        return OpenErrorFromErrno(Errno);
    }
    ::ioctl(NewFd, TIOCEXCL);
    int NewWakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (NewWakeFd < 0) {
        int Errno = errno;
        ::close(NewFd);
        return OpenErrorFromErrno(Errno);
    }
    Fd = NewFd;
    WakeFd = NewWakeFd;
    Gone = false;
    EventMask = 0;
    Waiting = false;
    Released = false;
    TxPending = false;
    int Lines = 0;
    HasModemLines = ::ioctl(Fd, TIOCMGET, &Lines) == 0;
    uint32_t Status = 0;
    ReadModemLines(Status);
    LastModemLines = Status;
    Opened = Instance;
    Gate.MarkOpen();
    return 0;
}

bool PosixSerialDevice::IsDeviceBack(const std::string& PortID) {
    std::optional<std::string> Path = ResolvePortPath(PortID);
    if (!Path) return false;
    std::optional<TTtyInstance> Now = TtyInstanceOf(*Path);
    if (!Now) return false;
    // Nothing open yet in this run (a board awaited since start): a pty named directly may be
    // any program's; one behind a link was linked for this port.
    if (!Opened) return !Now->IsPty || Now->ViaLink;
    return IsSameDeviceBack(*Opened, *Now);
}

void PosixSerialDevice::Close() {
    if (!Gate.Shut([this] { Wake(); })) return;
    ::ioctl(Fd, TIOCNXCL);
    ::close(Fd);
    ::close(WakeFd);
    Fd = -1;
    WakeFd = -1;
}

void PosixSerialDevice::Wake() {
    uint64_t One = 1;
    [[maybe_unused]] ssize_t Written = ::write(WakeFd, &One, sizeof One);
}

bool PosixSerialDevice::GetState(TCommConfig& Config) {
    TGateUse Use(Gate);
    if (!Use) return false;
    termios2 Tio{};
    if (::ioctl(Fd, TCGETS2, &Tio) != 0) return false;
    unsigned Code = Tio.c_cflag & CBAUD;
    Config.BaudRate = Tio.c_ospeed;
    for (const auto& [Rate, RateCode] : StandardRates)
        if (Code == RateCode) Config.BaudRate = Rate;
    switch (Tio.c_cflag & CSIZE) {
        case CS5:
            Config.ByteSize = 5;
            break;
        case CS6:
            Config.ByteSize = 6;
            break;
        case CS7:
            Config.ByteSize = 7;
            break;
        default:
            Config.ByteSize = 8;
            break;
    }
    const bool Odd = Tio.c_cflag & PARODD;
    Config.Parity = !(Tio.c_cflag & PARENB)  ? NoParity
                    : (Tio.c_cflag & CMSPAR) ? (Odd ? MarkParity : SpaceParity)
                    : Odd                    ? OddParity
                                             : EvenParity;
    // With 5 data bits the UART sends 1.5 stop bits where CSTOPB asks for two.
    Config.StopBits = !(Tio.c_cflag & CSTOPB) ? OneStopBit
                      : Config.ByteSize == 5  ? One5StopBits
                                              : TwoStopBits;
    Config.FlowControl = (Tio.c_cflag & CRTSCTS)               ? RtsCtsFlowControl
                         : (Tio.c_iflag & (IXON | IXOFF)) != 0 ? XonXoffFlowControl
                                                               : NoFlowControl;
    return true;
}

bool PosixSerialDevice::SetState(const TCommConfig& Config) {
    TGateUse Use(Gate);
    if (!Use) return false;
    termios2 Tio{};
    if (::ioctl(Fd, TCGETS2, &Tio) != 0) return false;
    const termios2 Before = Tio;
    // A tty at rate 0 has its lines dropped, and leaving that rate makes the driver raise
    // DTR and RTS; every other change of termios leaves the lines alone.
    const bool LeavesRateZero = (Tio.c_cflag & CBAUD) == B0 && Config.BaudRate != 0;
    // Raw transfer: no line editing, no translation, no parity check; flow control as asked.
    Tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                     IXANY | INPCK | IUCLC | IMAXBEL);
    Tio.c_oflag &= ~OPOST;
    Tio.c_lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
    Tio.c_cc[VMIN] = 0;
    Tio.c_cc[VTIME] = 0;
    // Nothing else of termios tells 1.5 stop bits from two: only 5 data bits can have them.
    const bool StopBitsFit =
        Config.ByteSize == 5 ? Config.StopBits != OneStopBit : Config.StopBits != One5StopBits;
    if (Config.StopBits != OneStopBit && !StopBitsFit) return false;
    if (Config.ByteSize < 5 || Config.ByteSize > 8 || Config.Parity > SpaceParity ||
        Config.FlowControl > XonXoffFlowControl)
        return false;
    Tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    Tio.c_cflag |= CLOCAL | CREAD;
    switch (Config.ByteSize) {
        case 5:
            Tio.c_cflag |= CS5;
            break;
        case 6:
            Tio.c_cflag |= CS6;
            break;
        case 7:
            Tio.c_cflag |= CS7;
            break;
        default:
            Tio.c_cflag |= CS8;
            break;
    }
    switch (Config.Parity) {
        case OddParity:
            Tio.c_cflag |= PARENB | PARODD;
            break;
        case EvenParity:
            Tio.c_cflag |= PARENB;
            break;
        case MarkParity:
            Tio.c_cflag |= PARENB | CMSPAR | PARODD;
            break;
        case SpaceParity:
            Tio.c_cflag |= PARENB | CMSPAR;
            break;
        default:
            break;
    }
    if (Config.StopBits != OneStopBit) Tio.c_cflag |= CSTOPB;
    if (Config.FlowControl == RtsCtsFlowControl) Tio.c_cflag |= CRTSCTS;
    if (Config.FlowControl == XonXoffFlowControl) Tio.c_iflag |= IXON | IXOFF;
    // Rate 0 would hang the line up; such a request keeps the current rate.
    if (Config.BaudRate != 0) {
        unsigned Code = BOTHER;
        for (const auto& [Rate, RateCode] : StandardRates)
            if (Rate == Config.BaudRate) Code = RateCode;
        Tio.c_cflag &= ~(CBAUD | CIBAUD);
        Tio.c_cflag |= Code;
        Tio.c_ispeed = Config.BaudRate;
        Tio.c_ospeed = Config.BaudRate;
    }
    if (::ioctl(Fd, TCSETS2, &Tio) != 0) return false;
    // A driver that cannot run a framing or flow setting drops its flag and still succeeds:
    // such a setting is refused, and the line goes back to what it had.
    constexpr tcflag_t Framing = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;
    termios2 After{};
    if (::ioctl(Fd, TCGETS2, &After) != 0 || (After.c_cflag & Framing) != (Tio.c_cflag & Framing) ||
        (After.c_iflag & (IXON | IXOFF)) != (Tio.c_iflag & (IXON | IXOFF))) {
        ::ioctl(Fd, TCSETS2, &Before);
        return false;
    }
    if (LeavesRateZero) {
        SetLine(TIOCM_DTR, Config.Dtr);
        SetLine(TIOCM_RTS, Config.Rts);
    }
    return true;
}

bool PosixSerialDevice::SetTimeouts(const TCommTimeouts&) {
    return Gate.IsOpen();
}

uint32_t PosixSerialDevice::Read(uint8_t* Buffer, uint32_t Count) {
    Fault.clear();
    TGateUse Use(Gate);
    if (!Use || Count == 0) return 0;
    ssize_t N = ::read(Fd, Buffer, Count);
    if (N > 0) return static_cast<uint32_t>(N);
    const int Errno = errno;
    // End of file on a tty means the far end hung up.
    if (N == 0 || IsHangupErrno(Errno))
        Gone = true;
    else if (Errno != EAGAIN && Errno != EWOULDBLOCK && Errno != EINTR)
        Fault = std::strerror(Errno);
    return 0;
}

uint32_t PosixSerialDevice::Write(const uint8_t* Data, uint32_t Count) {
    TGateUse Use(Gate);
    if (!Use || Count == 0) return 0;
    ssize_t N = ::write(Fd, Data, Count);
    if (N > 0) {
        TxPending = true;
        if (Waiting && (EventMask & EV_TXEMPTY)) Wake();
        return static_cast<uint32_t>(N);
    }
    if (N < 0 && IsHangupErrno(errno)) Gone = true;
    return 0;
}

bool PosixSerialDevice::QueueStatus(uint32_t& InQueue, uint32_t& OutQueue, uint32_t& Errors) {
    InQueue = OutQueue = Errors = 0;
    TGateUse Use(Gate);
    if (!Use) return false;
    int In = 0;
    int Out = 0;
    if (::ioctl(Fd, FIONREAD, &In) != 0) {
        if (IsHangupErrno(errno)) Gone = true;
        return false;
    }
    if (::ioctl(Fd, TIOCOUTQ, &Out) != 0) Out = 0;
    InQueue = static_cast<uint32_t>(In > 0 ? In : 0);
    OutQueue = static_cast<uint32_t>(Out > 0 ? Out : 0);
    return true;
}

uint32_t PosixSerialDevice::OutQueueCount() {
    int Out = 0;
    if (::ioctl(Fd, TIOCOUTQ, &Out) != 0) return 0;
    return static_cast<uint32_t>(Out > 0 ? Out : 0);
}

void PosixSerialDevice::SetLine(int Bit, bool On) {
    TGateUse Use(Gate);
    if (!Use || !HasModemLines) return;
    ::ioctl(Fd, On ? TIOCMBIS : TIOCMBIC, &Bit);
}

bool PosixSerialDevice::SetBreak(bool On) {
    TGateUse Use(Gate);
    return Use && ::ioctl(Fd, On ? TIOCSBRK : TIOCCBRK) == 0;
}

void PosixSerialDevice::SetDTR(bool On) {
    SetLine(TIOCM_DTR, On);
}
void PosixSerialDevice::SetRTS(bool On) {
    SetLine(TIOCM_RTS, On);
}

bool PosixSerialDevice::ReadModemLines(uint32_t& Status) {
    Status = 0;
    int Lines = 0;
    if (!HasModemLines || ::ioctl(Fd, TIOCMGET, &Lines) != 0) return false;
    if (Lines & TIOCM_CTS) Status |= MS_CTS_ON;
    if (Lines & TIOCM_DSR) Status |= MS_DSR_ON;
    if (Lines & TIOCM_RNG) Status |= MS_RING_ON;
    if (Lines & TIOCM_CAR) Status |= MS_RLSD_ON;
    return true;
}

uint32_t PosixSerialDevice::ModemStatus() {
    TGateUse Use(Gate);
    if (!Use) return 0;
    uint32_t Status = 0;
    ReadModemLines(Status);
    return Status;
}

void PosixSerialDevice::SetEventMask(uint32_t Mask) {
    TGateUse Use(Gate);
    if (!Use) return;
    EventMask = Mask;
    // As with the comm functions, changing the mask releases a wait in progress; a wait that
    // has not begun yet finds a zero mask and returns at once.
    if (Waiting) {
        Released = true;
        Wake();
    }
}

uint32_t PosixSerialDevice::WaitEvent() {
    TGateUse Use(Gate);
    if (!Use) return 0;
    Released = false;
    Waiting = true;
    uint32_t Events = 0;
    for (;;) {
        uint32_t Mask = EventMask;
        if (Mask == 0 || Released.exchange(false) || !Gate.IsOpen()) break;
        bool IsGone = Gone;
        int TimeoutMs = -1;
        if (IsGone) TxPending = false;
        if ((Mask & EV_TXEMPTY) && TxPending) {
            if (OutQueueCount() == 0) {
                TxPending = false;
                Events |= EV_TXEMPTY;
            } else {
                TimeoutMs = TxEmptySampleMs;
            }
        }
        uint32_t Lines = 0;
        if ((Mask & (EV_CTS | EV_DSR)) && !IsGone && ReadModemLines(Lines)) {
            uint32_t Changed = Lines ^ LastModemLines.exchange(Lines);
            if ((Mask & EV_CTS) && (Changed & MS_CTS_ON)) Events |= EV_CTS;
            if ((Mask & EV_DSR) && (Changed & MS_DSR_ON)) Events |= EV_DSR;
            if (TimeoutMs < 0 || TimeoutMs > ModemSampleMs) TimeoutMs = ModemSampleMs;
        }
        if (Events != 0) TimeoutMs = 0;
        // A gone port is left out of the poll: its hang-up would wake every call at once.
        std::array<pollfd, 2> Fds{
            {{IsGone ? -1 : Fd, static_cast<short>(Mask & EV_RXCHAR ? POLLIN : 0), 0},
             {WakeFd, POLLIN, 0}}};
        int Ready = ::poll(Fds.data(), Fds.size(), TimeoutMs);
        if (Ready < 0) {
            if (errno == EINTR) continue;
            Gone = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(ModemSampleMs));
            continue;
        }
        if (Fds[1].revents & POLLIN) {
            uint64_t Count = 0;
            [[maybe_unused]] ssize_t N = ::read(WakeFd, &Count, sizeof Count);
        }
        if (Fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            // Once, so that the receive thread can say so: a pty's node vanishes at its far
            // end's close while this end is held, and no watch on the node tells of it.
            Gone = true;
            break;
        } else if (Fds[0].revents & POLLIN)
            Events |= EV_RXCHAR;
        if (Events != 0) break;
    }
    Waiting = false;
    return Events;
}

void PosixSerialDevice::Purge() {
    TGateUse Use(Gate);
    if (!Use) return;
    ::ioctl(Fd, TCFLSH, TCIOFLUSH);
}

}  // namespace platform
