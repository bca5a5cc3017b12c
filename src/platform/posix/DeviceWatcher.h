#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/posix/SysfsPortScanner.h"

namespace platform {

// A port that came or went: Kind 0 arrived, 1 removed; PortID "COMn".
struct DeviceChange {
    int Kind = 0;
    std::string PortID;
};

// Tells when serial ports arrive or go: an inotify watch on the folders where device nodes
// and the ports' links appear, and a diff of the present Port IDs at every rescan. The
// owner waits for Fd to become readable, lets the nodes settle, then calls Rescan. Only what
// can change the port list wakes it: nodes created, deleted, renamed or changed in their
// attributes, and files written in the folder of the port database; never a write to a
// device such as /dev/null. A folder that does not exist yet is watched for in its nearest
// ancestor that does, where only the name on the way to it matters.
class DeviceWatcher {
public:
    using TPresentPorts = std::function<std::set<std::string>()>;
    using TFolders = std::function<std::vector<std::string>()>;
    using TPaths = std::function<std::set<std::string>()>;
    struct TRules {
        // Writes of files in this folder matter too.
        std::string WrittenFolder;
        // In this folder only the nodes that Nodes lists (full paths) matter: /dev/pts, where
        // every terminal window's pty comes and goes. The folders of the other Nodes are
        // watched as the Folders are.
        std::string SparseFolder;
        TPaths Nodes;
    };

    // PresentPorts lists the Port IDs present now, each one may be followed by a blank and
    // what tells its device apart (a port whose device changed went and came); Folders the
    // folders to watch, asked again at every rescan (manual entries may name new ones), as are
    // the Rules' Nodes. Takes the first lists at once.
    DeviceWatcher(TPresentPorts PresentPorts, TFolders Folders, TRules Rules = {});
    ~DeviceWatcher();
    DeviceWatcher(const DeviceWatcher&) = delete;
    DeviceWatcher& operator=(const DeviceWatcher&) = delete;

    // Readable when something changed in a watched folder; -1 when inotify is unavailable.
    int Fd() const { return Inotify; }
    // Reads the pending notifications; true when any may concern a port.
    bool DrainEvents();
    // The ports that came and went since the last rescan, removals first.
    std::vector<DeviceChange> Rescan();

private:
    void UpdateWatches();
    void WatchWayTo(const std::string& Folder, std::map<int, std::set<std::string>>& Ways);
    bool Matters(int Watch, uint32_t Mask, const char* Name) const;
    void Watch(const std::string& Path, int Wd);
    void Forget(int Wd);
    void Drop(int Wd);

    TPresentPorts PresentPorts;
    TFolders Folders;
    TRules Rules;
    std::set<std::string> Present;
    std::map<std::string, int> WatchOf;   // watch descriptor of a watched folder or node
    std::map<int, std::string> FolderOf;  // folder or node, by watch descriptor
    // Ancestors of missing folders, by watch descriptor: the names that lead on to them.
    std::map<int, std::set<std::string>> WaysOf;
    std::set<int> Dropped;  // watches removed here, until their end is read
    std::set<std::string> Nodes;
    int Inotify = -1;
};

// The folders that the ports of this machine appear in: /dev, /dev/pts and the folder of the
// port database; those of the manual entries come with the rules' nodes.
std::vector<std::string> PortFolders();
// The manual entries' paths and, for links, the nodes they point to.
std::set<std::string> ManualPortNodes();
// The rules for this machine's folders.
DeviceWatcher::TRules PortWatchRules();
// The Port IDs of the present ports, by the Linux scan (of this machine, or of Paths).
std::set<std::string> PresentPortIDs();
std::set<std::string> PresentPortIDsIn(const PortScanPaths& Paths);

}  // namespace platform
