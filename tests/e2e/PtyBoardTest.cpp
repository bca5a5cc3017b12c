// The terminal with its real port, port list and device watching, against a board that a
// pseudo-terminal plays.
#include <sys/file.h>

#include <QtTest>

#include <filesystem>
#include <fstream>

#include "App.h"
#include "BoardFolder.h"
#include "CommandLine.h"
#include "TerminalProbe.h"
#include "TerminalRun.h"
#include "TtySpeed.h"
#include "boxes/MessageBox.h"
#include "ports/PortMetrics.h"
#include "serial/Serial.h"
#include "settings/Global.h"
#include "terminal/Debug.h"

class PtyBoardTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TBoardFolder> Here;
    TPtyBoard* Board = nullptr;
    TBoxLog Log;
    std::vector<std::string>& Boxes = Log.Boxes;

    void Start() {
        StartTerminal([] { Settings[siDebugComPort].SetStrValue("COM20"); },
                      [this] { Log.Install(); });
    }
    static std::string Row(int R) { return TrimmedRow(R); }
    QString Caption() const { return DebugForm->windowTitle(); }
    // The port list counts Port as present: the device watch has seen it and has already
    // passed the arrival on to the terminal.
    static bool Present(const std::string& Port) {
        for (const std::string& Name : PortMetrics->PresentNames())
            if (Name.ends_with("(" + Port + ")")) return true;
        return false;
    }
    // Kills the board's program (its link stays), waits for the terminal to go Idle, lets a
    // shell take the board's pty number and waits until the device watch has seen Port
    // again: the terminal stays Idle and leaves the shell's terminal alone. Shell is not
    // running when another program got the number first.
    void ShellTakesTheBoardsNumber(const std::string& Port, std::unique_ptr<TPtyShell>& Shell,
                                   termios& Before) {
        const std::string Number = Board->DevicePath();
        Board->Kill();
        QTRY_VERIFY(!Present(Port));
        QTRY_COMPARE(Caption(), QString("Corvane Serial Terminal"));
        QTRY_COMPARE(ReceiveThreads(), 0);
        Shell = std::make_unique<TPtyShell>(Number);
        if (!Shell->Running()) return;
        Before = Shell->Modes();
        QTRY_VERIFY(Present(Port));
        QVERIFY(!SerialPort.IsOpen());
        QCOMPARE(Caption(), QString("Corvane Serial Terminal"));
        QCOMPARE(DebugForm->DComPort->currentText(), QString("NONE"));
        QCOMPARE(ReceiveThreads(), 0);
        QVERIFY(Boxes.empty());
        ExpectShellUntouched(*Shell, Before);
    }
    void ExpectShellUntouched(const TPtyShell& Shell, const termios& Before) {
        const termios After = Shell.Modes();
        QCOMPARE(After.c_lflag, Before.c_lflag);
        QCOMPARE(After.c_iflag, Before.c_iflag);
        QCOMPARE(After.c_oflag, Before.c_oflag);
        QCOMPARE(After.c_cflag, Before.c_cflag);
        QVERIFY(After.c_lflag & ICANON);
        QVERIFY(Shell.Unlocked());
    }

private slots:
    void init() {
        Here = std::make_unique<TBoardFolder>();
        Board = Here->Board.get();
        Log.Clear();
    }
    void cleanup() {
        StopTerminal();
        Here.reset();
    }

    void theStoredPortOpensAtStartAndShowsWhatTheBoardSends() {
        Start();
        QCOMPARE(Caption(), QString("Corvane Serial Terminal - (COM20)"));
        QCOMPARE(DebugForm->DComPort->currentText(), QString("COM20"));
        Board->Send("boot v1.2\r\n");
        Board->Send(
            std::string("\x0c"
                        "ready\t!",
                        8));
        // CR LF leaves a blank row between; 12 clears from the cursor row down.
        QTRY_COMPARE(Row(2), std::string("ready   !"));
        QCOMPARE(Row(0), std::string("boot v1.2"));
        QVERIFY(Boxes.empty());
    }

    void anUnpluggedBoardGoesIdleAndReopensWhenItReturns() {
        Start();
        QTRY_VERIFY(DebugForm->ThreadRunning());
        Board->Unplug();
        QTRY_COMPARE(Caption(), QString("Corvane Serial Terminal"));
        QVERIFY(!SerialPort.IsOpen());
        QCOMPARE(DebugForm->DComPort->currentText(), QString("NONE"));
        QCOMPARE(Settings[siDebugComPort].StrValue, std::string("COM20"));
        QVERIFY(!DebugForm->ThreadRunning());
        Board->PlugIn();
        QTRY_COMPARE(Caption(), QString("Corvane Serial Terminal - (COM20)"));
        QVERIFY(SerialPort.IsOpen());
        Board->Send("again");
        QTRY_COMPARE(Row(0), std::string("again"));
        QVERIFY2(Boxes.empty(), Boxes.empty() ? "" : Boxes[0].c_str());
    }

    void aBoardPluggedInAfterStartIsOpenedWhenItArrives() {
        Board->Unplug();
        Start();
        QCOMPARE(Caption(), QString("Corvane Serial Terminal"));
        QCOMPARE(DebugForm->DComPort->currentText(), QString("NONE"));
        Board->PlugIn();
        QTRY_COMPARE(Caption(), QString("Corvane Serial Terminal - (COM20)"));
        Board->Send("hello");
        QTRY_COMPARE(Row(0), std::string("hello"));
        QVERIFY(Boxes.empty());
    }

    // The board's program is killed: its link stays, and the next pty opened anywhere (a
    // shell's) takes the number the link names. The terminal never opens it; a board that
    // comes back through a new link is reopened.
    void aKilledBoardsLinkNeverReopensOntoTheShellThatTookItsNumber() {
        Start();
        QTRY_COMPARE(ReceiveThreads(), 1);
        const std::string Number = Board->DevicePath();
        std::unique_ptr<TPtyShell> Shell;
        termios Before{};
        ShellTakesTheBoardsNumber("COM20", Shell, Before);
        if (QTest::currentTestFailed()) return;
        if (!Shell->Running()) QSKIP("another program keeps the board's pty number");
        Board->PlugIn();
        QTRY_COMPARE(Caption(), QString("Corvane Serial Terminal - (COM20)"));
        QVERIFY(Board->DevicePath() != Number);
        Board->Send("back");
        QTRY_COMPARE(Row(0), std::string("back"));
        QCOMPARE(ReceiveThreads(), 1);
        ExpectShellUntouched(*Shell, Before);
    }

    // A port named straight by its /dev/pts path never reopens by itself; chosen again by
    // hand, a shell's terminal is refused with the program that owns it.
    void aDirectPtsEntryIsNeverReopenedNorOpenedOntoAShell() {
        std::ofstream(Here->Dir.path().toStdString() + "/CorvaneInc/RovuvaZarazazo/ports.conf",
                      std::ios::app)
            << "COM21=" << Board->DevicePath() << "\n";
        StartTerminal([] { Settings[siDebugComPort].SetStrValue("COM21"); },
                      [this] { Log.Install(); });
        QCOMPARE(Caption(), QString("Corvane Serial Terminal - (COM21)"));
        std::unique_ptr<TPtyShell> Shell;
        termios Before{};
        ShellTakesTheBoardsNumber("COM21", Shell, Before);
        if (QTest::currentTestFailed()) return;
        if (!Shell->Running()) QSKIP("another program keeps the board's pty number");

        DebugForm->FillPortList();
        DebugForm->DComPort->setCurrentIndex(DebugForm->DComPort->findText("COM21"));
        DebugForm->DComPortChange();
        std::ifstream Comm("/proc/" + std::to_string(Shell->ProcessId()) + "/comm");
        std::string Name;
        std::getline(Comm, Name);
        QCOMPARE(Boxes, std::vector<std::string>{
                            "Could not open port: COM21.  COM21 is the terminal of a running "
                            "program (" +
                            std::to_string(Shell->ProcessId()) + ", " + Name + ")"});
        QVERIFY(!SerialPort.IsOpen());
        QCOMPARE(Caption(),
                 QString("Corvane Serial Terminal - [Disabled. Click Enable button to continue.]"));
        ExpectShellUntouched(*Shell, Before);
    }

    void aPortHeldByAnotherProgramAtStartIsDisabledAfterTheBox() {
        int Holder = open(Board->DevicePath().c_str(), O_RDWR | O_NOCTTY);
        QVERIFY(Holder >= 0);
        QCOMPARE(flock(Holder, LOCK_EX | LOCK_NB), 0);
        Start();
        QCOMPARE(Boxes.size(), size_t(1));
        QVERIFY(QString::fromStdString(Boxes[0]).startsWith("Could not open port: COM20."));
        QVERIFY(!SerialPort.IsOpen());
        QCOMPARE(Caption(),
                 QString("Corvane Serial Terminal - [Disabled. Click Enable button to continue.]"));
        close(Holder);
        DebugForm->EnableDisableButtonClick();
        QVERIFY(SerialPort.IsOpen());
    }

    void aBaudRateChoiceReconfiguresTheOpenPort() {
        Start();
        QVERIFY(SerialPort.IsOpen());
        DebugForm->DBaudRate->setCurrentIndex(DebugForm->DBaudRate->findText("57600"));
        DebugForm->SerialConfigChange();
        QVERIFY(SerialPort.IsOpen());
        int Probe = open(Board->DevicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios Now{};
        tcgetattr(Probe, &Now);
        close(Probe);
        QCOMPARE(cfgetospeed(&Now), speed_t(B57600));
        Board->Send("still here");
        QTRY_COMPARE(Row(0), std::string("still here"));
    }

    void eachFastRateReachesTheDeviceExactly() {
        Start();
        QVERIFY(SerialPort.IsOpen());
        for (const char* Rate : {"230400", "460800", "921600", "1000000", "2000000"}) {
            const int Index = DebugForm->DBaudRate->findText(Rate);
            QVERIFY2(Index >= 0, Rate);
            DebugForm->DBaudRate->setCurrentIndex(Index);
            DebugForm->SerialConfigChange();
            QCOMPARE(TtyOutputSpeed(Board->MasterFd()), uint32_t(std::stoul(Rate)));
            QCOMPARE(Settings[siBaudRate].StrValue, std::string(Rate));
        }
        // A port opened at a fast rate gets it too.
        DebugForm->EnableDisableButtonClick();
        DebugForm->DBaudRate->setCurrentIndex(DebugForm->DBaudRate->findText("921600"));
        DebugForm->SerialConfigChange();
        DebugForm->EnableDisableButtonClick();
        QVERIFY(SerialPort.IsOpen());
        QCOMPARE(TtyOutputSpeed(Board->MasterFd()), uint32_t(921600));
        Board->Send("fast");
        QTRY_COMPARE(Row(0), std::string("fast"));
    }

    void aPathOnTheCommandLineGetsAManualEntryAndOpensAtTheRateGiven() {
        const std::string Folder = Here->Dir.path().toStdString();
        TPtyBoard Other(Folder + "/other");
        std::string Error;
        StartTerminal(
            [&] {
                QVERIFY(ApplyCommandLine(ParseCommandLine({Folder + "/other", "--baud", "460800"}),
                                         Error));
            },
            [this] { Log.Install(); });
        QVERIFY2(Error.empty(), Error.c_str());
        std::ifstream Database(Folder + "/CorvaneInc/RovuvaZarazazo/ports.conf");
        const std::string Lines((std::istreambuf_iterator<char>(Database)), {});
        QVERIFY2(Lines.find("\nCOM3=" + Folder + "/other\n") != std::string::npos, Lines.c_str());
        QCOMPARE(Settings[siDebugComPort].StrValue, std::string("COM3"));
        QCOMPARE(Settings[siBaudRate].StrValue, std::string("460800"));
        QCOMPARE(Caption(), QString("Corvane Serial Terminal - (COM3)"));
        QCOMPARE(TtyOutputSpeed(Other.MasterFd()), uint32_t(460800));
        Other.Send("other board");
        QTRY_COMPARE(Row(0), std::string("other board"));
        StopTerminal();
        // The board that already has a port is named by it, and gets no second entry.
        StartTerminal(
            [&] { QVERIFY(ApplyCommandLine(ParseCommandLine({Board->DevicePath()}), Error)); });
        QVERIFY2(Error.empty(), Error.c_str());
        QCOMPARE(QString::fromStdString(Settings[siDebugComPort].StrValue), QString("COM20"));
        std::ifstream Again(Folder + "/CorvaneInc/RovuvaZarazazo/ports.conf");
        QCOMPARE(std::string((std::istreambuf_iterator<char>(Again)), {}), Lines);
    }

    // A second line for COM20 (line 2) names a spare board: it is named once at start, and
    // the spare going and coming leaves the open COM20 alone. A third board, COM21, shows
    // when the device watch has handled what came before it.
    void aDuplicateLineIsNamedOnceAndItsBoardTouchesNoPort() {
        const std::string Folder = Here->Dir.path().toStdString();
        const std::string Database = Folder + "/CorvaneInc/RovuvaZarazazo/ports.conf";
        std::ofstream(Database, std::ios::app)
            << "COM20=" << Folder << "/spare\nCOM21=" << Folder << "/marker\n";
        TPtyBoard Spare(Folder + "/spare"), Marker(Folder + "/marker");
        Start();
        ReportPortDatabaseProblems();
        QCOMPARE(Boxes, std::vector<std::string>{Database + ", line 2: COM20=" + Folder +
                                                 "/spare is ignored, as line 1 names COM20 "
                                                 "already."});
        QTRY_COMPARE(ReceiveThreads(), 1);
        for (int Round = 0; Round < 2; ++Round) {
            if (Round == 0) {
                Spare.Unplug();
                Marker.Unplug();
            } else {
                Spare.PlugIn();
                Marker.PlugIn();
            }
            QTRY_COMPARE(Present("COM21"), Round == 1);
            QCOMPARE(Caption(), QString("Corvane Serial Terminal - (COM20)"));
            QVERIFY(SerialPort.IsOpen());
            QCOMPARE(ReceiveThreads(), 1);
        }
        Board->Send("first");
        QTRY_COMPARE(Row(0), std::string("first"));
        QCOMPARE(Boxes.size(), size_t(1));
    }

    // The stored port's link is in folders that a plug-in script makes (and removes) only
    // while the board is there: neither level exists at start, and the folder above them is
    // no port's.
    void aBoardInAFolderMadeAfterStartOpensAndReopensWhenTheFolderIsMadeAgain() {
        const std::string Folder = Here->Dir.path().toStdString() + "/media";
        const std::string Late = Folder + "/run/x";
        std::filesystem::create_directory(Folder);
        std::ofstream(Here->Dir.path().toStdString() + "/CorvaneInc/RovuvaZarazazo/ports.conf",
                      std::ios::app)
            << "COM22=" << Late << "/board\n";
        StartTerminal([] { Settings[siDebugComPort].SetStrValue("COM22"); },
                      [this] { Log.Install(); });
        QCOMPARE(Caption(), QString("Corvane Serial Terminal"));
        std::unique_ptr<TPtyBoard> Late22;
        int Line = 0;
        for (const std::string Text : {"made", "made again"}) {
            std::filesystem::create_directories(Late);
            Late22 = std::make_unique<TPtyBoard>(Late + "/board");
            QTRY_COMPARE(Caption(), QString("Corvane Serial Terminal - (COM22)"));
            Late22->Send(Text + "\r\n");
            // CR LF leaves a blank row between.
            QTRY_COMPARE(Row(Line), Text);
            Line += 2;
            Late22.reset();
            std::filesystem::remove_all(Folder + "/run");
            QTRY_COMPARE(Caption(), QString("Corvane Serial Terminal"));
            QCOMPARE(ReceiveThreads(), 0);
        }
        QVERIFY(Boxes.empty());
    }

    void disableAndEnableReopenTheSamePort() {
        Start();
        DebugForm->EnableDisableButtonClick();
        QVERIFY(!SerialPort.IsOpen());
        DebugForm->EnableDisableButtonClick();
        QVERIFY(SerialPort.IsOpen());
        QCOMPARE(Caption(), QString("Corvane Serial Terminal - (COM20)"));
        Board->Send("x");
        QTRY_COMPARE(Row(0), std::string("x"));
    }
};

QTEST_MAIN(PtyBoardTest)
#include "PtyBoardTest.moc"
