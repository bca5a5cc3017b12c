#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "FakeSysfs.h"
#include "platform/posix/SmallFile.h"
#include "ports/PortNames.h"

namespace {

using Lines = std::vector<std::string>;
using platform::SysfsPortScanner;

Lines NamesOf(const TFakeSysfs& Sysfs) {
    return SysfsPortScanner(Sysfs.Paths()).PresentPortNames();
}

TFakeSysfs::Usb Ftdi(const std::string& Serial, const std::string& UsbPath = "1-1") {
    TFakeSysfs::Usb U;
    U.UsbPath = UsbPath;
    U.Serial = Serial;
    U.ProductName = "FT232R USB UART";
    return U;
}

TEST(SysfsPortScanner, NamesAndNumbersOfAMixedTree) {
    TFakeSysfs Sysfs;
    Sysfs.AddUart("ttyS0", 4, true);   // a real UART, newer kernels' layout
    Sysfs.AddUart("ttyS1", 0, true);   // a placeholder
    Sysfs.AddUart("ttyS3", 4, false);  // a real UART, the older layout
    Sysfs.AddUsbSerial("ttyUSB0", Ftdi("A50285BI"));
    TFakeSysfs::Usb Pico;
    Pico.UsbPath = "1-2";
    Pico.Vendor = "2e8a";
    Pico.Product = "000a";
    Pico.Serial = "E6614C311B";
    Pico.ProductName = "Board CDC";
    Sysfs.AddAcm("ttyACM0", Pico);
    TFakeSysfs::Usb Plain;  // no product string: the driver's kind
    Plain.UsbPath = "1-3";
    Plain.Vendor = "1a86";
    Plain.Product = "7523";
    Sysfs.AddUsbSerial("ttyUSB1", Plain);
    Plain.UsbPath = "1-4";
    Sysfs.AddAcm("ttyACM1", Plain);
    Sysfs.AddVirtual("rfcomm0");
    Sysfs.AddVirtual("tty0");
    Sysfs.AddVirtual("ptmx");

    EXPECT_EQ(NamesOf(Sysfs), (Lines{
                                  "Communications Port (ttyS0) (COM1)",
                                  "Bluetooth Serial Port (rfcomm0) (COM3)",
                                  "Communications Port (ttyS3) (COM4)",
                                  "Board CDC (ttyACM0) (COM5)",
                                  "USB Serial Device (ttyACM1) (COM6)",
                                  "FT232R USB UART (ttyUSB0) (COM7)",
                                  "USB Serial Port (ttyUSB1) (COM8)",
                              }));
    EXPECT_EQ(DescriptionOf("FT232R USB UART (ttyUSB0) (COM7)"), "FT232R USB UART (ttyUSB0)");
    // The numbers are kept: a second scan gives the same, and so does a new scanner.
    EXPECT_EQ(NamesOf(Sysfs), NamesOf(Sysfs));
}

TEST(SysfsPortScanner, ReplugUnderAnotherKernelNameKeepsTheNumber) {
    TFakeSysfs Sysfs;
    Sysfs.AddUsbSerial("ttyUSB0", Ftdi("A50285BI"));
    Sysfs.AddAcm("ttyACM0", Ftdi("B1", "1-2"));
    EXPECT_EQ(NamesOf(Sysfs),
              (Lines{"FT232R USB UART (ttyACM0) (COM3)", "FT232R USB UART (ttyUSB0) (COM4)"}));
    Sysfs.Unplug("ttyUSB0");
    Sysfs.Unplug("ttyACM0");
    EXPECT_EQ(NamesOf(Sysfs), Lines{});
    // Back in another USB socket, named ttyUSB3 by the kernel this time.
    Sysfs.AddUsbSerial("ttyUSB3", Ftdi("A50285BI", "3-1.4"));
    EXPECT_EQ(NamesOf(Sysfs), (Lines{"FT232R USB UART (ttyUSB3) (COM4)"}));
}

TEST(SysfsPortScanner, SecondIdenticalAdapterGetsTheNextNumber) {
    TFakeSysfs Sysfs;
    Sysfs.AddUsbSerial("ttyUSB0", Ftdi("A50285BI"));
    EXPECT_EQ(NamesOf(Sysfs), (Lines{"FT232R USB UART (ttyUSB0) (COM3)"}));
    Sysfs.AddUsbSerial("ttyUSB1", Ftdi("A9XK22LM", "1-2"));
    EXPECT_EQ(NamesOf(Sysfs),
              (Lines{"FT232R USB UART (ttyUSB0) (COM3)", "FT232R USB UART (ttyUSB1) (COM4)"}));
}

TEST(SysfsPortScanner, AdaptersWithoutOrWithTheSameSerialAreToldApartBySocket) {
    TFakeSysfs Sysfs;
    TFakeSysfs::Usb A = Ftdi("");
    TFakeSysfs::Usb B = Ftdi("", "1-2");
    Sysfs.AddUsbSerial("ttyUSB0", A);
    Sysfs.AddUsbSerial("ttyUSB1", B);
    Sysfs.AddUsbSerial("ttyUSB2", Ftdi("CLONE", "1-3"));
    Sysfs.AddUsbSerial("ttyUSB3", Ftdi("CLONE", "1-4"));
    EXPECT_EQ(NamesOf(Sysfs), (Lines{
                                  "FT232R USB UART (ttyUSB0) (COM3)",
                                  "FT232R USB UART (ttyUSB1) (COM4)",
                                  "FT232R USB UART (ttyUSB2) (COM5)",
                                  "FT232R USB UART (ttyUSB3) (COM6)",
                              }));
    // Several ports of one interface are told apart by their port number.
    TFakeSysfs Quad;
    Quad.AddUsbSerial("ttyUSB0", Ftdi("Q1"), 0);
    Quad.AddUsbSerial("ttyUSB1", Ftdi("Q1"), 1);
    EXPECT_EQ(NamesOf(Quad),
              (Lines{"FT232R USB UART (ttyUSB0) (COM3)", "FT232R USB UART (ttyUSB1) (COM4)"}));
}

TEST(SysfsPortScanner, OnlyTheLastPortIdOfANameCounts) {
    TFakeSysfs Sysfs;
    TFakeSysfs::Usb U = Ftdi("X");
    U.ProductName = "USB-COM485 Plus\ttwo";
    Sysfs.AddUsbSerial("ttyUSB0", U);
    Lines Names = NamesOf(Sysfs);
    ASSERT_EQ(Names, (Lines{"USB-COM 485 Plus two (ttyUSB0) (COM3)"}));
    EXPECT_EQ(PortIdOf(Names[0]), "COM3");
}

TEST(SysfsPortScanner, OnBoardUartKeepsItsNumberFreeOrTakesTheNextFree) {
    TFakeSysfs Sysfs;
    Sysfs.Write(Sysfs.Folder / "ports.conf", "COM2=/nowhere/tty");
    Sysfs.AddUart("ttyS0", 4, true);
    Sysfs.AddUart("ttyS1", 4, false);  // COM2 is taken by the manual line
    EXPECT_EQ(NamesOf(Sysfs),
              (Lines{"Communications Port (ttyS0) (COM1)", "Communications Port (ttyS1) (COM3)"}));
}

TEST(SysfsPortScanner, ManualEntryIsPresentWhileItsPathIsACharacterDevice) {
    TFakeSysfs Sysfs;
    std::string Link = Sysfs.Folder / "virtual-port";
    Sysfs.Write(Sysfs.Folder / "ports.conf", "COM20=" + Link);
    EXPECT_EQ(NamesOf(Sysfs), Lines{});  // no such path
    std::filesystem::create_symlink("/dev/null", Link);
    EXPECT_EQ(NamesOf(Sysfs), (Lines{Link + " (COM20)"}));
    std::filesystem::remove(Link);
    Sysfs.Write(Link, "a plain file");
    EXPECT_EQ(NamesOf(Sysfs), Lines{});
    std::filesystem::remove(Link);
    std::filesystem::create_symlink(Sysfs.Folder / "gone", Link);  // dangling
    EXPECT_EQ(NamesOf(Sysfs), Lines{});
    std::filesystem::remove(Link);
    std::filesystem::create_symlink(Sysfs.Folder.Path, Link);  // a folder
    EXPECT_EQ(NamesOf(Sysfs), Lines{});
}

TEST(SysfsPortScanner, ScanOpensNoDevice) {
    int Master = -1, Slave = -1;
    char SlaveName[128];
    ASSERT_EQ(openpty(&Master, &Slave, SlaveName, nullptr, nullptr), 0);
    close(Slave);
    TFakeSysfs Sysfs;
    Sysfs.AddUsbSerial("ttyUSB0", Ftdi("A1"));
    std::filesystem::create_symlink(SlaveName, Sysfs.Folder / "dev/ttyUSB0");
    Sysfs.Write(Sysfs.Folder / "ports.conf", std::string("COM9=") + SlaveName);

    int Watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(Watch, 0);
    ASSERT_GE(inotify_add_watch(Watch, SlaveName, IN_OPEN | IN_ACCESS | IN_MODIFY | IN_ATTRIB), 0);
    EXPECT_EQ(NamesOf(Sysfs),
              (Lines{"FT232R USB UART (ttyUSB0) (COM3)", std::string(SlaveName) + " (COM9)"}));
    auto Resolve = platform::PortDatabaseResolver(Sysfs.Paths());
    EXPECT_EQ(Resolve("COM9"), std::optional<std::string>(SlaveName));
    EXPECT_EQ(Resolve("COM3"), std::optional<std::string>(Sysfs.Folder / "dev/ttyUSB0"));
    char Events[4096];
    EXPECT_LT(read(Watch, Events, sizeof Events), 0) << "the scan touched the device";

    // The watch does see an open, so the silence above means something.
    int Probe = open(SlaveName, O_RDWR | O_NOCTTY);
    ASSERT_GE(Probe, 0);
    close(Probe);
    EXPECT_GT(read(Watch, Events, sizeof Events), 0);
    close(Watch);
    close(Master);
}

TEST(SysfsPortScanner, ResolverFindsPresentPortsOnly) {
    TFakeSysfs Sysfs;
    Sysfs.AddUsbSerial("ttyUSB0", Ftdi("A1"));
    Sysfs.Write(Sysfs.Folder / "ports.conf", "COM20=/dev/null\nCOM21=/nowhere/tty");
    auto Resolve = platform::PortDatabaseResolver(Sysfs.Paths());
    EXPECT_EQ(Resolve("COM3"), std::optional<std::string>(Sysfs.Folder / "dev/ttyUSB0"));
    EXPECT_EQ(Resolve("com20"), std::optional<std::string>("/dev/null"));
    for (const char* Id : {"COM21", "COM4", "COM", "LPT1", "COM3x", "", "COM99999999"})
        EXPECT_EQ(Resolve(Id), std::nullopt) << Id;
    Sysfs.Unplug("ttyUSB0");
    EXPECT_EQ(Resolve("COM3"), std::nullopt);
}

// Bytes this process has read from files so far (rchar).
uint64_t BytesRead() {
    std::ifstream In("/proc/self/io");
    std::string Word;
    uint64_t Count = 0;
    while (In >> Word)
        if (Word == "rchar:") In >> Count;
    return Count;
}

TEST(SysfsPortScanner, RescansReadThePortDatabaseOnlyWhenItChanged) {
    TFakeSysfs Sysfs;
    Sysfs.AddUsbSerial("ttyUSB0", Ftdi("A1"));
    const std::string Path = Sysfs.Folder / "ports.conf";
    // A long comment makes a read of the file stand out from the walk of the tree.
    const std::string Comment = "# " + std::string(4 << 20, 'x') + "\n";
    WriteWholeFile(Path, Comment + "COM3=usb:0403:6001:sn=A1:if=00\nCOM20=/dev/null\n");
    // Until its time stamp has aged, the next write could leave it as it is: the file is
    // read at every scan meanwhile.
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!platform::StampSettled(platform::StampOf(Path)) &&
           std::chrono::steady_clock::now() < Deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(platform::StampSettled(platform::StampOf(Path)));
    SysfsPortScanner Scanner(Sysfs.Paths());
    auto Resolve = platform::PortDatabaseResolver(Sysfs.Paths());
    const Lines Both{"FT232R USB UART (ttyUSB0) (COM3)", "/dev/null (COM20)"};
    EXPECT_EQ(Scanner.PresentPortNames(), Both);
    const uint64_t Before = BytesRead();
    for (int I = 0; I < 10; ++I) {
        EXPECT_EQ(Scanner.PresentPortNames(), Both);
        EXPECT_EQ(Resolve("COM20"), std::optional<std::string>("/dev/null"));
        EXPECT_EQ(platform::PortDatabaseEntries(Path).size(), 2u);
    }
    EXPECT_LT(BytesRead() - Before, Comment.size()) << "an unchanged database was read again";

    // A change of the same size in place, soon after the last one, is seen each time, even
    // where both writes leave the same time stamp.
    const std::string Short = "COM20=/dev/null\n";
    WriteWholeFile(Path, Short);
    EXPECT_EQ(Scanner.PresentPortNames(), Both);
    for (const char* Number : {"21", "22", "23"}) {
        const int Fd = open(Path.c_str(), O_WRONLY);
        ASSERT_GE(Fd, 0);
        ASSERT_EQ(pwrite(Fd, Number, 2, 3), 2);
        close(Fd);
        EXPECT_EQ(Scanner.PresentPortNames(),
                  (Lines{"FT232R USB UART (ttyUSB0) (COM3)",
                         std::string("/dev/null (COM") + Number + ")"}));
        EXPECT_EQ(Resolve(std::string("COM") + Number), std::optional<std::string>("/dev/null"));
    }
}

TEST(SysfsPortScanner, NoTtyClassIsAScanError) {
    TTempFolder Empty;
    platform::PortScanPaths Paths{Empty.Path, Empty / "dev", Empty / "ports.conf"};
    try {
        SysfsPortScanner(Paths).PresentPortNames();
        FAIL() << "no error";
    } catch (const std::runtime_error& Error) {
        EXPECT_STREQ(Error.what(), "Could not create device info list for PortGUID index 0!");
    }
}

}  // namespace
