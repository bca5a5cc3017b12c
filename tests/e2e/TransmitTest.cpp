// Typing into the terminal, with the bytes checked at the far end of a pseudo-terminal.
#include <QClipboard>
#include <QMenu>
#include <QtTest>

#include "App.h"
#include "BoardFolder.h"
#include "TerminalProbe.h"
#include "TerminalRun.h"
#include "boxes/MessageBox.h"
#include "prefs/Prefs.h"
#include "serial/Serial.h"
#include "settings/Global.h"
#include "terminal/Debug.h"

class TransmitTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TBoardFolder> Here;
    TPtyBoard* Board = nullptr;
    TBoxLog Answers;
    std::vector<std::string>& Boxes = Answers.Boxes;
    std::vector<unsigned>& Beeps = Answers.Beeps;

    void Start(const std::string& Port, const std::string& BaudRate = "") {
        StartTerminal(
            [&] {
                Settings[siDebugComPort].SetStrValue(Port);
                if (!BaudRate.empty()) Settings[siBaudRate].SetStrValue(BaudRate);
            },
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
    // What the board got once nothing more came for long enough to mean that nothing more
    // is on its way (a write reaches the far end of a pty within microseconds).
    std::string ReceivedWhenQuiet() {
        std::string Got = Board->Received();
        for (int Quiet = 0; Quiet < 10; ++Quiet) {
            QTest::qWait(50);
            const std::string Now = Board->Received();
            if (Now != Got) Quiet = -1;
            Got = Now;
        }
        return Got;
    }

    // Counts a character in the whole line store.
    int CountInStore(char C) const {
        int N = 0;
        for (int R = 0; R < FormProbe().RxScreen().LineCount(); ++R)
            for (char X : FormProbe().RxScreen().RowText(R)) N += X == C;
        return N;
    }
    void Log(char C, int Count) {
        std::string Bytes(Count, C);
        FormProbe().RxScreen().LogRxBytes(reinterpret_cast<const uint8_t*>(Bytes.data()), Count,
                                          DebugForm->PauseState == 0);
    }
    static void SetClipboard(const QString& Text) { QGuiApplication::clipboard()->setText(Text); }
    static TTxPaster& Paster() { return FormProbe().Paster(); }
    static QString PaneText() { return DebugForm->Transmitter->toPlainText(); }
    // What the transmit pane's text sends: its line ends as Enter's CR, its characters as
    // their Windows-1252 bytes.
    static std::string BytesOf(QString Text) {
        return Text.replace('\n', '\r').toLatin1().toStdString();
    }
    // Numbered lines of exactly Size characters.
    static QString LongText(int Size) {
        QString Text;
        for (int I = 0; Text.size() < Size; ++I)
            Text += QString("line %1 of the long paste\n").arg(I, 6, 10, QChar('0'));
        Text.truncate(Size);
        return Text;
    }
    QMenu* OpenTransmitterMenu() {
        QWidget* View = DebugForm->Transmitter->viewport();
        QContextMenuEvent Event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                View->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(View, &Event);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    static void Choose(QMenu* Menu, const QString& Item) {
        for (QAction* Action : Menu->actions())
            if (Action->text() == Item) Action->trigger();
        Menu->close();
    }

    // An input method's event for the transmit pane, as the platform sends it: the text
    // committed (replacing Length characters From the caret) and the text still composed.
    static void InputMethod(const QString& Commit, const QString& Preedit = {}, int From = 0,
                            int Length = 0) {
        QInputMethodEvent Event(Preedit, {});
        Event.setCommitString(Commit, From, Length);
        QApplication::sendEvent(DebugForm->Transmitter, &Event);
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
        QTRY_COMPARE(Board->Received(), std::string("aA?"));
        QCOMPARE(ReceivedWhenQuiet(), std::string("aA?"));
        QCOMPARE(DebugForm->Transmitter->toPlainText(), QString("aA?"));
    }

    void shiftOnAButtonSetsTheCaptionAndSendsNothing() {
        Start("COM20");
        DebugForm->ClearButton->setFocus();
        Press(Qt::Key_Shift, Qt::ShiftModifier);
        QCOMPARE(DebugForm->windowTitle(), QString("Ctrl Pressed"));
        QCOMPARE(QApplication::focusWidget(), DebugForm->Transmitter);
        QCOMPARE(ReceivedWhenQuiet(), std::string());
    }

    void typingSendsEachCharacterAtOnceAndEnterAlone() {
        Start("COM20");
        DebugForm->Transmitter->setFocus();
        Press(Qt::Key_H, {}, "h");
        QTRY_COMPARE(Board->Received(), std::string("h"));
        Press(Qt::Key_I, {}, "i");
        Press(Qt::Key_Return, {}, "\r");
        Press(Qt::Key_C, Qt::ControlModifier, QString(QChar(3)));
        Press(Qt::Key_Backspace, {}, "\b");
        QTRY_COMPARE(Board->Received(), std::string("hi\r\x03\b"));
        // Echo is on by default: the pane shows what was typed.
        QCOMPARE(Row(0), std::string("hi"));
    }

    void typedCharactersGoOutAsTheirWindows1252Bytes() {
        Start("COM20");
        DebugForm->Transmitter->setFocus();
        for (const QString& Text : {u"\u00e9"_qs, u"\u20ac"_qs, u"\u00fc"_qs})
            Press(Qt::Key_unknown, {}, Text);
        QTRY_COMPARE(Board->Received(), std::string("\xe9\x80\xfc"));
        QCOMPARE(DebugForm->Transmitter->toPlainText(), u"\u00e9\u20ac\u00fc"_qs);
        // The echo is the same bytes, shown as the receive pane shows them.
        QCOMPARE(Row(0), std::string("\xe9\x80\xfc"));
        QVERIFY(Beeps.empty());

        // Characters without a byte: a beep each, nothing sent, nothing in either pane.
        Press(Qt::Key_unknown, {}, u"\u03a9"_qs);
        Press(Qt::Key_unknown, {}, u"\U0001F600"_qs);
        Press(Qt::Key_A, {}, "a");
        QTRY_COMPARE(Board->Received(), std::string("\xe9\x80\xfc"
                                                    "a"));
        QCOMPARE(Beeps, (std::vector<unsigned>{ui::MbOk, ui::MbOk}));
        QCOMPARE(DebugForm->Transmitter->toPlainText(), u"\u00e9\u20ac\u00fca"_qs);
        QCOMPARE(Row(0), std::string("\xe9\x80\xfc"
                                     "a"));
    }

    // A dead key, then e (US international layout): the key presses go to the input method,
    // which commits the composed character.
    void aCharacterComposedByAnInputMethodGoesOutAsTypedTextDoes() {
        Start("COM20");
        DebugForm->Transmitter->setFocus();
        Press(Qt::Key_A, {}, "a");
        InputMethod({}, u"\u00b4"_qs);  // the dead acute, still composing
        QCOMPARE(ReceivedWhenQuiet(), std::string("a"));
        InputMethod(u"\u00e9"_qs);
        Press(Qt::Key_B, {}, "b");
        QTRY_COMPARE(Board->Received(), std::string("a\xe9"
                                                    "b"));
        QCOMPARE(PaneText(), u"a\u00e9b"_qs);
        QCOMPARE(Row(0), std::string("a\xe9"
                                     "b"));

        // A commit that starts the next composition sends only what it committed.
        InputMethod(u"\u00fc"_qs, "x");
        QTRY_COMPARE(Board->Received(), std::string("a\xe9"
                                                    "b\xfc"));
        InputMethod({});
        QCOMPARE(PaneText(), u"a\u00e9b\u00fc"_qs);
        // A committed character without a byte: a beep, and nothing sent or shown.
        InputMethod(u"\u03a9"_qs);
        QCOMPARE(Beeps, std::vector<unsigned>{ui::MbOk});
        // What was sent stays in the pane even when the input method would replace it.
        InputMethod("e", {}, -1, 1);
        QTRY_COMPARE(Board->Received(), std::string("a\xe9"
                                                    "b\xfc"
                                                    "e"));
        QCOMPARE(ReceivedWhenQuiet(), std::string("a\xe9"
                                                  "b\xfc"
                                                  "e"));
        QCOMPARE(PaneText(), u"a\u00e9b\u00fce"_qs);
        QCOMPARE(Row(0), std::string("a\xe9"
                                     "b\xfc"
                                     "e"));
    }

    void aComposedCharacterWithNoPortShowsTheBoxOfTyping_data() {
        QTest::addColumn<bool>("Disabled");
        QTest::addColumn<QString>("Box");
        QTest::addColumn<QString>("Pane");
        QTest::newRow("none selected")
            << false << "No serial port open.  Please select a port." << u"\u00e9"_qs;
        QTest::newRow("disabled") << true
                                  << "Corvane Serial Terminal is disabled.  Click the Enable "
                                     "button to reopen selected serial port."
                                  << QString();
    }
    void aComposedCharacterWithNoPortShowsTheBoxOfTyping() {
        QFETCH(bool, Disabled);
        QFETCH(QString, Box);
        QFETCH(QString, Pane);
        Start(Disabled ? "COM20" : "NONE");
        if (Disabled) DebugForm->DisablePort();
        DebugForm->Transmitter->setFocus();
        InputMethod(u"\u00e9"_qs);
        QCOMPARE(Boxes, std::vector<std::string>{Box.toStdString()});
        QCOMPARE(Beeps, std::vector<unsigned>{ui::MbIconInformation});
        QCOMPARE(PaneText(), Pane);
        QCOMPARE(Board->Received(), std::string());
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

    void shiftInsertSendsThePastedLinesAsTheKeysWould() {
        Start("COM20");
        DebugForm->Transmitter->setFocus();
        SetClipboard(u"help\nme\r\nnow\u20ac\u03a9"_qs);
        Press(Qt::Key_Insert, Qt::ShiftModifier);
        QTRY_COMPARE(Board->Received(), std::string("help\rme\rnow\x80"));
        QTRY_VERIFY(!Paster().Pasting());
        QCOMPARE(PaneText(), u"help\nme\nnow\u20ac"_qs);
        QCOMPARE(Row(0), std::string("help"));
        QCOMPARE(Row(1), std::string("me"));
        QCOMPARE(Row(2), std::string("now\x80"));
        QVERIFY(Boxes.empty());
        // Ctrl+V types its control code and pastes nothing.
        Press(Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
        QTRY_COMPARE(Board->Received(), std::string("help\rme\rnow\x80\x16"));
        QCOMPARE(PaneText(), u"help\nme\nnow\u20ac"_qs);
    }

    void theMenuOffersCopyPasteSelectAllAndClear() {
        Start("COM20");
        SetClipboard("a\r\nb\nc");
        QMenu* Menu = OpenTransmitterMenu();
        QVERIFY(Menu != nullptr);
        QStringList Items;
        for (QAction* Action : Menu->actions()) Items << Action->text();
        QCOMPARE(Items, (QStringList{"Copy", "Paste", "Select All", "Clear"}));
        QVERIFY(!Menu->actions()[0]->isEnabled());  // nothing selected
        QVERIFY(Menu->actions()[1]->isEnabled());
        Choose(Menu, "Paste");
        QTRY_COMPARE(Board->Received(), std::string("a\rb\rc"));
        QTRY_COMPARE(PaneText(), QString("a\nb\nc"));

        Choose(OpenTransmitterMenu(), "Select All");
        Menu = OpenTransmitterMenu();
        QVERIFY(Menu->actions()[0]->isEnabled());
        Choose(Menu, "Copy");
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("a\nb\nc"));
        QCOMPARE(Board->Received(), std::string("a\rb\rc"));
        Choose(OpenTransmitterMenu(), "Clear");
        QCOMPARE(PaneText(), QString());
        QCOMPARE(Row(0), std::string());
    }

    void pastingWithNoPortShowsTheBoxOnceAndSendsNothing() {
        Start("COM20");
        DebugForm->DisablePort();
        DebugForm->Transmitter->setFocus();
        SetClipboard("one\ntwo\nthree");
        Press(Qt::Key_Insert, Qt::ShiftModifier);
        const std::string Disabled =
            "Corvane Serial Terminal is disabled.  Click the Enable "
            "button to reopen selected serial port.";
        QCOMPARE(Boxes, std::vector<std::string>{Disabled});
        QCOMPARE(Beeps, std::vector<unsigned>{ui::MbIconInformation});
        QCOMPARE(QApplication::focusWidget(), DebugForm->EnableDisableButton);
        Choose(OpenTransmitterMenu(), "Paste");
        QCOMPARE(Boxes, (std::vector<std::string>{Disabled, Disabled}));

        DebugForm->DComPort->setCurrentIndex(0);
        DebugForm->DComPortChange();
        DebugForm->Transmitter->setFocus();
        Press(Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(Boxes.back(), std::string("No serial port open.  Please select a port."));
        QCOMPARE(Boxes.size(), size_t(3));
        QVERIFY(!Paster().Pasting());
        QCOMPARE(PaneText(), QString());
        QCOMPARE(Board->Received(), std::string());
    }

    void aLongPasteAsksThenGoesOutWholeWhileTheWindowAnswers() {
        Start("COM20", "9600");
        const QString Text = LongText(64 * 1024);
        SetClipboard(Text);
        DebugForm->Transmitter->setFocus();
        Answers.Answer = ui::TBoxAnswer::No;
        Press(Qt::Key_Insert, Qt::ShiftModifier);
        const std::string Question = "Send 65536 bytes from the clipboard to the serial port?";
        QCOMPARE(Boxes, std::vector<std::string>{Question});
        QCOMPARE(Beeps, std::vector<unsigned>{ui::MbIconQuestion});
        QVERIFY(!Paster().Pasting());

        // Another timer of the window runs while the paste goes out; it also plays a board
        // that reads as the bytes come.
        int TicksWhilePasting = 0;
        QTimer Probe;
        QObject::connect(&Probe, &QTimer::timeout, [&] {
            if (Paster().Pasting() && !Board->Received().empty()) ++TicksWhilePasting;
        });
        Probe.start(0);
        Answers.Answer = ui::TBoxAnswer::Yes;
        Press(Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(Boxes, (std::vector<std::string>{Question, Question}));
        QVERIFY(Paster().Pasting());
        QTRY_VERIFY_WITH_TIMEOUT(!Paster().Pasting(), 30000);
        QTRY_COMPARE(Board->Received().size(), size_t(65536));
        QVERIFY(Board->Received() == BytesOf(Text));
        QVERIFY2(TicksWhilePasting >= 2, std::to_string(TicksWhilePasting).c_str());
        QVERIFY(PaneText() == Text);
    }

    void escStopsAPasteAndThePaneShowsWhatWentOut() {
        Start("COM20");
        Settings[siEchoOn].BoolValue = false;
        Answers.Answer = ui::TBoxAnswer::Yes;
        // Larger than a pseudo-terminal holds: the paste waits for the board to read.
        const QString Text = LongText(256 * 1024);
        SetClipboard(Text);
        DebugForm->Transmitter->setFocus();
        Press(Qt::Key_Insert, Qt::ShiftModifier);
        QTRY_VERIFY(!PaneText().isEmpty());
        Press(Qt::Key_Escape);
        QVERIFY(!Paster().Pasting());
        const std::string Sent = BytesOf(PaneText());
        QVERIFY(Sent.size() < size_t(Text.size()));
        QTRY_COMPARE(Board->Received().size(), Sent.size());
        QVERIFY(Board->Received() == Sent);
        QVERIFY(BytesOf(Text).compare(0, Sent.size(), Sent) == 0);
        // Esc typed nothing, and nothing of the paste follows what is typed next.
        Press(Qt::Key_X, {}, "x");
        QTRY_COMPARE(Board->Received().size(), Sent.size() + 1);
        QCOMPARE(Board->Received().back(), 'x');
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
        QTRY_COMPARE(Board->Received(), std::string("ok"));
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
        QTRY_COMPARE(FormProbe().RxScreen().StreamPos(), int(Sent.size()));
        QCOMPARE(Row(0), std::string());
        DebugForm->PauseResumeButtonClick();
        QTRY_COMPARE_WITH_TIMEOUT(DebugForm->PauseState, uint8_t(0), 5000);
        for (int I = 0; I < 200; ++I)
            QCOMPARE(Row(I), "line " + std::to_string(I) + " of the long text");
    }

    void aPauseAtAFullBlocksEndShowsThatBlockOnce() {
        Start("NONE");
        Settings[siDebugMaxBufSize].SetStrValue("8192");
        FormProbe().RxScreen().TakeSettings();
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

    // A click on a greyed control, or between the controls, must not leave the focus where
    // typed keys go nowhere.
    void typingAfterAClickOnAGreyedButtonReachesTheBoard() {
        Start("COM20");
        Settings[siEchoOn].BoolValue = false;
        QTest::mouseClick(DebugForm->PauseResumeButton, Qt::LeftButton);
        QTest::mouseClick(DebugForm->PauseResumeButton, Qt::LeftButton);
        DebugForm->PauseTimer->stop();  // the replay waits while the greyed buttons are clicked
        QCOMPARE(DebugForm->PauseResumeButton->text(), QString("Resuming"));
        QVERIFY(!DebugForm->PauseResumeButton->isEnabled());
        QVERIFY(!DebugForm->ClearButton->isEnabled());
        const QPoint Between(1, 1);
        QCOMPARE(DebugForm->ButtonPanel->childAt(Between), nullptr);
        const std::pair<QWidget*, QPoint> Clicks[] = {
            {DebugForm->PauseResumeButton, DebugForm->PauseResumeButton->rect().center()},
            {DebugForm->ClearButton, DebugForm->ClearButton->rect().center()},
            {DebugForm->ButtonPanel, Between}};
        std::string Typed;
        for (const auto& [Where, Point] : Clicks) {
            QTest::mouseClick(Where, Qt::LeftButton, {}, Point);
            QVERIFY(QApplication::focusWidget() != nullptr);
            Press(Qt::Key_K, {}, "k");
            Typed += 'k';
            QTRY_COMPARE(Board->Received(), Typed);
        }
        QCOMPARE(PaneText(), QString::fromStdString(Typed));
    }

    void theClearButtonEmptiesBothPanes() {
        Start("COM20");
        Board->Send("some text");
        QTRY_COMPARE(Row(0), std::string("some text"));
        DebugForm->Transmitter->setPlainText("typed");
        DebugForm->ClearButton->click();
        QCOMPARE(Row(0), std::string());
        QCOMPARE(FormProbe().RxScreen().StreamPos(), 0);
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
