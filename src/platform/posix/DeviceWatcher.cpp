#include "platform/posix/DeviceWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/posix/ConfigPaths.h"
#include "platform/posix/PortDatabase.h"
#include "platform/posix/SysfsPortScanner.h"

namespace platform {

DeviceWatcher::DeviceWatcher(TPresentPorts PresentPorts, TFolders Folders, TRules Rules)
    : PresentPorts(std::move(PresentPorts)), Folders(std::move(Folders)), Rules(std::move(Rules)) {
    Inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    UpdateWatches();
    Present = this->PresentPorts();
}

DeviceWatcher::~DeviceWatcher() {
    if (Inotify >= 0) close(Inotify);
}

void DeviceWatcher::Watch(const std::string& Path, int Wd) {
    WatchOf[Path] = Wd;
    FolderOf[Wd] = Path;
}

void DeviceWatcher::Forget(int Wd) {
    FolderOf.erase(Wd);
    WaysOf.erase(Wd);
    for (auto It = WatchOf.begin(); It != WatchOf.end();)
        It = It->second == Wd ? WatchOf.erase(It) : std::next(It);
}

void DeviceWatcher::Drop(int Wd) {
    inotify_rm_watch(Inotify, Wd);
    Dropped.insert(Wd);
    Forget(Wd);
}

void DeviceWatcher::WatchWayTo(const std::string& Folder,
                               std::map<int, std::set<std::string>>& Ways) {
    // Only the next name on the way matters there; the ancestor's own nodes and files wake
    // nobody, and writes in it are not even reported.
    constexpr uint32_t WayMask =
        IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_MASK_ADD;
    std::string Missing = Folder;
    for (;;) {
        const size_t Slash = Missing.rfind('/');
        if (Slash == std::string::npos || Slash + 1 == Missing.size()) return;
        const std::string Parent = Slash == 0 ? "/" : Missing.substr(0, Slash);
        const int Wd = inotify_add_watch(Inotify, Parent.c_str(), WayMask);
        if (Wd >= 0) {
            Ways[Wd].insert(Missing.substr(Slash + 1));
            return;
        }
        if (errno != ENOENT || Slash == 0) return;
        Missing = Parent;
    }
}

void DeviceWatcher::UpdateWatches() {
    if (Rules.Nodes) Nodes = Rules.Nodes();
    if (Inotify < 0) return;
    constexpr uint32_t Mask = IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM | IN_ATTRIB |
                              IN_DELETE_SELF | IN_MOVE_SELF;
    // The sparse folder itself is watched only while a node it should hold is missing:
    // otherwise its nodes are watched one by one, and other programs' ptys wake nobody.
    bool NodeMissing = false;
    for (const std::string& Node : Nodes) {
        if (Rules.SparseFolder.empty() || Node.rfind(Rules.SparseFolder + "/", 0) != 0) continue;
        if (WatchOf.count(Node)) continue;
        const int Wd =
            inotify_add_watch(Inotify, Node.c_str(), IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF);
        if (Wd < 0) {
            NodeMissing = true;
            continue;
        }
        Watch(Node, Wd);
    }
    std::vector<std::string> AllFolders = Folders();
    for (const std::string& Node : Nodes) {
        const size_t Slash = Node.rfind('/');
        if (Slash != std::string::npos && Slash > 0) AllFolders.push_back(Node.substr(0, Slash));
    }
    std::map<int, std::set<std::string>> Ways;
    for (const std::string& Folder : AllFolders) {
        if (Folder == Rules.SparseFolder && !NodeMissing) {
            if (const auto It = WatchOf.find(Folder); It != WatchOf.end()) Drop(It->second);
            continue;
        }
        if (WatchOf.count(Folder)) continue;
        const uint32_t FolderMask = Mask | (Folder == Rules.WrittenFolder ? IN_CLOSE_WRITE : 0);
        const int Wd = inotify_add_watch(Inotify, Folder.c_str(), FolderMask);
        if (Wd >= 0) {
            Watch(Folder, Wd);
        } else if (errno == ENOENT) {
            // A folder that is not there yet (a board's own folder, /dev/serial/by-id) is
            // watched for through its nearest ancestor, one level down at each rescan.
            WatchWayTo(Folder, Ways);
        }
    }
    for (const auto& [Wd, Names] : WaysOf)
        if (!Ways.count(Wd) && !FolderOf.count(Wd)) {
            inotify_rm_watch(Inotify, Wd);
            Dropped.insert(Wd);
        }
    WaysOf = std::move(Ways);
}

bool DeviceWatcher::Matters(int Watch, uint32_t Mask, const char* Name) const {
    if (Mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) return true;
    const auto Way = WaysOf.find(Watch);
    const bool OnTheWay =
        Way != WaysOf.end() && (Mask & (IN_CREATE | IN_MOVED_TO)) && Way->second.count(Name) > 0;
    const auto Folder = FolderOf.find(Watch);
    if (Folder == FolderOf.end()) return Way == WaysOf.end() || OnTheWay;
    if (OnTheWay || Folder->second != Rules.SparseFolder) return true;
    return Nodes.count(Folder->second + "/" + Name) > 0;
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
            P += sizeof(inotify_event) + Event->len;
            // The end of a watch this watcher dropped itself.
            if ((Event->mask & IN_IGNORED) && Dropped.erase(Event->wd) > 0) continue;
            // A watched folder that went away must be watched anew once it is back; one that
            // moved is no longer at its path.
            if (Event->mask & IN_IGNORED) {
                Forget(Event->wd);
            } else if (Event->mask & IN_MOVE_SELF) {
                Drop(Event->wd);
            }
            if (Matters(Event->wd, Event->mask, Event->len > 0 ? Event->name : "")) Any = true;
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
    // Watches first: what appears after the list was taken is reported again.
    UpdateWatches();
    std::set<std::string> Now = PresentPorts();
    std::vector<DeviceChange> Changes;
    for (const std::string& Port : Present)
        if (!Now.count(Port)) Changes.push_back({1, PortIDOf(Port)});
    for (const std::string& Port : Now)
        if (!Present.count(Port)) Changes.push_back({0, PortIDOf(Port)});
    Present = std::move(Now);
    return Changes;
}

std::vector<std::string> PortFolders() {
    return {"/dev", "/dev/pts", ConfigFolder()};
}

std::set<std::string> ManualPortNodes() {
    std::set<std::string> Result;
    for (const PortDatabase::Entry& E : PortDatabaseEntries(PortDatabasePath())) {
        if (!E.Manual || E.Value.empty()) continue;
        Result.insert(E.Value);
        // The node a link points to can vanish while the link stays.
        char Target[PATH_MAX];
        if (realpath(E.Value.c_str(), Target) != nullptr) Result.insert(Target);
    }
    return Result;
}

DeviceWatcher::TRules PortWatchRules() {
    return {ConfigFolder(), "/dev/pts", ManualPortNodes};
}

std::set<std::string> PresentPortIDs() {
    return PresentPortIDsIn({"/sys", "/dev", PortDatabasePath()});
}

std::set<std::string> PresentPortIDsIn(const PortScanPaths& Paths) {
    std::set<std::string> Result;
    for (const ScannedPort& Port : ScanPorts(Paths))
        Result.insert("COM" + std::to_string(Port.Number) +
                      (Port.Instance.empty() ? "" : " " + Port.Instance));
    return Result;
}

}  // namespace platform
