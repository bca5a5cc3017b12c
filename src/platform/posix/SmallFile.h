#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace platform {

// The files this program keeps (the settings file, the port database) hold kilobytes; one
// larger than this is no such file, and reading it whole would stall the start.
constexpr int64_t MaxSmallFileBytes = 16 * 1024 * 1024;

// Failures of ReadSmallFile that are no errno of a system call.
constexpr int NotARegularFile = -1;
constexpr int FileTooLarge = -2;

// One version of a file: a write, a replacement or a change of its mode gives another.
struct TFileStamp {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    mode_t Mode = 0;
    off_t Size = 0;
    int64_t ModifiedNs = 0;
    int64_t ChangedNs = 0;
    bool operator==(const TFileStamp&) const = default;
};

// The stamp of the file at Path, links followed; Exists is false when there is none.
TFileStamp StampOf(const std::string& Path);
// File times have a coarse grain, so a second write soon after the first can leave the stamp
// as it was; a stamp last changed more than a second ago changes with the next write.
bool StampSettled(const TFileStamp& Stamp);

// Reads the file at Path into Bytes. Only a regular file of at most MaxSmallFileBytes is
// read; anything else (a FIFO, a device, a socket) is never opened, so nothing waits for a
// writer or wakes a device. Returns 0, the errno of the failure (ENOENT: no file, EISDIR: a
// folder), NotARegularFile or FileTooLarge; Bytes is empty after a failure. Stamp, when
// given, gets the stamp of what was read.
int ReadSmallFile(const std::string& Path, std::string& Bytes, TFileStamp* Stamp = nullptr);

// A failure of ReadSmallFile as the user reads it: "it is not a regular file".
std::string SmallFileFailure(int Failure);

}  // namespace platform
