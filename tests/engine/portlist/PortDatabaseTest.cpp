#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

#include "../../support/PtyBoard.h"
#include "FakeSysfs.h"
#include "platform/posix/DeviceWatcher.h"
#include "platform/posix/PortDatabase.h"

namespace {

using Lines = std::vector<std::string>;
using platform::PortDatabase;

TFakeSysfs::Usb Adapter(const std::string& Serial) {
    TFakeSysfs::Usb U;
    U.Serial = Serial;
    U.ProductName = "FT232R USB UART";
    return U;
}

TEST(PortDatabase, NewDevicesAreAppendedAndEveryOtherLineIsKept) {
    TFakeSysfs Sysfs;
    const std::string Before =
        "# my ports\n"
        "COM20=/dev/pts/7\n"
        "this line is damaged\n"
        "COM4=usb:0403:6001:sn=OLD:if=00\n"
        "COM5=something odd\n"
        "  com6 = /dev/serial/by-id/usb-Board-if00  \r\n"
        "COM0=/dev/null\n"
        "COM3\n";
    WriteWholeFile(Sysfs.Folder / "ports.conf", Before);
    Sysfs.AddUsbSerial("ttyUSB0", Adapter("NEW"));
    platform::SysfsPortScanner(Sysfs.Paths()).PresentPortNames();
    // 3 to 6 are held, by damaged lines too: the new device gets 7.
    EXPECT_EQ(ReadWholeFile(Sysfs.Folder / "ports.conf"),
              Before + "COM7=usb:0403:6001:sn=NEW:if=00\n");

    PortDatabase Database(Sysfs.Folder / "ports.conf");
    ASSERT_TRUE(Database.Load());
    Lines Entries;
    for (const PortDatabase::Entry& E : Database.Entries())
        Entries.push_back(std::to_string(E.Number) + (E.Manual ? " manual " : " device ") +
                          E.Value);
    EXPECT_EQ(Entries, (Lines{"20 manual /dev/pts/7", "4 device usb:0403:6001:sn=OLD:if=00",
                              "6 manual /dev/serial/by-id/usb-Board-if00",
                              "7 device usb:0403:6001:sn=NEW:if=00"}));
}

TEST(PortDatabase, FileIsWrittenOnlyWhenADeviceIsNew) {
    TFakeSysfs Sysfs;
    std::string Path = Sysfs.Folder / "ports.conf";
    platform::SysfsPortScanner Scanner(Sysfs.Paths());
    Scanner.PresentPortNames();
    EXPECT_FALSE(std::filesystem::exists(Path));  // nothing to keep yet
    Sysfs.AddUsbSerial("ttyUSB0", Adapter("A1"));
    Scanner.PresentPortNames();
    std::string First = ReadWholeFile(Path);
    EXPECT_EQ(First.substr(0, 1), "#");
    EXPECT_NE(First.find("\nCOM3=usb:0403:6001:sn=A1:if=00\n"), std::string::npos);
    auto Written = std::filesystem::last_write_time(Path);
    std::filesystem::last_write_time(Path, Written - std::chrono::hours(1));
    Scanner.PresentPortNames();
    EXPECT_EQ(std::filesystem::last_write_time(Path), Written - std::chrono::hours(1));
    // No temporary file is left beside it; the lock file that writers share stays.
    int Files = 0;
    for (const auto& Entry : std::filesystem::directory_iterator(Sysfs.Folder.Path))
        Files += Entry.is_regular_file() && Entry.path().filename() != "ports.conf.lock";
    EXPECT_EQ(Files, 1);
}

TEST(PortDatabase, LinkedDatabaseStaysALink) {
    TFakeSysfs Sysfs;
    std::string Real = Sysfs.Folder / "elsewhere.conf";
    WriteWholeFile(Real, "COM20=/dev/null\n");
    std::filesystem::create_symlink(Real, Sysfs.Folder / "ports.conf");
    Sysfs.AddUsbSerial("ttyUSB0", Adapter("A1"));
    platform::SysfsPortScanner(Sysfs.Paths()).PresentPortNames();
    EXPECT_TRUE(std::filesystem::is_symlink(Sysfs.Folder / "ports.conf"));
    EXPECT_EQ(ReadWholeFile(Real), "COM20=/dev/null\nCOM3=usb:0403:6001:sn=A1:if=00\n");
}

TEST(PortDatabase, UnreadableDatabaseIsNeverOverwritten) {
    TFakeSysfs Sysfs;
    std::filesystem::create_directory(Sysfs.Folder / "ports.conf");  // reads fail
    Sysfs.AddUsbSerial("ttyUSB0", Adapter("A1"));
    EXPECT_EQ(platform::SysfsPortScanner(Sysfs.Paths()).PresentPortNames(),
              Lines{"FT232R USB UART (ttyUSB0) (COM3)"});
    EXPECT_TRUE(std::filesystem::is_directory(Sysfs.Folder / "ports.conf"));
    PortDatabase Database(Sysfs.Folder / "ports.conf");
    EXPECT_FALSE(Database.Load());
    EXPECT_EQ(Database.NumberFor("tty:ttyS9", 0), 3);
    EXPECT_FALSE(Database.Save());
}

TEST(PortDatabase, NumbersAreKeptAndTheLowestFreeIsGiven) {
    TTempFolder Folder;
    PortDatabase Database(Folder / "ports.conf");
    ASSERT_TRUE(Database.Load());  // missing: empty
    EXPECT_EQ(Database.NumberFor("tty:ttyS0", 1), 1);
    EXPECT_EQ(Database.NumberFor("usb:a", 0), 3);
    EXPECT_EQ(Database.NumberFor("usb:b", 0), 4);
    EXPECT_EQ(Database.NumberFor("tty:ttyS3", 3), 5);  // 3 is taken
    EXPECT_EQ(Database.NumberFor("usb:a", 0), 3);
    ASSERT_TRUE(Database.Save());
    PortDatabase Again(Folder / "ports.conf");
    ASSERT_TRUE(Again.Load());
    EXPECT_EQ(Again.NumberFor("usb:b", 0), 4);
    EXPECT_EQ(Again.NumberFor("tty:ttyS1", 2), 2);
    EXPECT_EQ(Again.NumberFor("usb:c", 0), 6);
}

}  // namespace

TEST(PortDatabase, APathGetsOneManualEntryAndKeepsIt) {
    TFakeSysfs Sysfs;
    const std::string Path = Sysfs.Folder / "ports.conf";
    const std::string Tty = Sysfs.Folder / "tty", Link = Sysfs.Folder / "link";
    WriteWholeFile(Tty, "");
    std::filesystem::create_symlink(Tty, Link);
    WriteWholeFile(Path, "COM3=usb:0403:6001:sn=A:if=00\nCOM4=/dev/pts/9\n");
    {
        PortDatabase Database(Path);
        ASSERT_TRUE(Database.Load());
        EXPECT_EQ(Database.ManualNumberFor("/dev/pts/9"), 4);
        EXPECT_EQ(Database.ManualNumberFor(Tty), 5);   // the lowest free number
        EXPECT_EQ(Database.ManualNumberFor(Link), 5);  // the same file by another path
        ASSERT_TRUE(Database.Save());
    }
    EXPECT_EQ(ReadWholeFile(Path),
              "COM3=usb:0403:6001:sn=A:if=00\nCOM4=/dev/pts/9\nCOM5=" + Tty + "\n");
    PortDatabase Again(Path);
    ASSERT_TRUE(Again.Load());
    EXPECT_EQ(Again.ManualNumberFor(Tty), 5);
    EXPECT_EQ(Again.Entries().back().Manual, true);
}

namespace {

Lines EntriesOf(const PortDatabase& Database) {
    Lines Result;
    for (const PortDatabase::Entry& E : Database.Entries())
        Result.push_back(std::to_string(E.Number) + (E.Manual ? " manual " : " device ") + E.Value);
    return Result;
}

}  // namespace

TEST(PortDatabase, OnlyTheFirstLineOfANumberIsThatPortAndTheOthersAreNamedAndKept) {
    TTempFolder Folder;
    const std::string Path = Folder / "ports.conf";
    const std::string Before =
        "COM5=/w/a\n"
        "# the spare board\n"
        "COM5=/w/b\n"
        "com5 = usb:0403:6001:sn=X:if=00\n"
        "COM6=/w/c\n";
    WriteWholeFile(Path, Before);
    PortDatabase Database(Path);
    ASSERT_TRUE(Database.Load());
    EXPECT_EQ(EntriesOf(Database), (Lines{"5 manual /w/a", "6 manual /w/c"}));
    EXPECT_EQ(platform::DescribeDuplicates(Database, "ports.conf"),
              "ports.conf, line 3: COM5=/w/b is ignored, as line 1 names COM5 already.\n"
              "ports.conf, line 4: com5 = usb:0403:6001:sn=X:if=00 is ignored, as line 1 names "
              "COM5 already.");
    // The device of a duplicate is not COM5: it gets a number of its own, and the duplicates
    // are written back as they were.
    EXPECT_EQ(Database.NumberFor("usb:0403:6001:sn=X:if=00", 0), 3);
    ASSERT_TRUE(Database.Save());
    EXPECT_EQ(ReadWholeFile(Path), Before + "COM3=usb:0403:6001:sn=X:if=00\n");

    WriteWholeFile(Path, "COM5=/w/a\nCOM6=/w/c\n");
    ASSERT_TRUE(Database.Load());
    EXPECT_EQ(platform::DescribeDuplicates(Database, "ports.conf"), "");
}

// COM5 open on a; the duplicate's device b going and coming must not close or reopen it.
TEST(PortDatabase, TheDuplicatesDeviceGoingAndComingTouchesNoPort) {
    TFakeSysfs Sysfs;
    const std::string A = Sysfs.Folder / "a", B = Sysfs.Folder / "b";
    TPtyBoard BoardA(A), BoardB(B);
    WriteWholeFile(Sysfs.Folder / "ports.conf", "COM5=" + A + "\nCOM5=" + B + "\n");
    const std::vector<platform::ScannedPort> Ports = platform::ScanPorts(Sysfs.Paths());
    ASSERT_EQ(Ports.size(), 1u);
    EXPECT_EQ(Ports[0].Number, 5);
    EXPECT_EQ(Ports[0].DevicePath, A);

    platform::DeviceWatcher Watcher([&] { return platform::PresentPortIDsIn(Sysfs.Paths()); },
                                    [] { return std::vector<std::string>{}; });
    BoardB.Unplug();
    EXPECT_TRUE(Watcher.Rescan().empty());
    BoardB.PlugIn();
    EXPECT_TRUE(Watcher.Rescan().empty());
    BoardA.Unplug();
    const std::vector<platform::DeviceChange> Changes = Watcher.Rescan();
    ASSERT_EQ(Changes.size(), 1u);
    EXPECT_EQ(Changes[0].Kind, 1);
    EXPECT_EQ(Changes[0].PortID, "COM5");
}

// Two instances started together, each naming a path of its own.
TEST(PortDatabase, InstancesAddingAtOnceEachGetANumberOfTheirOwnAndNoLineIsLost) {
    constexpr int Instances = 4, Rounds = 8;
    for (int Round = 0; Round < Rounds; ++Round) {
        TTempFolder Folder;
        const std::string Path = Folder / "ports.conf";
        // Every other round starts without the file, as the first start does.
        if (Round % 2) WriteWholeFile(Path, "COM3=/dev/pts/9\n");
        int Gate[2];
        ASSERT_EQ(pipe(Gate), 0);
        std::vector<pid_t> Children;
        for (int I = 0; I < Instances; ++I) {
            const pid_t Pid = fork();
            ASSERT_GE(Pid, 0);
            if (Pid == 0) {
                close(Gate[1]);
                char Byte;
                // All go at once when the gate closes.
                [[maybe_unused]] ssize_t Ignored = read(Gate[0], &Byte, 1);
                PortDatabase Database(Path);
                const int Number =
                    Database.Load() ? Database.ManualNumberFor(Folder / ("b" + std::to_string(I)))
                                    : 0;
                _exit(Number > 0 && Database.Save() ? Number : 0);
            }
            Children.push_back(Pid);
        }
        close(Gate[0]);
        close(Gate[1]);
        Lines Given;
        for (int I = 0; I < Instances; ++I) {
            int Status = 0;
            ASSERT_EQ(waitpid(Children[I], &Status, 0), Children[I]);
            ASSERT_TRUE(WIFEXITED(Status));
            Given.push_back(std::to_string(WEXITSTATUS(Status)) + " manual " + Folder / "b" +
                            std::to_string(I));
        }
        PortDatabase Database(Path);
        ASSERT_TRUE(Database.Load());
        Lines Kept = EntriesOf(Database);
        if (Round % 2) {
            ASSERT_FALSE(Kept.empty());
            EXPECT_EQ(Kept.front(), "3 manual /dev/pts/9");
            Kept.erase(Kept.begin());
        }
        std::sort(Kept.begin(), Kept.end());
        std::sort(Given.begin(), Given.end());
        EXPECT_EQ(Kept, Given) << "round " << Round;
        std::set<std::string> Numbers;
        for (const std::string& Line : Kept) Numbers.insert(Line.substr(0, Line.find(' ')));
        EXPECT_EQ(Numbers.size(), static_cast<size_t>(Instances)) << "round " << Round;
        EXPECT_EQ(Database.Duplicates().size(), 0u) << "round " << Round;
        const std::string Text = ReadWholeFile(Path);
        EXPECT_EQ(Text.find("# Serial port numbers") == 0, Round % 2 == 0) << Text;
        EXPECT_EQ(Text.rfind("# Serial port numbers"), Text.find("# Serial port numbers"));
    }
}

TEST(PortDatabase, AValueWithAControlCharacterIsNeverWritten) {
    TTempFolder Folder;
    const std::string Path = Folder / "ports.conf";
    WriteWholeFile(Path, "COM3=/dev/pts/9\n");
    for (const std::string& Bad :
         {std::string("/w/d\nCOM8=/p"), std::string("/w/d\r"), std::string("/w/\td"),
          std::string("/w/\0d", 5), std::string("/w/d\x7f"), std::string("/w/\x1b[2Jd")}) {
        PortDatabase Database(Path);
        ASSERT_TRUE(Database.Load());
        EXPECT_EQ(Database.ManualNumberFor(Bad), 0);
        EXPECT_EQ(Database.NumberFor("usb:" + Bad.substr(1), 0), 0);
        EXPECT_TRUE(Database.Save());
        EXPECT_EQ(ReadWholeFile(Path), "COM3=/dev/pts/9\n");
    }
}
