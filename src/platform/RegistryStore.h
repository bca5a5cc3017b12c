#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// Typed values under one key of the per-user store. Open, read or write, then Close;
// writes take effect at Close, which reports whether they did.
class RegistryStore {
public:
    virtual ~RegistryStore() = default;
    // False when the key does not exist and CanCreate is false, or it cannot be made.
    virtual bool OpenKey(bool CanCreate) = 0;
    // Empty when the value is missing or holds another type.
    virtual std::optional<std::string> ReadString(const std::string& Name) = 0;
    virtual std::optional<uint32_t> ReadDword(const std::string& Name) = 0;
    // False when the value cannot be written; nothing later in the batch is written then.
    virtual bool WriteString(const std::string& Name, const std::string& Value) = 0;
    virtual bool WriteDword(const std::string& Name, uint32_t Value) = 0;
    // Commits what was written; false when the commit failed and the old contents stand.
    virtual bool CloseKey() = 0;
};

// The store of this platform for the key below HKEY_CURRENT_USER, such as
// "SOFTWARE\\CorvaneInc\\RovuvaZarazazo\\1.0".
std::unique_ptr<RegistryStore> MakeUserRegistryStore(const std::string& KeyPath);

}  // namespace platform
