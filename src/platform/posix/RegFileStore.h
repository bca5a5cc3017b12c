#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/RegistryStore.h"

namespace platform {

// One registry key kept in a text file in the registry export format, so that the
// same file can be imported on Windows. Values this program does not know are kept.
class RegFileStore : public RegistryStore {
public:
    RegFileStore(std::string FilePath, std::string KeyPath);

    bool OpenKey(bool CanCreate) override;
    std::optional<std::string> ReadString(const std::string& Name) override;
    std::optional<uint32_t> ReadDword(const std::string& Name) override;
    bool WriteString(const std::string& Name, const std::string& Value) override;
    bool WriteDword(const std::string& Name, uint32_t Value) override;
    bool CloseKey() override;

    // The file's text for the given values; exposed for tests of the format.
    static std::string Render(const std::string& KeyPath,
                              const std::vector<std::pair<std::string, std::string>>& Values);
    static std::string Quote(const std::string& Text);

private:
    // Name and the value's text after '=' exactly as in the file ("\"text\"", "dword:...").
    using TRawValue = std::pair<std::string, std::string>;
    const TRawValue* Find(const std::string& Name) const;
    void Put(const std::string& Name, std::string Raw);

    std::string FilePath;
    std::string KeyPath;
    std::vector<TRawValue> Values;
    bool IsOpen = false;
    bool Dirty = false;
};

}  // namespace platform
