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

    // Where the key is kept when that is a file the user can look at; empty otherwise.
    virtual std::string Location() const { return {}; }
    // Why the last OpenKey or CloseKey failed: a key that exists but cannot be read, or a
    // commit that did not take. Empty after success and for a key that does not exist.
    virtual std::string LastError() const { return {}; }
    // The open key was read, but the user made it read-only: it is not to be written over.
    virtual bool ReadOnly() const { return false; }
    // For a key that cannot be read or is read-only: leaves it as it is, and makes later
    // opens read and write a copy beside it. Returns the copy's Location, empty when there is
    // no such copy.
    virtual std::string SetAside() { return {}; }
};

// The store of this platform for the key below HKEY_CURRENT_USER, such as
// "SOFTWARE\\CorvaneInc\\RovuvaZarazazo\\1.0".
std::unique_ptr<RegistryStore> MakeUserRegistryStore(const std::string& KeyPath);
// Removes the key with everything under it (and any copy SetAside made); true when nothing of
// it is left.
bool DeleteUserRegistryKey(const std::string& KeyPath);

}  // namespace platform
