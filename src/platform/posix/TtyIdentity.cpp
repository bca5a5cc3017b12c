#include "platform/posix/TtyIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

constexpr long DevptsMagic = 0x1cd1;
constexpr unsigned PtySlaveMajorFirst = 136;  // Unix98 pty slaves take majors 136 to 143
constexpr unsigned PtySlaveMajorLast = 143;

// tty_nr of /proc/<pid>/stat: minor in bits 31-20 and 7-0, major in bits 15-8.
uint32_t ProcTtyNumber(dev_t Device) {
    const unsigned Major = major(Device), Minor = minor(Device);
    return (Minor & 0xffu) | ((Major & 0xfffu) << 8) | ((Minor & ~0xffu) << 12);
}

}  // namespace

std::optional<TTtyInstance> TtyInstanceOf(const std::string& Path) {
    struct stat Target {};
    if (stat(Path.c_str(), &Target) != 0 || !S_ISCHR(Target.st_mode)) return std::nullopt;
    TTtyInstance Result;
    Result.Device = Target.st_rdev;
    struct statfs Folder {};
    Result.IsPty = (major(Target.st_rdev) >= PtySlaveMajorFirst &&
                    major(Target.st_rdev) <= PtySlaveMajorLast) ||
                   (statfs(Path.c_str(), &Folder) == 0 && Folder.f_type == DevptsMagic);
    struct stat Link {};
    if (lstat(Path.c_str(), &Link) == 0 && S_ISLNK(Link.st_mode)) {
        Result.ViaLink = true;
        Result.LinkDevice = Link.st_dev;
        Result.LinkInode = Link.st_ino;
        Result.LinkChanged = Link.st_ctim;
    }
    return Result;
}

bool IsTerminalDevice(const std::string& Path, const std::string& SysRoot) {
    const std::optional<TTtyInstance> Instance = TtyInstanceOf(Path);
    if (!Instance) return false;
    if (Instance->IsPty) return true;
    // Asked without opening it: an open may reset a board through its DTR line.
    std::error_code Error;
    const std::string Devices = SysRoot + "/dev/char";
    if (std::filesystem::is_directory(Devices, Error)) {
        const std::filesystem::path Class = std::filesystem::read_symlink(
            Devices + "/" + std::to_string(major(Instance->Device)) + ":" +
                std::to_string(minor(Instance->Device)) + "/subsystem",
            Error);
        return !Error && Class.filename() == "tty";
    }
    const int Fd = open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (Fd < 0) return false;
    const bool Terminal = isatty(Fd) == 1;
    close(Fd);
    return Terminal;
}

bool IsSameDeviceBack(const TTtyInstance& Gone, const TTtyInstance& Now) {
    if (!Gone.IsPty && !Now.IsPty) return true;
    if (!Gone.ViaLink || !Now.ViaLink) return false;
    const bool SameLink = Gone.LinkDevice == Now.LinkDevice && Gone.LinkInode == Now.LinkInode &&
                          Gone.LinkChanged.tv_sec == Now.LinkChanged.tv_sec &&
                          Gone.LinkChanged.tv_nsec == Now.LinkChanged.tv_nsec;
    return !SameLink;
}

std::string InstanceKey(const TTtyInstance& Instance) {
    if (!Instance.IsPty || !Instance.ViaLink) return "";
    std::ostringstream Key;
    Key << Instance.LinkDevice << ':' << Instance.LinkInode << ':' << Instance.LinkChanged.tv_sec
        << '.' << Instance.LinkChanged.tv_nsec << ':' << Instance.Device;
    return Key.str();
}

std::optional<TTerminalOwner> TerminalOwnerOf(dev_t Device, const std::string& ProcRoot) {
    const uint32_t Wanted = ProcTtyNumber(Device);
    std::optional<TTerminalOwner> Found;
    bool FoundLeader = false;
    std::error_code Error;
    for (const auto& Entry : std::filesystem::directory_iterator(ProcRoot, Error)) {
        const std::string Name = Entry.path().filename().string();
        if (Name.empty() || Name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream In(Entry.path() / "stat");
        std::string Stat;
        if (!std::getline(In, Stat)) continue;  // the process ended meanwhile
        // "pid (comm) state ppid pgrp session tty_nr ...": comm may hold blanks and ')'.
        const size_t Open = Stat.find('('), Close = Stat.rfind(')');
        if (Open == std::string::npos || Close == std::string::npos || Close < Open) continue;
        std::istringstream Fields(Stat.substr(Close + 1));
        std::string State;
        long Parent = 0, Group = 0, Session = 0;
        long long Tty = 0;
        if (!(Fields >> State >> Parent >> Group >> Session >> Tty)) continue;
        if (Tty == 0 || static_cast<uint32_t>(Tty) != Wanted) continue;
        const int Pid = std::stoi(Name);
        const bool Leader = Session == Pid;
        const bool Better =
            !Found || (Leader && !FoundLeader) || (Leader == FoundLeader && Pid < Found->Pid);
        if (!Better) continue;
        Found = TTerminalOwner{Pid, Stat.substr(Open + 1, Close - Open - 1)};
        FoundLeader = Leader;
    }
    return Found;
}

}  // namespace platform
