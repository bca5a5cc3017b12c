// The Setup API scan under wine: devices added under the ROOT enumerator of the machine's
// device tree are what the scan reports. The test changes the machine's device tree, so it
// runs only under wine's throwaway prefix, never on a real Windows machine.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/PortScanner.h"
#include "ports/PortMetrics.h"

namespace {

const char* const DevicesKey = "System\\CurrentControlSet\\Enum\\ROOT\\CORVANETEST";
const char* const PortsClass = "{4D36E978-E325-11CE-BFC1-08002BE10318}";

// Devices of a test, removed again afterwards.
class TRootDevices {
public:
    ~TRootDevices() { RegDeleteTreeA(HKEY_LOCAL_MACHINE, DevicesKey); }
    bool Add(const std::string& Instance, const char* ClassGuid, const char* FriendlyName) {
        HKEY Key;
        std::string Path = std::string(DevicesKey) + "\\" + Instance;
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, Path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &Key, nullptr) != ERROR_SUCCESS)
            return false;
        bool Ok = SetString(Key, "ClassGUID", ClassGuid) &&
                  (!FriendlyName || SetString(Key, "FriendlyName", FriendlyName));
        RegCloseKey(Key);
        return Ok;
    }

private:
    static bool SetString(HKEY Key, const char* Name, const char* Value) {
        return RegSetValueExA(Key, Name, 0, REG_SZ, reinterpret_cast<const BYTE*>(Value),
                              static_cast<DWORD>(strlen(Value) + 1)) == ERROR_SUCCESS;
    }
};

bool UnderWine() {
    HMODULE Ntdll = GetModuleHandleA("ntdll.dll");
    return Ntdll && GetProcAddress(Ntdll, "wine_get_version");
}

// Renames the ports class for a while, so that the class name "PORTS" finds no class.
class THiddenPortsClass {
public:
    THiddenPortsClass() {
        std::string Path = std::string("System\\CurrentControlSet\\Control\\Class\\") + PortsClass;
        Open = RegOpenKeyExA(HKEY_LOCAL_MACHINE, Path.c_str(), 0, KEY_ALL_ACCESS, &Key) ==
               ERROR_SUCCESS;
        if (Open) Set("CorvaneHidden");
    }
    ~THiddenPortsClass() {
        if (!Open) return;
        Set("Ports");
        RegCloseKey(Key);
    }
    bool Open = false;

private:
    void Set(const char* Name) {
        RegSetValueExA(Key, "Class", 0, REG_SZ, reinterpret_cast<const BYTE*>(Name),
                       static_cast<DWORD>(strlen(Name) + 1));
    }
    HKEY Key{};
};

// The names of the test's own devices among all the prefix has, in their order.
std::vector<std::string> Ours(const std::vector<std::string>& Names) {
    std::vector<std::string> Mine;
    for (const std::string& Name : Names)
        if (Name.rfind("Corvane ", 0) == 0) Mine.push_back(Name);
    return Mine;
}

using Strings = std::vector<std::string>;

// One test, since its two parts change the same machine-wide device tree.
TEST(SetupApiScan, ListsPortsWithFriendlyNamesAndFailsWithoutThePortsClass) {
    if (!UnderWine()) GTEST_SKIP() << "changes the device tree: only under wine";
    TRootDevices Devices;
    // Instance order differs from the order of the names and of the COM numbers.
    ASSERT_TRUE(Devices.Add("0000", PortsClass, "Corvane Zeta Port (COM61)"));
    ASSERT_TRUE(Devices.Add("0001", PortsClass, nullptr));
    ASSERT_TRUE(Devices.Add("0002", PortsClass, "Corvane Alpha Port (COM57)"));
    ASSERT_TRUE(Devices.Add("0003", PortsClass, "Corvane Twin Port (COM57)"));
    ASSERT_TRUE(Devices.Add("0004", PortsClass, "Corvane Printer Port (LPT3)"));
    ASSERT_TRUE(Devices.Add("0005", PortsClass, "Corvane COMbo Port"));
    ASSERT_TRUE(Devices.Add("0006", PortsClass, "Corvane Gadget (com58)"));
    // A device of another class (here, modems) is not a port.
    ASSERT_TRUE(
        Devices.Add("0007", "{4D36E96D-E325-11CE-BFC1-08002BE10318}", "Corvane Modem (COM59)"));

    // The scan passes on every named port device in the order the device tree gives them;
    // the one without a friendly name is skipped. (With the 32-bit record size, 28, the
    // 64-bit Setup API refuses the enumeration and the list comes back empty.)
    std::vector<std::string> Names = platform::MakePortScanner()->PresentPortNames();
    EXPECT_EQ(Ours(Names), (Strings{"Corvane Zeta Port (COM61)", "Corvane Alpha Port (COM57)",
                                    "Corvane Twin Port (COM57)", "Corvane Printer Port (LPT3)",
                                    "Corvane COMbo Port", "Corvane Gadget (com58)"}));
    for (const std::string& Name : Names) EXPECT_FALSE(Name.empty());

    // The engine keeps only names with "COM" and a digit, duplicates included, in scan order;
    // the port list holds the first of two ports with one number.
    CreatePortMetrics();
    EXPECT_EQ(Ours(PortMetrics->PresentNames()),
              (Strings{"Corvane Zeta Port (COM61)", "Corvane Alpha Port (COM57)",
                       "Corvane Twin Port (COM57)"}));
    Strings Listed;
    for (int I = 0; I < PortMetrics->Count(); ++I)
        if (PortMetrics->PortText(I, pfDescription).rfind("Corvane ", 0) == 0)
            Listed.push_back(PortMetrics->PortText(I, pfPortID) + " " +
                             PortMetrics->PortText(I, pfDescription));
    std::sort(Listed.begin(), Listed.end());
    EXPECT_EQ(Listed, (Strings{"COM57 Corvane Alpha Port", "COM61 Corvane Zeta Port"}));
    FreePortMetrics();

    THiddenPortsClass Hidden;
    ASSERT_TRUE(Hidden.Open);
    try {
        platform::MakePortScanner()->PresentPortNames();
        ADD_FAILURE() << "no error without the ports class";
    } catch (const std::runtime_error& Error) {
        EXPECT_STREQ(Error.what(), "Error receiving PortsGUID.  Error is unknown.");
    }
}

}  // namespace
