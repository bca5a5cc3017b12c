#include <QPainter>
#include <QWheelEvent>

#include "PaintCounter.h"
#include "RxPaneFixture.h"
#include "ui/WindowFont.h"

// Found by argument lookup, for the messages of QCOMPARE.
static char* toString(const TRxPane::TRun& R) {
    return qstrdup(qPrintable(QString("{row %1, col %2, count %3, x %4, y %5%6}")
                                  .arg(R.Row)
                                  .arg(R.First)
                                  .arg(R.Count)
                                  .arg(R.X)
                                  .arg(R.Y)
                                  .arg(R.Selected ? ", selected" : "")));
}

namespace {

struct TBar {
    int Position, Min, Max;
    friend bool operator==(const TBar&, const TBar&) = default;
};
TBar BarOf(const QScrollBar* Bar) {
    return {Bar->value(), Bar->minimum(), Bar->maximum()};
}
char* toString(const TBar& B) {
    return qstrdup(qPrintable(QString("(%1, %2, %3)").arg(B.Position).arg(B.Min).arg(B.Max)));
}

using TRun = TRxPane::TRun;
std::vector<TRun> SelectedRuns() {
    std::vector<TRun> Out;
    for (const TRun& R : DebugForm->Receiver->Runs())
        if (R.Selected) Out.push_back(R);
    return Out;
}

}  // namespace

class RxPaneTest : public QObject, TRxPaneFixture {
    Q_OBJECT

private slots:
    void cleanup() { Stop(); }

    void rowsAndColumnsFollowThePaneSize_data() {
        QTest::addColumn<QString>("FontSize");
        QTest::addColumn<QSize>("WindowSize");
        QTest::newRow("8, default size") << "8" << QSize(647, 298);
        QTest::newRow("8, narrow and low") << "8" << QSize(366, 258);
        QTest::newRow("8, wide") << "8" << QSize(1200, 700);
        QTest::newRow("14") << "14" << QSize(800, 500);
        QTest::newRow("36") << "36" << QSize(500, 400);
    }
    void rowsAndColumnsFollowThePaneSize() {
        QFETCH(QString, FontSize);
        QFETCH(QSize, WindowSize);
        Start(qPrintable(FontSize));
        ResizeTo(WindowSize.width(), WindowSize.height());
        // The pane's face: Courier New, or a fixed-pitch face where the system has none.
        QFont Font = ui::FixedPitchFont("Courier New");
        Font.setPointSize(FontSize.toInt());
        const QFontMetrics M(Font);
        QCOMPARE(F().RowHeight, M.height());
        QCOMPARE(F().CharWidth, M.horizontalAdvance("M"));

        const QRect Pane = F().RxPanel->rect();
        QCOMPARE(F().Receiver->geometry(), Pane);
        const int PaneRight = Pane.width() - 1, PaneBottom = Pane.height() - 1;
        const int HH = F().HScrollBar->height(), VW = F().VScrollBar->width();
        QCOMPARE(Screen().VisibleRows(), (PaneBottom - HH - 3) / F().RowHeight);
        QCOMPARE(Screen().VisibleCols(), (PaneRight - VW - 4) / F().CharWidth);
        QVERIFY(Screen().LineCount() >= Screen().VisibleRows());
        QCOMPARE(F().VScrollBar->geometry(), QRect(PaneRight - VW, 2, VW, PaneBottom - HH - 2));
        QCOMPARE(F().HScrollBar->geometry(), QRect(2, PaneBottom - HH + 1, PaneRight - VW - 2, HH));
        QCOMPARE(F().SpacePanel->geometry(),
                 QRect(F().VScrollBar->x(), F().HScrollBar->y() - 1, VW + 1, HH + 1));
        // Every row shown fits above the horizontal bar, every column left of the other.
        const int Rows = Screen().VisibleRows(), Cols = Screen().VisibleCols();
        QVERIFY(1 + Rows * F().RowHeight <= F().HScrollBar->y());
        QVERIFY(3 + Cols * F().CharWidth <= F().VScrollBar->x());
    }

    void theSplitterRelaysThePane() {
        Start();
        F().Transmitter->resize(F().Transmitter->width(), 1000);
        F().SplitterMoved();
        QCOMPARE(F().Receiver->height(), F().RxPanel->height());
        QCOMPARE(Screen().VisibleRows(),
                 (F().RxPanel->height() - 1 - F().HScrollBar->height() - 3) / F().RowHeight);
    }

    void barsOfAShortAndALongStore() {
        // A few rows of a large font, then many of a small one.
        Start("36");
        const int Few = Screen().LineCount();
        Settings[siDebugFtSize].SetStrValue("8");
        F().ApplyAppearance();
        const int Rows = Screen().VisibleRows();
        QVERIFY(Rows > Few);
        // The bars are set before the store grows to the pane.
        QCOMPARE(BarOf(F().VScrollBar), (TBar{Rows, Rows, Rows}));
        QCOMPARE(Screen().LineCount(), Rows);
        QCOMPARE(Screen().TopRow(), 0);
        const int Cols = Screen().VisibleCols();
        QCOMPARE(BarOf(F().HScrollBar), (TBar{Cols, Cols, Cols}));
        QVERIFY(!F().VScrollBar->isEnabled());
        QVERIFY(!F().HScrollBar->isEnabled());

        ResizePaneTo(11);
        FeedLines(299);
        FullLines();
        Feed("\r" + std::string(128, 'w'));
        QCOMPARE(Screen().LineCount(), 300);
        Screen().ScrollRows(-1000);
        Screen().ScrollCols(-1000);
        F().LayoutReceiver();
        QCOMPARE(BarOf(F().VScrollBar), (TBar{1, 1, 290}));
        QCOMPARE(BarOf(F().HScrollBar), (TBar{1, 1, 128 - Cols + 1}));
        QVERIFY(F().VScrollBar->isEnabled());
        QVERIFY(F().HScrollBar->isEnabled());
    }

    void enlargingThePaneWithTheViewAtTheEnd() {
        Start();
        ResizePaneTo(11);
        FeedLines(300);
        QCOMPARE(Screen().TopRow(), 289);
        ResizePaneTo(20);
        QCOMPARE(Screen().TopRow(), 280);
        QCOMPARE(Screen().LineCount(), 300);
        // Smaller again: the view keeps its first row, the last lines go below.
        ResizePaneTo(11);
        QCOMPARE(Screen().TopRow(), 280);
    }

    void theUsersScrolls() {
        Start();
        ResizePaneTo(11);
        FeedLines(300);
        Screen().ScrollRows(-1000);
        F().LayoutReceiver();
        QCOMPARE(F().VScrollBar->value(), 1);

        // Dragging the thumb to 4.
        F().VScrollBar->setSliderPosition(4);
        QCOMPARE(Screen().TopRow(), 3);
        QCOMPARE(F().VScrollBar->value(), 4);
        // A click below the thumb: a page of the rows shown, an arrow: one row.
        F().VScrollBar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(Screen().TopRow(), 14);
        F().VScrollBar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        QCOMPARE(Screen().TopRow(), 13);
        // The wheel over the pane turns the bar.
        QWheelEvent Wheel(QPointF(50, 50), F().Receiver->mapToGlobal(QPointF(50, 50)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(F().Receiver, &Wheel);
        QCOMPARE(Screen().TopRow(), 13 + QApplication::wheelScrollLines());
        // The end of the range is the last line on the bottom row.
        F().VScrollBar->triggerAction(QAbstractSlider::SliderToMaximum);
        QCOMPARE(Screen().TopRow(), 300 - 11);

        // Across: lines wider than the pane.
        FullLines();
        Feed("\r" + std::string(128, 'w'));
        F().LayoutReceiver();
        QVERIFY(F().HScrollBar->isEnabled());
        F().HScrollBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(Screen().LeftCol(), 1);
        F().HScrollBar->triggerAction(QAbstractSlider::SliderToMaximum);
        QCOMPARE(Screen().LeftCol(), 128 - Screen().VisibleCols());
    }

    void aPaintDrawsEveryRowShownAndTheSelectionInSwappedColours() {
        Start();
        ResizePaneTo(11);
        FeedLines(30);
        Screen().ScrollRows(-1000);
        const int Cols = Screen().VisibleCols(), W = F().CharWidth, H = F().RowHeight;
        QVERIFY(Cols < 128);
        Screen().SelStart = {5, 10};
        Screen().SelEnd = {3, 12};
        F().DrawRxLines();
        std::vector<TRun> Rows;
        for (const TRun& R : F().Receiver->Runs())
            if (!R.Selected) Rows.push_back(R);
        QCOMPARE(Rows.size(), size_t(11));
        for (int I = 0; I < 11; ++I) QCOMPARE(Rows[I], (TRun{I, 0, Cols, 3, 1 + I * H, false}));
        QCOMPARE(SelectedRuns(),
                 (std::vector<TRun>{{10, 5, Cols - 5, 3 + 5 * W, 1 + 10 * H, true}}));

        // Scrolled down one row: the rows of the selection that are shown.
        Screen().ScrollRows(3);
        QCOMPARE(SelectedRuns(), (std::vector<TRun>{{10, 5, Cols - 5, 3 + 5 * W, 1 + 7 * H, true},
                                                    {11, 0, Cols, 3, 1 + 8 * H, true},
                                                    {12, 0, 3, 3, 1 + 9 * H, true}}));
        // Equal points highlight nothing.
        Screen().SelEnd = Screen().SelStart;
        QVERIFY(SelectedRuns().empty());
    }

    void aSelectionLeftOfTheViewOrPastTheLineIsCut() {
        Start();
        ResizeTo(500, 300);
        FullLines();
        Feed(std::string(128, 'a') + std::string(128, 'b'));
        Screen().ScrollCols(10);
        QCOMPARE(Screen().LeftCol(), 10);
        const int Cols = Screen().VisibleCols(), W = F().CharWidth;
        Screen().SelStart = {5, 0};
        Screen().SelEnd = {14, 0};
        QCOMPARE(SelectedRuns(), (std::vector<TRun>{{0, 10, 4, 3, 1, true}}));
        Screen().SelStart = {12, 0};
        QCOMPARE(SelectedRuns(), (std::vector<TRun>{{0, 12, 2, 3 + 2 * W, 1, true}}));
        Screen().SelEnd = {200, 1};
        QCOMPARE(SelectedRuns().back(), (TRun{1, 10, Cols, 3, 1 + F().RowHeight, true}));

        // A pane wider than a line: rows and selection stop at column 127.
        ResizeTo(1500, 300);
        QVERIFY(Screen().VisibleCols() > 128);
        QCOMPARE(Screen().LeftCol(), 0);
        QCOMPARE(F().Receiver->Runs().front(), (TRun{0, 0, 128, 3, 1, false}));
        QCOMPARE(SelectedRuns().back(), (TRun{1, 0, 128, 3, 1 + F().RowHeight, true}));
    }

    void repaintsAreCoalescedToFrames() {
        Start();
        TPaintCounter Counter;
        F().Receiver->installEventFilter(&Counter);
        QTRY_VERIFY(!F().Receiver->FrameTimerRunning());
        Counter.Paints = 0;
        // Chunks as they arrive, the window's posted events (its paints) run after each:
        // the first is painted at once, the others together at the end of the frame.
        for (int I = 0; I < 100; ++I) {
            Feed("x");
            QCoreApplication::sendPostedEvents();
        }
        QCOMPARE(Counter.Paints, 1);
        QVERIFY(F().Receiver->FrameTimerRunning());
        QTRY_VERIFY(!F().Receiver->FrameTimerRunning());
        QCOMPARE(Counter.Paints, 2);
        // Idle again: the next chunk is painted at once.
        Feed("y");
        QCoreApplication::sendPostedEvents();
        QCOMPARE(Counter.Paints, 3);
        F().Receiver->removeEventFilter(&Counter);
    }

    void everyByteShownHasAGlyphOnItsCell() {
        Start();
        ResizeTo(1200, 300);
        QVERIFY(Screen().VisibleCols() >= 128);
        std::string Bytes;
        for (int B = 17; B < 256; ++B) Bytes += static_cast<char>(B);
        Feed(Bytes);
        QImage Image(F().Receiver->size(), QImage::Format_RGB32);
        QPainter Painter(&Image);
        F().Receiver->Paint(Painter);
        Painter.end();
        // Ink of the font colour in the cell of every byte but the two spaces.
        const int Fore = qGray(F().Receiver->palette().color(QPalette::WindowText).rgb());
        const int Back = qGray(F().Receiver->palette().color(QPalette::Window).rgb());
        const int W = F().CharWidth, H = F().RowHeight;
        for (int I = 0; I < static_cast<int>(Bytes.size()); ++I) {
            const uint8_t B = static_cast<uint8_t>(Bytes[I]);
            if (B == 0x20 || B == 0xA0) continue;
            const int Row = I / 128, Col = I % 128;
            int Ink = 0;
            for (int Y = 1 + Row * H; Y < 1 + (Row + 1) * H; ++Y)
                for (int X = 3 + Col * W; X < 3 + (Col + 1) * W; ++X)
                    Ink += std::abs(qGray(Image.pixel(X, Y)) - Back) > std::abs(Fore - Back) / 4;
            QVERIFY2(Ink > 0, qPrintable(QString("byte %1").arg(B)));
        }
    }
};

QTEST_MAIN(RxPaneTest)
#include "RxPaneTest.moc"
