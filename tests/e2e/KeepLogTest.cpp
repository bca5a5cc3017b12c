// Logs of what a board at the end of a pseudo-terminal sent, across a pause and an unplug.
#include <QFile>
#include <QRegularExpression>
#include <QtTest>
#include <random>

#include "App.h"
#include "BoardFolder.h"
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
    void StartLogging(int Filter) {
        ui::SetSaveFileHandler([this, Filter](const ui::TSaveFileRequest&) {
            return std::optional<ui::TSaveFileChoice>({LogFile().toStdString(), Filter});
        });
        DebugForm->LogAction->trigger();
        QVERIFY(DebugForm->RxLog.Active());
    }
    // Sends Bytes and waits until the terminal has taken all of them.
    void Send(const std::string& Bytes) {
        const uint64_t Expected = DebugForm->RxByteCount + Bytes.size();
        for (size_t At = 0; At < Bytes.size();) {
            const ssize_t N = Board->Write(Bytes.data() + At, Bytes.size() - At);
            if (N > 0) At += static_cast<size_t>(N);
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(DebugForm->RxByteCount, Expected);
    }
    void UnplugAndReplug() {
        Board->Unplug();
        QTRY_COMPARE(DebugForm->windowTitle(), QString("Corvane Serial Terminal"));
        Board->PlugIn();
        QTRY_COMPARE(DebugForm->windowTitle(), QString("Corvane Serial Terminal - (COM20)"));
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
        DebugForm->LogAction->trigger();
        QVERIFY(!DebugForm->RxLog.Active());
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
        DebugForm->LogAction->trigger();
        QTRY_VERIFY(LogBytes().endsWith("--- Logging stopped\n"));
        const QStringList Lines = QString::fromLatin1(LogBytes()).split('\n');
        const QRegularExpression Stamp(
            "^(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}) (.*)$");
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
};

QTEST_MAIN(KeepLogTest)
#include "KeepLogTest.moc"
