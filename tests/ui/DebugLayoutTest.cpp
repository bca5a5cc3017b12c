#include <QTemporaryDir>
#include <QtTest>

#include "App.h"
#include "TerminalRun.h"
#include "TestSettingsKey.h"
#include "terminal/Debug.h"

class DebugLayoutTest : public QObject {
    Q_OBJECT
    QTemporaryDir Config;
    TTestSettingsKey OwnKey;

    QList<QWidget*> Buttons() const {
        return {DebugForm->PreferencesButton, DebugForm->ClearButton, DebugForm->PauseResumeButton,
                DebugForm->EnableDisableButton};
    }
    // Left and right edge of the controls in one row (0) or the other (1).
    QPair<int, int> RowExtent(int Row) const {
        int Left = INT_MAX, Right = INT_MIN;
        for (QWidget* C : DebugForm->ButtonPanel->findChildren<QWidget*>()) {
            int Tag = C->property("tag").toInt();
            if (Tag <= 0 || Tag / 128 != Row) continue;
            Left = std::min(Left, C->x());
            Right = std::max(Right, C->x() + C->width());
        }
        return {Left, Right};
    }
    void ResizeTo(int Width) {
        DebugForm->resize(Width, 300);
        QCoreApplication::processEvents();
    }
    void VerifyCentred(int Row) {
        auto [Left, Right] = RowExtent(Row);
        QVERIFY2(std::abs(Left - (DebugForm->width() - Right)) <= 1,
                 qPrintable(QString("row %1 at %2..%3 in %4")
                                .arg(Row)
                                .arg(Left)
                                .arg(Right)
                                .arg(DebugForm->width())));
    }

private slots:
    void init() {
        qputenv("XDG_CONFIG_HOME", Config.path().toLocal8Bit());
        StartTerminal();
    }
    void cleanup() { StopTerminal(); }

    void narrowingMovesTheButtonsToASecondRowAndBack() {
        ResizeTo(700);
        QCOMPARE(DebugForm->ButtonPanel->height(), 45);
        VerifyCentred(0);
        ResizeTo(600);
        QCOMPARE(DebugForm->ButtonPanel->height(), 79);
        for (QWidget* B : Buttons()) {
            QCOMPARE(B->y(), 47);
            QVERIFY(B->property("tag").toInt() & 128);
        }
        VerifyCentred(0);
        VerifyCentred(1);
        QCOMPARE(DebugForm->ButtonPanel->y() + 79, DebugForm->height());
        ResizeTo(646);
        QCOMPARE(DebugForm->ButtonPanel->height(), 45);
        for (QWidget* B : Buttons()) QCOMPARE(B->y(), 10);
        VerifyCentred(0);
        QCOMPARE(DebugForm->EnableDisableButton->x() - DebugForm->PreferencesButton->x(), 213);
    }

    void everyBaudRateShowsWholeInItsBoxInsideThePanelAtEveryLayout() {
        QComboBox* Box = DebugForm->DBaudRate;
        QCOMPARE(Box->count(), 15);
        QCOMPARE(Box->itemText(14), QString("2000000"));
        for (int W : {700, 600, 366}) {
            ResizeTo(W);
            QVERIFY(DebugForm->ButtonPanel->rect().contains(Box->geometry()));
            QStyleOptionComboBox Option;
            Option.initFrom(Box);
            Option.rect = Box->rect();
            const QRect Field = Box->style()->subControlRect(QStyle::CC_ComboBox, &Option,
                                                             QStyle::SC_ComboBoxEditField, Box);
            // The style draws the label one pixel inside the field on either side.
            for (int I = 0; I < Box->count(); ++I)
                QVERIFY2(
                    Box->fontMetrics().horizontalAdvance(Box->itemText(I)) <= Field.width() - 2,
                    qPrintable(QString("%1 needs %2 of %3 at width %4")
                                   .arg(Box->itemText(I))
                                   .arg(Box->fontMetrics().horizontalAdvance(Box->itemText(I)))
                                   .arg(Field.width())
                                   .arg(W)));
        }
    }

    void resizingBetween400And600KeepsBothRowsCentredWithoutJumps() {
        ResizeTo(600);
        const int Gap = DebugForm->ClearButton->x() - DebugForm->PreferencesButton->x();
        for (int W : {400, 455, 512, 577, 599, 433}) {
            ResizeTo(W);
            VerifyCentred(0);
            VerifyCentred(1);
            QCOMPARE(DebugForm->ClearButton->x() - DebugForm->PreferencesButton->x(), Gap);
            QCOMPARE(DebugForm->PreferencesButton->y(), 47);
        }
    }

    void theWindowCannotBeMadeSmallerThanItsMinimum() {
        QCOMPARE(DebugForm->minimumSize(), QSize(366, 258));
        DebugForm->resize(100, 100);
        QCOMPARE(DebugForm->size(), QSize(366, 258));
    }

    void draggingTheSplitterKeepsBothPanesAtTheirMinimum() {
        DebugForm->resize(647, 298);
        QCoreApplication::processEvents();
        const int Min = DebugForm->MinTxHeight;
        DebugForm->Transmitter->resize(DebugForm->Transmitter->width(), 2);
        DebugForm->SplitterMoved();
        QCOMPARE(DebugForm->Transmitter->height(), Min);
        DebugForm->Transmitter->resize(DebugForm->Transmitter->width(), 1000);
        DebugForm->SplitterMoved();
        QCOMPARE(DebugForm->RxPanel->height(), Min - 1);
    }
};

QTEST_MAIN(DebugLayoutTest)
#include "DebugLayoutTest.moc"
