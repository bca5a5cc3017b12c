// TSerial over the comm functions, on a pair of COM ports joined back to back: the test plays
// the board on the second port. Under wine (scripts/test) each test program gets a pair of
// pseudo-terminals mapped as COMn by wine-com-pair.sh; on Windows, name a null-modem pair in
// CORVANE_TEST_PORT and CORVANE_TEST_BOARD.
//
// What wine cannot show is covered by the fake device in SerialFakeTest.cpp and
// SerialThreadTest.cpp instead: a pty has no modem lines (CTS, DSR, DTR, RTS), wine's
// WaitCommEvent returns at once instead of blocking until an event or a mask change, wine
// opens a port twice although no sharing was asked for (so no busy port, error 5), and a pty
// always runs 8 data bits without parity.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

// Before <windows.h>, whose macros take over the message box and comm names.
#include "SerialTestSupport.h"
#include "serial/Serial.h"

#include <windows.h>

namespace {

using namespace std::chrono_literals;

std::string Env(const char* Name) {
    const char* Value = std::getenv(Name);
    return Value ? Value : "";
}

std::string OpenFailure(const std::string& Name, const std::string& Reason) {
    return "Could not open port: " + Name + ".  " + Reason;
}

// The board's end of the pair: a plain comm handle, raw, reads that return at once.
class TBoard {
public:
    explicit TBoard(const std::string& Name) {
        Handle = ::CreateFileA(("\\\\.\\" + Name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (Handle == INVALID_HANDLE_VALUE) return;
        DCB Dcb{};
        Dcb.DCBlength = sizeof Dcb;
        ::GetCommState(Handle, &Dcb);
        Dcb.BaudRate = CBR_115200;
        Dcb.ByteSize = 8;
        Dcb.Parity = NOPARITY;
        Dcb.StopBits = ONESTOPBIT;
        Dcb.fBinary = TRUE;
        Dcb.fOutX = Dcb.fInX = Dcb.fOutxCtsFlow = Dcb.fOutxDsrFlow = Dcb.fParity = 0;
        Dcb.fRtsControl = RTS_CONTROL_ENABLE;
        Dcb.fDtrControl = DTR_CONTROL_ENABLE;
        ::SetCommState(Handle, &Dcb);
        COMMTIMEOUTS Timeouts{MAXDWORD, 0, 0, 0, 0};
        ::SetCommTimeouts(Handle, &Timeouts);
    }
    ~TBoard() { Close(); }
    TBoard(const TBoard&) = delete;
    TBoard& operator=(const TBoard&) = delete;

    bool IsOpen() const { return Handle != INVALID_HANDLE_VALUE; }
    void Close() {
        if (IsOpen()) ::CloseHandle(Handle);
        Handle = INVALID_HANDLE_VALUE;
    }

    void Send(const std::string& Data) {
        DWORD Done = 0;
        ASSERT_TRUE(
            ::WriteFile(Handle, Data.data(), static_cast<DWORD>(Data.size()), &Done, nullptr));
        ASSERT_EQ(Done, Data.size());
    }

    // What the board receives until Count bytes came or TimeoutMs passed.
    std::string Receive(size_t Count, int TimeoutMs = 10000) {
        std::string Data;
        auto Until = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
        while (Data.size() < Count && std::chrono::steady_clock::now() < Until) {
            char Buffer[4096];
            DWORD Done = 0;
            if (!::ReadFile(Handle, Buffer, sizeof Buffer, &Done, nullptr)) break;
            if (Done == 0) std::this_thread::sleep_for(1ms);
            Data.append(Buffer, Done);
        }
        return Data;
    }

private:
    HANDLE Handle = INVALID_HANDLE_VALUE;
};

class WinSerial : public ::testing::Test {
protected:
    WinSerial()
        : Device(platform::CreateSerialDevice().release()),
          Port(std::unique_ptr<platform::SerialDevice>(Device)) {
        Port.SetBusyView(&View);
    }
    ~WinSerial() override { Port.Close(true); }

    void SetUp() override {
        if (PortName.empty() || BoardName.empty())
            GTEST_SKIP() << "no COM port pair: set CORVANE_TEST_PORT and CORVANE_TEST_BOARD";
        Board = std::make_unique<TBoard>(BoardName);
        ASSERT_TRUE(Board->IsOpen()) << BoardName << ": error " << ::GetLastError();
    }

    bool OpenPort(const char* Baud = "115200") {
        return Port.Open(PortName, Baud, "none", "8", "none", true, 0);
    }

    // Reads from the port until Count bytes came, as the receive thread would.
    std::string ReadFromPort(size_t Count) {
        std::string Data;
        auto Until = std::chrono::steady_clock::now() + 10s;
        while (Data.size() < Count && std::chrono::steady_clock::now() < Until) {
            uint8_t Buffer[2048];
            uint32_t N = Port.Read(Buffer, sizeof Buffer);
            if (N == 0) std::this_thread::sleep_for(1ms);
            Data.append(reinterpret_cast<char*>(Buffer), N);
        }
        return Data;
    }

    // A read on another thread, so that a read that blocks fails the test instead of hanging it.
    bool ReadReturnsAtOnce(uint32_t& Count) {
        auto Read = std::async(std::launch::async, [this] {
            uint8_t Buffer[2048];
            return Port.Read(Buffer, sizeof Buffer);
        });
        if (Read.wait_for(10s) != std::future_status::ready) {
            Board->Send(std::string(4096, 'x'));  // fills the blocked read, so the test can end
            return false;
        }
        Count = Read.get();
        return true;
    }

    const std::string PortName = Env("CORVANE_TEST_PORT");
    const std::string BoardName = Env("CORVANE_TEST_BOARD");
    TBoxRecorder Boxes;
    TFakeBusyView View;
    platform::SerialDevice* Device;  // owned by Port
    TSerial Port;
    std::unique_ptr<TBoard> Board;
};

TEST_F(WinSerial, APortLeftWithFlowControlOpensRawAndCarriesEveryByteBothWays) {
    {
        // Another program left the port with software and hardware flow control on.
        HANDLE Other = ::CreateFileA(("\\\\.\\" + PortName).c_str(), GENERIC_READ | GENERIC_WRITE,
                                     0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(Other, INVALID_HANDLE_VALUE);
        DCB Dcb{};
        Dcb.DCBlength = sizeof Dcb;
        ASSERT_TRUE(::GetCommState(Other, &Dcb));
        Dcb.fOutX = Dcb.fInX = Dcb.fOutxCtsFlow = Dcb.fParity = 1;
        Dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
        EXPECT_TRUE(::SetCommState(Other, &Dcb));
        ::CloseHandle(Other);
    }
    ASSERT_TRUE(OpenPort());
    EXPECT_TRUE(Port.IsOpen());
    EXPECT_EQ(Port.PortName(), PortName);
    EXPECT_TRUE(Boxes.Entries.empty());
    platform::TCommConfig Config;
    ASSERT_TRUE(Device->GetState(Config));
    EXPECT_EQ(Config.BaudRate, 115200u);

    // XON and XOFF among them: software flow control would swallow them.
    std::string AllBytes;
    for (int B = 0; B < 256; ++B) AllBytes.push_back(static_cast<char>(B));
    Board->Send(AllBytes);
    EXPECT_EQ(ReadFromPort(AllBytes.size()), AllBytes);

    // Every byte but NUL, which TSerial.Write never sends.
    EXPECT_TRUE(Port.Write(AllBytes));
    EXPECT_EQ(Board->Receive(255), AllBytes.substr(1));
    EXPECT_EQ(Board->Receive(1, 200), "");  // nothing echoed or added

    EXPECT_EQ(Port.ModemStatus(), 0u);  // a pty has no modem lines
    Port.SetDTR(true);
    Port.SetRTS(true);
    EXPECT_TRUE(Port.IsOpen());
}

TEST_F(WinSerial, ConfigureSetsTheRateOrKeepsIt) {
    ASSERT_TRUE(OpenPort("9600"));
    const std::pair<const char*, uint32_t> Cases[] = {
        {"300", 300},     {"110", 110}, {"230400", 230400}, {"0", 230400},
        {"auto", 230400}, {"", 230400}, {"19200", 19200},
    };
    for (const auto& [Text, Rate] : Cases) {
        SCOPED_TRACE(Text);
        Port.Configure(Text, "none", "8", "none");
        platform::TCommConfig Config;
        ASSERT_TRUE(Device->GetState(Config));
        EXPECT_EQ(Config.BaudRate, Rate);
    }
    EXPECT_TRUE(Boxes.Entries.empty());
    Board->Send("still carried");
    EXPECT_EQ(ReadFromPort(13), "still carried");
}

// What reaches SetCommState, as the driver's GetCommState gives it back. Under wine the port
// is a pty, which keeps stop bits, RTS/CTS and XON/XOFF but forces 8 data bits without parity
// (after 7O2 wine reads back a parity value that names none: the pty kept PARODD alone).
TEST_F(WinSerial, StopBitsAndFlowReachTheControlBlock) {
    ASSERT_TRUE(OpenPort("9600"));
    struct TLine {
        const char* Parity;
        const char* DataBits;
        const char* StopBits;
        const char* Flow;
        uint8_t WantStopBits;
        uint8_t WantFlow;
    };
    const TLine Lines[] = {
        {"Even", "8", "1", "none", ONESTOPBIT, platform::NoFlowControl},
        {"Odd", "7", "2", "none", TWOSTOPBITS, platform::NoFlowControl},
        {"None", "8", "1", "RTS/CTS", ONESTOPBIT, platform::RtsCtsFlowControl},
        {"None", "8", "2", "XON/XOFF", TWOSTOPBITS, platform::XonXoffFlowControl},
        {"None", "8", "1", "Off", ONESTOPBIT, platform::NoFlowControl},
    };
    for (const auto& Line : Lines) {
        SCOPED_TRACE(std::string(Line.DataBits) + Line.Parity + Line.StopBits + " " + Line.Flow);
        EXPECT_TRUE(Port.Configure("9600", Line.Parity, Line.DataBits, Line.Flow, Line.StopBits));
        platform::TCommConfig Config;
        ASSERT_TRUE(Device->GetState(Config));
        std::printf("asked %s%s%s %s: ByteSize %u Parity %u StopBits %u Flow %u\n", Line.DataBits,
                    Line.Parity, Line.StopBits, Line.Flow, Config.ByteSize, Config.Parity,
                    Config.StopBits, Config.FlowControl);
        EXPECT_EQ(Config.BaudRate, 9600u);
        EXPECT_EQ(Config.StopBits, Line.WantStopBits);
        EXPECT_EQ(Config.FlowControl, Line.WantFlow);
    }
    EXPECT_TRUE(Boxes.Entries.empty());
    Board->Send("still carried");
    EXPECT_EQ(ReadFromPort(13), "still carried");
}

TEST_F(WinSerial, ReadsReturnAtOnceAfterOpenAndAfterAWrite) {
    ASSERT_TRUE(OpenPort());  // Open leaves all time-outs 0, which would make ReadFile wait
    uint32_t Count = 99;
    ASSERT_TRUE(ReadReturnsAtOnce(Count));
    EXPECT_EQ(Count, 0u);
    EXPECT_EQ(Port.InQueueCount(), 0u);

    EXPECT_TRUE(Port.Write("ping"));
    EXPECT_EQ(Board->Receive(4), "ping");
    Count = 99;
    ASSERT_TRUE(ReadReturnsAtOnce(Count));
    EXPECT_EQ(Count, 0u);

    Board->Send("pong");
    auto Until = std::chrono::steady_clock::now() + 10s;
    while (Port.InQueueCount() < 4 && std::chrono::steady_clock::now() < Until)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(Port.InQueueCount(), 4u);
    EXPECT_EQ(ReadFromPort(4), "pong");
}

TEST_F(WinSerial, AbortDiscardsWaitingInput) {
    ASSERT_TRUE(OpenPort());
    Board->Send("stale");
    auto Until = std::chrono::steady_clock::now() + 10s;
    while (Port.InQueueCount() < 5 && std::chrono::steady_clock::now() < Until)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(Port.InQueueCount(), 5u);
    Port.Abort();
    EXPECT_EQ(Port.InQueueCount(), 0u);
    Board->Send("fresh");
    EXPECT_EQ(ReadFromPort(5), "fresh");
}

TEST_F(WinSerial, CloseLetsThePortBeOpenedAgain) {
    ASSERT_TRUE(OpenPort());
    Port.Close(false);
    EXPECT_FALSE(Port.IsOpen());
    EXPECT_EQ(Port.PortName(), "");
    ASSERT_TRUE(OpenPort());
    Board->Send("again");
    EXPECT_EQ(ReadFromPort(5), "again");
}

TEST_F(WinSerial, TheBoardGoingAwayThenARemovalRaisesAndKeepsTheName) {
    const std::string Unplug = Env("CORVANE_TEST_UNPLUG");
    if (Unplug.empty()) GTEST_SKIP() << "CORVANE_TEST_UNPLUG names no file that ends the board";
    ASSERT_TRUE(OpenPort());
    Board->Close();
    HANDLE File = ::CreateFileA(Unplug.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(File, INVALID_HANDLE_VALUE) << Unplug << ": error " << ::GetLastError();
    ::CloseHandle(File);
    // The file goes once the far end has hung up.
    auto Until = std::chrono::steady_clock::now() + 20s;
    while (::GetFileAttributesA(Unplug.c_str()) != INVALID_FILE_ATTRIBUTES &&
           std::chrono::steady_clock::now() < Until)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(::GetFileAttributesA(Unplug.c_str()), INVALID_FILE_ATTRIBUTES);

    // Gone but not yet marked: calls neither block nor fail loudly.
    uint32_t Count = 99;
    ASSERT_TRUE(ReadReturnsAtOnce(Count));
    EXPECT_EQ(Count, 0u);
    EXPECT_FALSE(Port.Write("x"));
    EXPECT_TRUE(Port.IsOpen());
    EXPECT_TRUE(Boxes.Entries.empty());

    Port.MarkRemoved();
    try {
        Port.InQueueCount();
        ADD_FAILURE() << "no EPortRemoved";
    } catch (const EPortRemoved& Error) {
        EXPECT_EQ(std::string(Error.what()), "Serial port " + PortName + " removed while in use.");
    }
    EXPECT_FALSE(Port.CheckPort());
    EXPECT_EQ(Port.PortName(), PortName);
    Port.Close(true);
    EXPECT_EQ(Port.PortName(), "");
    EXPECT_FALSE(Port.Removed());
}

// Ports that cannot be opened need no pair.
TEST(WinSerialOpen, AMissingPortIsErrorTwoWithItsReason) {
    for (const std::string Name : {"COM199", ""}) {
        SCOPED_TRACE("'" + Name + "'");
        EXPECT_EQ(platform::CreateSerialDevice()->Open(Name), platform::ErrorPortMissing);
        TBoxRecorder Boxes;
        TFakeBusyView View;
        TSerial Port;
        Port.SetBusyView(&View);
        EXPECT_FALSE(Port.Open(Name, "9600", "", "8", "", true, 10000));
        EXPECT_EQ(Port.LastError(), platform::ErrorPortMissing);
        EXPECT_FALSE(Port.IsOpen());
        EXPECT_EQ(View.Events, (std::vector<std::string>{"show 10", "hide"}));
        EXPECT_EQ(Boxes.Boxes(),
                  (std::vector<std::string>{OpenFailure(
                      Name, "This port does not exist or is not configured properly.")}));
    }
}

TEST(WinSerialOpen, ADeviceWithoutAControlBlockIsNoPort) {
    TBoxRecorder Boxes;
    TSerial Port;
    EXPECT_FALSE(Port.Open("NUL", "9600", "", "8", "", true, 0));
    EXPECT_FALSE(Port.IsOpen());
    EXPECT_EQ(Boxes.Boxes(),
              (std::vector<std::string>{"Unable to build data control block for serial port."}));
}

}  // namespace
