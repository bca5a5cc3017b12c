#include <QClipboard>
#include <QMimeData>

#include "RxPaneFixture.h"

class DebugSelectionTest : public QObject, TRxPaneFixture {
    Q_OBJECT

    static QClipboard* Clipboard() { return QGuiApplication::clipboard(); }
    // The bytes a program pasting plain text gets.
    static QByteArray Pasted() { return Clipboard()->mimeData()->data("text/plain"); }

    // A key pressed and released as the platform delivers it: to the window, which hands it
    // to its focused control.
    static void Chord(Qt::Key Key, Qt::KeyboardModifiers Shift) {
        QTest::keyPress(F().windowHandle(), Key, Shift);
        QTest::keyRelease(F().windowHandle(), Key, Shift);
        QCoreApplication::processEvents();
    }
    static void Drag(QPoint From, QPoint To) {
        QTest::mousePress(F().Receiver, Qt::LeftButton, {}, From);
        QTest::mouseMove(F().Receiver, To);
        QTest::mouseRelease(F().Receiver, Qt::LeftButton, {}, To);
    }
    static void Move(QPoint To) {
        QMouseEvent Event(QEvent::MouseMove, To, F().Receiver->mapToGlobal(To), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(F().Receiver, &Event);
    }
    static TRxPoint P(int Column, int Row) { return {Column, Row}; }
    static bool Highlighted() {
        for (const TRxPane::TRun& R : F().Receiver->Runs())
            if (R.Selected) return true;
        return false;
    }

private slots:
    void init() {
        Start();
        F().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&F()));
        Clipboard()->setText("before");
    }
    void cleanup() { Stop(); }

    void aPressSelectsNothingAndParksTheFocus() {
        Feed("hello");
        F().Transmitter->setFocus();
        QTest::mouseClick(F().Receiver, Qt::LeftButton, {}, InCell(2, 0));
        QCOMPARE(Screen().SelStart, P(2, 0));
        QCOMPARE(Screen().SelEnd, P(2, 0));
        QCOMPARE(F().focusWidget(), F().ButtonPanel);
        Chord(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(Clipboard()->text(), QString("before"));
    }

    void copyingOneRow() {
        Feed("xx abc  yy");
        Drag(InCell(3, 0), AtBoundary(8, 0));
        QCOMPARE(Screen().SelStart, P(3, 0));
        QCOMPARE(Screen().SelEnd, P(8, 0));
        QVERIFY(Highlighted());
        Chord(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(Pasted(), QByteArray("abc\r\n"));
        // The selection collapses to its start.
        QCOMPARE(Screen().SelEnd, P(3, 0));
        QCOMPARE(Screen().SelStart, P(3, 0));
        QVERIFY(!Highlighted());
    }

    void copyingSeveralRows() {
        FeedLines(5);
        // Row 5 ends in spaces and a control character, both dropped; row 6 is blank.
        Feed("\r0123456789   \x11  \r\r\xE9t\xE9 \x80 and more");
        Screen().ScrollRows(-1000);
        Drag(InCell(2, 5), AtBoundary(4, 7));
        QCOMPARE(Screen().SelStart, P(2, 5));
        QCOMPARE(Screen().SelEnd, P(4, 7));
        Chord(Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(Pasted(), QString::fromUtf16(u"23456789\r\n\r\nét\u00e9").toUtf8());
        QCOMPARE(Screen().SelEnd, Screen().SelStart);
        // Ctrl+X removes nothing.
        QCOMPARE(Screen().RowText(5).substr(0, 10), std::string_view("0123456789"));

        Drag(InCell(0, 2), AtBoundary(7, 4));
        Chord(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(Pasted(), QByteArray("line 2\r\nline 3\r\nline 4"));
    }

    void copyingStartingPastTheLine() {
        ResizeTo(1300, 300);
        QVERIFY(Screen().VisibleCols() > 130);
        Feed("abc\rdef");
        Drag(InCell(129, 0), AtBoundary(2, 1));
        QCOMPARE(Screen().SelStart, P(129, 0));
        Chord(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(Pasted(), QByteArray("\r\nde"));
    }

    void keysThatDoNotCopy() {
        Feed("abcdef");
        const auto Select = [] {
            Screen().SelStart = P(1, 0);
            Screen().SelEnd = P(4, 0);
        };
        F().ButtonPanel->setFocus();
        Select();
        Chord(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        Chord(Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
        Chord(Qt::Key_C, Qt::NoModifier);
        Chord(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Clipboard()->text(), QString("before"));
        QCOMPARE(Screen().SelEnd, P(4, 0));

        // The transmit pane taking the focus collapses the selection to its end.
        F().Transmitter->setFocus();
        QCOMPARE(Screen().SelStart, P(4, 0));
        QCOMPARE(Screen().SelEnd, P(4, 0));
        // A selection while the transmit pane has the focus is not copied. Only the release:
        // with no port open, the press would type a character and move the focus away.
        Select();
        QTest::keyRelease(F().windowHandle(), Qt::Key_C, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), F().Transmitter);
        QCOMPARE(Clipboard()->text(), QString("before"));
        QCOMPARE(Screen().SelEnd, P(4, 0));
        // From the bottom panel it is.
        F().ButtonPanel->setFocus();
        Select();
        Chord(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(Pasted(), QByteArray("bcd\r\n"));
    }

    void draggingBackPastThePressPointSwapsTheEnds() {
        FeedLines(20);
        Screen().ScrollRows(-1000);
        QTest::mousePress(F().Receiver, Qt::LeftButton, {}, InCell(10, 5));
        Move(AtBoundary(3, 7));
        QCOMPARE(Screen().SelStart, P(10, 5));
        QCOMPARE(Screen().SelEnd, P(3, 7));
        Move(AtBoundary(3, 3));
        QCOMPARE(Screen().SelStart, P(3, 3));
        QCOMPARE(Screen().SelEnd, P(10, 5));
        Move(AtBoundary(12, 5));
        QCOMPARE(Screen().SelStart, P(10, 5));
        QCOMPARE(Screen().SelEnd, P(12, 5));
        // The dragged end snaps to the nearest boundary between characters.
        Move(AtBoundary(12, 5) + QPoint(F().CharWidth / 2 + 1, 0));
        QCOMPARE(Screen().SelEnd, P(13, 5));
        // Moves without the left button change nothing.
        QMouseEvent Hover(QEvent::MouseMove, QPointF(AtBoundary(1, 1)), QPointF(), Qt::NoButton,
                          Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(F().Receiver, &Hover);
        QCOMPARE(Screen().SelStart, P(10, 5));
        QTest::mouseRelease(F().Receiver, Qt::LeftButton);
    }

    void draggingPastAnEdgeScrolls() {
        ResizeTo(420, 300);
        ResizePaneTo(11);
        FullLines();
        std::string Long;
        for (int I = 0; I < 300; ++I) Long += std::string(128, 'a' + I % 26);
        Feed(Long);
        Screen().ScrollRows(-1000);
        Screen().ScrollCols(-1000);
        QTest::mousePress(F().Receiver, Qt::LeftButton, {}, InCell(1, 1));

        // 12 pixels below the bottom limit: two rows a move, never past the last line.
        const int Bottom = F().Receiver->height() - F().HScrollBar->height() - 5;
        const int X = AtBoundary(3, 0).x();
        for (int Step = 1; Step <= 150; ++Step) {
            Move({X, Bottom + 12});
            const int Expected = std::min(2 * Step, 300 - 11);
            QCOMPARE(Screen().TopRow(), Expected);
            QCOMPARE(Screen().SelEnd.Row, Expected + 10);
            QCOMPARE(F().VScrollBar->value(), Expected + 11);
            QCOMPARE(F().VScrollBar->minimum(), 11);
            QCOMPARE(F().VScrollBar->maximum(), 300);
        }
        // At the top the mouse must be above the pane: 5 pixels for a row.
        Move({X, 4});
        QCOMPARE(Screen().TopRow(), 289);
        Move({X, -10});
        QCOMPARE(Screen().TopRow(), 286);
        QCOMPARE(Screen().SelStart, P(1, 1));
        QCOMPARE(Screen().SelEnd, P(3, 286));

        // Right and left, within the text's width.
        const int Cols = Screen().VisibleCols();
        const int Right = F().Receiver->width() - F().VScrollBar->width() - 5;
        Move({Right + 7, 20});
        QCOMPARE(Screen().LeftCol(), 1);
        QCOMPARE(F().HScrollBar->value(), 2);
        for (int Step = 0; Step < 100; ++Step) Move({Right + 50, 20});
        QCOMPARE(Screen().LeftCol(), 128 - Cols);
        QCOMPARE(Screen().SelEnd.Column, 128);
        Move({-12, 20});
        QCOMPARE(Screen().LeftCol(), 128 - Cols - 3);
        QTest::mouseRelease(F().Receiver, Qt::LeftButton);
    }

    void aDragOnAFullStoreStaysOnTheTextItStartedOn() {
        Settings[siDebugMaxBufSize].SetStrValue("256");
        Screen().TakeSettings();
        FeedLines(300);
        const int Top = Screen().TopRow();
        QTest::mousePress(F().Receiver, Qt::LeftButton, {}, InCell(0, 0));
        Feed("\rline 300\rline 301\rline 302");
        QCOMPARE(Screen().TopRow(), Top);
        Move(AtBoundary(9, 1));
        QTest::mouseRelease(F().Receiver, Qt::LeftButton, {}, AtBoundary(9, 1));
        QCOMPARE(Screen().SelStart, P(0, Top - 3));
        Chord(Qt::Key_C, Qt::ControlModifier);
        std::string Expected;
        for (int Line = Top + 44; Line <= Top + 48; ++Line)
            Expected += (Expected.empty() ? "" : "\r\n") + ("line " + std::to_string(Line));
        // From the line pressed on, now three rows up, to the row the drag ended on.
        QCOMPARE(Pasted().toStdString(), Expected);
    }

    void aPressBelowTheLastRowTakesTheLastLine() {
        ResizePaneTo(11);
        Screen().ScrollRows(1000);
        QCOMPARE(Screen().TopRow() + 11, Screen().LineCount());
        const int Strip = F().HScrollBar->y() - 2;
        QVERIFY(Strip >= 1 + 11 * F().RowHeight);
        QTest::mousePress(F().Receiver, Qt::LeftButton, {}, QPoint(20, Strip));
        QCOMPARE(Screen().SelStart.Row, Screen().LineCount() - 1);
        QTest::mouseRelease(F().Receiver, Qt::LeftButton);
    }
};

QTEST_MAIN(DebugSelectionTest)
#include "DebugSelectionTest.moc"
