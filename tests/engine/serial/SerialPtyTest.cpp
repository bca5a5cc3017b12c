// TSerial over the POSIX device, on real pseudo-terminals.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>

#include <cerrno>
#include <cstdio>
#include <thread>

#include "PtyPair.h"
#include "SerialTestSupport.h"
#include "TtySpeed.h"
#include "platform/PortPaths.h"
#include "platform/posix/PosixSerialDevice.h"
#include "serial/Serial.h"

namespace {

class SerialPty : public ::testing::Test {
protected:
    SerialPty()
        : Device(new platform::PosixSerialDevice),
          Port(std::unique_ptr<platform::SerialDevice>(Device)) {
        Port.SetBusyView(&View);
    }
    ~SerialPty() override { Port.Close(true); }

    bool OpenPty(uint32_t WaitMs = 0, const char* Baud = "115200") {
        return Port.Open(Pty.Path, Baud, "none", "8", "none", true, WaitMs);
    }
    // Reads from the port until Count bytes came, as the receive thread would.
    std::string ReadFromPort(size_t Count) {
        std::string Data;
        auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Data.size() < Count && std::chrono::steady_clock::now() < Until) {
            uint8_t Buffer[4096];
            uint32_t N = Port.Read(Buffer, sizeof Buffer);
            if (N == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Data.append(reinterpret_cast<char*>(Buffer), N);
        }
        return Data;
    }
    termios SlaveSettings() {
        termios Tio{};
        EXPECT_EQ(::tcgetattr(Pty.Slave, &Tio), 0);
        return Tio;
    }
    std::string OpenFailure(const std::string& Name, const std::string& Reason) {
        return "Could not open port: " + Name + ".  " + Reason;
    }

    TPtyPair Pty;
    TBoxRecorder Boxes;
    TFakeBusyView View;
    platform::PosixSerialDevice* Device;  // owned by Port
    TSerial Port;
};

TEST_F(SerialPty, OpensRawAndCarriesBytesBothWays) {
    ASSERT_TRUE(OpenPty());
    EXPECT_TRUE(Port.IsOpen());
    EXPECT_EQ(Port.PortName(), Pty.Path);
    termios Tio = SlaveSettings();
    EXPECT_EQ(::cfgetospeed(&Tio), static_cast<speed_t>(B115200));
    EXPECT_EQ(Tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_FALSE(Tio.c_cflag & (PARENB | CSTOPB | CRTSCTS));
    EXPECT_FALSE(Tio.c_iflag & (IXON | IXOFF | ICRNL | INPCK | ISTRIP));
    EXPECT_FALSE(Tio.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_FALSE(Tio.c_oflag & OPOST);

    // Every byte value unchanged: no translation, no signals, no software flow control.
    std::string AllBytes;
    for (int B = 0; B < 256; ++B) AllBytes.push_back(static_cast<char>(B));
    Pty.Send(AllBytes);
    EXPECT_EQ(ReadFromPort(AllBytes.size()), AllBytes);

    EXPECT_TRUE(Port.Write("hello\r\n\x11\x13\x03"));
    EXPECT_EQ(Pty.Receive(10), "hello\r\n\x11\x13\x03");
    EXPECT_EQ(Pty.Receive(1, 100), "");  // nothing echoed or added
    EXPECT_EQ(Port.ModemStatus(), 0u);   // a pty has no modem lines
    Port.SetDTR(true);
    Port.SetRTS(true);
    EXPECT_TRUE(Port.IsOpen());
}

// Data bits and parity are the fake device's: a pty always runs 8 bits without parity.
TEST_F(SerialPty, EveryRateFrom110UpIsSet) {
    ASSERT_TRUE(OpenPty());
    struct TRate {
        const char* Text;
        uint32_t Rate;
        speed_t Code;  // B0: no constant, the rate travels through termios2 alone
    };
    const TRate Rates[] = {
        {"110", 110, B110},          {"300", 300, B300},          {"9600", 9600, B9600},
        {"230400", 230400, B230400}, {"921600", 921600, B921600}, {"2000000", 2000000, B2000000},
        {"250000", 250000, B0},      {"31250", 31250, B0},        {"1843200", 1843200, B0},
    };
    for (const auto& Rate : Rates) {
        SCOPED_TRACE(Rate.Text);
        Port.Configure(Rate.Text, "none", "8", "none");
        if (Rate.Code != B0) {
            termios Tio = SlaveSettings();
            EXPECT_EQ(::cfgetospeed(&Tio), Rate.Code);
            EXPECT_EQ(::cfgetispeed(&Tio), Rate.Code);
        }
        platform::TCommConfig Config;
        ASSERT_TRUE(Device->GetState(Config));
        EXPECT_EQ(Config.BaudRate, Rate.Rate);
    }
    Port.Configure("0", "none", "8", "none");  // below 50: the rate stays
    platform::TCommConfig Config;
    ASSERT_TRUE(Device->GetState(Config));
    EXPECT_EQ(Config.BaudRate, 1843200u);
}

// What a pty keeps of the line setting reads back from its termios: stop bits, RTS/CTS and
// XON/XOFF, and rates without a constant exactly.
TEST_F(SerialPty, StopBitsFlowControlAndOddRatesReadBackFromTheTty) {
    ASSERT_TRUE(OpenPty());
    struct TLine {
        const char* Baud;
        const char* StopBits;
        const char* Flow;
        tcflag_t CFlags;  // of CSTOPB and CRTSCTS
        tcflag_t IFlags;  // of IXON and IXOFF
    };
    const TLine Lines[] = {
        {"74880", "2", "none", CSTOPB, 0},
        {"250000", "1", "RTS/CTS", CRTSCTS, 0},
        {"115200", "1", "XON/XOFF", 0, IXON | IXOFF},
        {"9600", "2", "RTS/CTS", CSTOPB | CRTSCTS, 0},
        {"9600", "1", "Off", 0, 0},
    };
    for (const auto& Line : Lines) {
        SCOPED_TRACE(std::string(Line.Baud) + " " + Line.StopBits + " " + Line.Flow);
        EXPECT_TRUE(Port.Configure(Line.Baud, "None", "8", Line.Flow, Line.StopBits));
        termios Tio = SlaveSettings();
        EXPECT_EQ(Tio.c_cflag & (CSTOPB | CRTSCTS), Line.CFlags);
        EXPECT_EQ(Tio.c_iflag & (IXON | IXOFF), Line.IFlags);
        EXPECT_EQ(Tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(TtyOutputSpeed(Pty.Slave), static_cast<uint32_t>(std::stoul(Line.Baud)));
    }
    EXPECT_TRUE(Boxes.Entries.empty());
}

// A pty forces 8 data bits without parity: the device sees the driver drop what it asked,
// refuses, and the line keeps the setting it had.
TEST_F(SerialPty, AFramingThePtyDropsIsRefusedAndTheOldOneStays) {
    ASSERT_TRUE(OpenPty());
    ASSERT_TRUE(Port.Configure("9600", "None", "8", "XON/XOFF", "2"));
    const char* const Refused[][2] = {{"Even", "8"},  {"Odd", "7"},  {"Mark", "8"},
                                      {"Space", "8"}, {"None", "7"}, {"None", "5"}};
    for (const auto& Framing : Refused) {
        SCOPED_TRACE(std::string(Framing[1]) + Framing[0]);
        Boxes.Entries.clear();
        EXPECT_FALSE(Port.Configure("19200", Framing[0], Framing[1], "Off", "1"));
        EXPECT_EQ(Boxes.Boxes(),
                  (std::vector<std::string>{"Unable to set configuration on serial port."}));
        termios Tio = SlaveSettings();
        EXPECT_EQ(::cfgetospeed(&Tio), static_cast<speed_t>(B9600));
        EXPECT_EQ(Tio.c_cflag & (CSIZE | PARENB | CSTOPB), static_cast<tcflag_t>(CS8 | CSTOPB));
        EXPECT_EQ(Tio.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
    }
}

// A pty takes the break ioctls without a line to hold; the bytes flow on after it.
TEST_F(SerialPty, ABreakIsTakenAndTheLineCarriesOn) {
    ASSERT_TRUE(OpenPty());
    EXPECT_TRUE(Port.SendBreak());
    EXPECT_TRUE(Port.Write("after"));
    EXPECT_EQ(Pty.Receive(5), "after");
}

TEST_F(SerialPty, ReadReturnsAtOnceWhenNothingWaits) {
    ASSERT_TRUE(OpenPty());
    uint8_t Buffer[2048];
    EXPECT_EQ(Port.InQueueCount(), 0u);
    EXPECT_EQ(Port.Read(Buffer, sizeof Buffer), 0u);
}

TEST_F(SerialPty, AReadOf10000ReturnsAtMost4096AndLosesNothing) {
    ASSERT_TRUE(OpenPty());
    std::string Data;
    for (int I = 0; I < 10000; ++I) Data.push_back(static_cast<char>('a' + I % 26));
    std::thread Board([&] { Pty.Send(Data); });
    std::string Got;
    uint32_t Largest = 0;
    auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Got.size() < Data.size() && std::chrono::steady_clock::now() < Until) {
        uint8_t Buffer[10000];
        uint32_t N = Port.Read(Buffer, 10000);
        Largest = std::max(Largest, N);
        if (N == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Got.append(reinterpret_cast<char*>(Buffer), N);
    }
    Board.join();
    EXPECT_GT(Largest, 0u);
    EXPECT_LE(Largest, 4096u);
    EXPECT_EQ(Got, Data);
}

TEST_F(SerialPty, ATextWithANulSendsAllButTheNul) {
    ASSERT_TRUE(OpenPty());
    EXPECT_TRUE(Port.Write(std::string("a\0b", 3)));
    EXPECT_EQ(Pty.Receive(3, 300), "ab");
}

TEST_F(SerialPty, OpenWhileOpenReturnsFalseAndShowsNothing) {
    ASSERT_TRUE(OpenPty());
    EXPECT_FALSE(OpenPty(3000));
    EXPECT_TRUE(Port.IsOpen());
    EXPECT_TRUE(Boxes.Entries.empty());
    EXPECT_TRUE(View.Events.empty());
    Pty.Send("still open");
    EXPECT_EQ(ReadFromPort(10), "still open");
}

TEST_F(SerialPty, ASecondOpenerOfTheDeviceGetsTheBusyCode) {
    ASSERT_TRUE(OpenPty());
    platform::PosixSerialDevice Second;
    EXPECT_EQ(Second.Open(Pty.Path), platform::ErrorPortBusy);
    Port.Close(false);
    EXPECT_EQ(Second.Open(Pty.Path), 0u);
    Second.Close();
}

TEST_F(SerialPty, AHeldPortWithoutAWaitFailsAfterOneAttempt) {
    TPortHolder Holder(Pty.Path);
    EXPECT_FALSE(OpenPty(0));
    EXPECT_FALSE(Port.IsOpen());
    EXPECT_EQ(Port.LastError(), platform::ErrorPortBusy);
    EXPECT_EQ(Boxes.Boxes(), (std::vector<std::string>{OpenFailure(
                                 Pty.Path,
                                 "Access Denied.\r\nThis port may already be in use by another "
                                 "device.")}));
    EXPECT_TRUE(View.Events.empty());
}

TEST_F(SerialPty, AHeldPortOpensOnceTheHolderLetsGoWhileTheCountFalls) {
    TPortHolder Holder(Pty.Path);
    std::thread Other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2300));
        Holder.Release();
    });
    bool Opened = OpenPty(10000);
    bool ShowingAtReturn = View.Showing;
    Other.join();
    ASSERT_TRUE(Opened);
    EXPECT_FALSE(ShowingAtReturn);
    EXPECT_TRUE(Boxes.Entries.empty());
    ASSERT_GE(View.Events.size(), 3u);
    EXPECT_EQ(View.Events.front(), "show 10");
    EXPECT_EQ(View.Events.back(), "hide");
    ASSERT_GE(View.Counts.size(), 3u);  // 10, then 9 and lower
    for (size_t I = 1; I < View.Counts.size(); ++I) EXPECT_LT(View.Counts[I], View.Counts[I - 1]);
    EXPECT_LE(View.Counts.back(), 8);
    EXPECT_GT(View.Processed, 10);  // the windows were kept repainting
    Pty.Send("after the wait");
    EXPECT_EQ(ReadFromPort(14), "after the wait");
}

TEST_F(SerialPty, AMissingPortIsReportedAfterOneAttempt) {
    const std::string Missing = Pty.Path + "-missing";
    EXPECT_FALSE(Port.Open(Missing, "9600", "", "8", "", true, 10000));
    EXPECT_EQ(View.Events, (std::vector<std::string>{"show 10", "hide"}));
    EXPECT_EQ(Boxes.Boxes(),
              (std::vector<std::string>{OpenFailure(
                  Missing, "This port does not exist or is not configured properly.")}));
}

TEST_F(SerialPty, APortIDWithoutAPathIsMissing) {
    platform::SetPortPathResolver(nullptr);
    EXPECT_FALSE(Port.Open("COM3", "9600", "", "8", "", true, 0));
    EXPECT_EQ(Boxes.Boxes(),
              (std::vector<std::string>{
                  OpenFailure("COM3", "This port does not exist or is not configured properly.")}));
}

TEST_F(SerialPty, AResolverMapsPortIDsToDevices) {
    auto Previous =
        platform::SetPortPathResolver([this](const std::string& ID) -> std::optional<std::string> {
            if (ID == "COM20") return Pty.Path;
            return std::nullopt;
        });
    EXPECT_FALSE(Port.Open(Pty.Path, "9600", "", "8", "", false, 0));  // only COM20 is known
    EXPECT_TRUE(Port.Open("COM20", "9600", "", "8", "", true, 0));
    EXPECT_EQ(Port.PortName(), "COM20");
    Pty.Send("via COM20");
    EXPECT_EQ(ReadFromPort(9), "via COM20");
    platform::SetPortPathResolver(Previous);
    EXPECT_EQ(platform::ResolvePortPath("/dev/ttyS0"), std::optional<std::string>("/dev/ttyS0"));
}

// A character device that is no terminal, and a plain file: each is said to be no serial
// device, not a missing one.
TEST_F(SerialPty, APathThatIsNoTtyIsNoSerialDevice) {
    char Name[] = "/tmp/serial-not-a-tty-XXXXXX";
    int Fd = ::mkstemp(Name);
    ASSERT_GE(Fd, 0);
    ::close(Fd);
    const std::string Reason = "This is not a serial device: its path names no terminal.";
    for (std::string Path : {std::string("/dev/null"), std::string(Name)}) {
        Boxes.Entries.clear();
        EXPECT_FALSE(Port.Open(Path, "9600", "", "8", "", true, 0));
        EXPECT_FALSE(Port.IsOpen());
        EXPECT_EQ(Boxes.Boxes(), (std::vector<std::string>{OpenFailure(Path, Reason)})) << Path;
    }
    ::unlink(Name);
}

TEST_F(SerialPty, TheBoardGoingAwayThenARemovalRaisesAndKeepsTheName) {
    ASSERT_TRUE(OpenPty());
    Pty.CloseMaster();
    // Gone but not yet marked: calls neither block nor fail loudly.
    uint8_t Buffer[64];
    EXPECT_EQ(Port.Read(Buffer, sizeof Buffer), 0u);
    EXPECT_FALSE(Port.Write("x"));
    EXPECT_TRUE(Device->IsGone());
    Port.MarkRemoved();
    try {
        Port.InQueueCount();
        ADD_FAILURE() << "no EPortRemoved";
    } catch (const EPortRemoved& Error) {
        EXPECT_EQ(std::string(Error.what()), "Serial port " + Pty.Path + " removed while in use.");
    }
    EXPECT_FALSE(Port.CheckPort());
    EXPECT_EQ(Port.PortName(), Pty.Path);
    Port.Close(true);
    EXPECT_EQ(Port.PortName(), "");
    EXPECT_FALSE(Port.Removed());
}

TEST(PosixSerialErrors, ErrnoMapsToTheCodesTheMessagesNeed) {
    const std::pair<int, uint32_t> Cases[] = {
        {ENOENT, platform::ErrorPortMissing},     {ENODEV, platform::ErrorPortMissing},
        {ENXIO, platform::ErrorPortMissing},      {EBUSY, platform::ErrorPortBusy},
        {EWOULDBLOCK, platform::ErrorPortBusy},   {EACCES, platform::ErrorPermissionDenied},
        {EPERM, platform::ErrorPermissionDenied}, {EMFILE, platform::ErrorCustomFlag | EMFILE},
    };
    for (const auto& [Errno, Code] : Cases)
        EXPECT_EQ(platform::OpenErrorFromErrno(Errno), Code) << Errno;
}

}  // namespace
