#include "platform/posix/SysfsPortScanner.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "platform/posix/PortDatabase.h"
#include "platform/posix/SmallFile.h"
#include "platform/posix/TtyIdentity.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}
char Lower(char C) {
    return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
}

// A sysfs attribute without its line end; empty when it cannot be read.
std::string ReadAttribute(const fs::path& File) {
    std::ifstream In(File, std::ios::binary);
    std::string Text;
    if (!In) return Text;
    char Buffer[512];
    In.read(Buffer, sizeof Buffer);
    Text.assign(Buffer, static_cast<size_t>(In.gcount()));
    while (!Text.empty() && (Text.back() == '\n' || Text.back() == ' ')) Text.pop_back();
    return Text;
}

bool Exists(const fs::path& Path) {
    std::error_code Error;
    return fs::exists(Path, Error);
}

// Control characters become blanks, and no "com" is directly followed by a digit, so that
// the only Port ID a friendly name carries is the one at its end.
std::string SafeText(std::string_view Text) {
    std::string Result;
    for (char C : Text) {
        unsigned char U = static_cast<unsigned char>(C);
        Result += (U < 32 || U == 127) ? ' ' : C;
        size_t N = Result.size();
        if (N >= 4 && IsDigit(Result[N - 1]) && Lower(Result[N - 4]) == 'c' &&
            Lower(Result[N - 3]) == 'o' && Lower(Result[N - 2]) == 'm')
            Result.insert(N - 1, " ");
    }
    size_t Start = Result.find_first_not_of(' ');
    if (Start == std::string::npos) return "";
    return Result.substr(Start, Result.find_last_not_of(' ') - Start + 1);
}

// Identities live in a line of ports.conf: everything but a few safe characters is coded.
std::string IdentityPart(std::string_view Text) {
    static const char Hex[] = "0123456789ABCDEF";
    std::string Result;
    for (char C : Text) {
        unsigned char U = static_cast<unsigned char>(C);
        if ((C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || IsDigit(C) || C == '.' ||
            C == '-' || C == '_') {
            Result += C;
        } else {
            Result += '%';
            Result += Hex[U >> 4];
            Result += Hex[U & 15];
        }
    }
    return Result;
}

// Kernel names in the order a person counts them: ttyUSB2 before ttyUSB10.
bool NaturalLess(const std::string& A, const std::string& B) {
    size_t I = 0, J = 0;
    while (I < A.size() && J < B.size()) {
        if (IsDigit(A[I]) && IsDigit(B[J])) {
            size_t EndA = I, EndB = J;
            while (EndA < A.size() && IsDigit(A[EndA])) ++EndA;
            while (EndB < B.size() && IsDigit(B[EndB])) ++EndB;
            std::string_view RunA = std::string_view(A).substr(I, EndA - I);
            std::string_view RunB = std::string_view(B).substr(J, EndB - J);
            while (RunA.size() > 1 && RunA[0] == '0') RunA.remove_prefix(1);
            while (RunB.size() > 1 && RunB[0] == '0') RunB.remove_prefix(1);
            if (RunA.size() != RunB.size()) return RunA.size() < RunB.size();
            if (RunA != RunB) return RunA < RunB;
            I = EndA;
            J = EndB;
        } else {
            if (A[I] != B[J]) return A[I] < B[J];
            ++I;
            ++J;
        }
    }
    return (A.size() - I) < (B.size() - J) || (I == A.size() && J == B.size() && A < B);
}

// k + 1 for ttySk and ttyAMAk, else 0.
int OnBoardNumber(const std::string& Name) {
    for (std::string_view Prefix : {"ttyS", "ttyAMA"}) {
        if (Name.size() <= Prefix.size() || Name.compare(0, Prefix.size(), Prefix) != 0) continue;
        std::string_view Digits = std::string_view(Name).substr(Prefix.size());
        if (Digits.size() > 4 || !std::all_of(Digits.begin(), Digits.end(), IsDigit)) return 0;
        int K = std::stoi(std::string(Digits));
        return K + 1 <= PortDatabase::MaxNumber ? K + 1 : 0;
    }
    return 0;
}

struct UsbDevice {
    fs::path Device;     // holds idVendor, idProduct, serial, product
    fs::path Interface;  // the interface below it on the way to the tty
};

// The USB device above a tty's device folder, when there is one below DevicesRoot.
std::optional<UsbDevice> FindUsbDevice(fs::path Path, const fs::path& DevicesRoot) {
    fs::path Child;
    std::string Root = DevicesRoot.string();
    for (int Depth = 0; Depth < 64; ++Depth) {
        std::string Text = Path.string();
        if (Text.size() <= Root.size() || Text.compare(0, Root.size(), Root) != 0) break;
        if (Exists(Path / "idVendor") && Exists(Path / "idProduct")) {
            if (Child.empty()) break;  // a tty straight on a USB device is no interface
            return UsbDevice{Path, Child};
        }
        Child = Path;
        Path = Path.parent_path();
    }
    return std::nullopt;
}

std::string DriverOf(const fs::path& Device) {
    std::error_code Error;
    fs::path Target = fs::read_symlink(Device / "driver", Error);
    return Error ? "" : Target.filename().string();
}

struct WalkedTty {
    SysfsTty Tty;
    std::string UsbPath;  // the USB device's bus and port path, "1-1.2"; empty for others
};

std::optional<WalkedTty> ReadTty(const fs::path& ClassEntry, const fs::path& DevicesRoot) {
    WalkedTty Result;
    SysfsTty& Tty = Result.Tty;
    Tty.KernelName = ClassEntry.filename().string();
    Tty.Identity = "tty:" + IdentityPart(Tty.KernelName);
    std::error_code Error;
    // Bound rfcomm ports may have no device yet; their device is the radio, not the port.
    if (Tty.KernelName.compare(0, 6, "rfcomm") == 0) {
        Tty.Description = "Bluetooth Serial Port";
        return Result;
    }
    fs::path Device = fs::canonical(ClassEntry / "device", Error);
    if (Error) return std::nullopt;  // virtual consoles, pseudo-terminals, ptmx
    if (Exists(ClassEntry / "type") && ReadAttribute(ClassEntry / "type") == "0")
        return std::nullopt;  // a UART slot without hardware
    if (auto Usb = FindUsbDevice(Device, DevicesRoot)) {
        Tty.Description = SafeText(ReadAttribute(Usb->Device / "product"));
        if (Tty.Description.empty())
            Tty.Description =
                (DriverOf(Device) == "cdc_acm" || Tty.KernelName.starts_with("ttyACM"))
                    ? "USB Serial Device"
                    : "USB Serial Port";
        Result.UsbPath = Usb->Device.filename().string();
        std::string Serial = ReadAttribute(Usb->Device / "serial");
        Tty.Identity = "usb:" + IdentityPart(ReadAttribute(Usb->Device / "idVendor")) + ":" +
                       IdentityPart(ReadAttribute(Usb->Device / "idProduct")) + ":" +
                       (Serial.empty() ? "path=" + IdentityPart(Result.UsbPath)
                                       : "sn=" + IdentityPart(Serial)) +
                       ":if=" + IdentityPart(ReadAttribute(Usb->Interface / "bInterfaceNumber"));
        // Some drivers make several ports of one interface.
        std::string Port = ReadAttribute(Device / "port_number");
        if (!Port.empty() && Port != "0") Tty.Identity += ":port=" + IdentityPart(Port);
        return Result;
    }
    Tty.Description = "Communications Port";
    Tty.PreferredNumber = OnBoardNumber(Tty.KernelName);
    return Result;
}

std::string FriendlyName(const std::string& Description, int Number) {
    return Description + " (COM" + std::to_string(Number) + ")";
}

PortScanPaths DefaultPaths() {
    return PortScanPaths{"/sys", "/dev", PortDatabasePath()};
}

std::optional<std::string> ResolvePort(const PortScanPaths& Paths, const std::string& PortID) {
    if (PortID.size() < 4 || PortID.size() > 7) return std::nullopt;
    for (size_t I = 0; I < 3; ++I)
        if (Lower(PortID[I]) != "com"[I]) return std::nullopt;
    if (!std::all_of(PortID.begin() + 3, PortID.end(), IsDigit)) return std::nullopt;
    int Number = std::stoi(PortID.substr(3));
    try {
        for (const ScannedPort& Port : ScanPorts(Paths))
            if (Port.Number == Number) return Port.DevicePath;
    } catch (const std::runtime_error&) {
        // no tty class at all: no port to find
    }
    return std::nullopt;
}

// The port database as last read, shared by every scan and lookup: the scans of a rescan
// cost a stat of an unchanged file, not a read. One file at a time (tests use many).
std::mutex CacheMutex;
std::optional<PortDatabase> Cached;
std::string CachedPath;
TFileStamp CachedStamp;
bool StampTrusted = false;

void WithPortDatabase(const std::string& Path, const std::function<void(PortDatabase&)>& Use) {
    std::lock_guard Lock(CacheMutex);
    // Taken before the read: a change while it reads shows at the next look.
    const TFileStamp Now = StampOf(Path);
    if (!Cached || CachedPath != Path || !StampTrusted || !(Now == CachedStamp)) {
        Cached.emplace(Path);
        CachedPath = Path;
        if (!Cached->Load())
            NotePortDatabaseProblem("The port database " + Path +
                                    " cannot be read: " + Cached->LoadProblem() +
                                    ".\r\nThe terminal leaves it as it is; the ports it finds "
                                    "are numbered for this run only.");
        CachedStamp = Now;
        StampTrusted = StampSettled(Now);
    }
    Use(*Cached);
}

}  // namespace

std::vector<SysfsTty> WalkSysfsTty(const std::string& SysfsRoot) {
    std::error_code Error;
    fs::path Root = fs::weakly_canonical(SysfsRoot, Error);
    if (Error) Root = SysfsRoot;
    fs::path DevicesRoot = Root / "devices";
    std::vector<fs::path> Entries;
    fs::directory_iterator It(Root / "class" / "tty", Error);
    if (Error) throw std::runtime_error("Could not create device info list for PortGUID index 0!");
    for (; It != fs::directory_iterator(); It.increment(Error)) {
        if (Error) break;
        if (It->path().filename().string().starts_with(".")) continue;
        Entries.push_back(It->path());
    }
    std::sort(Entries.begin(), Entries.end(), [](const fs::path& A, const fs::path& B) {
        return NaturalLess(A.filename().string(), B.filename().string());
    });
    std::vector<WalkedTty> Walked;
    for (const fs::path& Entry : Entries)
        if (auto Tty = ReadTty(Entry, DevicesRoot)) Walked.push_back(std::move(*Tty));
    // Two adapters that claim the same serial number are told apart by where they sit.
    std::map<std::string, int> Uses;
    for (const WalkedTty& W : Walked) ++Uses[W.Tty.Identity];
    std::vector<SysfsTty> Result;
    for (WalkedTty& W : Walked) {
        if (Uses[W.Tty.Identity] > 1 && !W.UsbPath.empty())
            W.Tty.Identity += ":at=" + IdentityPart(W.UsbPath);
        Result.push_back(std::move(W.Tty));
    }
    return Result;
}

std::vector<ScannedPort> ScanPorts(const PortScanPaths& Paths) {
    std::vector<SysfsTty> Ttys = WalkSysfsTty(Paths.SysfsRoot);
    // On-board UARTs first, so that new devices do not take the numbers meant for them.
    std::stable_partition(Ttys.begin(), Ttys.end(),
                          [](const SysfsTty& Tty) { return Tty.PreferredNumber > 0; });
    std::vector<ScannedPort> Ports;
    // An unreadable file still lets the ports be listed, unsaved.
    WithPortDatabase(Paths.DatabasePath, [&](PortDatabase& Database) {
        for (const SysfsTty& Tty : Ttys) {
            int Number = Database.NumberFor(Tty.Identity, Tty.PreferredNumber);
            if (Number == 0) continue;
            std::string Description = SafeText(Tty.Description + " (" + Tty.KernelName + ")");
            Ports.push_back({Number, FriendlyName(Description, Number),
                             Paths.DevFolder + "/" + Tty.KernelName, ""});
        }
        Database.Save();  // a failed write only means the numbers hold for this run
        for (const PortDatabase::Entry& E : Database.Entries()) {
            if (!E.Manual) continue;
            if (auto Instance = TtyInstanceOf(E.Value))
                Ports.push_back({E.Number, FriendlyName(SafeText(E.Value), E.Number), E.Value,
                                 InstanceKey(*Instance)});
        }
    });
    std::stable_sort(Ports.begin(), Ports.end(), [](const ScannedPort& A, const ScannedPort& B) {
        return A.Number < B.Number;
    });
    return Ports;
}

std::vector<PortDatabase::Entry> PortDatabaseEntries(const std::string& DatabasePath) {
    std::vector<PortDatabase::Entry> Entries;
    WithPortDatabase(DatabasePath, [&](PortDatabase& Database) { Entries = Database.Entries(); });
    return Entries;
}

std::vector<std::string> SysfsPortScanner::PresentPortNames() {
    std::vector<std::string> Names;
    for (ScannedPort& Port : ScanPorts(Paths)) Names.push_back(std::move(Port.FriendlyName));
    return Names;
}

std::unique_ptr<PortScanner> MakePortScanner() {
    return std::make_unique<SysfsPortScanner>(DefaultPaths());
}

TPortPathResolver PortDatabaseResolver() {
    // The paths are taken at each call, so the folder of the settings may change meanwhile.
    return [](const std::string& PortID) { return ResolvePort(DefaultPaths(), PortID); };
}

TPortPathResolver PortDatabaseResolver(PortScanPaths Paths) {
    return [Paths = std::move(Paths)](const std::string& PortID) {
        return ResolvePort(Paths, PortID);
    };
}

}  // namespace platform
