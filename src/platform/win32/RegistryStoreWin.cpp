#include <windows.h>

#include <algorithm>

#include "platform/RegistryStore.h"

namespace platform {

namespace {

class WinRegistryStore : public RegistryStore {
public:
    explicit WinRegistryStore(std::string KeyPath) : KeyPath(std::move(KeyPath)) {}
    ~WinRegistryStore() override {
        if (Key) RegCloseKey(Key);
    }

    bool OpenKey(bool CanCreate) override {
        if (Key) RegCloseKey(Key);
        Key = nullptr;
        LONG Result;
        if (CanCreate) {
            Result = RegCreateKeyExA(HKEY_CURRENT_USER, KeyPath.c_str(), 0, nullptr, 0,
                                     KEY_READ | KEY_WRITE, nullptr, &Key, nullptr);
        } else {
            Result = RegOpenKeyExA(HKEY_CURRENT_USER, KeyPath.c_str(), 0, KEY_READ, &Key);
        }
        if (Result != ERROR_SUCCESS) Key = nullptr;
        return Key != nullptr;
    }

    std::optional<std::string> ReadString(const std::string& Name) override {
        DWORD Type = 0, Size = 0;
        if (!Key || RegQueryValueExA(Key, Name.c_str(), nullptr, &Type, nullptr, &Size) !=
                        ERROR_SUCCESS)
            return std::nullopt;
        if (Type != REG_SZ && Type != REG_EXPAND_SZ) return std::nullopt;
        std::string Text(Size, '\0');
        if (Size > 0 && RegQueryValueExA(Key, Name.c_str(), nullptr, &Type,
                                         reinterpret_cast<BYTE*>(Text.data()),
                                         &Size) != ERROR_SUCCESS)
            return std::nullopt;
        Text.resize(Size);
        // The text ends at its NUL, as a C string would, whatever follows it.
        Text.resize(std::min(Text.find('\0'), Text.size()));
        return Text;
    }

    std::optional<uint32_t> ReadDword(const std::string& Name) override {
        DWORD Type = 0, Value = 0, Size = sizeof Value;
        if (!Key || RegQueryValueExA(Key, Name.c_str(), nullptr, &Type,
                                     reinterpret_cast<BYTE*>(&Value), &Size) != ERROR_SUCCESS)
            return std::nullopt;
        if (Type != REG_DWORD || Size != sizeof Value) return std::nullopt;
        return static_cast<uint32_t>(Value);
    }

    bool WriteString(const std::string& Name, const std::string& Value) override {
        return Key && RegSetValueExA(Key, Name.c_str(), 0, REG_SZ,
                                     reinterpret_cast<const BYTE*>(Value.c_str()),
                                     static_cast<DWORD>(Value.size() + 1)) == ERROR_SUCCESS;
    }

    bool WriteDword(const std::string& Name, uint32_t Value) override {
        DWORD Data = Value;
        return Key && RegSetValueExA(Key, Name.c_str(), 0, REG_DWORD,
                                     reinterpret_cast<const BYTE*>(&Data),
                                     sizeof Data) == ERROR_SUCCESS;
    }

    bool CloseKey() override {
        if (!Key) return false;
        LONG Result = RegCloseKey(Key);
        Key = nullptr;
        return Result == ERROR_SUCCESS;
    }

private:
    std::string KeyPath;
    HKEY Key = nullptr;
};

}  // namespace

std::unique_ptr<RegistryStore> MakeUserRegistryStore(const std::string& KeyPath) {
    return std::make_unique<WinRegistryStore>(KeyPath);
}

bool DeleteUserRegistryKey(const std::string& KeyPath) {
    // The values and keys below it, then the key itself.
    RegDeleteTreeA(HKEY_CURRENT_USER, KeyPath.c_str());
    const LONG Result = RegDeleteKeyA(HKEY_CURRENT_USER, KeyPath.c_str());
    return Result == ERROR_SUCCESS || Result == ERROR_FILE_NOT_FOUND;
}

}  // namespace platform
