// The panes' fixed-pitch face: the named one when it draws in fixed cells, else a face that
// does, found by measure.
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QtTest>

#include "ui/WindowFont.h"

namespace {

// The advances of characters that differ most in a proportional face.
bool DrawsInFixedCells(const QFont& Font) {
    const QFontMetrics Metrics(Font);
    const int Width = Metrics.horizontalAdvance(QLatin1Char('M'));
    for (const QChar C : QStringLiteral("iW.l1 _|m"))
        if (Metrics.horizontalAdvance(C) != Width) return false;
    return Width > 0;
}

}  // namespace

class WindowFontTest : public QObject {
    Q_OBJECT

private slots:
    void aFaceThatIsMissingOrProportionalGivesWayToAMeasuredFixedOne_data() {
        QTest::addColumn<QString>("Family");
        QTest::newRow("missing") << "No Such Face Anywhere";
        QTest::newRow("proportional") << "Liberation Sans";
    }
    void aFaceThatIsMissingOrProportionalGivesWayToAMeasuredFixedOne() {
        QFETCH(QString, Family);
        // What the system gives for the name is proportional: the case a pane must not take.
        if (DrawsInFixedCells(QFont(Family)))
            QSKIP("this system draws the face in fixed cells already");
        for (int Size : {8, 10, 12, 20}) {
            QFont Font = ui::FixedPitchFont(Family);
            Font.setPointSize(Size);
            QVERIFY2(DrawsInFixedCells(Font),
                     qPrintable(QFontInfo(Font).family() + " at " + QString::number(Size)));
        }
    }

    void aFixedFaceForTheNameIsKept() {
        const QFont Named("Courier New");
        if (!DrawsInFixedCells(Named)) QSKIP("no fixed face stands for Courier New here");
        QCOMPARE(QFontInfo(ui::FixedPitchFont("Courier New")).family(), QFontInfo(Named).family());
    }
};

QTEST_MAIN(WindowFontTest)
#include "WindowFontTest.moc"
