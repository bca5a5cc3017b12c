#include "platform/posix/PortDatabase.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

#include "platform/PortPaths.h"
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

// The file that a write replaces: the one behind a link, so that a database kept elsewhere
// and linked here stays linked.
std::string TargetOf(const std::string& Path) {
    std::error_code Error;
    std::filesystem::path Target = std::filesystem::canonical(Path, Error);
    return Error ? Path : Target.string();
}

// Another instance holds the lock for one read and write of the file; one that stopped
// while it held it does not stop this one for longer than this.
constexpr auto LockWait = std::chrono::seconds(3);
constexpr auto LockRetry = std::chrono::milliseconds(5);

// Not the database itself: its write renames a new file over it, and a lock on the file
// that was replaced would guard nothing.
int TakeLock(const std::string& LockPath) {
    std::error_code Error;
    std::filesystem::create_directories(std::filesystem::path(LockPath).parent_path(), Error);
    const int Fd =
        open(LockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (Fd < 0) return -1;
    struct stat Info {};
    if (fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode)) {
        close(Fd);
        return -1;
    }
    const auto Deadline = std::chrono::steady_clock::now() + LockWait;
    while (flock(Fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) ||
            std::chrono::steady_clock::now() >= Deadline) {
            close(Fd);
            return -1;
        }
        std::this_thread::sleep_for(LockRetry);
    }
    return Fd;
}

// A line as a box can show it: control characters marked, a long one cut.
std::string Shown(const std::string& Line) {
    constexpr size_t Longest = 80;
    std::string Text = Trimmed(Line);
    const bool Cut = Text.size() > Longest;
    if (Cut) Text.resize(Longest);
    for (char& C : Text)
        if (static_cast<unsigned char>(C) < 32 || C == 127) C = '?';
    return Cut ? Text + "..." : Text;
}

}  // namespace

PortDatabase::~PortDatabase() {
    EndChange();
}

bool PortDatabase::Load() {
    Lines.clear();
    Parsed.clear();
    Repeated.clear();
    TakenNumbers.clear();
    Added.clear();
    Existed = false;
    std::string Data;
    Readable = ReadWholeFile(Path, Data, Existed, Problem);
    if (!Readable) return false;
    std::istringstream In(Data);
    std::string Line;
    std::map<int, int> FirstLineOf;
    while (std::getline(In, Line)) {
        Lines.push_back(Line);
        std::string Text = Trimmed(Line);
        if (Text.empty() || Text[0] == '#' || Text[0] == ';') continue;
        // A damaged line with a key still holds its number: it may be a manual entry
        // with a typo, and its port should not go to a device meanwhile.
        size_t Equals = Text.find('=');
        int Number = NumberOfKey(Trimmed(Text.substr(0, Equals)));
        if (Number == 0) continue;
        const int LineNumber = static_cast<int>(Lines.size());
        // The first line is the port; a later one would make a second device answer to it.
        if (const auto First = FirstLineOf.find(Number); First != FirstLineOf.end()) {
            Repeated.push_back({LineNumber, First->second, Number, Line});
            continue;
        }
        FirstLineOf[Number] = LineNumber;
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

const PortDatabase::Entry* PortDatabase::Find(const std::string& Value, bool Manual) const {
    for (const Entry& E : Parsed)
        if (E.Manual == Manual && (E.Value == Value || (Manual && SameFile(E.Value, Value))))
            return &E;
    return nullptr;
}

int PortDatabase::NumberFor(const std::string& Identity, int Preferred) {
    if (const Entry* E = Find(Identity, false)) return E->Number;
    // Another instance may have named the device since the file was read.
    if (BeginChange())
        if (const Entry* E = Find(Identity, false)) return E->Number;
    return Add(Identity, false, Preferred);
}

int PortDatabase::ManualNumberFor(const std::string& TtyPath) {
    if (const Entry* E = Find(TtyPath, true)) return E->Number;
    if (BeginChange())
        if (const Entry* E = Find(TtyPath, true)) return E->Number;
    return Add(TtyPath, true, 0);
}

bool PortDatabase::BeginChange() {
    if (LockFd >= 0 || LockFailed || !Readable || !Added.empty()) return false;
    LockFd = TakeLock(TargetOf(Path) + ".lock");
    if (LockFd < 0) {
        LockFailed = true;
        return false;
    }
    Load();
    return true;
}

void PortDatabase::EndChange() {
    if (LockFd >= 0) close(LockFd);
    LockFd = -1;
    LockFailed = false;
}

int PortDatabase::Add(const std::string& Value, bool Manual, int Preferred) {
    // A line break would split the line in two, and another line could name a port.
    if (HoldsControlCharacter(Value)) return 0;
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
    if (Added.empty()) {
        EndChange();
        return true;
    }
    // Without the lock another instance may be writing numbers of its own.
    if (!Readable || LockFailed) return false;
    std::ostringstream Out;
    if (!Existed) Out << Header;
    for (const std::string& Line : Lines) Out << Line << '\n';
    for (const std::string& Line : Added) Out << Line << '\n';
    if (!WriteFileAtomically(TargetOf(Path), Out.str())) return false;
    Lines.insert(Lines.end(), Added.begin(), Added.end());
    Added.clear();
    Existed = true;
    EndChange();
    return true;
}

std::string DescribeDuplicates(const PortDatabase& Database, const std::string& Name) {
    std::string Text;
    for (const PortDatabase::Duplicate& D : Database.Duplicates())
        Text += (Text.empty() ? "" : "\n") + Name + ", line " + std::to_string(D.Line) + ": " +
                Shown(D.Text) + " is ignored, as line " + std::to_string(D.FirstLine) +
                " names COM" + std::to_string(D.Number) + " already.";
    return Text;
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
