#pragma once
#include <string>
#include <vector>

namespace platform {

// The port database ports.conf: one "COMn=value" line per port. The program adds a line
// with a device identity ("usb:...", "tty:...") for every device it meets the first time
// and never changes or removes one; a line "COMn=/path" names a tty path by hand. Every
// line the program did not write, damaged ones included, is written back as it was.
class PortDatabase {
public:
    struct Entry {
        int Number = 0;
        std::string Value;  // a device identity, or the path of a manual entry
        bool Manual = false;
    };

    explicit PortDatabase(std::string Path) : Path(std::move(Path)) {}

    // Reads the file; a missing file is an empty database. False when it exists but cannot
    // be read, and then Save never writes over it.
    bool Load();
    // Why the last Load returned false, as the user reads it: "it is not a regular file".
    const std::string& LoadProblem() const { return Problem; }
    // The valid lines in file order.
    const std::vector<Entry>& Entries() const { return Parsed; }
    // The number of a device; a device met for the first time gets Preferred when that is
    // free (0 for none), else the lowest free number from 3.
    int NumberFor(const std::string& Identity, int Preferred);
    // The number of the manual entry for the tty at Path (another path to the same file
    // counts); adds "COMn=Path" with the lowest free number from 3 when there is none.
    // 0 when no number is free.
    int ManualNumberFor(const std::string& TtyPath);
    // Writes the file atomically when NumberFor or ManualNumberFor added a line since Load.
    bool Save();

    static constexpr int MaxNumber = 9999;

private:
    bool Taken(int Number) const;
    int Add(const std::string& Value, bool Manual, int Preferred);

    std::string Path;
    std::vector<std::string> Lines;  // as read, without their "\n"
    std::vector<Entry> Parsed;
    std::vector<int> TakenNumbers;  // of every line with a "COMn" key, damaged ones too
    std::vector<std::string> Added;
    bool Readable = true;
    bool Existed = false;
    std::string Problem;
};

// Both paths lead to the same file (a device node through a link counts).
bool SameFile(const std::string& A, const std::string& B);

// ConfigFolder() + "/ports.conf", beside the settings file.
std::string PortDatabasePath();

}  // namespace platform
