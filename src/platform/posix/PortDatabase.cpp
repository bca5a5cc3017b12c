#include "platform/posix/PortDatabase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sstream>

#include "platform/posix/ConfigPaths.h"
#include "platform/posix/SmallFile.h"

namespace platform {

namespace {

std::string Trimmed(const std::string& Text) {
    size_t Start = Text.find_first_not_of(" \t\r");
    if (Start == std::string::npos) return "";
    size_t End = Text.find_last_not_of(" \t\r");
    return Text.substr(Start, End - Start + 1);
}

// The n of a key "COMn" (any letter case); 0 when Key is no such key or n is out of range.
int NumberOfKey(const std::string& Key) {
    if (Key.size() < 4 || Key.size() > 7) return 0;
    for (size_t I = 0; I < 3; ++I)
        if ((Key[I] & ~0x20) != "COM"[I]) return 0;
    int Number = 0;
    for (size_t I = 3; I < Key.size(); ++I) {
        if (Key[I] < '0' || Key[I] > '9') return 0;
        Number = Number * 10 + (Key[I] - '0');
    }
    return Number <= PortDatabase::MaxNumber ? Number : 0;
}

bool IsIdentity(const std::string& Value) {
    return Value.size() > 4 &&
           (Value.compare(0, 4, "usb:") == 0 || Value.compare(0, 4, "tty:") == 0);
}

// False, with the reason in Problem, when Path exists but cannot be read; a missing file
// reads as empty.
bool ReadWholeFile(const std::string& Path, std::string& Data, bool& Exists, std::string& Problem) {
    const int Failure = ReadSmallFile(Path, Data);
    Exists = Failure != ENOENT;
    Problem = Failure == 0 || Failure == ENOENT ? "" : SmallFileFailure(Failure);
    return Problem.empty();
}

const char* const Header =
    "# Serial port numbers of this computer. The program adds a line for every device it\n"
    "# meets; a line COMn=/path/to/tty names any tty path as port COMn.\n";

}  // namespace

bool PortDatabase::Load() {
    Lines.clear();
    Parsed.clear();
    TakenNumbers.clear();
    Added.clear();
    Existed = false;
    std::string Data;
    Readable = ReadWholeFile(Path, Data, Existed, Problem);
    if (!Readable) return false;
    std::istringstream In(Data);
    std::string Line;
    while (std::getline(In, Line)) {
        Lines.push_back(Line);
        std::string Text = Trimmed(Line);
        if (Text.empty() || Text[0] == '#' || Text[0] == ';') continue;
        // A damaged line with a key still holds its number: it may be a manual entry
        // with a typo, and its port should not go to a device meanwhile.
        size_t Equals = Text.find('=');
        int Number = NumberOfKey(Trimmed(Text.substr(0, Equals)));
        if (Number == 0) continue;
        TakenNumbers.push_back(Number);
        if (Equals == std::string::npos) continue;
        std::string Value = Trimmed(Text.substr(Equals + 1));
        bool Manual = !Value.empty() && Value[0] == '/';
        if (Manual || IsIdentity(Value)) Parsed.push_back({Number, Value, Manual});
    }
    return true;
}

bool PortDatabase::Taken(int Number) const {
    return std::find(TakenNumbers.begin(), TakenNumbers.end(), Number) != TakenNumbers.end();
}

int PortDatabase::NumberFor(const std::string& Identity, int Preferred) {
    for (const Entry& E : Parsed)
        if (!E.Manual && E.Value == Identity) return E.Number;
    return Add(Identity, false, Preferred);
}

int PortDatabase::ManualNumberFor(const std::string& TtyPath) {
    for (const Entry& E : Parsed)
        if (E.Manual && (E.Value == TtyPath || SameFile(E.Value, TtyPath))) return E.Number;
    return Add(TtyPath, true, 0);
}

int PortDatabase::Add(const std::string& Value, bool Manual, int Preferred) {
    int Number = Preferred;
    if (Number < 1 || Number > MaxNumber || Taken(Number)) {
        Number = 3;
        while (Number <= MaxNumber && Taken(Number)) ++Number;
        if (Number > MaxNumber) return 0;
    }
    TakenNumbers.push_back(Number);
    Parsed.push_back({Number, Value, Manual});
    Added.push_back("COM" + std::to_string(Number) + "=" + Value);
    return Number;
}

bool PortDatabase::Save() {
    if (Added.empty()) return true;
    if (!Readable) return false;
    std::ostringstream Out;
    if (!Existed) Out << Header;
    for (const std::string& Line : Lines) Out << Line << '\n';
    for (const std::string& Line : Added) Out << Line << '\n';
    // A database kept elsewhere and linked here stays linked: the file behind the link is
    // the one replaced.
    std::error_code Error;
    std::filesystem::path Target = std::filesystem::canonical(Path, Error);
    if (!WriteFileAtomically(Error ? Path : Target.string(), Out.str())) return false;
    Lines.insert(Lines.end(), Added.begin(), Added.end());
    Added.clear();
    Existed = true;
    return true;
}

bool SameFile(const std::string& A, const std::string& B) {
    // Not std::filesystem::equivalent: it calls two device nodes an error, never equal.
    struct stat SA {
    }, SB{};
    return ::stat(A.c_str(), &SA) == 0 && ::stat(B.c_str(), &SB) == 0 && SA.st_dev == SB.st_dev &&
           SA.st_ino == SB.st_ino;
}

std::string PortDatabasePath() {
    return ConfigFolder() + "/ports.conf";
}

}  // namespace platform
