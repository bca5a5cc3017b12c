#include "platform/posix/ConfigPaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

bool MakeFolders(const std::string& Path) {
    for (size_t Pos = 1; Pos <= Path.size(); ++Pos) {
        if (Pos == Path.size() || Path[Pos] == '/') {
            std::string Part = Path.substr(0, Pos);
            if (mkdir(Part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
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

std::string SettingsFilePath() { return ConfigFolder() + "/1.0.reg"; }

bool WriteFileAtomically(const std::string& Path, const std::string& Data) {
    size_t Slash = Path.rfind('/');
    if (Slash != std::string::npos && Slash > 0 && !MakeFolders(Path.substr(0, Slash)))
        return false;
    std::string Temp = Path + ".tmp-XXXXXX";
    int Fd = mkstemp(Temp.data());
    if (Fd < 0) return false;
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
    Ok = Ok && fchmod(Fd, 0644) == 0 && fsync(Fd) == 0;
    Ok = (close(Fd) == 0) && Ok;
    if (Ok) Ok = rename(Temp.c_str(), Path.c_str()) == 0;
    if (!Ok) unlink(Temp.c_str());
    return Ok;
}

}  // namespace platform
