#include "platform/posix/RegFileStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/posix/ConfigPaths.h"
#include "platform/posix/SmallFile.h"

namespace platform {

namespace {

const char* const Header = "Windows Registry Editor Version 5.00";
const char* const OldHeader = "REGEDIT4";

// Value names compare without regard to case of the ASCII letters, as the registry does.
std::string Lower(std::string_view Text) {
    std::string Out(Text);
    for (char& C : Out)
        if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
    return Out;
}

std::string_view TrimRight(std::string_view Text) {
    while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t')) Text.remove_suffix(1);
    return Text;
}

std::string_view TrimLeft(std::string_view Text) {
    while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t')) Text.remove_prefix(1);
    return Text;
}

int HexDigit(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    return -1;
}

void AppendUtf8(std::string& Out, uint32_t Code) {
    if (Code < 0x80) {
        Out += static_cast<char>(Code);
    } else if (Code < 0x800) {
        Out += static_cast<char>(0xc0 | (Code >> 6));
        Out += static_cast<char>(0x80 | (Code & 0x3f));
    } else if (Code < 0x10000) {
        Out += static_cast<char>(0xe0 | (Code >> 12));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3f));
        Out += static_cast<char>(0x80 | (Code & 0x3f));
    } else {
        Out += static_cast<char>(0xf0 | (Code >> 18));
        Out += static_cast<char>(0x80 | ((Code >> 12) & 0x3f));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3f));
        Out += static_cast<char>(0x80 | (Code & 0x3f));
    }
}

// UTF-16LE after its byte-order mark as UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16LeToUtf8(std::string_view Bytes) {
    std::string Out;
    Out.reserve(Bytes.size() / 2);
    auto Unit = [&](size_t I) {
        return static_cast<uint32_t>(static_cast<unsigned char>(Bytes[I])) |
               static_cast<uint32_t>(static_cast<unsigned char>(Bytes[I + 1])) << 8;
    };
    for (size_t I = 2; I + 1 < Bytes.size(); I += 2) {
        uint32_t Code = Unit(I);
        if (Code >= 0xd800 && Code < 0xdc00 && I + 3 < Bytes.size() && Unit(I + 2) >= 0xdc00 &&
            Unit(I + 2) < 0xe000) {
            Code = 0x10000 + ((Code - 0xd800) << 10) + (Unit(I + 2) - 0xdc00);
            I += 2;
        } else if (Code >= 0xd800 && Code < 0xe000) {
            Code = 0xfffd;
        }
        AppendUtf8(Out, Code);
    }
    return Out;
}

// The file's text as 8-bit text: UTF-16LE converted, a UTF-8 byte-order mark dropped.
std::string DecodeText(std::string Bytes) {
    if (Bytes.size() >= 2 && Bytes[0] == '\xff' && Bytes[1] == '\xfe') return Utf16LeToUtf8(Bytes);
    if (Bytes.compare(0, 3, "\xef\xbb\xbf") == 0) Bytes.erase(0, 3);
    return Bytes;
}

// Splits Text into lines at CR LF, LF or CR.
class TLines {
public:
    explicit TLines(std::string_view Text) : Text(Text) {}
    bool Next(std::string_view& Line) {
        if (Pos >= Text.size()) return false;
        size_t End = Text.find_first_of("\r\n", Pos);
        if (End == std::string_view::npos) End = Text.size();
        Line = Text.substr(Pos, End - Pos);
        Pos = End;
        if (Pos < Text.size() && Text[Pos] == '\r') {
            ++Pos;
            if (Pos < Text.size() && Text[Pos] == '\n') ++Pos;
        } else if (Pos < Text.size()) {
            ++Pos;
        }
        return true;
    }

    std::string_view Whole() const { return Text; }
    // Goes on after the line end at or after At.
    void ResumeAfter(size_t At) {
        Pos = At;
        std::string_view Rest;
        Next(Rest);
    }

private:
    std::string_view Text;
    size_t Pos = 0;
};

// Reads a quoted, backslash-escaped text starting at Pos (on the opening quote), undoing
// what Quote does; any other escaped character stands for itself.
// Returns false when the closing quote is missing.
bool ReadQuoted(std::string_view Line, size_t& Pos, std::string& Out) {
    if (Pos >= Line.size() || Line[Pos] != '"') return false;
    Out.clear();
    for (++Pos; Pos < Line.size(); ++Pos) {
        char C = Line[Pos];
        if (C == '\\' && Pos + 1 < Line.size()) {
            char E = Line[++Pos];
            if (E == 'n') {
                Out += '\n';
            } else if (E == 'r') {
                Out += '\r';
            } else if (E == 't') {
                Out += '\t';
            } else if (E == 'x' && Pos + 2 < Line.size() && HexDigit(Line[Pos + 1]) >= 0 &&
                       HexDigit(Line[Pos + 2]) >= 0) {
                Out += static_cast<char>(HexDigit(Line[Pos + 1]) * 16 + HexDigit(Line[Pos + 2]));
                Pos += 2;
            } else {
                Out += E;
            }
        } else if (C == '"') {
            ++Pos;
            return true;
        } else {
            Out += C;
        }
    }
    return false;
}

// Where the quoted text that starts at Pos ends (after its closing quote); npos when the
// closing quote is missing.
size_t QuotedEnd(std::string_view Line, size_t Pos) {
    for (++Pos; Pos < Line.size(); ++Pos) {
        if (Line[Pos] == '\\' && Pos + 1 < Line.size())
            ++Pos;
        else if (Line[Pos] == '"')
            return Pos + 1;
    }
    return std::string_view::npos;
}

// A string with a raw line break inside its quotes (older files and other tools write
// them), its opening quote at Start: the text goes on over the next lines up to a closing
// quote that ends its line, and Lines resumes after that line. False when no such quote
// comes: the line that opens it is damaged, and Lines stays where it is.
bool ReadSplitString(TLines& Lines, size_t Start, std::string& Out) {
    const std::string_view Text = Lines.Whole();
    const size_t End = QuotedEnd(Text, Start);
    if (End == std::string_view::npos) return false;
    size_t LineEnd = Text.find_first_of("\r\n", End);
    if (LineEnd == std::string_view::npos) LineEnd = Text.size();
    if (!TrimLeft(Text.substr(End, LineEnd - End)).empty()) return false;
    size_t Pos = 0;
    if (!ReadQuoted(Text.substr(Start, End - Start), Pos, Out)) return false;
    Lines.ResumeAfter(LineEnd);
    return true;
}

std::optional<uint32_t> ParseDword(const std::string& Raw) {
    if (Raw.rfind("dword:", 0) != 0) return std::nullopt;
    std::string_view Hex = std::string_view(Raw).substr(6);
    if (Hex.empty() || Hex.size() > 8) return std::nullopt;
    uint32_t Value = 0;
    for (char C : Hex) {
        int Digit = HexDigit(C);
        if (Digit < 0) return std::nullopt;
        Value = Value * 16 + static_cast<uint32_t>(Digit);
    }
    return Value;
}

}  // namespace

RegFileStore::RegFileStore(std::string FilePath, std::string KeyPath)
    : FilePath(std::move(FilePath)), KeyPath(std::move(KeyPath)) {}

std::string RegFileStore::Quote(const std::string& Text) {
    std::string Out;
    Out.reserve(Text.size() + 2);
    Out += '"';
    for (char C : Text) {
        const auto Byte = static_cast<unsigned char>(C);
        if (C == '\\' || C == '"') {
            Out += '\\';
            Out += C;
        } else if (C == '\n') {
            Out += "\\n";
        } else if (C == '\r') {
            Out += "\\r";
        } else if (C == '\t') {
            Out += "\\t";
        } else if (Byte < 0x20 || Byte == 0x7f) {
            // A line break or NUL cannot stand raw on a line; the other controls follow suit.
            char Hex[5];
            std::snprintf(Hex, sizeof Hex, "\\x%02x", Byte);
            Out += Hex;
        } else {
            Out += C;
        }
    }
    Out += '"';
    return Out;
}

std::string RegFileStore::Render(const std::string& KeyPath,
                                 const std::vector<std::pair<std::string, std::string>>& Values,
                                 std::string_view OtherKeys) {
    size_t Size = KeyPath.size() + OtherKeys.size() + 64;
    for (const auto& [Name, Raw] : Values) Size += Name.size() + Raw.size() + 8;
    std::string Out;
    Out.reserve(Size);
    Out += Header;
    Out += "\r\n\r\n[HKEY_CURRENT_USER\\";
    Out += KeyPath;
    Out += "]\r\n";
    for (const auto& [Name, Raw] : Values) {
        Out += Quote(Name);
        Out += '=';
        Out += Raw;
        Out += "\r\n";
    }
    Out += "\r\n";
    Out += OtherKeys;
    return Out;
}

int RegFileStore::LoadFile(const std::string& Path, std::string& Bytes) {
    TFileStamp Stamp;
    const int Failure = ReadSmallFile(Path, Bytes, &Stamp);
    // A file the user took the write permission from (root may write any, so the mode
    // counts), or one this user may not write, is not written over.
    ReadOnlyFile = Failure == 0 && ((Stamp.Mode & S_IWUSR) == 0 || access(Path.c_str(), W_OK) != 0);
    return Failure;
}

bool RegFileStore::Parse(const std::string& Text, bool& KeyFound) {
    const std::string Wanted = Lower("[HKEY_CURRENT_USER\\" + KeyPath + "]");
    bool SawHeader = false;
    bool InKey = false;
    bool InOtherKey = false;
    // About one value per 40 bytes: the index is not rebuilt while a big file is read.
    Index.reserve(Text.size() / 40);
    TLines Lines(Text);
    std::string_view Line;
    std::string Joined;
    while (Lines.Next(Line)) {
        Line = TrimRight(Line);
        if (!SawHeader) {
            // The first line that holds anything names the format.
            if (TrimLeft(Line).empty()) continue;
            const std::string First = Lower(TrimLeft(Line));
            if (First != Lower(Header) && First != Lower(OldHeader)) return false;
            SawHeader = true;
            continue;
        }
        if (!Line.empty() && Line[0] == '[') {
            InKey = Lower(Line) == Wanted;
            InOtherKey = !InKey;
            KeyFound = KeyFound || InKey;
            if (InKey) continue;
        }
        if (InOtherKey) {
            OtherKeys.append(Line);
            OtherKeys += "\r\n";
            continue;
        }
        if (!InKey || Line.empty() || Line[0] != '"') continue;
        size_t Pos = 0;
        std::string Name;
        if (!ReadQuoted(Line, Pos, Name) || Pos >= Line.size() || Line[Pos] != '=') continue;
        std::string_view Raw = Line.substr(Pos + 1);
        if (!Raw.empty() && Raw[0] == '"') {
            const size_t End = QuotedEnd(Raw, 0);
            std::string Split;
            if (End == Raw.size())
                Put(Name, std::string(Raw));
            else if (End == std::string_view::npos &&
                     ReadSplitString(Lines, static_cast<size_t>(Raw.data() - Text.data()), Split))
                Put(Name, Quote(Split));
            // Otherwise the line is damaged.
            continue;
        }
        // Values of other types may continue on the next lines with a trailing '\'.
        if (!Raw.empty() && Raw.back() == '\\') {
            Joined.assign(Raw);
            std::string_view Next;
            while (!Joined.empty() && Joined.back() == '\\' && Lines.Next(Next)) {
                Joined.pop_back();
                Joined += TrimLeft(TrimRight(Next));
            }
            Raw = Joined;
        }
        Put(Name, std::string(Raw));
    }
    // An empty file holds no settings; it is no one's data to keep.
    return true;
}

bool RegFileStore::OpenKey(bool CanCreate) {
    Values.clear();
    Index.clear();
    OtherKeys.clear();
    Error.clear();
    Dirty = false;
    IsOpen = false;
    ReadOnlyFile = false;
    std::string Bytes;
    const int Failure = LoadFile(FilePath, Bytes);
    bool KeyFound = false;
    // A missing file, or a folder on its way that is not one, is a first run.
    if (Failure != 0 && Failure != ENOENT && Failure != ENOTDIR) {
        Error = SmallFileFailure(Failure);
        return false;
    }
    if (Failure == 0 && !Parse(DecodeText(std::move(Bytes)), KeyFound)) {
        Values.clear();
        Index.clear();
        OtherKeys.clear();
        Error = "it is not a registry file";
        return false;
    }
    if (!KeyFound && !CanCreate) return false;
    IsOpen = true;
    return true;
}

std::string RegFileStore::SetAside() {
    FilePath += ".new";
    return FilePath;
}

const RegFileStore::TRawValue* RegFileStore::Find(const std::string& Name) const {
    auto Found = Index.find(Lower(Name));
    return Found == Index.end() ? nullptr : &Values[Found->second];
}

void RegFileStore::Put(const std::string& Name, std::string Raw) {
    auto [Found, Added] = Index.try_emplace(Lower(Name), Values.size());
    if (Added)
        Values.emplace_back(Name, std::move(Raw));
    else
        Values[Found->second].second = std::move(Raw);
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
    Error.clear();
    if (!IsOpen) return false;
    IsOpen = false;
    if (!Dirty) return true;
    Dirty = false;
    if (ReadOnlyFile) {
        Error = "it is read-only";
        return false;
    }
    return WriteFileAtomically(FilePath, Render(KeyPath, Values, OtherKeys), &Error);
}

std::unique_ptr<RegistryStore> MakeUserRegistryStore(const std::string& KeyPath) {
    return std::make_unique<RegFileStore>(SettingsFilePath(KeyPath), KeyPath);
}

bool DeleteUserRegistryKey(const std::string& KeyPath) {
    const std::string Path = SettingsFilePath(KeyPath);
    bool Gone = true;
    for (const std::string& File : {Path, Path + ".new"})
        if (std::remove(File.c_str()) != 0 && errno != ENOENT) Gone = false;
    return Gone;
}

}  // namespace platform
