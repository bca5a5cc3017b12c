#include <QTemporaryDir>
#include <QtTest>
#include <set>

#include "App.h"
#include "TerminalRun.h"
#include "TestSettingsKey.h"
#include "prefs/Prefs.h"
#include "settings/Global.h"
#include "terminal/Debug.h"

namespace {

struct TControl {
    const char* Name;
    const char* Class;
    const char* Page;  // "A" Appearance, "F" Function, "" the window itself
    const char* Text;
    int Tag;
};

const TControl Controls[] = {
    {"PrefsPage", "QTabWidget", "", "", 0},
    {"OKButton", "QPushButton", "", "&OK", 0},
    {"CancelButton", "QPushButton", "", "&Cancel", 0},
    {"DebugColorSize", "QGroupBox", "A", "Color and Size", 0},
    {"Label10", "QLabel", "A", "Transmitter background color:", 0},
    {"TxBgColor", "TColorSwatch", "A", "", 10},
    {"TxBgButton", "QPushButton", "A", "Choose...", 3},
    {"Label11", "QLabel", "A", "Transmitter font color:", 0},
    {"TxFtColor", "TColorSwatch", "A", "", 10},
    {"TxFtButton", "QPushButton", "A", "Choose...", 4},
    {"Label15", "QLabel", "A", "Receiver background color:", 0},
    {"RxBgColor", "TColorSwatch", "A", "", 10},
    {"RxBgButton", "QPushButton", "A", "Choose...", 5},
    {"Label14", "QLabel", "A", "Receiver font color:", 0},
    {"RxFtColor", "TColorSwatch", "A", "", 10},
    {"RxFtButton", "QPushButton", "A", "Choose...", 6},
    {"Label12", "QLabel", "A", "Font size:", 0},
    {"DebugFtSize", "QComboBox", "A", "6,8,10,12,14,18,24,36", 10},
    {"Label17", "QLabel", "A", "Wrap text to:", 0},
    {"DebugWrap", "QComboBox", "A", "Pane,Page", 10},
    {"DebugWidthLabel", "QLabel", "A", "Page width (characters):", 0},
    {"DebugWidth", "QLineEdit", "A", "", 10},
    {"Label26", "QLabel", "A", "Max buffer size (lines):", 0},
    {"DebugMaxBufSize", "QComboBox", "A", "256,512,1024,2048,4096,8192", 10},
    {"Label4", "QLabel", "A", "Tab Size:", 0},
    {"DebugNumChars", "QComboBox", "A", "3,4,5,6,7,8,9,10,11,12,13,14,15,16", 10},
    {"DebugAppearanceRestoreButton", "QPushButton", "A", "Restore Defaults", 0},
    {"GroupBox2", "QGroupBox", "A", "Enable/Disable Button:", 0},
    {"BlinkEnable", "QCheckBox", "A", "Blink Enable button while terminal is disabled.", 10},
    {"DebugFunctionRestoreButton", "QPushButton", "F", "Restore Defaults", 0},
    {"DebugCtrlChars", "QGroupBox", "F", "Treat ASCII Control Characters As:", 0},
    {"GroupBox1", "QGroupBox", "F", "Serial Port Selection:", 0},
    {"Label1", "QLabel", "F", "Serial ports appear according to port search preferences:", 0},
    {"BitBtn1", "QPushButton", "F", "Edit Ports...", 3},
    {"AutoDisable", "QCheckBox", "F",
     "Automatically disable (close port) when application is inactive.", 10},
    {"WaitBusyPort", "QCheckBox", "F",
     "Wait for busy port up to         seconds when re-enabling (re-opening).", 10},
    {"WaitBusyPortDelay", "QLineEdit", "F", "", 10},
    {"LineEndGroup", "QGroupBox", "F", "Line Ends:", 0},
    {"EnterKeySendsLabel", "QLabel", "F", "Enter key sends:", 0},
    {"EnterKeySends", "QComboBox", "F", "CR,LF,CR LF", 10},
    {"IgnoreLfAfterCr", "QCheckBox", "F", "LF after CR starts no new line", 10},
};

struct TCodeBox {
    const char* Name;
    const char* Caption;
    const char* Hint;
};

const TCodeBox CodeBoxes[16] = {
    {"CtrlClearScreen", "(0 or 16) = Clear Screen", "CLS: clears the screen"},
    {"CtrlHome", "(1) = Home", "HOME: moves the cursor to the upper-left corner"},
    {"CtrlMoveTo", "(2) = Cursor (x,y)",
     "CRSRXY, Xpos, Ypos: moves the cursor to the Xpos column, Ypos row"},
    {"CtrlCursorLeft", "(3) = Cursor Left", "CRSRLF: moves the cursor left one character"},
    {"CtrlCursorRight", "(4) = Cursor Right", "CRSRRT: moves the cursor right one character"},
    {"CtrlCursorUp", "(5) = Cursor Up", "CRSRUP: moves the cursor up one line"},
    {"CtrlCursorDown", "(6) = Cursor Down", "CRSRDN: moves the cursor down one line"},
    {"CtrlBell", "(7) = Bell", "BELL: causes the pc speaker to beep"},
    {"CtrlBackspace", "(8) = Backspace",
     "BKSP: moves the cursor and deletes one character to the left"},
    {"CtrlTab", "(9) = Tab", "TAB: moves the cursor to the next tab position"},
    {"CtrlLineFeed", "(10) = Line Feed", "LF: moves the cursor to next line"},
    {"CtrlClearRight", "(11) = Clear EOL",
     "CLREOL: Clears the current line from the cursor to the end"},
    {"CtrlClearDown", "(12) = Clear Down", "CLRDN: Clears all rows from the current row downward"},
    {"CtrlCarriageReturn", "(13) = Carriage Return", "CR: moves cursor to start of next line"},
    {"CtrlMoveToX", "(14) = Cursor (x)",
     "CRSRX,  Xpos: moves cursor to Xpos column in current row"},
    {"CtrlMoveToY", "(15) = Cursor (y)", "CRSRY, Ypos: moves cursor to Ypos row in current column"},
};

QString Describe(const QWidget* W) {
    const QRect R = W->geometry();
    return QString("%1 (%2,%3 %4x%5)")
        .arg(W->objectName())
        .arg(R.x())
        .arg(R.y())
        .arg(R.width())
        .arg(R.height());
}

// Width a control needs to show its caption whole in its font.
int NeededWidth(const QWidget* W) {
    const QFontMetrics M(W->font());
    if (auto* Label = qobject_cast<const QLabel*>(W)) return M.horizontalAdvance(Label->text());
    if (auto* Box = qobject_cast<const QCheckBox*>(W)) return Box->sizeHint().width();
    if (auto* Button = qobject_cast<const QPushButton*>(W))
        return M.horizontalAdvance(QString(Button->text()).remove('&')) + 8;
    if (auto* Group = qobject_cast<const QGroupBox*>(W))
        return M.horizontalAdvance(Group->title()) + 16;
    if (auto* List = qobject_cast<const QComboBox*>(W)) return List->sizeHint().width();
    if (auto* Edit = qobject_cast<const QLineEdit*>(W)) {
        // The widest value each edit holds: two digits, or "128".
        const int Frame = W->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, W);
        const QMargins Margins = Edit->textMargins();
        const int Widest = M.horizontalAdvance(Edit->objectName() == "DebugWidth" ? "128" : "15");
        return Widest + 2 * Frame + Margins.left() + Margins.right() + 2;
    }
    return 0;
}

}  // namespace

class PrefsLayoutTest : public QObject {
    Q_OBJECT
    QTemporaryDir Config;
    TTestSettingsKey OwnKey;
    TPreferencesForm* F = nullptr;

private slots:
    void init() {
        qputenv("XDG_CONFIG_HOME", Config.path().toLocal8Bit());
        StartTerminal();
        F = PreferencesForm;
        F->show();
        QVERIFY(QTest::qWaitForWindowExposed(F));
    }
    void cleanup() {
        F->close();
        StopTerminal();
    }

    void windowIsAFixedDialogCentredOnTheTerminal() {
        QCOMPARE(F->windowTitle(), QString("Preferences"));
        QCOMPARE(F->size(), QSize(438, 496));
        QCOMPARE(F->minimumSize(), F->maximumSize());
        QVERIFY(F->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(F->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(F->windowFlags() & Qt::WindowContextHelpButtonHint));
        const QPoint Offset = F->frameGeometry().center() - DebugForm->frameGeometry().center();
        QVERIFY2(Offset.manhattanLength() <= 2,
                 qPrintable(QString("off by %1,%2").arg(Offset.x()).arg(Offset.y())));
        QCOMPARE(F->PrefsPage->count(), 2);
        QCOMPARE(F->PrefsPage->tabText(0), QString("Appearance"));
        QCOMPARE(F->PrefsPage->tabText(1), QString("Function"));
    }

    void controlsHaveTheirNamesCaptionsItemsAndTags() {
        for (const TControl& C : Controls) {
            QWidget* Parent = *C.Page == 'A'   ? F->DAppearance
                              : *C.Page == 'F' ? F->DFunction
                                               : static_cast<QWidget*>(F);
            auto* W = Parent->findChild<QWidget*>(C.Name);
            QVERIFY2(W, C.Name);
            QVERIFY2(W->inherits(C.Class), C.Name);
            QCOMPARE(W->property("tag").toInt(), C.Tag);
            QString Text;
            if (auto* Label = qobject_cast<QLabel*>(W)) Text = Label->text();
            if (auto* Button = qobject_cast<QAbstractButton*>(W)) Text = Button->text();
            if (auto* Group = qobject_cast<QGroupBox*>(W)) Text = Group->title();
            if (auto* List = qobject_cast<QComboBox*>(W)) {
                QStringList Items;
                for (int I = 0; I < List->count(); ++I) Items << List->itemText(I);
                Text = Items.join(',');
                QVERIFY2(!List->isEditable(), C.Name);
            }
            QCOMPARE(Text, QString(C.Text));
        }
    }

    void everyEditedEntryHasOneControlOfItsName() {
        std::multiset<std::string> Names;
        for (QWidget* W : F->findChildren<QWidget*>())
            if (W->property("tag").toInt() == 10) Names.insert(W->objectName().toStdString());
        std::multiset<std::string> Expected;
        for (int I = siTxBgColor; I <= siCtrlMoveToY; ++I) Expected.insert(Settings[I].Name);
        for (int I = siAutoDisable; I <= siBlinkEnable; ++I) Expected.insert(Settings[I].Name);
        for (int I : {siEnterKeySends, siIgnoreLfAfterCr}) Expected.insert(Settings[I].Name);
        QCOMPARE(Names.size(), size_t{31});
        QVERIFY(Names == Expected);
    }

    void controlCodeBoxesTakeTheirCodesTabOrder() {
        for (int Code = 0; Code < 16; ++Code) {
            QCheckBox* Box = F->ControlCodeBoxes[Code];
            QCOMPARE(Box->parentWidget(), F->DebugCtrlChars);
            QCOMPARE(Box->objectName(), QString(CodeBoxes[Code].Name));
            QCOMPARE(Box->text(), QString(CodeBoxes[Code].Caption));
            QCOMPARE(Box->property("hint").toString(), QString(CodeBoxes[Code].Hint));
            QVERIFY(Box->toolTip().isEmpty());  // the window shows no hints
            QCOMPARE(Box->property("tabOrder").toInt(), Code);
            if (Code < 15) QCOMPARE(Box->nextInFocusChain(), F->ControlCodeBoxes[Code + 1]);
            // Codes 0 to 7 on the left, 8 to 15 on the right, top to bottom.
            QCOMPARE(Box->x(), F->ControlCodeBoxes[Code < 8 ? 0 : 8]->x());
            if (Code % 8 > 0) QVERIFY(Box->y() > F->ControlCodeBoxes[Code - 1]->y());
        }
        QVERIFY(F->ControlCodeBoxes[8]->x() > F->ControlCodeBoxes[0]->x());
    }

    void captionsFitAndNothingOverlaps_data() {
        QTest::addColumn<QString>("Page");
        QTest::newRow("Appearance") << "DAppearance";
        QTest::newRow("Function") << "DFunction";
    }
    void captionsFitAndNothingOverlaps() {
        QFETCH(QString, Page);
        auto* P = F->findChild<QWidget*>(Page);
        F->PrefsPage->setCurrentWidget(P);
        QCoreApplication::processEvents();
        QList<QWidget*> Containers{F, P};
        for (QGroupBox* G : P->findChildren<QGroupBox*>()) Containers << G;
        for (QWidget* Container : Containers) {
            const QList<QWidget*> Children =
                Container == F ? QList<QWidget*>{F->PrefsPage, F->OKButton, F->CancelButton}
                               : Container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            const QRect Room =
                qobject_cast<QGroupBox*>(Container) ? Container->contentsRect() : Container->rect();
            for (QWidget* W : Children) {
                QVERIFY2(Room.contains(W->geometry()),
                         qPrintable(Describe(W) + " outside " + Container->objectName()));
                QVERIFY2(NeededWidth(W) <= W->width(),
                         qPrintable(Describe(W) + " needs " + QString::number(NeededWidth(W))));
                for (QWidget* Other : Children) {
                    if (Other == W || !W->geometry().intersects(Other->geometry())) continue;
                    // The delay edit lies over the blanks of its box's caption, on purpose.
                    const bool Intended = (W == F->WaitBusyPort && Other == F->WaitBusyPortDelay) ||
                                          (W == F->WaitBusyPortDelay && Other == F->WaitBusyPort);
                    QVERIFY2(Intended, qPrintable(Describe(W) + " overlaps " + Describe(Other)));
                }
            }
        }
    }

    void busyPortDelayEditSitsInTheBlanksOfItsCaption() {
        QCOMPARE(F->WaitBusyPort->geometry().topLeft(), QPoint(32, 68));
        QCOMPARE(F->WaitBusyPortDelay->geometry(), QRect(165, 67, 20, 21));
        const QFontMetrics M(F->WaitBusyPort->font());
        // The caption starts after the box's indicator and its spacing.
        QStyle* S = F->WaitBusyPort->style();
        const int TextLeft =
            F->WaitBusyPort->x() +
            S->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, F->WaitBusyPort) +
            S->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, F->WaitBusyPort);
        const int BlanksFrom = TextLeft + M.horizontalAdvance("Wait for busy port up to");
        const int BlanksTo = TextLeft + M.horizontalAdvance("Wait for busy port up to         ");
        const QRect Edit = F->WaitBusyPortDelay->geometry();
        QVERIFY2(Edit.left() >= BlanksFrom && Edit.right() < BlanksTo,
                 qPrintable(QString("blanks %1..%2, edit %3..%4")
                                .arg(BlanksFrom)
                                .arg(BlanksTo)
                                .arg(Edit.left())
                                .arg(Edit.right())));
        QVERIFY(F->WaitBusyPortDelay->geometry().right() < F->WaitBusyPort->geometry().right());
    }
};

QTEST_MAIN(PrefsLayoutTest)
#include "PrefsLayoutTest.moc"
