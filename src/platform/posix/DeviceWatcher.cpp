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
    Present = this->PresentPorts();
    UpdateWatches();
}

DeviceWatcher::~DeviceWatcher() {
    if (Inotify >= 0) close(Inotify);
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
        if (Watched.count(Node)) continue;
        const int Watch =
            inotify_add_watch(Inotify, Node.c_str(), IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF);
        if (Watch < 0) {
            NodeMissing = true;
            continue;
        }
        Watched.insert(Node);
        FolderOf[Watch] = Node;
    }
    std::vector<std::string> AllFolders = Folders();
    for (const std::string& Node : Nodes) {
        const size_t Slash = Node.rfind('/');
        if (Slash != std::string::npos && Slash > 0) AllFolders.push_back(Node.substr(0, Slash));
    }
    for (const std::string& Folder : AllFolders) {
        if (Folder == Rules.SparseFolder && !NodeMissing) {
            for (auto It = FolderOf.begin(); It != FolderOf.end(); ++It)
                if (It->second == Folder) {
                    inotify_rm_watch(Inotify, It->first);
                    Dropped.insert(It->first);
                    FolderOf.erase(It);
                    Watched.erase(Folder);
                    break;
                }
            continue;
        }
        if (Watched.count(Folder)) continue;
        const uint32_t FolderMask = Mask | (Folder == Rules.WrittenFolder ? IN_CLOSE_WRITE : 0);
        // A folder that does not exist yet is tried again at the next rescan.
        const int Watch = inotify_add_watch(Inotify, Folder.c_str(), FolderMask);
        if (Watch < 0) continue;
        Watched.insert(Folder);
        FolderOf[Watch] = Folder;
    }
}

bool DeviceWatcher::Matters(int Watch, uint32_t Mask, const char* Name) const {
    if (Mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) return true;
    const auto Folder = FolderOf.find(Watch);
    if (Folder == FolderOf.end() || Folder->second != Rules.SparseFolder) return true;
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
            // A watched folder that went away must be watched anew once it is back.
            if (Event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
                Watched.clear();
                FolderOf.clear();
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
    std::set<std::string> Result;
    for (const ScannedPort& Port : ScanPorts({"/sys", "/dev", PortDatabasePath()}))
        Result.insert("COM" + std::to_string(Port.Number) +
                      (Port.Instance.empty() ? "" : " " + Port.Instance));
    return Result;
}

}  // namespace platform
