// The Preferences window's controls and their fixed pixel layout.
#include "prefs/Prefs.h"
#include "ui/CompactStyle.h"
#include "ui/FormLayout.h"
#include "ui/PlainTextEdit.h"

#include <QApplication>
#include <QStyleFactory>

namespace {

constexpr int SettingTag = 10;

template <typename T>
T* PlaceSetting(T* Control, const char* Name, int Left, int Top, int Width, int Height) {
    Control->setProperty("tag", SettingTag);
    return Place(Control, Name, Left, Top, Width, Height);
}

QLabel* MakeLabel(QWidget* Parent, const char* Name, const char* Text, int Left, int Top,
                  int Width) {
    return Place(new QLabel(Text, Parent), Name, Left, Top, Width, 13);
}

QComboBox* MakeList(QWidget* Parent, const char* Name, const QStringList& Items, int Left, int Top,
                    int Width) {
    auto* List = PlaceSetting(new QComboBox(Parent), Name, Left, Top, Width, 21);
    List->addItems(Items);
    List->setMaxVisibleItems(Items.size());
    return List;
}

QPushButton* MakeButton(QWidget* Parent, const char* Name, const char* Text, int Tag, int Left,
                        int Top, int Width) {
    auto* Button = Place(new QPushButton(Text, Parent), Name, Left, Top, Width, 25);
    if (Tag != 0) Button->setProperty("tag", Tag);
    return Button;
}

struct TControlCode {
    const char* Name;
    const char* Caption;
    const char* Hint;
};

const TControlCode ControlCodes[16] = {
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

// Both pages share these, so the Restore Defaults buttons sit in the same place.
constexpr int GroupLeft = 8, GroupWidth = 400;
constexpr int RestoreLeft = 308, RestoreTop = 362, RestoreWidth = 100;

}  // namespace

void TPreferencesForm::CreateControls() {
    QStyle* BoxStyle = new TCompactStyle(this);
    PrefsPage = Place(new QTabWidget(this), "PrefsPage", 8, 8, 422, 448);
    PrefsPage->setUsesScrollButtons(false);
    PrefsPage->setElideMode(Qt::ElideNone);
    PrefsPage->tabBar()->setAttribute(Qt::WA_Hover);
    CreateAppearancePage();
    CreateFunctionPage();
    for (QCheckBox* Box : findChildren<QCheckBox*>()) Box->setStyle(BoxStyle);
    OKButton = MakeButton(this, "OKButton", "&OK", 0, 274, 464, 75);
    CancelButton = MakeButton(this, "CancelButton", "&Cancel", 0, 355, 464, 75);
}

void TPreferencesForm::CreateAppearancePage() {
    DAppearance = new QWidget(PrefsPage);
    DAppearance->setObjectName("DAppearance");
    PrefsPage->addTab(DAppearance, "Appearance");

    DebugColorSize = Place(new QGroupBox("Color and Size", DAppearance), "DebugColorSize",
                           GroupLeft, 8, GroupWidth, 284);
    QWidget* G = DebugColorSize;
    constexpr int LabelLeft = 12, LabelWidth = 170, FieldLeft = 190, ButtonLeft = 262;
    struct TColorRow {
        QLabel*& Label;
        TColorSwatch*& Swatch;
        QPushButton*& Button;
        const char *LabelName, *Caption, *SwatchName, *ButtonName;
        int Tag;
    };
    const TColorRow Rows[4] = {
        {Label10, TxBgColor, TxBgButton, "Label10", "Transmitter background color:", "TxBgColor",
         "TxBgButton", 3},
        {Label11, TxFtColor, TxFtButton, "Label11", "Transmitter font color:", "TxFtColor",
         "TxFtButton", 4},
        {Label15, RxBgColor, RxBgButton, "Label15", "Receiver background color:", "RxBgColor",
         "RxBgButton", 5},
        {Label14, RxFtColor, RxFtButton, "Label14", "Receiver font color:", "RxFtColor",
         "RxFtButton", 6},
    };
    int Top = 22;
    for (const TColorRow& Row : Rows) {
        Row.Label = MakeLabel(G, Row.LabelName, Row.Caption, LabelLeft, Top + 6, LabelWidth);
        Row.Swatch = PlaceSetting(new TColorSwatch(G), Row.SwatchName, FieldLeft, Top + 2, 60, 21);
        Row.Button = MakeButton(G, Row.ButtonName, "Choose...", Row.Tag, ButtonLeft, Top, 75);
        Top += 28;
    }

    Top = 140;
    Label12 = MakeLabel(G, "Label12", "Font size:", LabelLeft, Top + 4, LabelWidth);
    DebugFtSize = MakeList(G, "DebugFtSize", {"6", "8", "10", "12", "14", "18", "24", "36"},
                           FieldLeft, Top, 60);
    Label12->setBuddy(DebugFtSize);
    Top += 28;
    Label17 = MakeLabel(G, "Label17", "Wrap text to:", LabelLeft, Top + 4, LabelWidth);
    DebugWrap = MakeList(G, "DebugWrap", {"Pane", "Page"}, FieldLeft, Top, 60);
    Label17->setBuddy(DebugWrap);
    Top += 28;
    DebugWidthLabel =
        MakeLabel(G, "DebugWidthLabel", "Page width (characters):", LabelLeft, Top + 4, LabelWidth);
    DebugWidth = PlaceSetting(new QLineEdit(G), "DebugWidth", FieldLeft, Top, 60, 21);
    ui::RefuseControlCharacters(DebugWidth);
    DebugWidthLabel->setBuddy(DebugWidth);
    Top += 28;
    Label26 = MakeLabel(G, "Label26", "Max buffer size (lines):", LabelLeft, Top + 4, LabelWidth);
    DebugMaxBufSize = MakeList(G, "DebugMaxBufSize", {"256", "512", "1024", "2048", "4096", "8192"},
                               FieldLeft, Top, 60);
    Label26->setBuddy(DebugMaxBufSize);
    Top += 28;
    Label4 = MakeLabel(G, "Label4", "Tab Size:", LabelLeft, Top + 4, LabelWidth);
    QStringList TabSizes;
    for (int Size = 3; Size <= 16; ++Size) TabSizes << QString::number(Size);
    DebugNumChars = MakeList(G, "DebugNumChars", TabSizes, FieldLeft, Top, 60);
    Label4->setBuddy(DebugNumChars);

    GroupBox2 = Place(new QGroupBox("Enable/Disable Button:", DAppearance), "GroupBox2", GroupLeft,
                      300, GroupWidth, 48);
    BlinkEnable =
        PlaceSetting(new QCheckBox("Blink Enable button while terminal is disabled.", GroupBox2),
                     "BlinkEnable", 12, 22, 370, 17);

    DebugAppearanceRestoreButton =
        MakeButton(DAppearance, "DebugAppearanceRestoreButton", "Restore Defaults", 0, RestoreLeft,
                   RestoreTop, RestoreWidth);
}

void TPreferencesForm::CreateFunctionPage() {
    DFunction = new QWidget(PrefsPage);
    DFunction->setObjectName("DFunction");
    PrefsPage->addTab(DFunction, "Function");

    DebugFunctionRestoreButton =
        MakeButton(DFunction, "DebugFunctionRestoreButton", "Restore Defaults", 0, RestoreLeft,
                   RestoreTop, RestoreWidth);

    DebugCtrlChars = Place(new QGroupBox("Treat ASCII Control Characters As:", DFunction),
                           "DebugCtrlChars", GroupLeft, 8, GroupWidth, 190);
    for (int Code = 0; Code < 16; ++Code) {
        const TControlCode& C = ControlCodes[Code];
        const int Column = Code / 8, Row = Code % 8;
        QCheckBox* Box = PlaceSetting(new QCheckBox(C.Caption, DebugCtrlChars), C.Name,
                                      12 + Column * 196, 20 + Row * 20, 185, 17);
        // Kept with the box, not shown: the window does not enable hints.
        Box->setProperty("hint", C.Hint);
        Box->setProperty("tabOrder", Code);
        if (Code > 0) setTabOrder(ControlCodeBoxes[Code - 1], Box);
        ControlCodeBoxes[Code] = Box;
    }

    GroupBox1 = Place(new QGroupBox("Serial Port Selection:", DFunction), "GroupBox1", GroupLeft,
                      206, GroupWidth, 98);
    Label1 = MakeLabel(GroupBox1, "Label1",
                       "Serial ports appear according to port search preferences:", 12, 24, 284);
    BitBtn1 = MakeButton(GroupBox1, "BitBtn1", "Edit Ports...", 3, 305, 18, 83);
    AutoDisable = PlaceSetting(
        new QCheckBox("Automatically disable (close port) when application is inactive.",
                      GroupBox1),
        "AutoDisable", 16, 46, 370, 17);
    // Wider than its designed 346 pixels: the caption needs 352 in this font.
    WaitBusyPort = PlaceSetting(
        new QCheckBox("Wait for busy port up to         seconds when re-enabling (re-opening).",
                      GroupBox1),
        "WaitBusyPort", 32, 68, 358, 17);
    WaitBusyPortDelay =
        PlaceSetting(new QLineEdit("7", GroupBox1), "WaitBusyPortDelay", 165, 67, 20, 21);
    WaitBusyPortDelay->setTextMargins(0, 0, 0, 0);

    // Below the port group and left of Restore Defaults, so nothing above moves.
    LineEndGroup =
        Place(new QGroupBox("Line Ends:", DFunction), "LineEndGroup", GroupLeft, 312, 292, 76);
    EnterKeySendsLabel =
        MakeLabel(LineEndGroup, "EnterKeySendsLabel", "Enter key sends:", 12, 26, 100);
    EnterKeySends = MakeList(LineEndGroup, "EnterKeySends", {"CR", "LF", "CR LF"}, 120, 22, 70);
    EnterKeySendsLabel->setBuddy(EnterKeySends);
    IgnoreLfAfterCr = PlaceSetting(new QCheckBox("LF after CR starts no new line", LineEndGroup),
                                   "IgnoreLfAfterCr", 12, 50, 270, 17);
}
