// The receive pane's menu: copying and saving the whole store, logging to a file, the hex
// dump window.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <chrono>
#include <thread>

#include "RxPaneFixture.h"
#include "StalledPipe.h"
#include "TerminalProbe.h"
#include "receive/HexDump.h"
#include "terminal/HexDumpForm.h"
#include "ui/FileDialog.h"

class KeepTest : public QObject, TRxPaneFixture {
    Q_OBJECT
    TBoxLog Log;
    ui::TBoxAnswer Answer = ui::TBoxAnswer::Ok;
    std::vector<ui::TSaveFileRequest> Asked;
    std::optional<ui::TSaveFileChoice> Chosen;
    QTemporaryDir Files;

    static QClipboard* Clipboard() { return QGuiApplication::clipboard(); }
    static QByteArray Pasted() { return Clipboard()->mimeData()->data("text/plain"); }
    static TRxKeeper& Keeper() { return FormProbe().Keeper(); }
    static QStringList MenuCaptions() {
        QStringList Captions;
        for (QAction* A : Keeper().ReceiverMenu->actions()) Captions << A->text();
        return Captions;
    }
    static void Receive(const std::string& Bytes) {
        FormProbe().LogReceived(reinterpret_cast<const uint8_t*>(Bytes.data()),
                                static_cast<int>(Bytes.size()));
    }
    static QByteArray FileBytes(const QString& Path) {
        QFile File(Path);
        File.open(QIODevice::ReadOnly);
        return File.readAll();
    }
    QString Here(const char* Name) const { return Files.path() + "/" + Name; }
    void Choose(const QString& Path, int Filter) { Chosen = {Path.toStdString(), Filter}; }
    void Drag(QPoint From, QPoint To) {
        QTest::mousePress(F().Receiver, Qt::LeftButton, {}, From);
        QTest::mouseMove(F().Receiver, To);
        QTest::mouseRelease(F().Receiver, Qt::LeftButton, {}, To);
    }

private slots:
    void init() {
        Start();
        Log.Clear();
        Answer = ui::TBoxAnswer::Ok;
        ui::SetMessageBoxHandler([this](ui::TBoxKind, const std::string&, const std::string& T) {
            Log.Boxes.push_back(T);
            return Answer;
        });
        Asked.clear();
        Chosen.reset();
        ui::SetSaveFileHandler([this](const ui::TSaveFileRequest& R) {
            Asked.push_back(R);
            return Chosen;
        });
        Clipboard()->setText("before");
    }
    void cleanup() {
        Stop();
        ui::SetSaveFileHandler({});
    }

    void theMenuShowsItsItemsAndEnablesCopyOnlyWithASelection() {
        Feed("hello there");
        Keeper().ShowReceiverMenu(F().Receiver->mapToGlobal(QPoint(10, 10)));
        QVERIFY(Keeper().ReceiverMenu->isVisible());
        QCOMPARE(MenuCaptions(), QStringList({"Copy", "Copy All", "Save Received Text As...", "",
                                              "Log to File...", "Hex Dump...",
                                              "Plot...\tF6", "", "Clear"}));
        QVERIFY(!Keeper().CopyAction->isEnabled());
        QVERIFY(Keeper().CopyAllAction->isEnabled());
        // No port open: Clear is off, as its button is.
        QCOMPARE(Keeper().ClearAction->isEnabled(), F().ClearButton->isEnabled());
        Keeper().ReceiverMenu->hide();
        F().ClearButton->setEnabled(true);
        Drag(InCell(0, 0), AtBoundary(5, 0));
        Keeper().ShowReceiverMenu(QPoint(10, 10));
        QVERIFY(Keeper().CopyAction->isEnabled());
        QVERIFY(Keeper().ClearAction->isEnabled());
        Keeper().ClearAction->trigger();
        QCOMPARE(TrimmedRow(0), std::string());
    }

    void aRightClickKeepsTheSelectionParksTheFocusAndCopyCopiesIt() {
        Feed("xx abc  yy");
        F().Transmitter->setFocus();
        QTest::mouseClick(F().Receiver, Qt::RightButton, {}, InCell(1, 0));
        QCOMPARE(QApplication::focusWidget(), F().ButtonPanel);
        QCOMPARE(Screen().SelStart, TRxPoint{});
        Drag(InCell(3, 0), AtBoundary(6, 0));
        QTest::mousePress(F().Receiver, Qt::RightButton, {}, InCell(8, 0));
        QContextMenuEvent Menu(QContextMenuEvent::Mouse, InCell(8, 0),
                               F().Receiver->mapToGlobal(InCell(8, 0)));
        QCoreApplication::sendEvent(F().Receiver, &Menu);
        QTest::mouseRelease(F().Receiver, Qt::RightButton, {}, InCell(8, 0));
        QCOMPARE(Screen().SelStart, (TRxPoint{3, 0}));
        QCOMPARE(Screen().SelEnd, (TRxPoint{6, 0}));
        QVERIFY(Keeper().ReceiverMenu->isVisible());
        Keeper().CopyAction->trigger();
        Keeper().ReceiverMenu->hide();
        QCOMPARE(Pasted(), QByteArray("abc\r\n"));
        QCOMPARE(Screen().SelEnd, Screen().SelStart);
    }

    void theMenuKeyOpensTheMenuExceptInTheTransmitPane() {
        F().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&F()));
        F().Transmitter->setFocus();
        QTest::keyClick(F().windowHandle(), Qt::Key_Menu);
        QVERIFY(!Keeper().ReceiverMenu->isVisible());
        F().ButtonPanel->setFocus();
        QTest::keyClick(F().windowHandle(), Qt::Key_Menu);
        QTRY_VERIFY(Keeper().ReceiverMenu->isVisible());
        Keeper().ReceiverMenu->hide();
    }

    void copyAllAndSaveGiveTheWholeStoreWithWrappedAndDrawnRows() {
        // Lines wrap after 10 characters; the switched-off bell adds nothing.
        Settings[siDebugWrap].SetStrValue("Page");
        Settings[siDebugWidth].SetStrValue("10");
        Settings[siCtrlBell].BoolValue = false;
        F().ApplyAppearance();
        Feed("abcdefghijklmnop\r");
        Feed("r\xE9sum\xE9\x07  \r");
        // Home, then "XY" over the start of the first row; a tab; clear to the end of row 1.
        Feed("\x01XY\r\tT\x0b");
        const QString Expected =
            QString::fromUtf16(u"XYcdefghij\r\nklmnop  T\r\nr\u00e9sum\u00e9\r\n");
        Keeper().CopyAllAction->trigger();
        QCOMPARE(Clipboard()->text(), Expected);

        Choose(Here("pane.txt"), 0);
        Keeper().SaveTextAction->trigger();
        QCOMPARE(Asked.size(), size_t(1));
        QCOMPARE(Asked[0].Caption, std::string("Save Received Text As"));
        QCOMPARE(FileBytes(Here("pane.txt")), Expected.toUtf8());
        QCOMPARE(Settings[siLogFolder].StrValue, Files.path().toStdString());
        QVERIFY(Log.Boxes.empty());
        // A save that cannot be written says so and where.
        Choose(Here("missing/pane.txt"), 0);
        Keeper().SaveTextAction->trigger();
        QCOMPARE(Log.Boxes.size(), size_t(1));
        QVERIFY(QString::fromStdString(Log.Boxes[0])
                    .startsWith("Could not save " + Here("missing/pane.txt")));
    }

    void aSaveThatFailsLeavesTheNextDialogInTheFolderOfTheLastGoodOne() {
        Feed("some text");
        Choose(Here("pane.txt"), 0);
        Keeper().SaveTextAction->trigger();
        QCOMPARE(Settings[siLogFolder].StrValue, Files.path().toStdString());
        Choose(Here("missing/pane.txt"), 0);
        Keeper().SaveTextAction->trigger();
        QCOMPARE(Log.Boxes.size(), size_t(1));
        QVERIFY(!QFile::exists(Here("missing/pane.txt")));
        Chosen.reset();
        Keeper().SaveTextAction->trigger();
        QCOMPARE(Asked.size(), size_t(3));
        QCOMPARE(Asked[2].Folder, Files.path().toStdString());
        QCOMPARE(Settings[siLogFolder].StrValue, Files.path().toStdString());
    }

    void loggingAsksBeforeAppendingAndRemembersTheFolderAndFormat_data() {
        QTest::addColumn<int>("Reply");
        QTest::addColumn<QByteArray>("Kept");
        QTest::newRow("Yes appends") << int(ui::TBoxAnswer::Yes) << QByteArray("old\nnew bytes");
        QTest::newRow("No replaces") << int(ui::TBoxAnswer::No) << QByteArray("new bytes");
        QTest::newRow("Cancel does not log") << int(ui::TBoxAnswer::Cancel) << QByteArray("old\n");
    }
    void loggingAsksBeforeAppendingAndRemembersTheFolderAndFormat() {
        QFETCH(int, Reply);
        QFETCH(QByteArray, Kept);
        QFile Old(Here("board.log"));
        QVERIFY(Old.open(QIODevice::WriteOnly));
        Old.write("old\n");
        Old.close();
        Answer = static_cast<ui::TBoxAnswer>(Reply);
        Choose(Here("board.log"), 1);
        Keeper().LogAction->trigger();
        QCOMPARE(Asked.size(), size_t(1));
        QVERIFY(!Asked[0].ConfirmOverwrite);
        QCOMPARE(Asked[0].Filters.size(), size_t(2));
        QCOMPARE(Log.Boxes.size(), size_t(1));
        QVERIFY(QString::fromStdString(Log.Boxes[0]).startsWith("board.log already exists."));
        Receive("new bytes");
        Keeper().UpdateReceiverMenu();
        const bool Logging = Answer != ui::TBoxAnswer::Cancel;
        QCOMPARE(Keeper().RxLog.Active(), Logging);
        QCOMPARE(Keeper().LogAction->text(),
                 Logging ? QString("Stop Logging (board.log)") : QString("Log to File..."));
        Keeper().LogAction->trigger();
        QVERIFY(!Keeper().RxLog.Active());
        // The writer closes the file on its own thread, a moment after the stop.
        QTRY_COMPARE(FileBytes(Here("board.log")), Kept);
        QCOMPARE(Settings[siLogFolder].StrValue, Files.path().toStdString());
        QCOMPARE(Settings[siLogFormat].StrValue, std::string("Raw"));
        // The next log's dialog opens there, on that file type.
        Choose(Here("next.log"), 0);
        Keeper().LogAction->trigger();
        QCOMPARE(Asked.back().Folder, Files.path().toStdString());
        QCOMPARE(Asked.back().Filter, 1);
        QCOMPARE(Settings[siLogFormat].StrValue, std::string("Text"));
    }

    void aWriteErrorStopsLoggingWithABoxNamingTheFileAndTheReason() {
        Answer = ui::TBoxAnswer::No;
        Choose("/dev/full", 1);
        Keeper().LogAction->trigger();
        QVERIFY(Keeper().RxLog.Active());
        Log.Clear();
        const std::string Chunk(2048, 'x');
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Log.Boxes.empty() && std::chrono::steady_clock::now() < Deadline) {
            Receive(Chunk);
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        QCOMPARE(Log.Boxes,
                 std::vector<std::string>{"Could not write the log file /dev/full: No "
                                          "space left on device.  Logging has stopped."});
        QVERIFY(!Keeper().RxLog.Active());
        Keeper().UpdateReceiverMenu();
        QCOMPARE(Keeper().LogAction->text(), QString("Log to File..."));
        // The terminal goes on showing what comes.
        Receive("\rstill here");
        QVERIFY(TrimmedRow(Screen().CursorPos() / RxLineLength) == "still here");
    }

    void anAmpersandInTheLogFilesNameShowsInTheMenu() {
        Choose(Here("R&D board.log"), 1);
        Keeper().LogAction->trigger();
        QVERIFY(Keeper().RxLog.Active());
        Keeper().UpdateReceiverMenu();
        QCOMPARE(Keeper().LogAction->text(), QString("Stop Logging (R&&D board.log)"));
        // The text without its shortcut marks, as the menu shows it.
        QCOMPARE(Keeper().LogAction->iconText(), QString("Stop Logging (R&D board.log)"));
        Keeper().LogAction->trigger();
        QVERIFY(!Keeper().RxLog.Active());
    }

    void theLimitOfAStalledLogGivesItsBoxAndTheTerminalGoesOnShowing() {
        TStalledPipe Pipe(Here("stalled").toStdString());
        QVERIFY(Pipe.Ready());
        Choose(QString::fromStdString(Pipe.Path), 1);
        Keeper().LogAction->trigger();
        QVERIFY(Keeper().RxLog.Active());
        // A pipe is not asked about: it has no end to add to.
        QVERIFY(Log.Boxes.empty());
        const std::string Chunk(1 << 20, 'x');
        // The limit and the one batch its blocked writer holds, with room to spare.
        for (size_t Sent = 0; Log.Boxes.empty() && Sent < 3 * TRxLog::MaxPendingBytes;
             Sent += Chunk.size()) {
            Receive(Chunk);
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(Log.Boxes.size(), size_t(1));
        QCOMPARE(Log.Boxes[0], "Could not write the log file " + Pipe.Path +
                                   ": the file takes the bytes more slowly than they arrive (64 "
                                   "MB were waiting).  Logging has stopped.");
        QVERIFY(!Keeper().RxLog.Active());
        // The window did not wait for the pipe's reader.
        QVERIFY(!Pipe.Rescued());
        Receive("\rstill here");
        QCOMPARE(TrimmedRow(Screen().CursorPos() / RxLineLength), std::string("still here"));
    }

    void aPipeThatNoProgramReadsIsRefusedWithABox() {
        TStalledPipe Pipe(Here("nobody").toStdString(), false);
        QVERIFY(Pipe.Ready());
        Choose(QString::fromStdString(Pipe.Path), 0);
        Keeper().LogAction->trigger();
        QVERIFY(!Keeper().RxLog.Active());
        QCOMPARE(Log.Boxes, std::vector<std::string>{"Could not open the log file " + Pipe.Path +
                                                     ": it is a pipe that no program reads from."});
        QVERIFY(!Pipe.Rescued());
    }

    void theHexDumpShowsEveryByteFollowsTheEndAndHoldsStillWhenScrolledBack() {
        std::string All;
        for (int B = 0; B < 256; ++B) All += static_cast<char>(B);
        Keeper().HexDumpAction->trigger();
        THexDumpForm* Hex = Keeper().HexDumpForm;
        QVERIFY(Hex && Hex->isVisible());
        QCOMPARE(Hex->windowTitle(), QString("Hex Dump"));
        // Shown whether or not the display is paused.
        F().PauseResumeButtonClick();
        Receive(All);
        QTRY_COMPARE(Hex->Model->rowCount(), 16);
        QCOMPARE(
            Hex->Model->index(4).data().toString(),
            QString(
                "00000040  40 41 42 43 44 45 46 47  48 49 4A 4B 4C 4D 4E 4F  @ABCDEFGHIJKLMNO"));
        QCOMPARE(Hex->Model->index(0).data().toString().right(16), QString(16, '.'));
        QCOMPARE(TrimmedRow(0), std::string());

        Hex->View->selectionModel()->select(
            QItemSelection(Hex->Model->index(1), Hex->Model->index(2)),
            QItemSelectionModel::Select);
        Hex->CopySelection();
        QCOMPARE(Clipboard()->text(),
                 QString("10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F\r\n"
                         "20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F\r\n"));

        // At the end it follows.
        for (int I = 0; I < 16; ++I) Receive(All);
        QTRY_COMPARE(Hex->Model->rowCount(), 17 * 16);
        QScrollBar* Bar = Hex->View->verticalScrollBar();
        QTRY_COMPARE(Bar->value(), Bar->maximum());
        QVERIFY(Bar->maximum() > 0);

        // Scrolled back it holds, also when the oldest block is dropped under it.
        Hex->View->scrollTo(Hex->Model->index(200), QAbstractItemView::PositionAtTop);
        const auto TopText = [Hex] {
            return Hex->View->indexAt(QPoint(1, 1)).data().toString().left(8);
        };
        QCOMPARE(TopText(), QString("00000C80"));
        const std::string Rest(RxMaxBlocks * RxBlockSize + RxBlockSize - 17 * 256, 'z');
        Receive(Rest);
        QTRY_COMPARE(Hex->Model->rowCount(), RxMaxBlocks * RxBlockSize / HexRowBytes);
        QCOMPARE(Hex->Model->index(0).data().toString().left(8), QString("00000800"));
        QCOMPARE(TopText(), QString("00000C80"));
        QVERIFY(Bar->value() < Bar->maximum());

        // Its place is kept at close.
        Hex->move(120, 80);
        const int Left = Hex->geometry().x();
        StopTerminal();
        QCOMPARE(GetPlacementField(Settings[siHexDumpPos].StrValue, 2), 1);
        QCOMPARE(GetPlacementField(Settings[siHexDumpPos].StrValue, 0), Left);
    }

    void theHexDumpCopiesTheRowsPickedWithCtrlClickAndNoOthers() {
        std::string All;
        for (int B = 0; B < 256; ++B) All += static_cast<char>(B);
        Receive(All);
        Keeper().HexDumpAction->trigger();
        THexDumpForm* Hex = Keeper().HexDumpForm;
        QTRY_COMPARE(Hex->Model->rowCount(), 16);
        QApplication::setActiveWindow(Hex);
        QVERIFY(QTest::qWaitForWindowActive(Hex));
        Hex->View->scrollToTop();
        const auto Click = [Hex](int Row, Qt::KeyboardModifiers Mods) {
            const QRect Cell = Hex->View->visualRect(Hex->Model->index(Row));
            QTest::mouseClick(Hex->View->viewport(), Qt::LeftButton, Mods, Cell.center());
        };
        Click(0, {});
        Click(4, Qt::ControlModifier);
        Click(2, Qt::ControlModifier);
        QTest::keyClick(Hex->View, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(Clipboard()->text(),
                 QString("00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\r\n"
                         "20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F\r\n"
                         "40 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F\r\n"));
        // A Shift+click run is still copied whole.
        Click(9, {});
        Click(11, Qt::ShiftModifier);
        QTest::keyClick(Hex->View, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(Clipboard()->text().count("\r\n"), 3);
        QVERIFY(Clipboard()->text().startsWith("90 91"));
        QVERIFY(Clipboard()->text().endsWith("BE BF\r\n"));
    }
};

QTEST_MAIN(KeepTest)
#include "KeepTest.moc"
