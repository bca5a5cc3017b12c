// The terminal window's connection control and receive thread over a fake port.
#include <sys/inotify.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <filesystem>

#include "App.h"
#include "AppSignals.h"
#include "FakeScanner.h"
#include "LineDevice.h"
#include "TerminalProbe.h"
#include "TerminalRun.h"
#include "TestSettingsKey.h"
#include "boxes/MessageBox.h"
#include "platform/posix/ConfigPaths.h"
#include "portbusy/PortBusy.h"
#include "ports/PortMetrics.h"
#include "serial/Serial.h"
#include "settings/Global.h"
#include "terminal/Debug.h"

namespace {

QColor Sky() {
    return ColorFromWin(clSkyBlue);
}
QColor Blue() {
    return ColorFromWin(clBlue);
}

// Every caption the window shows, in order.
class TCaptionLog : public QObject {
public:
    explicit TCaptionLog(QWidget* Window) { Window->installEventFilter(this); }
    QStringList Captions;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::WindowTitleChange)
            Captions << static_cast<QWidget*>(Watched)->windowTitle();
        return false;
    }
};

// The fake port list, whose scan fails while Fails is set.
class TFailingScanner : public TFakeScanner {
public:
    TFailingScanner(std::vector<std::string>* Names, const bool* Fails)
        : TFakeScanner(Names), Fails(Fails) {}
    std::vector<std::string> PresentPortNames() override {
        if (*Fails)
            throw std::runtime_error("Could not create device info list for PortGUID index 0!");
        return TFakeScanner::PresentPortNames();
    }

private:
    const bool* Fails;
};

// Counts the writes of the settings file in Config from now on: each write renames a new
// file onto it.
class TSettingsWrites {
public:
    explicit TSettingsWrites(const QTemporaryDir& Config) {
        const QString Folder = Config.path() + "/CorvaneInc/RovuvaZarazazo";
        QDir().mkpath(Folder);
        Watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        Watching = inotify_add_watch(Watch, Folder.toLocal8Bit().constData(), IN_MOVED_TO) >= 0;
    }
    ~TSettingsWrites() { close(Watch); }
    bool Watching = false;
    int Count() {
        const std::string FileName =
            std::filesystem::path(platform::SettingsFilePath(SettingsKey())).filename().string();
        alignas(inotify_event) char Buffer[4096];
        for (ssize_t N; (N = read(Watch, Buffer, sizeof Buffer)) > 0;)
            for (char* P = Buffer; P < Buffer + N;) {
                auto* Event = reinterpret_cast<inotify_event*>(P);
                if (Event->len && Event->name == FileName) ++Writes;
                P += sizeof(inotify_event) + Event->len;
            }
        return Writes;
    }

private:
    int Watch = -1;
    int Writes = 0;
};

// While it lives: the most receive threads seen at once, and a deadline after which a thread
// that nobody stops is stopped here, so that such a fault fails the test instead of hanging it.
class TThreadWatch {
public:
    TThreadWatch() {
        QObject::connect(&Counter, &QTimer::timeout,
                         [this] { Most = std::max(Most, ReceiveThreads()); });
        Counter.start(5);
        Deadline.setSingleShot(true);
        QObject::connect(&Deadline, &QTimer::timeout, [this] {
            Spun = true;
            if (FormProbe().Session().EventThread) FormProbe().Session().EventThread->RequestStop();
        });
        Deadline.start(5000);
    }
    int Most = 0;
    bool Spun = false;

private:
    QTimer Counter;
    QTimer Deadline;
};

}  // namespace

class ConnectionTest : public QObject {
    Q_OBJECT
    QTemporaryDir Config;
    TTestSettingsKey OwnKey;
    std::vector<std::string> Present;
    bool ScanFails = false;
    TLineDevice* Device = nullptr;
    TBoxLog Log;
    std::vector<std::string>& Boxes = Log.Boxes;

    // Starts over the fake port list and a fake port that another program holds for the
    // first HeldOpens opens.
    void Start(const std::string& Port, int HeldOpens = 0) {
        StartTerminal([&] { UseFakes(Port, HeldOpens); }, [this] { Log.Install(); });
    }
    void UseFakes(const std::string& Port, int HeldOpens) {
        FreePortMetrics();
        CreatePortMetrics(std::make_unique<TFailingScanner>(&Present, &ScanFails));
        auto Fake = std::make_unique<TLineDevice>();
        Device = Fake.get();
        Device->HoldBy(HeldOpens);
        SerialPort.ReplaceDevice(std::move(Fake));
        Settings[siDebugComPort].SetStrValue(Port);
    }
    static std::string Row(int R) { return TrimmedRow(R); }
    QString Caption() const { return DebugForm->windowTitle(); }
    // The user picks Port in "Com Port".
    static void Choose(const char* Port) {
        DebugForm->DComPort->setCurrentIndex(DebugForm->DComPort->findText(Port));
        DebugForm->DComPortChange();
    }
    // A plain click, as the user sets a line's box.
    static void ClickTo(QCheckBox* Box, bool Checked) {
        if (Box->isChecked() != Checked) QTest::mouseClick(Box, Qt::LeftButton);
    }

    // Disables the open port as a deactivation does, so that the next Enable waits up to
    // Seconds for the port, which another program then holds for HeldOpens attempts.
    void ArmBusyWait(int Seconds, int HeldOpens) {
        Settings[siAutoDisable].BoolValue = true;
        Settings[siWaitBusyPort].BoolValue = true;
        Settings[siWaitBusyPortDelay].IntValue = Seconds;
        DebugForm->AppDeactivated();
        QVERIFY(FormProbe().Session().AutoDisabled);
        QTRY_COMPARE(ReceiveThreads(), 0);
        Device->HoldBy(HeldOpens);
    }
    // Runs Step once, inside the busy wait, as soon as the busy window shows.
    static void DuringTheWait(const std::function<void()>& Step) {
        auto* Poll = new QTimer(DebugForm);
        QObject::connect(Poll, &QTimer::timeout, [Poll, Step] {
            if (!PortBusyForm->isVisible()) return;
            Poll->stop();
            Poll->deleteLater();
            Step();
        });
        Poll->start(10);
    }

private slots:
    void init() {
        qputenv("XDG_CONFIG_HOME", Config.path().toLocal8Bit());
        Present = {"Fake Board (COM7)", "Other (COM9)"};
        ScanFails = false;
        Log.Clear();
    }
    void cleanup() {
        StopTerminal();
        // A port that a faulty close left open must not reach the next test.
        SerialPort.Close(true);
        SerialPort.ReplaceDevice(platform::CreateSerialDevice());
    }

    void storedPortOpensAtStartAndBytesReachTheStore() {
        Start("COM7");
        QCOMPARE(Caption(), QString("Corvane Serial Terminal - (COM7)"));
        QCOMPARE(DebugForm->DComPort->currentText(), QString("COM7"));
        QTRY_VERIFY(DebugForm->ThreadRunning());
        QVERIFY(DebugForm->EnableDisableButton->isEnabled());
        QCOMPARE(DebugForm->EnableDisableButton->text(), QString("Disable"));
        Device->Send("Hello\r\nboard\x0b\x02\x03\x01X");
        // CR goes to the start of the next row and LF one further; 2, x, y positions on
        // the pane's rows.
        QTRY_COMPARE(Row(1), std::string("   X"));
        QCOMPARE(Row(0), std::string("Hello"));
        QCOMPARE(Row(2), std::string("board"));
        QVERIFY(Boxes.empty());
    }

    void lightsFollowTheLinesAndTheRxLightGoesBackToBlue() {
        Start("COM7");
        QCOMPARE(DebugForm->CTSStatus->Colour(), Blue());
        Device->SetLines(MS_CTS_ON);
        QTRY_COMPARE(DebugForm->CTSStatus->Colour(), Sky());
        QCOMPARE(DebugForm->DSRStatus->Colour(), Blue());
        Device->SetLines(MS_DSR_ON);
        QTRY_COMPARE(DebugForm->DSRStatus->Colour(), Sky());
        QTRY_COMPARE(DebugForm->CTSStatus->Colour(), Blue());
        Device->Send("x");
        QTRY_COMPARE(DebugForm->RXStatus->Colour(), Sky());
        QVERIFY(DebugForm->IndicatorTimer->isActive());
        QTRY_COMPARE(DebugForm->RXStatus->Colour(), Blue());
        QVERIFY(!DebugForm->IndicatorTimer->isActive());
    }

    void stoppingTheThreadWhileItWaitsReturns() {
        Start("COM7");
        QTRY_VERIFY(Device->Waiting());
        DebugForm->TerminateThread();
        QVERIFY(!DebugForm->ThreadRunning());
        QVERIFY(SerialPort.IsOpen());
    }

    void aChunkAcrossABlockEndIsLoggedAndShownWhole() {
        Start("NONE");
        std::string Filler(2000, 'a');
        FormProbe().RxScreen().LogRxBytes(reinterpret_cast<const uint8_t*>(Filler.data()), 2000);
        TRxHandOff& HandOff = FormProbe().RxHandOff();
        std::fill_n(HandOff.Room().data(), 2048, 'b');
        HandOff.Commit(2048);
        FormProbe().DeliverReceived();
        QCOMPARE(FormProbe().RxScreen().StreamPos(), 4048);
        QCOMPARE(FormProbe().RxScreen().BlockCount(), 2);
        QCOMPARE(FormProbe().RxScreen().WriteBlock()->Data[1999], uint8_t('b'));
        QCOMPARE(FormProbe().RxScreen().WriteBlock()->Prev->Data[2047], uint8_t('b'));
        QCOMPARE(HandOff.PendingCount(), size_t{0});
    }

    void choosingNoneGivesIdleAndIsStored() {
        Start("COM7");
        DebugForm->DComPort->setCurrentIndex(0);
        DebugForm->DComPortChange();
        QVERIFY(!SerialPort.IsOpen());
        QVERIFY(!DebugForm->ThreadRunning());
        QCOMPARE(Caption(), QString("Corvane Serial Terminal"));
        QVERIFY(!DebugForm->EnableDisableButton->isEnabled());
        QVERIFY(!DebugForm->TXStatus->IsSolid());
        QCOMPARE(Settings[siDebugComPort].StrValue, std::string("NONE"));
    }

    void disableThenEnableReopensWithoutWaiting() {
        Start("COM7");
        DebugForm->EnableDisableButtonClick();
        QVERIFY(!SerialPort.IsOpen());
        QCOMPARE(Caption(),
                 QString("Corvane Serial Terminal - [Disabled. Click Enable button to continue.]"));
        QCOMPARE(DebugForm->EnableDisableButton->text(), QString("Enable"));
        QVERIFY(DebugForm->BlinkTimer->isActive());
        QVERIFY(!DebugForm->ClearButton->isEnabled());
        DebugForm->EnableDisableButtonClick();
        QVERIFY(SerialPort.IsOpen());
        QCOMPARE(Device->Opens(), 2);
        QCOMPARE(Caption(), QString("Corvane Serial Terminal - (COM7)"));
        QVERIFY(!DebugForm->BlinkTimer->isActive());
    }

    void theEnableButtonBlinks() {
        Start("COM7");
        DebugForm->DisablePort();
        DebugForm->XableBlink = 10;
        for (int I = 0; I < 10; ++I) DebugForm->BlinkXableButton();
        QCOMPARE(DebugForm->EnableDisableButton->text(), QString(""));
        for (int I = 0; I < 3; ++I) DebugForm->BlinkXableButton();
        QCOMPARE(DebugForm->EnableDisableButton->text(), QString("Enable"));
        Settings[siBlinkEnable].BoolValue = false;
        for (int I = 0; I < 20; ++I) DebugForm->BlinkXableButton();
        QCOMPARE(DebugForm->EnableDisableButton->text(), QString("Enable"));
    }

    void deactivationDisablesAndOnlyTheFirstReopenMayWait() {
        Settings[siWaitBusyPortDelay].IntValue = 4;
        Start("COM7");
        DebugForm->AppDeactivated();
        QVERIFY(!SerialPort.IsOpen());
        QVERIFY(FormProbe().Session().AutoDisabled);
        QCOMPARE(Caption(),
                 QString("Corvane Serial Terminal - [Disabled. Click Enable button to continue.]"));
        // Another program holds the port for a few attempts: the first reopen waits for it.
        Device->HoldBy(3);
        DebugForm->EnableDisableButtonClick();
        QVERIFY(SerialPort.IsOpen());
        QVERIFY(Boxes.empty());
        QVERIFY(!FormProbe().Session().AutoDisabled);
        // The next reopen does not wait: one attempt, the error box, Disabled again.
        DebugForm->DisablePort();
        Device->HoldBy(3);
        const int Opens = Device->Opens();
        DebugForm->EnableDisableButtonClick();
        QVERIFY(!SerialPort.IsOpen());
        QCOMPARE(Device->Opens(), Opens + 1);
        QCOMPARE(Boxes.size(), size_t(1));
        QVERIFY(QString::fromStdString(Boxes[0]).startsWith("Could not open port: COM7."));
        QCOMPARE(Caption(),
                 QString("Corvane Serial Terminal - [Disabled. Click Enable button to continue.]"));
        Device->HoldBy(0);
        DebugForm->EnableDisableButtonClick();
        Settings[siAutoDisable].BoolValue = false;
        DebugForm->AppDeactivated();
        QVERIFY(SerialPort.IsOpen());
    }

    void aReadFaultIsReportedAndDisablesThePort() {
        Start("COM7");
        QTRY_VERIFY(Device->Waiting());
        Device->FailReads("Input/output error");
        Device->Send("x");
        QTRY_COMPARE(Boxes.size(), size_t(1));
        QCOMPARE(Boxes[0], std::string("Could not read port: COM7.  Input/output error"));
        QVERIFY(!SerialPort.IsOpen());
        QVERIFY(!DebugForm->ThreadRunning());
        QCOMPARE(Caption(),
                 QString("Corvane Serial Terminal - [Disabled. Click Enable button to continue.]"));
        QCOMPARE(DebugForm->EnableDisableButton->text(), QString("Enable"));
    }

    void aRemovedPortIsLeftOnlyOnceItsThreadHasEnded() {
        Start("COM7");
        QTRY_VERIFY(Device->Waiting());
        // The thread leaves its wait slowly; the stop meets the removal in Abort.
        Device->LingerInWait(300);
        SerialPort.MarkRemoved();
        DebugForm->DComPort->setCurrentIndex(DebugForm->DComPort->findText("COM9"));
        DebugForm->DComPortChange();
        QVERIFY(SerialPort.IsOpen());
        QCOMPARE(SerialPort.PortName(), std::string("COM9"));
        QVERIFY(!Device->OpenedDuringAWait());
        QVERIFY(DebugForm->ThreadRunning());
        // The new thread's state is its own: stopping it waits for it.
        DebugForm->TerminateThread();
        QVERIFY(!DebugForm->ThreadRunning());
    }

    void removalGivesIdleAndTheReturnReopens() {
        Start("COM7");
        QCOMPARE(DebugForm->DComPort->count(), 3);
        Present = {"Other (COM9)"};
        PortMetrics->DeviceChanged(1, "COM7");
        QVERIFY(!SerialPort.IsOpen());
        QCOMPARE(SerialPort.PortName(), std::string("COM7"));
        QCOMPARE(Caption(), QString("Corvane Serial Terminal"));
        QCOMPARE(DebugForm->DComPort->currentText(), QString("NONE"));
        QCOMPARE(Settings[siDebugComPort].StrValue, std::string("COM7"));
        DebugForm->FillPortList();  // the list is refilled while the port is away
        QCOMPARE(DebugForm->DComPort->findText("COM7"), -1);
        Present = {"Fake Board (COM7)", "Other (COM9)"};
        PortMetrics->DeviceChanged(0, "COM7");
        QVERIFY(SerialPort.IsOpen());
        QCOMPARE(DebugForm->DComPort->currentText(), QString("COM7"));
        QCOMPARE(Caption(), QString("Corvane Serial Terminal - (COM7)"));
        QCOMPARE(Settings[siDebugComPort].StrValue, std::string("COM7"));
        QVERIFY(Boxes.empty());
        Device->Send("back");
        QTRY_COMPARE(Row(0), std::string("back"));
    }

    void aStoredPortPluggedInAfterStartOpensWhenItArrives() {
        Present = {"Other (COM9)"};
        Start("COM7");
        QVERIFY(!SerialPort.IsOpen());
        QCOMPARE(Caption(), QString("Corvane Serial Terminal"));
        QCOMPARE(DebugForm->DComPort->currentText(), QString("NONE"));
        Present = {"Other (COM9)", "New (COM8)"};
        PortMetrics->DeviceChanged(0, "COM8");  // only the stored port is awaited
        QVERIFY(!SerialPort.IsOpen());
        TCaptionLog Log(DebugForm);
        Present = {"Fake Board (COM7)", "Other (COM9)", "New (COM8)"};
        PortMetrics->DeviceChanged(0, "COM7");
        QVERIFY(SerialPort.IsOpen());
        QCOMPARE(SerialPort.PortName(), std::string("COM7"));
        QCOMPARE(DebugForm->DComPort->currentText(), QString("COM7"));
        QCOMPARE(Log.Captions, QStringList({"Corvane Serial Terminal - [...Reopening COM7...]",
                                            "Corvane Serial Terminal - (COM7)"}));
        QCOMPARE(Settings[siDebugComPort].StrValue, std::string("COM7"));
        QVERIFY(Boxes.empty());
        Device->Send("late");
        QTRY_COMPARE(Row(0), std::string("late"));
    }

    void aStoredPortArrivingAfterTheUserPickedAnotherItemStaysClosed() {
        Present = {"Other (COM9)"};
        Start("COM7");
        DebugForm->DComPort->setCurrentIndex(DebugForm->DComPort->findText("COM9"));
        DebugForm->DComPortChange();
        QCOMPARE(SerialPort.PortName(), std::string("COM9"));
        Present = {"Fake Board (COM7)", "Other (COM9)"};
        PortMetrics->DeviceChanged(0, "COM7");
        QCOMPARE(SerialPort.PortName(), std::string("COM9"));
        QCOMPARE(Caption(), QString("Corvane Serial Terminal - (COM9)"));
        // Nor once that port is closed again and the stored one comes back once more.
        DebugForm->DComPort->setCurrentIndex(0);
        DebugForm->DComPortChange();
        Present = {"Other (COM9)"};
        PortMetrics->DeviceChanged(1, "COM7");
        Present = {"Fake Board (COM7)", "Other (COM9)"};
        PortMetrics->DeviceChanged(0, "COM7");
        QVERIFY(!SerialPort.IsOpen());
        QCOMPARE(Caption(), QString("Corvane Serial Terminal"));
    }

    void aPortHeldAtStartGivesTheDisabledStateAfterTheBox() {
        Start("COM7", 100);
        QCOMPARE(Boxes.size(), size_t(1));
        QVERIFY(!SerialPort.IsOpen());
        QCOMPARE(DebugForm->EnableDisableButton->text(), QString("Enable"));
        QCOMPARE(Caption(),
                 QString("Corvane Serial Terminal - [Disabled. Click Enable button to continue.]"));
        Device->HoldBy(0);
    }

    void ctrlClickPulsesALineForAtLeast10MsAndLeavesTheBox() {
        Start("COM7");
        QVERIFY(!DebugForm->DTRBox->isChecked());
        const size_t Before = Device->DtrLevels().size();
        QTest::mouseClick(DebugForm->DTRBox, Qt::LeftButton, Qt::ControlModifier);
        QVERIFY(!DebugForm->DTRBox->isChecked());
        auto Levels = Device->DtrLevels();
        QCOMPARE(Levels.size(), Before + 2);
        QVERIFY(Levels[Before].On);
        QVERIFY(!Levels[Before + 1].On);
        QVERIFY(Levels[Before + 1].At - Levels[Before].At >= std::chrono::milliseconds(10));

        QTest::mouseClick(DebugForm->RTSBox, Qt::LeftButton);  // a plain click toggles
        QVERIFY(DebugForm->RTSBox->isChecked());
        QVERIFY(Device->Rts());
        const size_t RtsBefore = Device->RtsLevels().size();
        QTest::mouseClick(DebugForm->RTSBox, Qt::LeftButton, Qt::ControlModifier);
        QVERIFY(DebugForm->RTSBox->isChecked());
        auto Rts = Device->RtsLevels();
        QCOMPARE(Rts.size(), RtsBefore + 2);
        QVERIFY(!Rts[RtsBefore].On);
        QVERIFY(Rts[RtsBefore + 1].On);
        QVERIFY(Rts[RtsBefore + 1].At - Rts[RtsBefore].At >= std::chrono::milliseconds(10));
    }

    void anotherPortsRemovalChangesNothing() {
        Start("COM7");
        Present = {"Fake Board (COM7)"};
        PortMetrics->DeviceChanged(1, "COM9");
        QVERIFY(SerialPort.IsOpen());
        QCOMPARE(Caption(), QString("Corvane Serial Terminal - (COM7)"));
    }

    // The drop-down refills the list from Qt's handler: a scan error there is shown and the
    // terminal goes on with the port open.
    void aScanErrorWhileTheListRefillsIsShownAndTheTerminalGoesOn() {
        Start("COM7");
        ScanFails = true;
        DebugForm->DComPort->showPopup();
        DebugForm->DComPort->hidePopup();
        QCOMPARE(Boxes, std::vector<std::string>{
                            "Could not create device info list for PortGUID index 0!"});
        QCOMPARE(DebugForm->DComPort->currentText(), QString("COM7"));
        QVERIFY(SerialPort.IsOpen());
        ScanFails = false;
        DebugForm->DComPort->showPopup();
        DebugForm->DComPort->hidePopup();
        QCOMPARE(Boxes.size(), size_t(1));
        QCOMPARE(DebugForm->DComPort->count(), 3);
        Device->Send("on");
        QTRY_COMPARE(Row(0), std::string("on"));
    }

    // On a board wired for auto-reset a dip of DTR or RTS is a reset: a change of rate leaves
    // both lines as the boxes show, without driving either even for a moment.
    void aBaudRateChangeLeavesTheLinesAsTheBoxesShowThroughout() {
        Start("COM7");
        const std::pair<bool, bool> Boxes[] = {
            {true, true}, {true, false}, {false, true}, {false, false}};
        const char* Rates[] = {"115200", "19200"};
        int Case = 0;
        for (auto [Dtr, Rts] : Boxes) {
            ClickTo(DebugForm->DTRBox, Dtr);
            ClickTo(DebugForm->RTSBox, Rts);
            const size_t DtrDrives = Device->DtrLevels().size();
            const size_t RtsDrives = Device->RtsLevels().size();
            DebugForm->DBaudRate->setCurrentIndex(DebugForm->DBaudRate->findText(Rates[Case % 2]));
            DebugForm->SerialConfigChange();
            QCOMPARE(Device->Rate(), uint32_t(TextToInt(Rates[Case % 2])));
            QCOMPARE(Device->DtrLevels().size(), DtrDrives);
            QCOMPARE(Device->RtsLevels().size(), RtsDrives);
            QCOMPARE(Device->Dtr(), Dtr);
            QCOMPARE(Device->Rts(), Rts);
            QCOMPARE(DebugForm->DTRBox->isChecked(), Dtr);
            QCOMPARE(DebugForm->RTSBox->isChecked(), Rts);
            ++Case;
        }
    }

    void aRateTheDriverRefusesIsShownAndTheBoxKeepsTheRateInEffect() {
        Start("COM7");
        DebugForm->DBaudRate->setCurrentIndex(DebugForm->DBaudRate->findText("19200"));
        DebugForm->SerialConfigChange();
        QCOMPARE(Device->Rate(), uint32_t(19200));
        ClickTo(DebugForm->DTRBox, true);
        Device->RefuseRate(57600);
        DebugForm->DBaudRate->setCurrentIndex(DebugForm->DBaudRate->findText("57600"));
        DebugForm->SerialConfigChange();
        QCOMPARE(Boxes, std::vector<std::string>{"Unable to set configuration on serial port."});
        QCOMPARE(DebugForm->DBaudRate->currentText(), QString("19200"));
        QCOMPARE(Settings[siBaudRate].StrValue, std::string("19200"));
        QCOMPARE(Device->Rate(), uint32_t(19200));
        QVERIFY(SerialPort.IsOpen());
        QVERIFY(Device->Dtr());
        QVERIFY(!Device->Rts());
        // A rate it takes goes through as before.
        DebugForm->DBaudRate->setCurrentIndex(DebugForm->DBaudRate->findText("38400"));
        DebugForm->SerialConfigChange();
        QCOMPARE(Boxes.size(), size_t(1));
        QCOMPARE(Device->Rate(), uint32_t(38400));
        QCOMPARE(Settings[siBaudRate].StrValue, std::string("38400"));
    }

    // A click on Enable and a port chosen in "Com Port" during the countdown do nothing:
    // the wait's own open goes on, one receive thread before and after, data shown.
    void inputDuringTheBusyWaitIsIgnored() {
        Start("COM7");
        QTRY_COMPARE(ReceiveThreads(), 1);
        ArmBusyWait(10, 1000);
        int MostThreads = 0;
        bool Dropped = false;
        DuringTheWait([&] {
            const int Rate = DebugForm->DBaudRate->currentIndex();
            QTest::mouseClick(DebugForm->EnableDisableButton, Qt::LeftButton);
            QTest::keyClick(DebugForm->DComPort, Qt::Key_Down);
            QTest::keyClick(DebugForm->DBaudRate, Rate > 0 ? Qt::Key_Up : Qt::Key_Down);
            Dropped = DebugForm->DComPort->currentText() == "COM7" &&
                      DebugForm->DBaudRate->currentIndex() == Rate;
            MostThreads = std::max(MostThreads, ReceiveThreads());
            Device->HoldBy(0);  // the other program lets go
        });
        DebugForm->EnableDisableButtonClick();
        QVERIFY(Dropped);
        QCOMPARE(MostThreads, 0);
        QVERIFY(!PortBusyForm->isVisible());
        QVERIFY(SerialPort.IsOpen());
        QCOMPARE(Caption(), QString("Corvane Serial Terminal - (COM7)"));
        QCOMPARE(DebugForm->DComPort->currentText(), QString("COM7"));
        QVERIFY(Boxes.empty());
        QTRY_COMPARE(ReceiveThreads(), 1);
        // Nothing left over acts later either.
        QTest::qWait(200);
        QCOMPARE(ReceiveThreads(), 1);
        QVERIFY(SerialPort.IsOpen());
        Device->Send("after the wait");
        QTRY_COMPARE(Row(0), std::string("after the wait"));
        QCOMPARE(ReceiveThreads(), 1);
    }

    void closingDuringTheBusyWaitEndsItAndClosesOnce_data() {
        QTest::addColumn<bool>("BySignal");
        QTest::newRow("close box") << false;
        QTest::newRow("SIGTERM") << true;
    }
    void closingDuringTheBusyWaitEndsItAndClosesOnce() {
        QFETCH(bool, BySignal);
        Start("COM7");
        if (BySignal) {
            InstallTerminationSignals();
            CloseOnTerminationSignals(DebugForm);
        }
        // The port stays held: a wait that ran on to its end would report it busy.
        ArmBusyWait(30, 1 << 30);
        TSettingsWrites Writes(Config);
        QVERIFY(Writes.Watching);
        DuringTheWait([BySignal] {
            if (BySignal)
                raise(SIGTERM);
            else
                DebugForm->close();
        });
        DebugForm->EnableDisableButtonClick();
        QVERIFY(!SerialPort.IsOpen());
        QVERIFY(!PortBusyForm->isVisible());
        QVERIFY(!DebugForm->ThreadRunning());
        QVERIFY(Boxes.empty());
        QTRY_VERIFY(!DebugForm->isVisible());
        QTest::qWait(100);
        QVERIFY(!SerialPort.IsOpen());
        QCOMPARE(ReceiveThreads(), 0);
        QCOMPARE(Writes.Count(), 1);
    }

    // The stored port fails to open at start and a termination signal comes while its box is
    // up: the box ends, nothing more opens or shows, the settings are written once and the
    // program ends with status 0.
    void aSignalWhileAStartUpBoxIsUpEndsTheProgram() {
        InstallTerminationSignals();
        TSettingsWrites Writes(Config);
        QVERIFY(Writes.Watching);
        StartModules();
        UseFakes("COM7", 1 << 30);
        // No placement stored: the show centres the window before it opens the port.
        Settings[siDebugPos].SetStrValue(DefaultSettings[siDebugPos].StrValue);
        CreateWindows();
        bool Ended = false;
        const auto Restore = qScopeGuard([this] {
            ui::SetMessageBoxEnder({});
            Log.Install();
        });
        ui::SetMessageBoxEnder([&] { Ended = true; });
        ui::SetMessageBoxHandler([&](ui::TBoxKind, const std::string&, const std::string& Text) {
            Boxes.push_back(Text);
            raise(SIGTERM);
            // The box's own event loop, until something ends it.
            QDeadlineTimer Deadline(5000);
            while (!Ended && !Deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            return ui::TBoxAnswer::Ok;
        });
        // A message loop that nothing ends is ended here, so that the test fails instead.
        QTimer Watchdog;
        Watchdog.setSingleShot(true);
        connect(&Watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        Watchdog.start(10000);
        const int Status = RunTerminal();
        QCOMPARE(Status, 0);
        QVERIFY(Ended);
        QCOMPARE(Boxes.size(), size_t(1));
        QVERIFY(QString::fromStdString(Boxes[0]).startsWith("Could not open port: COM7."));
        QCOMPARE(Device->Opens(), 1);
        QVERIFY(!SerialPort.IsOpen());
        QVERIFY(!DebugForm->isVisible());
        QCOMPARE(ReceiveThreads(), 0);
        QCOMPARE(Writes.Count(), 1);
        // A window that never showed stores no placement.
        QCOMPARE(Settings[siDebugPos].StrValue, DefaultSettings[siDebugPos].StrValue);
    }

    // A port chosen in "Com Port" (the list's Return) and a close that come together, in
    // either order: the close completes at once, opens nothing, and never more than one
    // receive thread runs.
    void aCloseMeetingAPortChangeCompletesAndOpensNothing_data() {
        QTest::addColumn<bool>("CloseFirst");
        QTest::newRow("choice pending as the close stops the thread") << true;
        QTest::newRow("close arriving while the choice stops the thread") << false;
    }
    void aCloseMeetingAPortChangeCompletesAndOpensNothing() {
        QFETCH(bool, CloseFirst);
        Start("COM7");
        QTRY_VERIFY(Device->Waiting());
        // The thread leaves its wait slowly, so that the other step comes while it is stopped.
        Device->LingerInWait(300);
        TSettingsWrites Writes(Config);
        QVERIFY(Writes.Watching);
        TThreadWatch Threads;
        if (CloseFirst) {
            QTimer::singleShot(0, DebugForm, [] { Choose("COM9"); });
            DebugForm->close();
        } else {
            QTimer::singleShot(0, DebugForm, [] { DebugForm->close(); });
            Choose("COM9");
        }
        QVERIFY(!Threads.Spun);
        QVERIFY(!DebugForm->isVisible());
        QVERIFY(!SerialPort.IsOpen());
        QCOMPARE(Device->Opens(), 1);
        QTRY_COMPARE(ReceiveThreads(), 0);
        QVERIFY(Threads.Most <= 1);
        QCOMPARE(Writes.Count(), 1);
    }

    // A second choice while the first one stops the thread: one thread at a time, and the
    // port the list shows is the one open and stored.
    void aSecondChoiceWhileTheFirstStopsTheThreadLeavesOneThread() {
        Start("COM7");
        QTRY_VERIFY(Device->Waiting());
        Device->LingerInWait(300);
        TThreadWatch Threads;
        QTimer::singleShot(0, DebugForm, [] { Choose("COM7"); });
        Choose("COM9");
        QVERIFY(!Threads.Spun);
        QVERIFY(SerialPort.IsOpen());
        QCOMPARE(SerialPort.PortName(), std::string("COM7"));
        QCOMPARE(DebugForm->DComPort->currentText(), QString("COM7"));
        QCOMPARE(Settings[siDebugComPort].StrValue, std::string("COM7"));
        QCOMPARE(Caption(), QString("Corvane Serial Terminal - (COM7)"));
        QVERIFY(Threads.Most <= 1);
        QTRY_COMPARE(ReceiveThreads(), 1);
        Device->LingerInWait(0);
        Device->Send("one reader");
        QTRY_COMPARE(Row(0), std::string("one reader"));
    }

    void aBaudRateChoiceReconfiguresWithoutReopening() {
        Start("COM7");
        const int States = Device->SetStateCount;
        DebugForm->DBaudRate->setCurrentIndex(DebugForm->DBaudRate->findText("115200"));
        DebugForm->SerialConfigChange();
        QCOMPARE(Device->Opens(), 1);
        QVERIFY(Device->SetStateCount > States);
        QCOMPARE(Settings[siBaudRate].StrValue, std::string("115200"));
        QVERIFY(SerialPort.IsOpen());
    }
};

QTEST_MAIN(ConnectionTest)
#include "ConnectionTest.moc"
