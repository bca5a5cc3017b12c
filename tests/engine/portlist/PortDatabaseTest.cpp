#include <gtest/gtest.h>

#include <filesystem>

#include "FakeSysfs.h"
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
    // No temporary file is left beside it.
    int Files = 0;
    for (const auto& Entry : std::filesystem::directory_iterator(Sysfs.Folder.Path))
        Files += Entry.is_regular_file();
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
