// Termination signals close the terminal window from the window thread.
#include <QtTest>
#include <cerrno>
#include <csignal>

#include "AppSignals.h"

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

}  // namespace

class AppSignalsTest : public QObject {
    Q_OBJECT

private slots:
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
};

QTEST_MAIN(AppSignalsTest)
#include "AppSignalsTest.moc"
