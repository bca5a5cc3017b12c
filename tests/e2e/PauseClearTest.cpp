// Clear and Pause/Resume while a board at the far end of a pseudo-terminal keeps sending:
// the log keeps every byte, and the replay catches up with a fast port.
#include <QFile>
#include <QtTest>
#include <chrono>
#include <random>
#include <thread>

#include "App.h"
#include "BoardFolder.h"
#include "TerminalProbe.h"
#include "TerminalRun.h"
#include "serial/Serial.h"
#include "settings/Global.h"
#include "terminal/Debug.h"
#include "ui/FileDialog.h"

namespace {

using TClock = std::chrono::steady_clock;

// Numbered lines, each ended by a carriage return.
std::string NumberedLine(int I) {
    char Text[64];
    std::snprintf(Text, sizeof Text, "line %06d of the board's steady stream\r", I);
    return Text;
}

}  // namespace

class PauseClearTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TBoardFolder> Here;
    TPtyBoard* Board = nullptr;
    TBoxLog Log;

    void Start(const std::string& BaudRate = "") {
        StartTerminal(
            [&] {
                Settings[siDebugComPort].SetStrValue("COM20");
                if (!BaudRate.empty()) Settings[siBaudRate].SetStrValue(BaudRate);
            },
            [this] { Log.Install(); });
        QTRY_VERIFY(DebugForm->ThreadRunning());
    }
    QString LogFile() const { return Here->Dir.path() + "/board.bin"; }
    void StartRawLog() {
        ui::SetSaveFileHandler([this](const ui::TSaveFileRequest&) {
            return std::optional<ui::TSaveFileChoice>({LogFile().toStdString(), 1});
        });
        FormProbe().Keeper().LogAction->trigger();
        QVERIFY(FormProbe().Keeper().RxLog.Active());
    }
    QByteArray StopRawLog() {
        FormProbe().Keeper().LogAction->trigger();
        // Stop returns at once; the file is whole once its writer has ended.
        FormProbe().Keeper().RxLog.Finish(std::chrono::seconds(20));
        QFile File(LogFile());
        File.open(QIODevice::ReadOnly);
        return File.readAll();
    }
    // Writes all of Bytes to the board's end, however much the pty takes at a time.
    void Write(const std::string& Bytes) {
        for (size_t At = 0; At < Bytes.size();) {
            const ssize_t N = Board->Write(Bytes.data() + At, Bytes.size() - At);
            if (N > 0) At += static_cast<size_t>(N);
            QCoreApplication::processEvents();
        }
    }
    // Waits, without letting the window take them, until the receive thread has read
    // Count bytes into the hand-off.
    static bool PendingReaches(size_t Count) {
        const auto Until = TClock::now() + std::chrono::seconds(5);
        while (FormProbe().RxHandOff().PendingCount() < Count) {
            if (TClock::now() > Until) return false;
            std::this_thread::yield();
        }
        return true;
    }
    static bool TakenAll(uint64_t Count) {
        return QTest::qWaitFor([Count] { return FormProbe().RxByteCount() == Count; }, 10000);
    }
    // The rows of the line store from the first to the last that holds text.
    static std::vector<std::string> StoredLines() {
        std::vector<std::string> Lines;
        for (int R = 0; R < FormProbe().RxScreen().LineCount(); ++R) Lines.push_back(TrimmedRow(R));
        while (!Lines.empty() && Lines.back().empty()) Lines.pop_back();
        return Lines;
    }

private slots:
    void init() {
        Here = std::make_unique<TBoardFolder>();
        Board = Here->Board.get();
        Log.Clear();
    }
    void cleanup() {
        StopTerminal();
        ui::SetSaveFileHandler({});
        Here.reset();
    }

    void clearClickedWhileTheBoardStreamsLosesNoByteOfARawLog() {
        Start();
        StartRawLog();
        std::mt19937 Random(25);
        std::string Sent;
        for (int I = 0; I < 600000; ++I) Sent += static_cast<char>(Random() & 0xff);
        int Clicks = 0;
        for (size_t At = 0; At < Sent.size();) {
            const size_t Piece = std::min<size_t>(1 + Random() % 8192, Sent.size() - At);
            const size_t Before = FormProbe().RxHandOff().PendingCount();
            const ssize_t N = Board->Write(Sent.data() + At, Piece);
            if (N > 0) {
                At += static_cast<size_t>(N);
                // Every click comes while the window has bytes read and not yet taken.
                if (PendingReaches(Before + 1)) {
                    DebugForm->ClearButton->click();
                    ++Clicks;
                }
            }
            QCoreApplication::processEvents();
        }
        QVERIFY(Clicks > 20);
        const bool All = TakenAll(Sent.size());
        const QByteArray Got = StopRawLog();
        QCOMPARE(Got.size(), qsizetype(Sent.size()));
        QVERIFY(Got == QByteArray::fromStdString(Sent));
        QVERIFY(All);
        QVERIFY(Log.Boxes.empty());
    }

    void bytesReadBeforeAClearAreLoggedNotShownAndThoseAfterItAreShown() {
        Start();
        StartRawLog();
        Write("shown");
        QTRY_COMPARE(TrimmedRow(0), std::string("shown"));
        Board->Send("\rread before the click");
        QVERIFY(PendingReaches(22));
        DebugForm->ClearButton->click();
        QCoreApplication::processEvents();
        QCOMPARE(TrimmedRow(0), std::string());
        QCOMPARE(TrimmedRow(1), std::string());
        QCOMPARE(FormProbe().RxScreen().StreamPos(), 0);
        Write("after the click");
        QTRY_COMPARE(TrimmedRow(0), std::string("after the click"));
        QVERIFY(TakenAll(5 + 22 + 15));
        QCOMPARE(StopRawLog(), QByteArray("shown\rread before the clickafter the click"));
    }

    void aTwoSecondPauseAt460800BaudIsReplayedAndLiveAgainWithinTenSeconds() {
        Start("460800");
        QCOMPARE(DebugForm->DBaudRate->currentText(), QString("460800"));
        // The board sends numbered lines at the pace of the rate: 46 080 bytes a second.
        constexpr double BytesPerSecond = 460800 / 10.0;
        const TClock::time_point Began = TClock::now();
        std::string Due;
        uint64_t Sent = 0;
        int Lines = 0;
        const auto FeedUntil = [&](const std::function<bool()>& Done, TClock::time_point Until) {
            for (;;) {
                const std::chrono::duration<double> Elapsed = TClock::now() - Began;
                while (Sent + Due.size() < Elapsed.count() * BytesPerSecond)
                    Due += NumberedLine(Lines++);
                const ssize_t N = Due.empty() ? 0 : Board->Write(Due.data(), Due.size());
                if (N > 0) {
                    Sent += static_cast<uint64_t>(N);
                    Due.erase(0, static_cast<size_t>(N));
                }
                if (Done()) return true;
                if (TClock::now() > Until) return false;
                QTest::qWait(5);
            }
        };
        const auto Never = [] { return false; };
        FeedUntil(Never, TClock::now() + std::chrono::milliseconds(200));
        DebugForm->PauseResumeButton->click();
        QCOMPARE(DebugForm->PauseState, uint8_t(2));
        FeedUntil(Never, TClock::now() + std::chrono::seconds(2));
        const uint64_t SentWhilePaused = Sent;
        QVERIFY(SentWhilePaused > 80000);
        DebugForm->PauseResumeButton->click();
        QCOMPARE(DebugForm->PauseResumeButton->text(), QString("Resuming"));
        // Data keeps coming all the while.
        QVERIFY(FeedUntil([] { return DebugForm->PauseState == 0; },
                          TClock::now() + std::chrono::seconds(10)));
        QCOMPARE(DebugForm->PauseResumeButton->text(), QString("Pause"));
        QVERIFY(DebugForm->PauseResumeButton->isEnabled());
        QVERIFY(DebugForm->ClearButton->isEnabled());
        QCOMPARE(DebugForm->windowTitle(), QString("Corvane Serial Terminal"));
        // Live: what the board sends now shows as it comes, after all that came before,
        // in order.
        FeedUntil(Never, TClock::now() + std::chrono::milliseconds(300));
        Write(Due);
        Sent += Due.size();
        const std::string Last = NumberedLine(Lines - 1);
        QTRY_COMPARE(StoredLines().back() + "\r", Last);
        QVERIFY(TakenAll(Sent));
        const std::vector<std::string> Shown = StoredLines();
        QVERIFY(Shown.size() > 1000);
        for (size_t I = 0; I < Shown.size(); ++I)
            QCOMPARE(Shown[I] + "\r", NumberedLine(Lines - static_cast<int>(Shown.size() - I)));
        QVERIFY(Log.Boxes.empty());
    }
};

QTEST_MAIN(PauseClearTest)
#include "PauseClearTest.moc"
