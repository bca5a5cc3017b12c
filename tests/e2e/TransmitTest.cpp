// Typing into the terminal, with the bytes checked at the far end of a pseudo-terminal.
#include <QtTest>

#include "App.h"
#include "BoardFolder.h"
#include "TerminalProbe.h"
#include "TerminalRun.h"
#include "serial/Serial.h"
#include "settings/Global.h"
#include "settings/Prefs.h"
#include "terminal/Debug.h"
#include "ui/MessageBox.h"

class TransmitTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TBoardFolder> Here;
    TPtyBoard* Board = nullptr;
    TBoxLog Answers;
    std::vector<std::string>& Boxes = Answers.Boxes;
    std::vector<unsigned>& Beeps = Answers.Beeps;

    void Start(const std::string& Port) {
        StartTerminal([&] { Settings[siDebugComPort].SetStrValue(Port); },
                      [this] { Answers.Install(); });
        QApplication::setActiveWindow(DebugForm);
        QVERIFY(QTest::qWaitForWindowActive(DebugForm));
    }
    // Presses a key on whatever has the focus, as the keyboard does.
    void Press(Qt::Key Key, Qt::KeyboardModifiers Mods = {}, const QString& Text = {}) {
        QWidget* Target = QApplication::focusWidget();
        QKeyEvent Down(QEvent::KeyPress, Key, Mods, Text);
        QApplication::sendEvent(Target, &Down);
        QKeyEvent Up(QEvent::KeyRelease, Key, Mods, Text);
        QApplication::sendEvent(QApplication::focusWidget(), &Up);
    }
    static std::string Row(int R) { return TrimmedRow(R); }
    std::string Received() {
        QTest::qWait(50);
        return Board->Received();
    }

    // Counts a character in the whole line store.
    int CountInStore(char C) const {
        int N = 0;
        for (int R = 0; R < DebugForm->RxScreen.LineCount(); ++R)
            for (char X : DebugForm->RxScreen.RowText(R)) N += X == C;
        return N;
    }
    void Log(char C, int Count) {
        std::string Bytes(Count, C);
        DebugForm->RxScreen.LogRxBytes(reinterpret_cast<const uint8_t*>(Bytes.data()), Count,
                                       DebugForm->PauseState == 0);
    }
    void Resume() {
        DebugForm->PauseResumeButtonClick();
        for (int Tick = 0; Tick < 2000 && DebugForm->PauseState != 0; ++Tick)
            DebugForm->UpdatePause();
    }

private slots:
    void init() {
        Here = std::make_unique<TBoardFolder>();
        Board = Here->Board.get();
        Answers.Clear();
    }
    void cleanup() {
        StopTerminal();
        Here.reset();
    }

    void keysOnAButtonSendTheCharactersTheyProduce() {
        Start("COM20");
        Settings[siEchoOn].BoolValue = false;
        DebugForm->ClearButton->setFocus();
        Press(Qt::Key_A, {}, "a");
        QCOMPARE(QApplication::focusWidget(), DebugForm->Transmitter);
        QCOMPARE(DebugForm->Transmitter->toPlainText(), QString("a"));
        DebugForm->ClearButton->setFocus();
        Press(Qt::Key_A, Qt::ShiftModifier, "A");
        DebugForm->PreferencesButton->setFocus();
        Press(Qt::Key_Question, Qt::ShiftModifier, "?");
        DebugForm->ClearButton->setFocus();
        Press(Qt::Key_F2);
        DebugForm->ClearButton->setFocus();
        Press(Qt::Key_Left);
        const std::string Got = Received();
        QVERIFY2(Got == "aA?", Got.c_str());
        QCOMPARE(DebugForm->Transmitter->toPlainText(), QString("aA?"));
    }

    void shiftOnAButtonSetsTheCaptionAndSendsNothing() {
        Start("COM20");
        DebugForm->ClearButton->setFocus();
        Press(Qt::Key_Shift, Qt::ShiftModifier);
        QCOMPARE(DebugForm->windowTitle(), QString("Ctrl Pressed"));
        QCOMPARE(QApplication::focusWidget(), DebugForm->Transmitter);
        QCOMPARE(Received(), std::string());
    }

    void typingSendsEachCharacterAtOnceAndEnterAlone() {
        Start("COM20");
        DebugForm->Transmitter->setFocus();
        Press(Qt::Key_H, {}, "h");
        QCOMPARE(Received(), std::string("h"));
        Press(Qt::Key_I, {}, "i");
        Press(Qt::Key_Return, {}, "\r");
        Press(Qt::Key_C, Qt::ControlModifier, QString(QChar(3)));
        Press(Qt::Key_Backspace, {}, "\b");
        QCOMPARE(Received(), std::string("hi\r\x03\b"));
        // Echo is on by default: the pane shows what was typed.
        QCOMPARE(Row(0), std::string("hi"));
    }

    void enterSendsTheChosenLineEndAndEchoesIt_data() {
        QTest::addColumn<QString>("Choice");
        QTest::addColumn<QByteArray>("Sent");
        QTest::addColumn<int>("SecondRow");
        QTest::addColumn<QString>("SecondText");
        QTest::newRow("CR") << "CR" << QByteArray("\r") << 1 << "cd";
        // LF moves down only: the next text goes on below where the line ended.
        QTest::newRow("LF") << "LF" << QByteArray("\n") << 1 << "  cd";
        QTest::newRow("CR LF") << "CR LF" << QByteArray("\r\n") << 2 << "cd";
        QTest::newRow("lower case") << "cr lf" << QByteArray("\r\n") << 2 << "cd";
        QTest::newRow("unknown value") << "CRLF" << QByteArray("\r") << 1 << "cd";
    }
    void enterSendsTheChosenLineEndAndEchoesIt() {
        QFETCH(QString, Choice);
        QFETCH(QByteArray, Sent);
        QFETCH(int, SecondRow);
        QFETCH(QString, SecondText);
        Start("COM20");
        Settings[siEnterKeySends].SetStrValue(Choice.toStdString());
        DebugForm->Transmitter->setFocus();
        Press(Qt::Key_A, {}, "a");
        Press(Qt::Key_B, {}, "b");
        Press(Qt::Key_Return, {}, "\r");
        Press(Qt::Key_C, {}, "c");
        Press(Qt::Key_D, {}, "d");
        const std::string Expected = "ab" + Sent.toStdString() + "cd";
        QTRY_COMPARE(Board->Received(), Expected);
        QCOMPARE(Row(0), std::string("ab"));
        QCOMPARE(Row(SecondRow), SecondText.toStdString());
        if (SecondRow == 2) QCOMPARE(Row(1), std::string());
        // Ctrl+M is code 13 itself, whatever Enter sends.
        Press(Qt::Key_M, Qt::ControlModifier, QString(QChar(13)));
        QTRY_COMPARE(Board->Received(), Expected + "\r");
    }

    void typingWithNoPortBeepsAndKeepsTheLetter() {
        Start("NONE");
        DebugForm->Transmitter->setFocus();
        Press(Qt::Key_Q, {}, "q");
        QCOMPARE(Boxes, std::vector<std::string>{"No serial port open.  Please select a port."});
        QCOMPARE(Beeps, std::vector<unsigned>{ui::MbIconInformation});
        QCOMPARE(QApplication::focusWidget(), DebugForm->DComPort);
        QCOMPARE(DebugForm->Transmitter->toPlainText(), QString("q"));
    }

    void typingWhileDisabledBeepsAndAddsNothing() {
        Start("COM20");
        DebugForm->DisablePort();
        DebugForm->Transmitter->setFocus();
        Press(Qt::Key_Q, {}, "q");
        QCOMPARE(Boxes, std::vector<std::string>{"Corvane Serial Terminal is disabled.  Click the "
                                                 "Enable button to reopen selected serial port."});
        QCOMPARE(Beeps, std::vector<unsigned>{ui::MbIconInformation});
        QCOMPARE(QApplication::focusWidget(), DebugForm->EnableDisableButton);
        QCOMPARE(DebugForm->Transmitter->toPlainText(), QString());
    }

    void echoWhilePausedIsSentAtOnceAndShownByTheReplay() {
        Start("COM20");
        DebugForm->PauseResumeButtonClick();
        QCOMPARE(DebugForm->windowTitle(),
                 QString("Corvane Serial Terminal - [Paused.  Click Resume button to continue.]"));
        QVERIFY(!DebugForm->ClearButton->isEnabled());
        DebugForm->Transmitter->setFocus();
        Press(Qt::Key_O, {}, "o");
        Press(Qt::Key_K, {}, "k");
        QCOMPARE(Received(), std::string("ok"));
        QCOMPARE(Row(0), std::string());
        DebugForm->PauseResumeButtonClick();
        QCOMPARE(DebugForm->PauseResumeButton->text(), QString("Resuming"));
        QTRY_COMPARE(Row(0), std::string("ok"));
        QTRY_COMPARE(DebugForm->PauseResumeButton->text(), QString("Pause"));
        QCOMPARE(DebugForm->windowTitle(), QString("Corvane Serial Terminal"));
        QVERIFY(DebugForm->ClearButton->isEnabled());
    }

    void aPauseAcrossSeveralBlocksReplaysEverythingInOrder() {
        Start("COM20");
        DebugForm->PauseResumeButtonClick();
        std::string Sent;
        for (int I = 0; I < 200; ++I) Sent += "line " + std::to_string(I) + " of the long text\r";
        QVERIFY(Sent.size() > 2 * 2048);
        Board->Send(Sent);
        QTRY_COMPARE(DebugForm->RxScreen.StreamPos(), int(Sent.size()));
        QCOMPARE(Row(0), std::string());
        DebugForm->PauseResumeButtonClick();
        QTRY_COMPARE_WITH_TIMEOUT(DebugForm->PauseState, uint8_t(0), 5000);
        for (int I = 0; I < 200; ++I)
            QCOMPARE(Row(I), "line " + std::to_string(I) + " of the long text");
    }

    void aPauseAtAFullBlocksEndShowsThatBlockOnce() {
        Start("NONE");
        Settings[siDebugMaxBufSize].SetStrValue("8192");
        Log('a', 2048);
        DebugForm->PauseResumeButtonClick();
        Log('b', 10);
        Resume();
        QCOMPARE(DebugForm->PauseState, uint8_t(0));
        QCOMPARE(CountInStore('a'), 2048);
        QCOMPARE(CountInStore('b'), 10);
    }

    void aPauseLongerThanTheStreamEndsAndShowsOnlyLoggedBytes() {
        Start("NONE");
        Log('a', 100);
        DebugForm->PauseResumeButtonClick();
        for (int I = 0; I < 700; ++I) Log(static_cast<char>('c' + I % 3), 2048);
        Log('z', 5);
        Resume();
        QCOMPARE(DebugForm->PauseState, uint8_t(0));
        QVERIFY(CountInStore('z') == 5);
        QCOMPARE(CountInStore('\0'), 0);
    }

    void theClearButtonEmptiesBothPanes() {
        Start("COM20");
        Board->Send("some text");
        QTRY_COMPARE(Row(0), std::string("some text"));
        DebugForm->Transmitter->setPlainText("typed");
        DebugForm->ClearButton->click();
        QCOMPARE(Row(0), std::string());
        QCOMPARE(DebugForm->RxScreen.StreamPos(), 0);
        QCOMPARE(DebugForm->Transmitter->toPlainText(), QString());
    }

    void f5ShowsPreferencesAndTheTerminalStaysUsable() {
        Start("NONE");
        DebugForm->ClearButton->setFocus();
        Press(Qt::Key_F5);
        QVERIFY(PreferencesForm->isVisible());
        QVERIFY(!PreferencesForm->isModal());
        DebugForm->DComPort->setCurrentIndex(DebugForm->DComPort->findText("COM20"));
        DebugForm->DComPortChange();
        QVERIFY(SerialPort.IsOpen());
        PreferencesForm->close();
    }

    void pauseEndsOnPortChangeDeactivationAndDisable() {
        Start("COM20");
        DebugForm->PauseResumeButtonClick();
        DebugForm->AppDeactivated();
        QCOMPARE(DebugForm->PauseState, uint8_t(0));
        QCOMPARE(DebugForm->PauseResumeButton->text(), QString("Pause"));
        DebugForm->EnableDisableButtonClick();
        QVERIFY(SerialPort.IsOpen());
        DebugForm->PauseResumeButtonClick();
        DebugForm->PauseResumeButtonClick();    // resuming
        DebugForm->EnableDisableButtonClick();  // Disable while resuming
        QCOMPARE(DebugForm->PauseState, uint8_t(0));
        QVERIFY(!DebugForm->PauseTimer->isActive());
        DebugForm->EnableDisableButtonClick();
        DebugForm->PauseResumeButtonClick();
        DebugForm->DComPort->setCurrentIndex(0);
        DebugForm->DComPortChange();
        QCOMPARE(DebugForm->PauseState, uint8_t(0));
    }

    void removalWhilePausedEndsThePause() {
        Start("COM20");
        DebugForm->PauseResumeButtonClick();
        Board->Unplug();
        QTRY_VERIFY(!SerialPort.IsOpen());
        QCOMPARE(DebugForm->PauseState, uint8_t(0));
        QCOMPARE(DebugForm->PauseResumeButton->text(), QString("Pause"));
    }
};

QTEST_MAIN(TransmitTest)
#include "TransmitTest.moc"
