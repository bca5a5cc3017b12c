#include "platform/posix/ConfigPaths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {

namespace {

const char* const TempMark = ".tmp-";

bool MakeFolders(const std::string& Path) {
    for (size_t Pos = 1; Pos <= Path.size(); ++Pos) {
        if (Pos == Path.size() || Path[Pos] == '/') {
            std::string Part = Path.substr(0, Pos);
            if (mkdir(Part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
}

std::string FolderOf(const std::string& Path) {
    size_t Slash = Path.rfind('/');
    if (Slash == std::string::npos) return ".";
    return Slash == 0 ? "/" : Path.substr(0, Slash);
}

// The file that a write replaces: Path, or the last target of the links it names, so that
// a linked settings file stays linked. Empty, with errno set, for a loop of links.
std::string FinalTarget(const std::string& Path) {
    std::string Target = Path;
    for (int Hops = 0; Hops < 40; ++Hops) {
        struct stat Info {};
        if (lstat(Target.c_str(), &Info) != 0 || !S_ISLNK(Info.st_mode)) return Target;
        char Link[PATH_MAX];
        ssize_t Size = readlink(Target.c_str(), Link, sizeof Link - 1);
        if (Size <= 0) return Target;
        std::string Next(Link, static_cast<size_t>(Size));
        Target = Next[0] == '/' ? Next : FolderOf(Target) + "/" + Next;
    }
    errno = ELOOP;
    return {};
}

// Removes temporary files that an earlier write of Name left when it was killed. A write
// holds a lock on its temporary file, so one still being written is never taken.
void RemoveStaleTemps(const std::string& Folder, const std::string& Name) {
    DIR* Dir = opendir(Folder.c_str());
    if (!Dir) return;
    const std::string Prefix = Name + TempMark;
    while (dirent* Entry = readdir(Dir)) {
        std::string Found = Entry->d_name;
        if (Found.size() != Prefix.size() + 6 || Found.compare(0, Prefix.size(), Prefix) != 0)
            continue;
        std::string Path = Folder + "/" + Found;
        int Fd = open(Path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (Fd < 0) continue;
        struct stat Info {};
        if (fstat(Fd, &Info) == 0 && S_ISREG(Info.st_mode) && flock(Fd, LOCK_EX | LOCK_NB) == 0)
            unlink(Path.c_str());
        close(Fd);
    }
    closedir(Dir);
}

bool Fail(std::string* Reason) {
    if (Reason) *Reason = std::strerror(errno);
    return false;
}

}  // namespace

std::string ConfigFolder() {
    const char* Xdg = std::getenv("XDG_CONFIG_HOME");
    std::string Base;
    if (Xdg && *Xdg == '/') {
        Base = Xdg;
    } else {
        const char* Home = std::getenv("HOME");
        Base = std::string(Home && *Home ? Home : ".") + "/.config";
    }
    return Base + "/CorvaneInc/RovuvaZarazazo";
}

std::string SettingsFilePath(const std::string& KeyPath) {
    std::string Name = KeyPath.substr(KeyPath.find_last_of('\\') + 1);
    // A name is never a path: no folder of its own, nothing above the settings folder.
    std::replace(Name.begin(), Name.end(), '/', '_');
    if (Name.empty() || Name == "." || Name == "..") Name = "1.0";
    return ConfigFolder() + "/" + Name + ".reg";
}

bool WriteFileAtomically(const std::string& Path, const std::string& Data, std::string* Reason) {
    const std::string Target = FinalTarget(Path);
    if (Target.empty()) return Fail(Reason);
    const std::string Folder = FolderOf(Target);
    if (!MakeFolders(Folder)) return Fail(Reason);
    // The replacement keeps the mode of the file it replaces (a read-only file stays so).
    mode_t Mode = 0644;
    struct stat Old {};
    if (stat(Target.c_str(), &Old) == 0) Mode = Old.st_mode & 07777;
    RemoveStaleTemps(Folder, Target.substr(Target.rfind('/') + 1));

    std::string Temp = Target + TempMark + "XXXXXX";
    int Fd = mkostemp(Temp.data(), O_CLOEXEC);
    if (Fd < 0) return Fail(Reason);
    // Marks the file as in use for RemoveStaleTemps of another writer; a killed write
    // drops the lock with its process.
    flock(Fd, LOCK_EX);
    const char* P = Data.data();
    size_t Left = Data.size();
    bool Ok = true;
    while (Left > 0) {
        ssize_t N = write(Fd, P, Left);
        if (N < 0) {
            if (errno == EINTR) continue;
            Ok = false;
            break;
        }
        P += N;
        Left -= static_cast<size_t>(N);
    }
    Ok = Ok && fchmod(Fd, Mode) == 0 && fsync(Fd) == 0;
    int Error = Ok ? 0 : errno;
    if (close(Fd) != 0 && Ok) {
        Ok = false;
        Error = errno;
    }
    if (Ok && rename(Temp.c_str(), Target.c_str()) != 0) {
        Ok = false;
        Error = errno;
    }
    if (Ok) return true;
    unlink(Temp.c_str());
    errno = Error;
    return Fail(Reason);
}

}  // namespace platform
