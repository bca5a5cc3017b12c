// The row hint window on a plain control: its timing, its following of the mouse, its lines.
#include <QtTest>
#include <map>

#include "portlist/PHintWindow.h"

class PHintWindowTest : public QObject {
    Q_OBJECT
    QWidget* Grid = nullptr;
    TPHintWindow* Hint = nullptr;
    std::map<int, std::string> Texts;

private slots:
    void init() {
        Grid = new QWidget;
        Grid->setGeometry(100, 100, 300, 200);
        Grid->show();
        Hint = new TPHintWindow(Grid);
        Texts = {{0, "first row"}, {1, "second row\r\nand more"}};
        Hint->OnGetHint = [this](QWidget*, int Item, std::string& Text) {
            if (!Texts.count(Item)) return false;
            Text = Texts[Item];
            return true;
        };
    }
    void cleanup() { delete Grid; }

    void startsQuiet() {
        QVERIFY(!Hint->CenterLines);
        QCOMPARE(Hint->CurrentItem, 2147483647);
        QCOMPARE(Hint->NoItem, 2147483647);
        QVERIFY(!Hint->Showing);
        QCOMPARE(Hint->ShowDelay, 500);
        QCOMPARE(Hint->HideDelay, 2500);
        QCOMPARE(Hint->SwitchDelay, 50);
        QCOMPARE(Hint->MaxHintWidth, 500);
        QVERIFY(!Hint->Timer->isActive());
        QCOMPARE(Hint->Timer->interval(), 500);
        Hint->SetNoItem(-1);
        QCOMPARE(Hint->NoItem, -1);
        QCOMPARE(Hint->CurrentItem, -1);
    }

    void showsAfterThePauseAndHidesAfterAWhile() {
        Hint->ShowDelay = 20;
        Hint->HideDelay = 60;
        Hint->TrackMouse(0, 10, 10);
        QVERIFY(Hint->Timer->isActive());
        QCOMPARE(Hint->Timer->interval(), 20);
        QVERIFY(!Hint->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(Hint->Showing, 5000);
        QVERIFY(Hint->isVisible());
        QCOMPARE(Hint->ShownText(), QString("first row"));
        QCOMPARE(Hint->geometry().topLeft(), Grid->mapToGlobal(QPoint(10, 30)));
        QCOMPARE(Hint->Timer->interval(), 60);
        QTRY_VERIFY_WITH_TIMEOUT(!Hint->Showing, 5000);
        QVERIFY(!Hint->isVisible());
        // Staying on the same row brings it back only after another row.
        Hint->TrackMouse(0, 12, 10);
        QVERIFY(!Hint->Timer->isActive());
    }

    void movingToAnotherRowSwitchesQuicklyAndTheHintStaysPut() {
        Hint->TrackMouse(0, 10, 10);
        Hint->ShowHint();
        const QPoint Where = Hint->HintPos;
        Hint->TrackMouse(0, 15, 12);
        QCOMPARE(Hint->HintPos, Where);
        QVERIFY(Hint->Showing);
        Hint->TrackMouse(1, 15, 40);
        QVERIFY(!Hint->Showing);
        QCOMPARE(Hint->Timer->interval(), 50);
        QVERIFY(Hint->Timer->isActive());
        QCOMPARE(Hint->HintText(), std::string("second row\r\nand more"));
        QTRY_VERIFY_WITH_TIMEOUT(Hint->Showing, 5000);
        QCOMPARE(Hint->HintPos, Where);
    }

    void noHintOrLeavingTheControlCancels() {
        Hint->TrackMouse(5, 10, 10);
        QVERIFY(!Hint->Timer->isActive());
        QCOMPARE(Hint->CurrentItem, 5);
        Hint->TrackMouse(0, 10, 10);
        Hint->ShowHint();
        Hint->TrackMouse(0, 10, 250);
        QVERIFY(!Hint->isVisible());
        QCOMPARE(Hint->CurrentItem, Hint->NoItem);
        Hint->TrackMouse(0, -1, 10);
        QVERIFY(!Hint->Timer->isActive());
        Hint->TrackMouse(0, 10, 12);
        Hint->CancelHint(false);
        QCOMPARE(Hint->CurrentItem, 0);
        QVERIFY(!Hint->Timer->isActive());
    }

    void centredLinesHaveTheirMiddleAtTheHintsMiddle() {
        Hint->CenterLines = true;
        Texts[0] = "x\r\nA much longer second line\r\nmiddling line";
        Hint->TrackMouse(0, 10, 10);
        Hint->ShowHint();
        const QStringList Lines = Hint->ShownText().split("\r\n");
        QCOMPARE(Lines.size(), 3);
        QCOMPARE(Lines[1], QString("A much longer second line"));
        const QFontMetrics M = Hint->fontMetrics();
        const int Space = M.horizontalAdvance(' ');
        const int Middle = Hint->CalcHintRect(500, QString::fromStdString(Texts[0])).width() / 2;
        for (const QString& Line : {Lines[0], Lines[2]}) {
            const QString Text = Line.trimmed();
            const int Lead = static_cast<int>(Line.size() - Text.size());
            QVERIFY(Lead > 0);
            const int LineMiddle = Lead * Space + M.horizontalAdvance(Text) / 2 + 3;
            QVERIFY2(std::abs(LineMiddle - Middle) <= Space, qPrintable(Line));
        }
        QVERIFY(Hint->width() >= M.horizontalAdvance(Lines[1]) + 6);
    }
};

QTEST_MAIN(PHintWindowTest)
#include "PHintWindowTest.moc"
