#include "platform/posix/RegFileStore.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/posix/ConfigPaths.h"

namespace platform {

namespace {

const char* const Header = "Windows Registry Editor Version 5.00";

std::string Lower(std::string Text) {
    std::transform(Text.begin(), Text.end(), Text.begin(),
                   [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
    return Text;
}

void TrimRight(std::string& Text) {
    while (!Text.empty() && (Text.back() == '\r' || Text.back() == ' ' || Text.back() == '\t'))
        Text.pop_back();
}

// Reads a quoted, backslash-escaped text starting at Pos (on the opening quote).
// Returns false when the closing quote is missing.
bool ReadQuoted(const std::string& Line, size_t& Pos, std::string& Out) {
    if (Pos >= Line.size() || Line[Pos] != '"') return false;
    Out.clear();
    for (++Pos; Pos < Line.size(); ++Pos) {
        char C = Line[Pos];
        if (C == '\\' && Pos + 1 < Line.size()) {
            Out += Line[++Pos];
        } else if (C == '"') {
            ++Pos;
            return true;
        } else {
            Out += C;
        }
    }
    return false;
}

std::optional<uint32_t> ParseDword(const std::string& Raw) {
    if (Raw.rfind("dword:", 0) != 0) return std::nullopt;
    std::string Hex = Raw.substr(6);
    if (Hex.empty() || Hex.size() > 8) return std::nullopt;
    uint32_t Value = 0;
    for (char C : Hex) {
        int Digit = std::isdigit(static_cast<unsigned char>(C)) ? C - '0'
                    : (C >= 'a' && C <= 'f')                    ? C - 'a' + 10
                    : (C >= 'A' && C <= 'F')                    ? C - 'A' + 10
                                                                : -1;
        if (Digit < 0) return std::nullopt;
        Value = Value * 16 + static_cast<uint32_t>(Digit);
    }
    return Value;
}

}  // namespace

RegFileStore::RegFileStore(std::string FilePath, std::string KeyPath)
    : FilePath(std::move(FilePath)), KeyPath(std::move(KeyPath)) {}

std::string RegFileStore::Quote(const std::string& Text) {
    std::string Out = "\"";
    for (char C : Text) {
        if (C == '\\' || C == '"') Out += '\\';
        Out += C;
    }
    return Out + "\"";
}

std::string RegFileStore::Render(const std::string& KeyPath,
                                 const std::vector<std::pair<std::string, std::string>>& Values) {
    std::string Out = std::string(Header) + "\r\n\r\n[HKEY_CURRENT_USER\\" + KeyPath + "]\r\n";
    for (const auto& [Name, Raw] : Values) Out += Quote(Name) + "=" + Raw + "\r\n";
    return Out + "\r\n";
}

bool RegFileStore::OpenKey(bool CanCreate) {
    Values.clear();
    Dirty = false;
    IsOpen = false;
    std::ifstream In(FilePath, std::ios::binary);
    bool KeyFound = false;
    if (In) {
        const std::string Wanted = Lower("[HKEY_CURRENT_USER\\" + KeyPath + "]");
        bool InKey = false;
        std::string Line;
        while (std::getline(In, Line)) {
            TrimRight(Line);
            if (!Line.empty() && Line[0] == '[') {
                InKey = Lower(Line) == Wanted;
                KeyFound = KeyFound || InKey;
                continue;
            }
            if (!InKey || Line.empty() || Line[0] != '"') continue;
            // Values of other types may continue on the next lines with a trailing '\'.
            while (!Line.empty() && Line.back() == '\\') {
                std::string Next;
                if (!std::getline(In, Next)) break;
                TrimRight(Next);
                Line.pop_back();
                Line += Next.substr(Next.find_first_not_of(" \t") == std::string::npos
                                        ? Next.size()
                                        : Next.find_first_not_of(" \t"));
            }
            size_t Pos = 0;
            std::string Name;
            if (!ReadQuoted(Line, Pos, Name) || Pos >= Line.size() || Line[Pos] != '=') continue;
            std::string Raw = Line.substr(Pos + 1);
            if (!Raw.empty() && Raw[0] == '"') {
                size_t P = 0;
                std::string Text;
                if (!ReadQuoted(Raw, P, Text) || P != Raw.size()) continue;  // damaged line
            }
            Put(Name, Raw);
        }
    }
    if (!KeyFound && !CanCreate) return false;
    IsOpen = true;
    return true;
}

const RegFileStore::TRawValue* RegFileStore::Find(const std::string& Name) const {
    // Value names are not case-sensitive in the registry.
    const std::string Key = Lower(Name);
    for (const auto& Value : Values)
        if (Lower(Value.first) == Key) return &Value;
    return nullptr;
}

void RegFileStore::Put(const std::string& Name, std::string Raw) {
    const std::string Key = Lower(Name);
    for (auto& Value : Values) {
        if (Lower(Value.first) == Key) {
            Value.second = std::move(Raw);
            return;
        }
    }
    Values.emplace_back(Name, std::move(Raw));
}

std::optional<std::string> RegFileStore::ReadString(const std::string& Name) {
    const TRawValue* Value = IsOpen ? Find(Name) : nullptr;
    if (!Value || Value->second.empty() || Value->second[0] != '"') return std::nullopt;
    size_t Pos = 0;
    std::string Text;
    if (!ReadQuoted(Value->second, Pos, Text)) return std::nullopt;
    return Text;
}

std::optional<uint32_t> RegFileStore::ReadDword(const std::string& Name) {
    const TRawValue* Value = IsOpen ? Find(Name) : nullptr;
    if (!Value) return std::nullopt;
    return ParseDword(Value->second);
}

bool RegFileStore::WriteString(const std::string& Name, const std::string& Value) {
    if (!IsOpen) return false;
    Put(Name, Quote(Value));
    Dirty = true;
    return true;
}

bool RegFileStore::WriteDword(const std::string& Name, uint32_t Value) {
    if (!IsOpen) return false;
    char Hex[16];
    std::snprintf(Hex, sizeof Hex, "dword:%08x", Value);
    Put(Name, Hex);
    Dirty = true;
    return true;
}

bool RegFileStore::CloseKey() {
    if (!IsOpen) return false;
    IsOpen = false;
    if (!Dirty) return true;
    Dirty = false;
    return WriteFileAtomically(FilePath, Render(KeyPath, Values));
}

std::unique_ptr<RegistryStore> MakeUserRegistryStore(const std::string& KeyPath) {
    return std::make_unique<RegFileStore>(SettingsFilePath(), KeyPath);
}

}  // namespace platform
