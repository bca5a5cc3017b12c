#pragma once
#include <string>
#include <vector>

#include "platform/PortPaths.h"
#include "platform/PortScanner.h"
#include "platform/posix/PortDatabase.h"

namespace platform {

// Where the Linux scan looks; tests hand it fake trees.
struct PortScanPaths {
    std::string SysfsRoot = "/sys";
    std::string DevFolder = "/dev";
    std::string DatabasePath;  // ports.conf
};

// A serial device that sysfs reports.
struct SysfsTty {
    std::string KernelName;   // ttyUSB0
    std::string Identity;     // what the port database knows the device by
    std::string Description;  // USB product string, or the driver's kind
    int PreferredNumber = 0;  // k + 1 for the on-board UARTs ttySk and ttyAMAk
};

// The serial devices under SysfsRoot/class/tty in order of kernel name. Placeholder UARTs,
// virtual consoles and pseudo-terminals are left out. Reads files and links only.
std::vector<SysfsTty> WalkSysfsTty(const std::string& SysfsRoot);

struct ScannedPort {
    int Number = 0;
    std::string FriendlyName;  // "<description> (<kernel name>) (COMn)"
    std::string DevicePath;
    std::string Instance;  // changes when another pty stands behind a manual entry's link
};

// The present ports in order of COM number: the devices of the walk with their numbers from
// the port database (new devices are added to it), and the manual entries whose path is a
// character device now. Never opens a device.
// The port database is read again only when its file changed.
std::vector<ScannedPort> ScanPorts(const PortScanPaths& Paths);
// The valid lines of the port database at DatabasePath, read as ScanPorts reads it.
std::vector<PortDatabase::Entry> PortDatabaseEntries(const std::string& DatabasePath);

class SysfsPortScanner : public PortScanner {
public:
    explicit SysfsPortScanner(PortScanPaths Paths) : Paths(std::move(Paths)) {}
    std::vector<std::string> PresentPortNames() override;

private:
    PortScanPaths Paths;
};

// Finds the device path of a Port ID ("COM5") among the present ports; empty when the port
// is not present. For the serial port's open.
TPortPathResolver PortDatabaseResolver();
TPortPathResolver PortDatabaseResolver(PortScanPaths Paths);

}  // namespace platform
