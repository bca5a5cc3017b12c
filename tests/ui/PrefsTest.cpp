#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "App.h"
#include "PaintCounter.h"
#include "TerminalRun.h"
#include "TestSettingsKey.h"
#include "boxes/MessageBox.h"
#include "portlist/PortListForm.h"
#include "prefs/Prefs.h"
#include "settings/Global.h"
#include "terminal/Debug.h"
#include "terminal/StatusLight.h"
#include "ui/WindowFont.h"

namespace {

constexpr int32_t Red = 0x0000ff;

// Values unlike every default, for each entry the window edits.
void SetNonDefaults() {
    Settings[siTxBgColor].IntValue = 0x111111;
    Settings[siTxFtColor].IntValue = 0x222222;
    Settings[siRxBgColor].IntValue = 0x333333;
    Settings[siRxFtColor].IntValue = 0x444444;
    Settings[siDebugFtSize].SetStrValue("12");
    Settings[siDebugWidth].SetStrValue("64");
    Settings[siDebugWrap].SetStrValue("Page");
    Settings[siDebugMaxBufSize].SetStrValue("4096");
    Settings[siDebugNumChars].SetStrValue("4");
    for (int I = siCtrlClearScreen; I <= siCtrlMoveToY; ++I) Settings[I].BoolValue = false;
    Settings[siAutoDisable].BoolValue = false;
    Settings[siWaitBusyPort].BoolValue = false;
    Settings[siWaitBusyPortDelay].IntValue = 7;
    Settings[siBlinkEnable].BoolValue = false;
    Settings[siEnterKeySends].SetStrValue("CR LF");
    Settings[siIgnoreLfAfterCr].BoolValue = true;
    Settings[siSerialSearchRules].SetStrValue("+COM9");
}

bool SameValue(const TSettingRecord& A, const TSettingRecord& B) {
    switch (A.Kind) {
        case skString:
            return A.StrValue == B.StrValue;
        case skInteger:
            return A.IntValue == B.IntValue;
        case skBoolean:
            return A.BoolValue == B.BoolValue;
    }
    return false;
}

// The entries that the window edits.
bool IsEdited(int Index) {
    return (Index >= siTxBgColor && Index <= siCtrlMoveToY) ||
           (Index >= siAutoDisable && Index <= siBlinkEnable) || Index == siEnterKeySends ||
           Index == siIgnoreLfAfterCr;
}

bool OnAppearancePage(int Index) {
    return (Index >= siTxBgColor && Index <= siDebugNumChars) || Index == siBlinkEnable;
}

}  // namespace

class PrefsTest : public QObject {
    Q_OBJECT
    QTemporaryDir Config;
    TTestSettingsKey OwnKey;
    TPreferencesForm* F = nullptr;

    void Open() {
        F->show();
        QVERIFY(QTest::qWaitForWindowExposed(F));
    }
    void Activate() {
        F->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(F));
    }
    // Replaces the edit's text as typed keys do.
    void Type(QLineEdit* Edit, const QString& Text) {
        Edit->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(Edit->hasFocus());
        Edit->selectAll();
        QTest::keyClick(Edit, Qt::Key_Delete);
        QTest::keyClicks(Edit, Text);
    }
    // Tab to the next control, as a user leaves the field.
    void Leave(QLineEdit* Edit) {
        QTest::keyClick(Edit, Qt::Key_Tab);
        QTRY_VERIFY(!Edit->hasFocus());
    }
    QColor ReceiverBackground() const {
        return DebugForm->Receiver->palette().color(QPalette::Window);
    }
    // Runs Steps while the window is shown modally by the terminal's Prefs... button;
    // returns once the button's exec() has returned.
    void RunModal(const std::function<void()>& Steps) {
        bool Ran = false;
        QTimer::singleShot(0, [&] {
            Steps();
            Ran = true;
        });
        // A safety net, so that a window that fails to close fails the test, not the run.
        QTimer::singleShot(10000, [this] {
            if (F->isVisible()) F->hide();
        });
        DebugForm->PreferencesButton->click();
        QVERIFY(Ran);
    }

private slots:
    void init() {
        QVERIFY(Config.isValid());
        qputenv("XDG_CONFIG_HOME", Config.path().toLocal8Bit());
        // Each case starts from the defaults, not from what the last one stored.
        platform::DeleteUserRegistryKey(SettingsKey());
        StartTerminal({}, WarnOnEveryBox);
        F = PreferencesForm;
        F->ColorDialog.Answerer = [] { return std::optional<int32_t>(Red); };
    }
    void cleanup() {
        if (F->isVisible()) F->close();
        StopTerminal();
    }

    void pageWidthIsLimitedWhenTheFieldIsLeft_data() {
        QTest::addColumn<QString>("Typed");
        QTest::addColumn<bool>("ByTab");
        QTest::addColumn<QString>("Shown");
        QTest::addColumn<int>("ReadAs");
        QTest::newRow("200") << "200" << true << "128" << 128;
        QTest::newRow("20") << "20" << true << "32" << 32;
        QTest::newRow("64 chars") << "64 chars" << true << "64 chars" << 64;
        QTest::newRow("200, then OK without leaving") << "200" << false << "128" << 128;
    }
    void pageWidthIsLimitedWhenTheFieldIsLeft() {
        QFETCH(QString, Typed);
        QFETCH(bool, ByTab);
        QFETCH(QString, Shown);
        QFETCH(int, ReadAs);
        Settings[siDebugWrap].SetStrValue("Page");
        Open();
        Activate();
        Type(F->DebugWidth, Typed);
        if (ByTab) {
            Leave(F->DebugWidth);
            QCOMPARE(F->DebugWidth->text(), Shown);
            QCOMPARE(QString::fromStdString(Settings[siDebugWidth].StrValue), Shown);
            QVERIFY(SettingsChanged);
        }
        F->OKButton->click();
        QVERIFY(!F->isVisible());
        QCOMPARE(QString::fromStdString(Settings[siDebugWidth].StrValue), Shown);
        QCOMPARE(TextToInt(Settings[siDebugWidth].StrValue), ReadAs);
        Open();
        QCOMPARE(F->DebugWidth->text(), Shown);
    }

    void pageWidthRefusesControlCharacters_data() {
        QTest::addColumn<QString>("Pasted");
        QTest::newRow("line feed") << "100\n";
        QTest::newRow("carriage return and line feed") << "1\r\n00";
        QTest::newRow("tab") << "1\t2";
    }
    void pageWidthRefusesControlCharacters() {
        QFETCH(QString, Pasted);
        Settings[siDebugWrap].SetStrValue("Page");
        Open();
        Activate();
        Type(F->DebugWidth, "64");
        F->DebugWidth->selectAll();
        QApplication::clipboard()->setText(Pasted);
        QTest::keyClick(F->DebugWidth, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(F->DebugWidth->text(), QString("64"));
        QApplication::clipboard()->setText("100");
        QTest::keyClick(F->DebugWidth, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(F->DebugWidth->text(), QString("100"));
        Leave(F->DebugWidth);
        QCOMPARE(QString::fromStdString(Settings[siDebugWidth].StrValue), QString("100"));
    }

    void closingTheTerminalStoresThePageWidthBeingTyped_data() {
        QTest::addColumn<bool>("Modal");
        QTest::newRow("opened by F5") << false;
        QTest::newRow("opened by the Prefs button") << true;
    }
    void closingTheTerminalStoresThePageWidthBeingTyped() {
        QFETCH(bool, Modal);
        Settings[siDebugWrap].SetStrValue("Page");
        // As a logout or kill does, while the edit still has the focus.
        auto TypeAndCloseTheTerminal = [this] {
            Activate();
            Type(F->DebugWidth, "200");
            DebugForm->close();
        };
        if (Modal) {
            RunModal(TypeAndCloseTheTerminal);
        } else {
            Open();
            TypeAndCloseTheTerminal();
        }
        QVERIFY(!F->isVisible());
        auto Store = platform::MakeUserRegistryStore(SettingsKey());
        QVERIFY(Store->OpenKey(false));
        QCOMPARE(Store->ReadString("DebugWidth"), std::optional<std::string>("128"));
        QCOMPARE(Store->ReadString("DebugWrap"), std::optional<std::string>("Page"));
    }

    void busyPortDelayIsLimitedAtOnceAndShownSoOnLeaving_data() {
        QTest::addColumn<QString>("Typed");
        QTest::addColumn<int>("Stored");
        QTest::addColumn<QString>("ShownAfterLeaving");
        QTest::newRow("2") << "2" << 4 << "4";
        QTest::newRow("99") << "99" << 15 << "15";
        QTest::newRow("12") << "12" << 12 << "12";
        QTest::newRow("no digits") << "x" << 4 << "4";
    }
    void busyPortDelayIsLimitedAtOnceAndShownSoOnLeaving() {
        QFETCH(QString, Typed);
        QFETCH(int, Stored);
        QFETCH(QString, ShownAfterLeaving);
        Open();
        Activate();
        Type(F->WaitBusyPortDelay, Typed);
        QCOMPARE(Settings[siWaitBusyPortDelay].IntValue, Stored);
        QCOMPARE(F->WaitBusyPortDelay->text(), Typed);
        QVERIFY(F->PrefsEdited);
        Leave(F->WaitBusyPortDelay);
        QCOMPARE(F->WaitBusyPortDelay->text(), ShownAfterLeaving);
        QCOMPARE(Settings[siWaitBusyPortDelay].IntValue, Stored);
    }

    void storedDelayOutOfRangeIsShownAsStoredAndLimitedAtEveryShowing() {
        Settings[siWaitBusyPortDelay].IntValue = 20;
        SettingsChanged = false;
        Open();
        QCOMPARE(F->WaitBusyPortDelay->text(), QString("20"));
        QCOMPARE(Settings[siWaitBusyPortDelay].IntValue, 15);
        QVERIFY(!F->PrefsEdited);
        QVERIFY(!SettingsChanged);
        // Cancel puts the stored 20 back; the next showing limits it again.
        F->CancelButton->click();
        QCOMPARE(Settings[siWaitBusyPortDelay].IntValue, 20);
        Open();
        QCOMPARE(F->WaitBusyPortDelay->text(), QString("20"));
        QCOMPARE(Settings[siWaitBusyPortDelay].IntValue, 15);
        F->OKButton->click();
        QCOMPARE(Settings[siWaitBusyPortDelay].IntValue, 15);
    }

    void paneDisablesThePageWidthAndPageEnablesItOnReopening() {
        Settings[siDebugWrap].SetStrValue("Page");
        Open();
        QVERIFY(F->DebugWidthLabel->isEnabled());
        QVERIFY(F->DebugWidth->isEnabled());
        QTest::keyClick(F->DebugWrap, Qt::Key_Up);  // "Page" to "Pane"
        QCOMPARE(F->DebugWrap->currentText(), QString("Pane"));
        QVERIFY(!F->DebugWidthLabel->isEnabled());
        QVERIFY(!F->DebugWidth->isEnabled());
        QCOMPARE(QString::fromStdString(Settings[siDebugWrap].StrValue), QString("Pane"));
        QCOMPARE(DebugForm->Transmitter->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        F->OKButton->click();

        Open();
        QVERIFY(!F->DebugWidth->isEnabled());
        QTest::keyClick(F->DebugWrap, Qt::Key_Down);  // back to "Page"
        QCOMPARE(DebugForm->Transmitter->lineWrapMode(), QPlainTextEdit::NoWrap);
        F->OKButton->click();
        QCOMPARE(QString::fromStdString(Settings[siDebugWrap].StrValue), QString("Page"));
        Open();
        QVERIFY(F->DebugWidthLabel->isEnabled());
        QVERIFY(F->DebugWidth->isEnabled());
    }

    void restoreDefaultsRestoresItsPageOnly_data() {
        QTest::addColumn<bool>("Appearance");
        QTest::newRow("Appearance page") << true;
        QTest::newRow("Function page") << false;
    }
    void restoreDefaultsRestoresItsPageOnly() {
        QFETCH(bool, Appearance);
        SetNonDefaults();
        const TSettingsTable Before = Settings;
        Open();
        F->PrefsPage->setCurrentWidget(Appearance ? F->DAppearance : F->DFunction);
        (Appearance ? F->DebugAppearanceRestoreButton : F->DebugFunctionRestoreButton)->click();

        for (int I = 0; I < SettingsCount; ++I) {
            const bool Restored = IsEdited(I) && OnAppearancePage(I) == Appearance;
            QVERIFY2(SameValue(Settings[I], Restored ? DefaultSettings[I] : Before[I]),
                     Settings[I].Name.c_str());
        }
        QVERIFY(F->PrefsEdited);
        // The controls of the page show the defaults, those of the other page are untouched.
        QCOMPARE(F->DebugFtSize->currentText(), Appearance ? QString("8") : QString("12"));
        QCOMPARE(F->DebugWidth->isEnabled(), !Appearance);  // "Pane" again on Appearance
        QCOMPARE(F->TxBgColor->Fill(), Appearance ? 15071487 : 0x111111);
        QCOMPARE(F->BlinkEnable->isChecked(), Appearance);
        for (QCheckBox* Box : F->ControlCodeBoxes) QCOMPARE(Box->isChecked(), !Appearance);
        QCOMPARE(F->AutoDisable->isChecked(), !Appearance);
        QCOMPARE(F->WaitBusyPort->isEnabled(), !Appearance);
        QCOMPARE(F->WaitBusyPortDelay->text(), Appearance ? QString("7") : QString("10"));
        // The terminal shows the restored appearance at once.
        QCOMPARE(ReceiverBackground(), ColorFromWin(Appearance ? 15780518 : 0x333333));
        F->OKButton->click();
        QCOMPARE(QString::fromStdString(Settings[siSerialSearchRules].StrValue), QString("+COM9"));
    }

    void eachWayOfClosingKeepsOrDropsAColourChange_data() {
        QTest::addColumn<QString>("How");
        QTest::addColumn<bool>("Modal");
        QTest::addColumn<bool>("Kept");
        for (bool Modal : {true, false}) {
            const char* Mode = Modal ? "modal, " : "modeless, ";
            QTest::addRow("%sOK", Mode) << "OK" << Modal << true;
            QTest::addRow("%sclose box", Mode) << "close" << Modal << true;
            QTest::addRow("%sCancel", Mode) << "Cancel" << Modal << false;
            QTest::addRow("%sEsc", Mode) << "Esc" << Modal << false;
        }
    }
    void eachWayOfClosingKeepsOrDropsAColourChange() {
        QFETCH(QString, How);
        QFETCH(bool, Modal);
        QFETCH(bool, Kept);
        const int32_t Old = Settings[siRxBgColor].IntValue;
        bool WasModal = false;
        QColor Preview, Swatch;
        auto Steps = [&] {
            WasModal = QApplication::activeModalWidget() == F;
            F->RxBgButton->click();
            Preview = ReceiverBackground();
            Swatch = ColorFromWin(F->RxBgColor->Fill());
            if (How == "OK") F->OKButton->click();
            if (How == "close") F->close();
            if (How == "Cancel") F->CancelButton->click();
            if (How == "Esc") QTest::keyClick(F, Qt::Key_Escape);
        };
        if (Modal) {
            RunModal(Steps);
        } else {
            Open();
            Steps();
            QVERIFY(DebugForm->isEnabled());
        }
        QCOMPARE(WasModal, Modal);
        QCOMPARE(Preview, ColorFromWin(Red));
        QCOMPARE(Swatch, ColorFromWin(Red));
        QVERIFY(!F->isVisible());
        const int32_t Expected = Kept ? Red : Old;
        QCOMPARE(Settings[siRxBgColor].IntValue, Expected);
        QCOMPARE(ReceiverBackground(), ColorFromWin(Expected));
        QVERIFY(!F->PrefsEdited);
    }

    void cancelledColourDialogChangesNothing() {
        F->ColorDialog.Answerer = [] { return std::optional<int32_t>(); };
        const int32_t Old = Settings[siTxFtColor].IntValue;
        SettingsChanged = false;
        Open();
        F->TxFtButton->click();
        QCOMPARE(Settings[siTxFtColor].IntValue, Old);
        QCOMPARE(F->TxFtColor->Fill(), Old);
        QVERIFY(!F->PrefsEdited);
        QVERIFY(!SettingsChanged);
    }

    void autoDisableAndWaitBusyPortEnableEachOther() {
        Open();
        F->PrefsPage->setCurrentWidget(F->DFunction);
        QVERIFY(F->WaitBusyPort->isEnabled());
        QVERIFY(F->WaitBusyPortDelay->isEnabled());

        F->WaitBusyPort->click();  // off: only the delay goes
        QVERIFY(!Settings[siWaitBusyPort].BoolValue);
        QVERIFY(F->WaitBusyPort->isEnabled());
        QVERIFY(!F->WaitBusyPortDelay->isEnabled());

        F->AutoDisable->click();  // off: both go
        QVERIFY(!Settings[siAutoDisable].BoolValue);
        QVERIFY(!F->WaitBusyPort->isEnabled());
        QVERIFY(!F->WaitBusyPortDelay->isEnabled());
        F->WaitBusyPort->click();  // a disabled box takes no click
        QVERIFY(!F->WaitBusyPort->isChecked());

        F->AutoDisable->click();  // on: both come back, the delay too
        QVERIFY(Settings[siAutoDisable].BoolValue);
        QVERIFY(F->WaitBusyPort->isEnabled());
        QVERIFY(F->WaitBusyPortDelay->isEnabled());

        F->WaitBusyPort->click();  // on: the delay stays, both are ticked
        QVERIFY(Settings[siWaitBusyPort].BoolValue);
        QVERIFY(F->WaitBusyPortDelay->isEnabled());
        F->WaitBusyPort->click();  // off: the delay goes
        QVERIFY(!F->WaitBusyPortDelay->isEnabled());
    }

    void shownStateOfTheBusyPortControls_data() {
        QTest::addColumn<bool>("Auto");
        QTest::addColumn<bool>("Wait");
        QTest::addColumn<bool>("WaitEnabled");
        QTest::addColumn<bool>("DelayEnabled");
        QTest::newRow("both ticked") << true << true << true << true;
        // The AutoDisable handler runs last and enables the delay on its own.
        QTest::newRow("AutoDisable only") << true << false << true << true;
        QTest::newRow("WaitBusyPort only") << false << true << false << false;
        QTest::newRow("neither") << false << false << false << false;
    }
    void shownStateOfTheBusyPortControls() {
        QFETCH(bool, Auto);
        QFETCH(bool, Wait);
        QFETCH(bool, WaitEnabled);
        QFETCH(bool, DelayEnabled);
        // A first showing that differs from the boxes' states, and one that follows a Cancel
        // which left the boxes showing a cancelled change.
        for (int Showing = 0; Showing < 2; ++Showing) {
            Settings[siAutoDisable].BoolValue = Auto;
            Settings[siWaitBusyPort].BoolValue = Wait;
            Open();
            QCOMPARE(F->AutoDisable->isChecked(), Auto);
            QCOMPARE(F->WaitBusyPort->isChecked(), Wait);
            QCOMPARE(F->WaitBusyPort->isEnabled(), WaitEnabled);
            QCOMPARE(F->WaitBusyPortDelay->isEnabled(), DelayEnabled);
            QCOMPARE(Settings[siAutoDisable].BoolValue, Auto);
            QCOMPARE(Settings[siWaitBusyPort].BoolValue, Wait);
            F->AutoDisable->click();
            F->CancelButton->click();
            QCOMPARE(Settings[siAutoDisable].BoolValue, Auto);
        }
    }

    void fontSizeChangeRelaysTheReceivePaneAtOnce() {
        const int RowsBefore = DebugForm->RowHeight, ColsBefore = DebugForm->CharWidth;
        TPaintCounter Counter;
        Open();
        QCoreApplication::processEvents();
        DebugForm->Receiver->installEventFilter(&Counter);
        // "8" to "14", one item at a time as the arrow keys do.
        for (int Step = 0; Step < 3; ++Step) QTest::keyClick(F->DebugFtSize, Qt::Key_Down);
        QCOMPARE(F->DebugFtSize->currentText(), QString("14"));
        QCOMPARE(QString::fromStdString(Settings[siDebugFtSize].StrValue), QString("14"));
        // The pane's face: Courier New, or a fixed-pitch face where the system has none.
        QFont Expected = ui::FixedPitchFont("Courier New");
        Expected.setPointSize(14);
        const QFontMetrics Metrics(Expected);
        QCOMPARE(DebugForm->RowHeight, Metrics.height());
        QCOMPARE(DebugForm->CharWidth, Metrics.horizontalAdvance('M'));
        QVERIFY(DebugForm->RowHeight > RowsBefore);
        QVERIFY(DebugForm->CharWidth > ColsBefore);
        QCOMPARE(DebugForm->Receiver->font().pointSize(), 14);
        QCOMPARE(DebugForm->Transmitter->font().pointSize(), 14);
        QTRY_VERIFY(Counter.Paints > 0);
        DebugForm->Receiver->removeEventFilter(&Counter);
    }

    void rulesAndTerminalChoicesMadeMeanwhileSurviveCancel() {
        const int32_t OldColour = Settings[siRxBgColor].IntValue;
        Open();
        F->RxBgButton->click();
        F->PrefsPage->setCurrentWidget(F->DFunction);
        bool ListWasModal = false;
        QTimer::singleShot(0, [&] {
            ListWasModal = QApplication::activeModalWidget() == PortListForm;
            // What the terminal's handler does with rules accepted in the list window.
            Settings[siSerialSearchRules].SetStrValue("+COM7,-*");
            SettingsChanged = true;
            PortListForm->accept();
        });
        F->BitBtn1->click();
        QVERIFY(ListWasModal);
        QVERIFY(!PortListForm->isVisible());
        // The terminal stays usable while the window is shown without blocking.
        DebugForm->EchoOnCheckbox->setChecked(false);
        DebugForm->EchoOnCheckboxClick();
        F->CancelButton->click();
        QCOMPARE(QString::fromStdString(Settings[siSerialSearchRules].StrValue),
                 QString("+COM7,-*"));
        QVERIFY(!Settings[siEchoOn].BoolValue);
        QCOMPARE(Settings[siRxBgColor].IntValue, OldColour);
    }

    void storedValueOutsideAListIsKept() {
        Settings[siDebugFtSize].SetStrValue("9");
        Settings[siDebugMaxBufSize].SetStrValue("3000");
        Settings[siDebugWrap].SetStrValue("page");
        Open();
        QCOMPARE(F->DebugFtSize->currentIndex(), -1);
        QCOMPARE(F->DebugMaxBufSize->currentIndex(), -1);
        QCOMPARE(F->DebugWrap->currentText(), QString("Page"));  // letter case ignored
        F->BlinkEnable->click();
        F->OKButton->click();
        QCOMPARE(QString::fromStdString(Settings[siDebugFtSize].StrValue), QString("9"));
        QCOMPARE(QString::fromStdString(Settings[siDebugMaxBufSize].StrValue), QString("3000"));
        QCOMPARE(QString::fromStdString(Settings[siDebugWrap].StrValue), QString("Page"));
        QVERIFY(!Settings[siBlinkEnable].BoolValue);
    }

    void everyEditedEntryIsShownAndStoredByItsControl() {
        SetNonDefaults();
        const TSettingsTable Shown = Settings;
        Open();
        QCOMPARE(F->TxFtColor->Fill(), 0x222222);
        QCOMPARE(F->RxFtColor->Fill(), 0x444444);
        QCOMPARE(F->DebugWidth->text(), QString("64"));
        QCOMPARE(F->DebugNumChars->currentText(), QString("4"));
        QCOMPARE(F->DebugMaxBufSize->currentText(), QString("4096"));
        // Everything the controls show goes back into the table when the window closes.
        for (int I = 0; I < SettingsCount; ++I)
            if (IsEdited(I) && I != siWaitBusyPortDelay) Settings[I] = DefaultSettings[I];
        F->PrefsItemChanged();
        F->close();
        for (int I = 0; I < SettingsCount; ++I)
            QVERIFY2(SameValue(Settings[I], Shown[I]), Settings[I].Name.c_str());
    }

    void eachControlCodeBoxEditsItsOwnEntry_data() {
        QTest::addColumn<int>("Code");
        for (int Code = 0; Code < 16; ++Code) QTest::addRow("code %d", Code) << Code;
    }
    void eachControlCodeBoxEditsItsOwnEntry() {
        QFETCH(int, Code);
        Open();
        F->ControlCodeBoxes[Code]->click();
        for (int I = siCtrlClearScreen; I <= siCtrlMoveToY; ++I)
            QCOMPARE(Settings[I].BoolValue, I != siCtrlClearScreen + Code);
        QVERIFY(F->PrefsEdited);
    }

    void laterShowingsKeepTheLastPage() {
        Open();
        QCOMPARE(F->PrefsPage->currentWidget(), F->DAppearance);
        F->PrefsPage->setCurrentWidget(F->DFunction);
        F->OKButton->click();
        Open();
        QCOMPARE(F->PrefsPage->currentWidget(), F->DFunction);
    }
};

QTEST_MAIN(PrefsTest)
#include "PrefsTest.moc"
