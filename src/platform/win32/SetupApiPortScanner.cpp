// clang-format off
#include <windows.h>
#include <setupapi.h>
// clang-format on

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/PortScanner.h"

namespace platform {

namespace {

// Destroys a device information set on every way out of the scan.
class DeviceInfoSet {
public:
    explicit DeviceInfoSet(HDEVINFO Set) : Set(Set) {}
    DeviceInfoSet(const DeviceInfoSet&) = delete;
    DeviceInfoSet& operator=(const DeviceInfoSet&) = delete;
    ~DeviceInfoSet() { SetupDiDestroyDeviceInfoList(Set); }
    HDEVINFO Get() const { return Set; }

private:
    HDEVINFO Set;
};

std::runtime_error GuidError(DWORD Error) {
    return std::runtime_error("Error receiving PortsGUID.  Error# " + std::to_string(Error) + ".");
}

// The friendly name of one device; empty when it has none.
std::string FriendlyNameOf(HDEVINFO Set, SP_DEVINFO_DATA& Info) {
    DWORD Size = 0;
    if (SetupDiGetDeviceRegistryPropertyA(Set, &Info, SPDRP_FRIENDLYNAME, nullptr, nullptr, 0,
                                          &Size) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER || Size == 0)
        return "";
    std::vector<BYTE> Buffer(Size);
    if (!SetupDiGetDeviceRegistryPropertyA(Set, &Info, SPDRP_FRIENDLYNAME, nullptr, Buffer.data(),
                                           Size, nullptr))
        return "";
    const char* Text = reinterpret_cast<const char*>(Buffer.data());
    return std::string(Text, strnlen(Text, Size));
}

class SetupApiPortScanner : public PortScanner {
public:
    std::vector<std::string> PresentPortNames() override {
        DWORD Count = 0;
        if (SetupDiClassGuidsFromNameA("PORTS", nullptr, 0, &Count))
            throw std::runtime_error("Error receiving PortsGUID.  Error is unknown.");
        DWORD Error = GetLastError();
        if (Error != ERROR_INSUFFICIENT_BUFFER) throw GuidError(Error);
        std::vector<GUID> Guids(Count);
        if (!SetupDiClassGuidsFromNameA("PORTS", Guids.data(), Count, &Count))
            throw GuidError(GetLastError());
        Guids.resize(std::min<size_t>(Guids.size(), Count));

        std::vector<std::string> Names;
        for (size_t I = 0; I < Guids.size(); ++I) {
            HDEVINFO Handle = SetupDiGetClassDevsA(&Guids[I], nullptr, nullptr, DIGCF_PRESENT);
            if (Handle == INVALID_HANDLE_VALUE)
                throw std::runtime_error("Could not create device info list for PortGUID index " +
                                         std::to_string(I) + "!");
            DeviceInfoSet Set(Handle);
            for (DWORD Member = 0;; ++Member) {
                SP_DEVINFO_DATA Info{};
                Info.cbSize = sizeof Info;
                if (!SetupDiEnumDeviceInfo(Set.Get(), Member, &Info)) break;
                std::string Name = FriendlyNameOf(Set.Get(), Info);
                if (!Name.empty()) Names.push_back(std::move(Name));
            }
        }
        return Names;
    }
};

}  // namespace

std::unique_ptr<PortScanner> MakePortScanner() {
    return std::make_unique<SetupApiPortScanner>();
}

}  // namespace platform
