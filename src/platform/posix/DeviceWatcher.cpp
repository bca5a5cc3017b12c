#include "platform/posix/DeviceWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/ConfigPaths.h"
#include "platform/posix/PortDatabase.h"
#include "platform/posix/SysfsPortScanner.h"

namespace platform {

DeviceWatcher::DeviceWatcher(TPresentPorts PresentPorts, TFolders Folders)
    : PresentPorts(std::move(PresentPorts)), Folders(std::move(Folders)) {
    Inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    Present = this->PresentPorts();
    UpdateWatches();
}

DeviceWatcher::~DeviceWatcher() {
    if (Inotify >= 0) close(Inotify);
}

void DeviceWatcher::UpdateWatches() {
    if (Inotify < 0) return;
    constexpr uint32_t Mask = IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM | IN_ATTRIB |
                              IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;
    for (const std::string& Folder : Folders()) {
        if (Watched.count(Folder)) continue;
        // A folder that does not exist yet is tried again at the next rescan.
        if (inotify_add_watch(Inotify, Folder.c_str(), Mask) >= 0) Watched.insert(Folder);
    }
}

bool DeviceWatcher::DrainEvents() {
    if (Inotify < 0) return false;
    bool Any = false;
    alignas(inotify_event) char Buffer[4096];
    for (;;) {
        ssize_t N = read(Inotify, Buffer, sizeof Buffer);
        if (N < 0 && errno == EINTR) continue;
        if (N <= 0) break;
        for (char* P = Buffer; P < Buffer + N;) {
            auto* Event = reinterpret_cast<inotify_event*>(P);
            // A watched folder that went away must be watched anew once it is back.
            if (Event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) Watched.clear();
            Any = true;
            P += sizeof(inotify_event) + Event->len;
        }
    }
    return Any;
}

namespace {
std::string PortIDOf(const std::string& Present) {
    return Present.substr(0, Present.find(' '));
}
}  // namespace

std::vector<DeviceChange> DeviceWatcher::Rescan() {
    std::set<std::string> Now = PresentPorts();
    std::vector<DeviceChange> Changes;
    for (const std::string& Port : Present)
        if (!Now.count(Port)) Changes.push_back({1, PortIDOf(Port)});
    for (const std::string& Port : Now)
        if (!Present.count(Port)) Changes.push_back({0, PortIDOf(Port)});
    Present = std::move(Now);
    UpdateWatches();
    return Changes;
}

std::vector<std::string> PortFolders() {
    std::vector<std::string> Result = {"/dev", "/dev/pts", ConfigFolder()};
    PortDatabase Database(PortDatabasePath());
    Database.Load();
    for (const PortDatabase::Entry& E : Database.Entries()) {
        if (!E.Manual) continue;
        size_t Slash = E.Value.rfind('/');
        if (Slash != std::string::npos && Slash > 0) Result.push_back(E.Value.substr(0, Slash));
    }
    return Result;
}

std::set<std::string> PresentPortIDs() {
    std::set<std::string> Result;
    for (const ScannedPort& Port : ScanPorts({"/sys", "/dev", PortDatabasePath()}))
        Result.insert("COM" + std::to_string(Port.Number) +
                      (Port.Instance.empty() ? "" : " " + Port.Instance));
    return Result;
}

}  // namespace platform
