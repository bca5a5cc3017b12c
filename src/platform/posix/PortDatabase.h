#pragma once
#include <string>
#include <vector>

namespace platform {

// The port database ports.conf: one "COMn=value" line per port. The program adds a line
// with a device identity ("usb:...", "tty:...") for every device it meets the first time
// and never changes or removes one; a line "COMn=/path" names a tty path by hand. Only the
// first line with a number is that port; a later one is a duplicate and means nothing. Every
// line the program did not write, damaged ones and duplicates included, is written back as
// it was. Instances that add lines at the same time take turns through a lock file beside
// the database, so each value gets its own number and no line is lost.
class PortDatabase {
public:
    struct Entry {
        int Number = 0;
        std::string Value;  // a device identity, or the path of a manual entry
        bool Manual = false;
    };
    // A line whose number an earlier line holds already; lines counted from 1.
    struct Duplicate {
        int Line = 0;
        int FirstLine = 0;
        int Number = 0;
        std::string Text;  // as read
    };

    explicit PortDatabase(std::string Path) : Path(std::move(Path)) {}
    ~PortDatabase();
    PortDatabase(const PortDatabase&) = delete;
    PortDatabase& operator=(const PortDatabase&) = delete;

    // Reads the file; a missing file is an empty database. False when it exists but cannot
    // be read, and then Save never writes over it.
    bool Load();
    // Why the last Load returned false, as the user reads it: "it is not a regular file".
    const std::string& LoadProblem() const { return Problem; }
    // The valid lines in file order, duplicates left out.
    const std::vector<Entry>& Entries() const { return Parsed; }
    const std::vector<Duplicate>& Duplicates() const { return Repeated; }
    // The number of a device; a device met for the first time gets Preferred when that is
    // free (0 for none), else the lowest free number from 3.
    int NumberFor(const std::string& Identity, int Preferred);
    // The number of the manual entry for the tty at Path (another path to the same file
    // counts); adds "COMn=Path" with the lowest free number from 3 when there is none.
    // 0 when no number is free, or when Path holds a control character (it cannot stand on
    // one line).
    int ManualNumberFor(const std::string& TtyPath);
    // Writes the file atomically when NumberFor or ManualNumberFor added a line since Load.
    // The first line added takes the lock and reads the file again, so what another instance
    // wrote meanwhile is kept; the lock is held until Save. False, writing nothing, when the
    // file could not be read or the lock not be had.
    bool Save();

    static constexpr int MaxNumber = 9999;

private:
    bool Taken(int Number) const;
    const Entry* Find(const std::string& Value, bool Manual) const;
    // Takes the lock and reads the file anew before the first line is added; false when
    // nothing new can have come meanwhile (already locked, or the lock cannot be had).
    bool BeginChange();
    void EndChange();
    int Add(const std::string& Value, bool Manual, int Preferred);

    std::string Path;
    std::vector<std::string> Lines;  // as read, without their "\n"
    std::vector<Entry> Parsed;
    std::vector<Duplicate> Repeated;
    std::vector<int> TakenNumbers;  // of every line with a "COMn" key, damaged ones too
    std::vector<std::string> Added;
    bool Readable = true;
    bool Existed = false;
    int LockFd = -1;
    bool LockFailed = false;
    std::string Problem;
};

// What a person should know about the duplicates of a database, one sentence a line, naming
// each line; empty when there are none.
std::string DescribeDuplicates(const PortDatabase& Database, const std::string& Name);

// Both paths lead to the same file (a device node through a link counts).
bool SameFile(const std::string& A, const std::string& B);

// ConfigFolder() + "/ports.conf", beside the settings file.
std::string PortDatabasePath();

}  // namespace platform
