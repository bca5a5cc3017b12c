// Logs of what a board at the end of a pseudo-terminal sent, across a pause and an unplug.
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>
#include <random>

#include "App.h"
#include "BoardFolder.h"
#include "BoardSend.h"
#include "StalledPipe.h"
#include "TerminalProbe.h"
#include "TerminalRun.h"
#include "serial/Serial.h"
#include "settings/Global.h"
#include "terminal/Debug.h"
#include "ui/FileDialog.h"

class KeepLogTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TBoardFolder> Here;
    TPtyBoard* Board = nullptr;
    TBoxLog Log;

    QString LogFile() const { return Here->Dir.path() + "/board.log"; }
    void StartLogging(int Filter, const std::string& Path = {}) {
        const std::string File = Path.empty() ? LogFile().toStdString() : Path;
        ui::SetSaveFileHandler([File, Filter](const ui::TSaveFileRequest&) {
            return std::optional<ui::TSaveFileChoice>({File, Filter});
        });
        FormProbe().Keeper().LogAction->trigger();
        QVERIFY(FormProbe().Keeper().RxLog.Active());
    }
    // Sends Bytes and waits until the terminal has taken all of them.
    void Send(const std::string& Bytes) { SendToTerminal(*Board, Bytes); }
    void UnplugAndReplug() {
        Board->Unplug();
        QTRY_COMPARE(DebugForm->windowTitle(), QString("Corvane Serial Terminal"));
        Board->PlugIn();
        QTRY_COMPARE(DebugForm->windowTitle(), QString("Corvane Serial Terminal - (COM20)"));
    }
    // A pipe that takes the first part of a log and then nothing: the board has said a
    // megabyte, sixteen times what the pipe holds, and the log's writer has begun on it.
    std::unique_ptr<TStalledPipe> StallLog(int Filter) {
        auto Pipe = std::make_unique<TStalledPipe>(Here->Dir.path().toStdString() + "/stalled");
        if (!Pipe->Ready()) return {};
        StartLogging(Filter, Pipe->Path);
        std::string Lines;
        for (int I = 0; Lines.size() < (1 << 20); ++I)
            Lines += "line " + std::to_string(I) + "\r\n";
        Send(Lines);
        if (!QTest::qWaitFor([&] { return Pipe->Held() > 0; }, 20000)) return {};
        return Pipe;
    }
    // A line of a text log: its time stamp, then the text.
    static QRegularExpression StampedLine() {
        return QRegularExpression("^(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}) (.*)$");
    }
    // Presses a key on whatever has the focus, as the keyboard does.
    static void Press(Qt::Key Key, const QString& Text) {
        QKeyEvent Down(QEvent::KeyPress, Key, {}, Text);
        QApplication::sendEvent(QApplication::focusWidget(), &Down);
        QKeyEvent Up(QEvent::KeyRelease, Key, {}, Text);
        QApplication::sendEvent(QApplication::focusWidget(), &Up);
    }
    QByteArray LogBytes() const {
        QFile File(LogFile());
        File.open(QIODevice::ReadOnly);
        return File.readAll();
    }

private slots:
    void init() {
        Here = std::make_unique<TBoardFolder>();
        Board = Here->Board.get();
        Log.Clear();
        StartTerminal([] { Settings[siDebugComPort].SetStrValue("COM20"); },
                      [this] { Log.Install(); });
        QTRY_VERIFY(DebugForm->ThreadRunning());
    }
    void cleanup() {
        StopTerminal();
        ui::SetSaveFileHandler({});
        Here.reset();
    }

    void aRawLogIsWhatTheBoardSentThroughAPauseAndAnUnplug() {
        StartLogging(1);
        std::mt19937 Random(3);
        std::string Parts[3];
        for (std::string& Part : Parts) {
            for (int B = 0; B < 256; ++B) Part += static_cast<char>(B);
            for (int I = 0; I < 40000; ++I) Part += static_cast<char>(Random() & 0xff);
        }
        Send(Parts[0]);
        DebugForm->PauseResumeButtonClick();
        Send(Parts[1]);
        UnplugAndReplug();
        Send(Parts[2]);
        FormProbe().Keeper().LogAction->trigger();
        QVERIFY(!FormProbe().Keeper().RxLog.Active());
        // The writer closes the file on its own thread, a moment after the stop.
        QTRY_COMPARE(LogBytes().size(), qsizetype(3 * Parts[0].size()));
        const QByteArray Got = LogBytes();
        QCOMPARE(Got.size(), qsizetype(3 * Parts[0].size()));
        QVERIFY(Got == QByteArray::fromStdString(Parts[0] + Parts[1] + Parts[2]));
        QVERIFY(Log.Boxes.empty());
    }

    void aTextLogStampsEveryLineAndSaysWhenThePortWentAndCameBack() {
        StartLogging(0);
        Send("one\r\ntwo\r\n");
        UnplugAndReplug();
        Send("three\r\n");
        // Echoed typing is logged as the pane shows it.
        DebugForm->TransmitterKeyPress("h");
        FormProbe().Keeper().LogAction->trigger();
        QTRY_VERIFY(LogBytes().endsWith("--- Logging stopped\n"));
        const QStringList Lines = QString::fromLatin1(LogBytes()).split('\n');
        const QRegularExpression Stamp = StampedLine();
        QStringList Texts;
        for (const QString& Line : Lines.mid(0, Lines.size() - 1)) {
            const QRegularExpressionMatch M = Stamp.match(Line);
            QVERIFY2(M.hasMatch(), qPrintable(Line));
            Texts << M.captured(2);
        }
        QCOMPARE(Lines.last(), QString());
        QCOMPARE(Texts, QStringList({"--- Logging started, COM20 open", "one", "two",
                                     "--- COM20 removed", "--- COM20 opened at 9600 baud", "three",
                                     "h", "--- Logging stopped"}));
        QVERIFY(Log.Boxes.empty());
    }

    void aLogToAStalledPipeLeavesTheWindowAnsweringAndStopsAtOnce() {
        const auto Pipe = StallLog(1);
        QVERIFY(Pipe);
        QApplication::setActiveWindow(DebugForm);
        QVERIFY(QTest::qWaitForWindowActive(DebugForm));
        DebugForm->Transmitter->setFocus();
        QElapsedTimer Since;
        Since.start();
        Press(Qt::Key_K, "k");
        QTRY_COMPARE_WITH_TIMEOUT(Board->Received(), std::string("k"), 1000);
        FormProbe().Keeper().LogAction->trigger();
        QVERIFY(!FormProbe().Keeper().RxLog.Active());
        Press(Qt::Key_O, "o");
        QTRY_COMPARE_WITH_TIMEOUT(Board->Received(), std::string("ko"), 1000);
        // Neither the keys nor the stop waited for the pipe's reader.
        QVERIFY2(Since.elapsed() < 1000, qPrintable(QString::number(Since.elapsed())));
        QVERIFY(!Pipe->Rescued());
        // And what the board says is still shown.
        Send("\rstill here");
        QCOMPARE(TrimmedRow(FormProbe().RxScreen().CursorPos() / RxLineLength),
                 std::string("still here"));
        QVERIFY(Log.Boxes.empty());
    }

    void closingWithAStalledLogEndsWithinTwoSecondsAndTheLogSaysSo() {
        const auto Pipe = StallLog(0);
        QVERIFY(Pipe);
        QElapsedTimer Closing;
        Closing.start();
        DebugForm->close();
        // Two seconds for the log, and room for the rest of the close.
        QVERIFY2(Closing.elapsed() < 4000, qPrintable(QString::number(Closing.elapsed())));
        QVERIFY(!Pipe->Rescued());
        QVERIFY(Log.Boxes.empty());
        // Once the pipe is read again, the log ends with a line that says it was cut short.
        Pipe->Drain();
        QTRY_VERIFY_WITH_TIMEOUT(Pipe->Ended(), 20000);
        const QStringList Lines = QString::fromStdString(Pipe->Got()).split('\n');
        QVERIFY(Lines.size() > 2);
        QCOMPARE(Lines.last(), QString());
        const QRegularExpressionMatch Last = StampedLine().match(Lines[Lines.size() - 2]);
        QVERIFY2(Last.hasMatch(), qPrintable(Lines[Lines.size() - 2]));
        QCOMPARE(Last.captured(2).toStdString(), std::string(TRxLog::CutShort));
        QVERIFY(Lines[0].endsWith("--- Logging started, COM20 open"));
    }
};

QTEST_MAIN(KeepLogTest)
#include "KeepLogTest.moc"
