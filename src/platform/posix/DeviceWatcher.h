#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace platform {

// A port that came or went: Kind 0 arrived, 1 removed; PortID "COMn".
struct DeviceChange {
    int Kind = 0;
    std::string PortID;
};

// Tells when serial ports arrive or go: an inotify watch on the folders where device nodes
// and the ports' links appear, and a diff of the present Port IDs at every rescan. The
// owner waits for Fd to become readable, lets the nodes settle, then calls Rescan; a slow
// periodic Rescan covers what the watch cannot see (a link whose target vanished).
class DeviceWatcher {
public:
    using TPresentPorts = std::function<std::set<std::string>()>;
    using TFolders = std::function<std::vector<std::string>()>;

    // PresentPorts lists the Port IDs present now, each one may be followed by a blank and
    // what tells its device apart (a port whose device changed went and came); Folders the
    // folders to watch, asked again
    // at every rescan (manual entries may name new ones). Takes the first list at once.
    DeviceWatcher(TPresentPorts PresentPorts, TFolders Folders);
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

    TPresentPorts PresentPorts;
    TFolders Folders;
    std::set<std::string> Present;
    std::set<std::string> Watched;
    int Inotify = -1;
};

// The folders that the ports of this machine appear in: /dev, /dev/pts, the folder of the
// port database and those of its manual entries.
std::vector<std::string> PortFolders();
// The Port IDs of the present ports, by the Linux scan.
std::set<std::string> PresentPortIDs();

}  // namespace platform
