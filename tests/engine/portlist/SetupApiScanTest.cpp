// The Setup API scan under wine (or Windows): devices added under the ROOT enumerator of the
// machine's device tree are what the scan reports.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/PortScanner.h"
#include "portlist/PortMetrics.h"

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

bool Has(const std::vector<std::string>& Names, const std::string& Name) {
    return std::find(Names.begin(), Names.end(), Name) != Names.end();
}

TEST(SetupApiScan, ListsThePortsClassDevicesThatHaveFriendlyNames) {
    TRootDevices Devices;
    ASSERT_TRUE(Devices.Add("0000", PortsClass, "Corvane Test Port (COM57)"));
    ASSERT_TRUE(Devices.Add("0001", PortsClass, nullptr));
    ASSERT_TRUE(Devices.Add("0002", PortsClass, "Corvane Gadget (com58)"));
    // A device of another class (here, modems) is not a port.
    ASSERT_TRUE(
        Devices.Add("0003", "{4D36E96D-E325-11CE-BFC1-08002BE10318}", "Corvane Modem (COM59)"));

    std::vector<std::string> Names = platform::MakePortScanner()->PresentPortNames();
    EXPECT_TRUE(Has(Names, "Corvane Test Port (COM57)"));
    EXPECT_TRUE(Has(Names, "Corvane Gadget (com58)"));  // the engine, not the scan, drops it
    EXPECT_FALSE(Has(Names, "Corvane Modem (COM59)"));
    for (const std::string& Name : Names) EXPECT_FALSE(Name.empty());

    CreatePortMetrics();
    EXPECT_TRUE(Has(PortMetrics->PresentNames(), "Corvane Test Port (COM57)"));
    EXPECT_FALSE(Has(PortMetrics->PresentNames(), "Corvane Gadget (com58)"));
    bool Listed = false;
    for (int I = 0; I < PortMetrics->Count(); ++I)
        Listed |= PortMetrics->PortText(I, pfPortID) == "COM57" &&
                  PortMetrics->PortText(I, pfDescription) == "Corvane Test Port";
    EXPECT_TRUE(Listed);
    FreePortMetrics();
}

}  // namespace
