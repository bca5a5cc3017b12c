#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/RegistryStore.h"

namespace platform {

// One registry key kept in a text file in the registry export format, so that the
// same file can be imported on Windows. Values this program does not know are kept, and
// so are the other keys that an export holds.
// The file is read as UTF-8 or 8-bit text, or as UTF-16LE with its byte-order mark (as
// Windows exports it), with CR LF, LF or CR line ends; it is written as 8-bit text with
// CR LF. Only a regular file of at most 16 MB is read; one that exists but cannot be read,
// and one that is read-only, is never written over.
class RegFileStore : public RegistryStore {
public:
    RegFileStore(std::string FilePath, std::string KeyPath);

    bool OpenKey(bool CanCreate) override;
    std::optional<std::string> ReadString(const std::string& Name) override;
    std::optional<uint32_t> ReadDword(const std::string& Name) override;
    bool WriteString(const std::string& Name, const std::string& Value) override;
    bool WriteDword(const std::string& Name, uint32_t Value) override;
    bool CloseKey() override;
    std::string Location() const override { return FilePath; }
    std::string LastError() const override { return Error; }
    bool ReadOnly() const override { return IsOpen && ReadOnlyFile; }
    // The copy is the file's name with ".new" appended.
    std::string SetAside() override;

    // The file's text for the given values, and the other keys' lines after them; exposed
    // for tests of the format.
    static std::string Render(const std::string& KeyPath,
                              const std::vector<std::pair<std::string, std::string>>& Values,
                              std::string_view OtherKeys = {});
    // Quoted, with '\' and '"' escaped and control characters as \n, \r, \t or \xHH.
    static std::string Quote(const std::string& Text);

protected:
    // Reads the whole file into Bytes and notes whether it is read-only; 0, or the failure
    // of ReadSmallFile (ENOENT: no file).
    virtual int LoadFile(const std::string& Path, std::string& Bytes);

private:
    // Name and the value's text after '=' exactly as in the file ("\"text\"", "dword:...").
    using TRawValue = std::pair<std::string, std::string>;
    const TRawValue* Find(const std::string& Name) const;
    void Put(const std::string& Name, std::string Raw);
    // Takes the values of the key from the file's text; false when it is no registry export.
    bool Parse(const std::string& Text, bool& KeyFound);

    std::string FilePath;
    std::string KeyPath;
    std::vector<TRawValue> Values;
    // Value names are not case-sensitive: the lower-case name gives the index in Values.
    std::unordered_map<std::string, size_t> Index;
    // The lines of the file's other keys, as they were; written back after this key's values.
    std::string OtherKeys;
    std::string Error;
    bool IsOpen = false;
    bool Dirty = false;
    bool ReadOnlyFile = false;
};

}  // namespace platform
