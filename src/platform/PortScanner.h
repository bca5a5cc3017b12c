#pragma once
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Lists the serial ports that are present now.
class PortScanner {
public:
    virtual ~PortScanner() = default;
    // Friendly names "<description> (COMn)" in a stable order, asked of the system anew on
    // every call. Throws std::runtime_error with the text the user sees when the source fails.
    virtual std::vector<std::string> PresentPortNames() = 0;
};

// The scanner of this platform.
std::unique_ptr<PortScanner> MakePortScanner();

}  // namespace platform
