// The "Port busy, waiting..." window, alone and while TSerial.Open waits for a held port.
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <thread>

#ifndef _WIN32
#include "../engine/serial/PtyPair.h"
#include "platform/posix/PosixSerialDevice.h"
#endif
#include "boxes/MessageBox.h"
#include "portbusy/PortBusy.h"
#include "serial/Serial.h"

namespace {

// Stands for the terminal window: counts its paints.
class TPaintCounter : public QWidget {
public:
    int Paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++Paints;
        QPainter(this).fillRect(rect(), Qt::white);
    }
};

}  // namespace

class PortBusyTest : public QObject {
    Q_OBJECT

private slots:
    void LooksAsTheWindowShould() {
        TPortBusyForm Form;
        QCOMPARE(Form.windowTitle(), QString("Port busy, waiting..."));
        QCOMPARE(Form.size(), QSize(227, 55));
        QVERIFY(Form.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(Form.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(!(Form.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint |
                                        Qt::WindowSystemMenuHint)));
        QCOMPARE(Form.Label2->text(), QString("Waiting for busy port"));
        QCOMPARE(Form.TimeLabel->text(), QString("15"));
        QCOMPARE(Form.Label3->text(), QString("seconds."));
        for (QLabel* Label : {Form.Label2, Form.TimeLabel, Form.Label3}) {
            QVERIFY(Label->font().bold());
            QCOMPARE(Label->font().pixelSize(), 13);
            QVERIFY(Form.rect().contains(Label->geometry()));
            // Every caption fits its label.
            QVERIFY(Label->fontMetrics().horizontalAdvance(Label->text()) <= Label->width());
        }
        QVERIFY(Form.Label2->alignment() & Qt::AlignHCenter);
        QVERIFY(Form.TimeLabel->alignment() & Qt::AlignRight);
        QVERIFY(Form.TimeLabel->geometry().right() < Form.Label3->geometry().left());
        QCOMPARE(Form.TimeLabel->y(), Form.Label3->y());
        QVERIFY(Form.Label2->geometry().bottom() < Form.TimeLabel->y());
        QCOMPARE(Form.findChild<QLabel*>("TimeLabel"), Form.TimeLabel);
    }

    void BecomesTheSerialPortsBusyWindow() {
        auto Form = std::make_unique<TPortBusyForm>();
        QVERIFY(SerialPort.BusyViewIs(Form.get()));
        Form.reset();
        QVERIFY(SerialPort.BusyViewIs(nullptr));
    }

#ifndef _WIN32
    // A port held by another program: a pty and its lock, which wine cannot make (it has no
    // exclusive open).
    void CountsDownOnTopWhileTheOtherWindowsRepaint() {
        TPaintCounter Main;
        Main.setGeometry(100, 100, 600, 400);
        Main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Main));
        TPortBusyForm Form(&Main);
        TSerial Port(std::make_unique<platform::PosixSerialDevice>());
        Port.SetBusyView(&Form);

        std::vector<QString> Counts;
        bool AlwaysShown = true;
        bool Centred = true;
        int PaintsBefore = Main.Paints;
        QTimer Sampler;
        QObject::connect(&Sampler, &QTimer::timeout, [&] {
            if (!Form.isVisible()) {
                AlwaysShown = false;
                return;
            }
            if (Counts.empty() || Counts.back() != Form.TimeLabel->text())
                Counts.push_back(Form.TimeLabel->text());
            QPoint Offset = Form.frameGeometry().center() - Main.frameGeometry().center();
            if (Offset.manhattanLength() > 2) {
                qWarning("busy window off centre by %d,%d", Offset.x(), Offset.y());
                Centred = false;
            }
            Main.update();
        });

        TPtyPair Pty;
        TPortHolder Holder(Pty.Path);
        std::thread Other([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2300));
            Holder.Release();
        });
        ui::SetMessageBoxHandler([](ui::TBoxKind, const std::string&, const std::string& Text) {
            qWarning("unexpected message box: %s", Text.c_str());
            return ui::TBoxAnswer::Ok;
        });
        // The first sample comes once the window is up, from inside the wait.
        QTimer::singleShot(0, [&] { Sampler.start(20); });
        bool Opened = Port.Open(Pty.Path, "115200", "none", "8", "none", true, 10000);
        bool ShownAfter = Form.isVisible();
        Sampler.stop();
        Other.join();
        ui::SetMessageBoxHandler(nullptr);

        QVERIFY(Opened);
        QVERIFY(!ShownAfter);
        QVERIFY(AlwaysShown);
        QVERIFY(Centred);
        QVERIFY2(Counts.size() >= 3, qPrintable(QString::number(Counts.size())));
        QCOMPARE(Counts.front(), QString("10"));
        for (size_t I = 1; I < Counts.size(); ++I)
            QVERIFY(Counts[I].toInt() < Counts[I - 1].toInt());
        QVERIFY(Counts.back().toInt() <= 8);
        QVERIFY2(Main.Paints - PaintsBefore > 10, qPrintable(QString::number(Main.Paints)));
        Port.Close(true);
    }
#endif
};

QTEST_MAIN(PortBusyTest)
#include "PortBusyTest.moc"
