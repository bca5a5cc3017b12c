// Termination signals close the terminal window from the window thread.
#include <unistd.h>

#include <QTemporaryFile>
#include <QtTest>
#include <cerrno>
#include <csignal>

#include "AppSignals.h"
#include "boxes/MessageBox.h"
#include "ui/QtMessageBox.h"

namespace {

class TClosingWindow : public QWidget {
public:
    int Closes = 0;

protected:
    void closeEvent(QCloseEvent* Event) override {
        ++Closes;
        QWidget::closeEvent(Event);
    }
};

// What the process writes to its standard error while it lives.
class TStandardError {
public:
    TStandardError() {
        File.open();
        std::fflush(stderr);
        Saved = dup(2);
        dup2(File.handle(), 2);
    }
    ~TStandardError() { Restore(); }
    QString Text() {
        Restore();
        File.seek(0);
        return QString::fromUtf8(File.readAll());
    }

private:
    void Restore() {
        if (Saved < 0) return;
        std::fflush(stderr);
        dup2(Saved, 2);
        close(Saved);
        Saved = -1;
    }
    QTemporaryFile File;
    int Saved = -1;
};

}  // namespace

Q_DECLARE_METATYPE(ui::TBoxKind)
Q_DECLARE_METATYPE(ui::TBoxAnswer)

class AppSignalsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { ui::InstallQtMessageBoxes("Corvane Serial Terminal"); }
    void cleanup() {
        ui::SetMessageBoxHandler({});
        ui::SetMessageBoxEnder({});
        ui::ClearUnattended();
    }

    // Far more signals than the pair holds, with nobody reading meanwhile: every one returns
    // at once with errno as it was, and the window closes once.
    void aBurstOfSignalsNeverBlocksNorChangesErrno() {
        InstallTerminationSignals();
        TClosingWindow Window;
        Window.show();
        CloseOnTerminationSignals(&Window);
        for (int I = 0; I < 20000; ++I) {
            errno = EDOM;
            raise(I % 2 ? SIGTERM : SIGHUP);
            if (errno != EDOM)
                QFAIL(qPrintable(QString("errno %1 after signal %2").arg(errno).arg(I)));
        }
        QTRY_VERIFY(!Window.isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(Window.Closes, 1);
    }

    // A signal that came before the window was handed over closes it then, before anything
    // of it shows.
    void aSignalBeforeTheWindowIsHandedOverClosesItAtOnce() {
        InstallTerminationSignals();
        raise(SIGTERM);
        TClosingWindow Window;
        CloseOnTerminationSignals(&Window);
        QCOMPARE(Window.Closes, 1);
        QCoreApplication::processEvents();
        QCOMPARE(Window.Closes, 1);
    }

    // Nobody may be at the screen to answer a box that is up when a signal comes: it ends as
    // its close box ends it, its text goes to the standard error, and the window closes.
    void aSignalEndsTheBoxThatIsUp_data() {
        QTest::addColumn<ui::TBoxKind>("Kind");
        QTest::addColumn<ui::TBoxAnswer>("Answer");
        QTest::newRow("error") << ui::TBoxKind::Error << ui::TBoxAnswer::Ok;
        QTest::newRow("information") << ui::TBoxKind::Information << ui::TBoxAnswer::Ok;
        QTest::newRow("question") << ui::TBoxKind::Question << ui::TBoxAnswer::Cancel;
        QTest::newRow("question with cancel")
            << ui::TBoxKind::QuestionCancel << ui::TBoxAnswer::Cancel;
    }
    void aSignalEndsTheBoxThatIsUp() {
        QFETCH(ui::TBoxKind, Kind);
        QFETCH(ui::TBoxAnswer, Answer);
        InstallTerminationSignals();
        TClosingWindow Window;
        Window.show();
        CloseOnTerminationSignals(&Window);
        bool Raised = false;
        QTimer Signaller;
        connect(&Signaller, &QTimer::timeout, [&] {
            if (!Raised && QApplication::activeModalWidget()) {
                Raised = true;
                raise(SIGTERM);
            }
        });
        Signaller.start(10);
        // A box that nothing ends is closed here, so that the test fails instead of hanging.
        bool LeftUp = false;
        QTimer Watchdog;
        Watchdog.setSingleShot(true);
        connect(&Watchdog, &QTimer::timeout, [&] {
            if (QWidget* Box = QApplication::activeModalWidget()) {
                LeftUp = true;
                Box->close();
            }
        });
        Watchdog.start(10000);
        TStandardError Errors;
        const ui::TBoxAnswer Got = ui::ShowMessageBox(Kind, "Could not open port: COM41.");
        QVERIFY(Raised);
        QVERIFY(!LeftUp);
        QCOMPARE(Got, Answer);
        QCOMPARE(Errors.Text(), QString("Could not open port: COM41.\n"));
        QTRY_VERIFY(!Window.isVisible());
        QCOMPARE(Window.Closes, 1);
    }

    // After such a signal no box waits: without a display it does not show, answers as its
    // close box would and says its text on the standard error.
    void afterASignalBoxesDoNotWait() {
        InstallTerminationSignals();
        TClosingWindow Window;
        Window.show();
        CloseOnTerminationSignals(&Window);
        raise(SIGTERM);
        QTRY_VERIFY(!Window.isVisible());
        bool Shown = false;
        QTimer Looker;
        connect(&Looker, &QTimer::timeout, [&] {
            if (QWidget* Box = QApplication::activeModalWidget()) {
                Shown = true;
                Box->close();
            }
        });
        Looker.start(10);
        TStandardError Errors;
        QCOMPARE(ui::ShowMessageBox(ui::TBoxKind::Error, "Failed to save the settings\r\nof x"),
                 ui::TBoxAnswer::Ok);
        QCOMPARE(ui::ShowMessageBox(ui::TBoxKind::Question, "Save?"), ui::TBoxAnswer::Cancel);
        QVERIFY(!Shown);
        QCOMPARE(Errors.Text(), QString("Failed to save the settings\nof x\nSave?\n"));
    }
};

QTEST_MAIN(AppSignalsTest)
#include "AppSignalsTest.moc"
