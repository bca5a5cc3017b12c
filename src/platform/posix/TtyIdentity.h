#pragma once
#include <sys/types.h>

#include <ctime>
#include <optional>
#include <string>

namespace platform {

// What a port's path leads to at one moment: enough to tell whether a pseudo-terminal that
// appears under a known path is the one that went away. Linux hands a freed /dev/pts number
// to the next pty opened anywhere, a shell's among them.
struct TTtyInstance {
    bool ViaLink = false;  // the path itself is a symbolic link (socat's link=, by-id)
    dev_t LinkDevice = 0;  // the link's own identity: a link made anew differs
    ino_t LinkInode = 0;
    timespec LinkChanged{};
    dev_t Device = 0;  // st_rdev of the character device it leads to
    bool IsPty = false;
};

// The instance behind Path now; nothing when Path leads to no character device.
std::optional<TTtyInstance> TtyInstanceOf(const std::string& Path);

// Path leads to a character device that is a terminal: a pty, or a device of the kernel's
// tty class (asked of SysRoot, else of the device itself). /dev/null is none.
bool IsTerminalDevice(const std::string& Path, const std::string& SysRoot = "/sys");

// Whether a port whose device Gone went away may reopen onto Now by itself. Real devices
// come back as themselves. A pty does only behind a link made anew; behind the link that
// stayed, or named directly, the number may belong to another program now.
bool IsSameDeviceBack(const TTtyInstance& Gone, const TTtyInstance& Now);

// Text that differs whenever another pty stands behind the same link; empty for others.
std::string InstanceKey(const TTtyInstance& Instance);

// A running program whose controlling terminal is the tty Device (a shell's terminal).
struct TTerminalOwner {
    int Pid = 0;
    std::string Name;
};
// The session leader when there is one, else the lowest pid; ProcRoot for tests.
std::optional<TTerminalOwner> TerminalOwnerOf(dev_t Device, const std::string& ProcRoot = "/proc");

}  // namespace platform
