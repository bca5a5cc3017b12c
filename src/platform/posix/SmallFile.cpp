#include "platform/posix/SmallFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace platform {

namespace {

TFileStamp MakeStamp(const struct stat& Info) {
    TFileStamp Stamp;
    Stamp.Exists = true;
    Stamp.Device = Info.st_dev;
    Stamp.Inode = Info.st_ino;
    Stamp.Mode = Info.st_mode;
    Stamp.Size = Info.st_size;
    Stamp.ModifiedNs = int64_t{Info.st_mtim.tv_sec} * 1000000000 + Info.st_mtim.tv_nsec;
    Stamp.ChangedNs = int64_t{Info.st_ctim.tv_sec} * 1000000000 + Info.st_ctim.tv_nsec;
    return Stamp;
}

int Refusal(const struct stat& Info) {
    if (S_ISDIR(Info.st_mode)) return EISDIR;
    if (!S_ISREG(Info.st_mode)) return NotARegularFile;
    if (Info.st_size > MaxSmallFileBytes) return FileTooLarge;
    return 0;
}

}  // namespace

TFileStamp StampOf(const std::string& Path) {
    struct stat Info {};
    if (stat(Path.c_str(), &Info) != 0) return {};
    return MakeStamp(Info);
}

bool StampSettled(const TFileStamp& Stamp) {
    if (!Stamp.Exists) return true;
    timespec Now{};
    clock_gettime(CLOCK_REALTIME, &Now);
    return int64_t{Now.tv_sec} * 1000000000 + Now.tv_nsec - Stamp.ChangedNs > 1000000000;
}

int ReadSmallFile(const std::string& Path, std::string& Bytes, TFileStamp* Stamp) {
    Bytes.clear();
    // Looked at before it is opened: the open of a FIFO waits for a writer, that of a tty
    // may reset the board behind it.
    struct stat Info {};
    if (stat(Path.c_str(), &Info) != 0) return errno;
    if (const int Refused = Refusal(Info)) return Refused;
    const int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (Fd < 0) return errno;
    // What is read is what the descriptor names, whatever was swapped in since the stat.
    int Result = fstat(Fd, &Info) != 0 ? errno : Refusal(Info);
    if (Result == 0) {
        Bytes.reserve(static_cast<size_t>(Info.st_size));
        char Buffer[65536];
        for (;;) {
            const ssize_t N = read(Fd, Buffer, sizeof Buffer);
            if (N < 0 && errno == EINTR) continue;
            if (N < 0) Result = errno;
            if (N <= 0) break;
            // A file that grows while it is read is held to the same bound.
            if (Bytes.size() + static_cast<size_t>(N) > MaxSmallFileBytes) {
                Result = FileTooLarge;
                break;
            }
            Bytes.append(Buffer, static_cast<size_t>(N));
        }
    }
    close(Fd);
    if (Result != 0) {
        Bytes.clear();
        Bytes.shrink_to_fit();
    } else if (Stamp) {
        *Stamp = MakeStamp(Info);
    }
    return Result;
}

std::string SmallFileFailure(int Failure) {
    if (Failure == NotARegularFile) return "it is not a regular file";
    if (Failure == FileTooLarge)
        return "it is larger than " + std::to_string(MaxSmallFileBytes >> 20) + " MB";
    return std::strerror(Failure);
}

}  // namespace platform
