#ifndef _WIN32
#include <sys/stat.h>

#include "platform/posix/ConfigPaths.h"
#endif
#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include "App.h"
#include "DebugFormProbe.h"
#include "TerminalRun.h"
#include "TestSettingsKey.h"
#include "boxes/MessageBox.h"
#include "portlist/PortListForm.h"
#include "settings/Global.h"
#include "terminal/Debug.h"

namespace {

bool SettingsStored() {
    return platform::MakeUserRegistryStore(SettingsKey())->OpenKey(false);
}

#ifndef _WIN32
std::string SettingsFile() {
    return platform::SettingsFilePath(SettingsKey());
}

ino_t Inode(const std::string& Path) {
    struct stat S {};
    return stat(Path.c_str(), &S) == 0 ? S.st_ino : 0;
}
#endif

}  // namespace

class DebugLifeTest : public QObject {
    Q_OBJECT

    QTemporaryDir Config;
    TTestSettingsKey OwnKey;

    // One run of the program up to the shown terminal window.
    void Start() { StartTerminal({}, WarnOnEveryBox); }
    void Stop() { StopTerminal(); }

private slots:
    void init() {
        QVERIFY(Config.isValid());
        qputenv("XDG_CONFIG_HOME", Config.path().toLocal8Bit());
        platform::DeleteUserRegistryKey(SettingsKey());
    }

    void firstStartShowsDefaultsCentred() {
        Start();
        QCOMPARE(DebugForm->size(), QSize(647, 298));
        QRect Screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(DebugForm->pos(), QPoint(Screen.left() + (Screen.width() - 647) / 2,
                                          Screen.top() + (Screen.height() - 298) / 2));
        QCOMPARE(DebugForm->DComPort->currentText(), QString("NONE"));
        QCOMPARE(DebugForm->DBaudRate->currentText(), QString("9600"));
        QVERIFY(DebugForm->EchoOnCheckbox->isChecked());
        QCOMPARE(DebugForm->windowTitle(), QString("Corvane Serial Terminal"));
        // The program's own icon, drawn at the sizes a desktop asks for: the screen's
        // light blue shows in the middle.
        for (QWidget* W : {static_cast<QWidget*>(DebugForm), static_cast<QWidget*>(PortListForm)}) {
            const QImage Icon = W->windowIcon().pixmap(32, 32).toImage();
            QCOMPARE(Icon.size(), QSize(32, 32));
            QCOMPARE(Icon.pixelColor(14, 18).name(), QString("#a6c8f0"));
            QCOMPARE(Icon.pixelColor(0, 31).alpha(), 0);
        }
        QVERIFY2(SettingsChanged, "the echo box's handler runs during the first show");
        QCOMPARE(PortListForm->HeaderLabel->text(),
                 QString("The computer's available serial ports are updated automatically and "
                         "will be listed in the order shown."));
        Stop();
        QVERIFY(SettingsStored());
    }

#ifndef _WIN32
    // The file's inode tells whether it was written again: POSIX.
    void unchangedRunDoesNotRewriteTheFile() {
        Start();
        // Echo off, so that the echo box's handler has nothing to store at the next start.
        DebugForm->EchoOnCheckbox->setChecked(false);
        DebugForm->EchoOnCheckboxClick();
        Stop();
        const ino_t Written = Inode(SettingsFile());
        QVERIFY(Written != 0);
        Start();
        QVERIFY(!DebugForm->EchoOnCheckbox->isChecked());
        QVERIFY(!SettingsChanged);
        Stop();
        QCOMPARE(Inode(SettingsFile()), Written);
    }
#endif

    void movedAndResizedWindowComesBack() {
        Start();
        DebugForm->setGeometry(40, 30, 700, 420);
        QCoreApplication::processEvents();
        const QRect Where = DebugForm->geometry();
        const int TxHeight = DebugForm->Transmitter->height();
        Stop();
        Start();
        QCOMPARE(DebugForm->geometry(), Where);
        QCOMPARE(DebugForm->Transmitter->height(), TxHeight);
        Stop();
    }

    void storedMaximisedStateShowsMaximised() {
        StartTerminal([] { Settings[siDebugPos].SetStrValue("0020,0030,0520,0330,0002,0040"); });
        QVERIFY(DebugForm->isMaximized());
        DebugForm->showNormal();
        QCoreApplication::processEvents();
        QCOMPARE(DebugForm->geometry(), QRect(20, 30, 500, 300));
        Stop();
    }

    void closingMinimisedWithAnUnchangedRectKeepsDebugPos() {
        Start();
        DebugForm->setGeometry(50, 60, 650, 300);
        QCoreApplication::processEvents();
        Stop();
        Start();
        const std::string Stored = Settings[siDebugPos].StrValue;
        DebugForm->showMinimized();
        QCoreApplication::processEvents();
        DebugForm->SaveDebugPos(true);
        QCOMPARE(Settings[siDebugPos].StrValue, Stored);
        Stop();
    }

    void storedTransmitHeightBelowTheMinimumIsRaised() {
        StartTerminal([] { Settings[siDebugPos].SetStrValue("0020,0030,0667,0328,0000,0001"); });
        QVERIFY(DebugForm->MinTxHeight > 1);
        QCOMPARE(DebugForm->Transmitter->height(), DebugForm->MinTxHeight);
        Stop();
    }

    void portListPositionIsStoredAndComesBack() {
        Start();
        PortListForm->move(120, 80);
        Stop();
        QCOMPARE(Settings[siPortListPos].StrValue, std::string("00120,00080,00001"));
        Start();
        QCOMPARE(PortListForm->pos(), QPoint(120, 80));
        QVERIFY(!PortListForm->isVisible());
        Stop();
    }

    void portListPositionOffEveryScreenComesBackCentred() {
        StartModules();
        Settings[siPortListPos].SetStrValue("05000,03000,00001");
        CreateWindows();
        QRect Screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(PortListForm->pos(),
                 QPoint(Screen.left() + Screen.width() / 2 - PortListForm->width() / 2,
                        Screen.top() + Screen.height() / 2 - PortListForm->height() / 2));
        DebugForm->FormShow();
        Stop();
    }

    void storedPortAndBaudNotAmongTheItems() {
        StartTerminal([] {
            Settings[siDebugComPort].SetStrValue("COM99");
            Settings[siBaudRate].SetStrValue("31250");
        });
        QCOMPARE(DebugForm->DComPort->currentText(), QString("NONE"));
        QCOMPARE(FormProbe().Session().SelectedPort, std::string("COM99"));
        QCOMPARE(DebugForm->DBaudRate->currentText(), QString("300"));
        Stop();
        QCOMPARE(Settings[siDebugComPort].StrValue, std::string("COM99"));
    }

    // Every kind of box carries the application's title, as the window captions do.
    void messageBoxesCarryTheApplicationTitle_data() {
        QTest::addColumn<ui::TBoxKind>("Kind");
        QTest::newRow("error") << ui::TBoxKind::Error;
        QTest::newRow("information") << ui::TBoxKind::Information;
        QTest::newRow("question") << ui::TBoxKind::Question;
        QTest::newRow("question with cancel") << ui::TBoxKind::QuestionCancel;
    }
    void messageBoxesCarryTheApplicationTitle() {
        QFETCH(ui::TBoxKind, Kind);
        StartTerminal();
        QString Title;
        // Reads the box once it shows and closes it, as its close box does.
        QTimer Reader;
        connect(&Reader, &QTimer::timeout, [&] {
            if (QWidget* Box = QApplication::activeModalWidget()) {
                Title = Box->windowTitle();
                Box->close();
            }
        });
        Reader.start(10);
        ui::ShowMessageBox(Kind, "Some text");
        QCOMPARE(Title, QString("Corvane Serial Terminal"));
        Stop();
    }
};

QTEST_MAIN(DebugLifeTest)
#include "DebugLifeTest.moc"
