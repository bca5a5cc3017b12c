#include "portlist/PortListForm.h"

#include <QGuiApplication>
#include <QScreen>

#include <QKeyEvent>
#include <QShowEvent>

#ifndef _WIN32
#include "platform/posix/DeviceWatcher.h"
#endif
#include "boxes/MessageBox.h"
#include "ports/PortMetrics.h"
#include "settings/Global.h"
#include "ui/STRegistry.h"

TPortListForm* PortListForm = nullptr;

TPortListForm::TPortListForm(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      History(*PortMetrics) {
    setObjectName("PortListForm");
    setWindowTitle("Serial Port Search List");
    setFont(ArialFont(11));
    setFixedSize(408, 375);
    // Until a position is stored, the window opens where the system would put a new one:
    // here, the middle of the main screen.
    if (QScreen* Screen = QGuiApplication::primaryScreen())
        move(Screen->geometry().center() - QPoint(width() / 2, height() / 2));
    CreateControls();
    CreateMenu();
    PortDescForm = new TPortDescForm(this);
    HintWindow = new TPHintWindow(CustomPortList);
    HintWindow->SetNoItem(-1);
    HintWindow->OnGetHint = [this](QWidget*, int Item, std::string& Text) {
        return CustomPortListCanHint(Item, Text);
    };
    HintWindow->ShowDelay = TPHintWindow::HintPause * 3 / 2;
    HintWindow->SwitchDelay = 50;
    HintWindow->CenterLines = true;
    StartDeviceWatch();
}

TPortListForm::~TPortListForm() = default;

void TPortListForm::CreateControls() {
    HeaderLabel = MakeLabel(this, "HeaderLabel", "", 16, 16, 346, 32, ArialFont(13, true));
    HeaderLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    HeaderLabel->setWordWrap(true);
    ItalicHeaderLabel =
        MakeLabel(this, "ItalicHeaderLabel", "(Ports excluded from the search appear in italics.)",
                  16, 56, 288, 16, ArialFont(13));
    ItalicHeaderLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ItalicHeaderLabel->setWordWrap(true);
    ItalicHeaderLabel->setForegroundRole(QPalette::ButtonText);

    CustomPortList = Place(new TPortGrid(this), "CustomPortList", 16, 88, 377, 137);
    CustomPortList->setFont(ArialFont(11));
    CustomPortList->SetColWidth(1, 64);
    CustomPortList->OnDrawCell = [this](QPainter& Painter, int Col, int Row, const QRect& Rect) {
        CustomPortListDrawCell(Painter, Col, Row, Rect);
    };
    CustomPortList->OnMouseDown = [this](Qt::MouseButton Button, int X, int Y) {
        CustomPortListMouseDown(Button, X, Y);
    };
    CustomPortList->OnMouseUp = [this](Qt::MouseButton Button, int X, int Y) {
        CustomPortListMouseUp(Button, X, Y);
    };
    CustomPortList->OnMouseMove = [this](int X, int Y) { CustomPortListMouseMove(X, Y); };
    CustomPortList->OnRowMoved = [this](int From, int To) { CustomPortListRowMoved(From, To); };

    InstructionPanel = Place(new QWidget(this), "InstructionPanel", 16, 240, 377, 81);
    QWidget* P = InstructionPanel;
    Label2 = MakeLabel(P, "Label2", "To modify the Serial Port Search List:", 0, 1, 238, 16,
                       ArialFont(13, true));
    Shape1 = new TBullet(P, "Shape1", 20, 35);
    Shape2 = new TBullet(P, "Shape2", 20, 59);
    ClickAndDragLabel = MakeLabel(P, "ClickAndDragLabel",
                                  "Click and drag ports up or down to change their search order.",
                                  30, 30, 334, 15, ArialFont(12));
    RightClickLabel =
        MakeLabel(P, "RightClickLabel", "Right-click on ports for include/exclude options.", 30, 54,
                  257, 15, ArialFont(12));

    RestoreDefaultsButton =
        Place(new QPushButton("&Restore Defaults", this), "RestoreDefaultsButton", 8, 336, 105, 25);
    AcceptButton = Place(new QPushButton("&Accept", this), "AcceptButton", 232, 336, 75, 25);
    CancelButton = Place(new QPushButton("&Cancel", this), "CancelButton", 320, 336, 75, 25);
    AcceptButton->setDefault(true);
    RestoreDefaultsButton->setAutoDefault(false);
    CancelButton->setAutoDefault(false);
    connect(RestoreDefaultsButton, &QPushButton::clicked, this,
            [this] { RestoreDefaultsButtonClick(); });
    connect(AcceptButton, &QPushButton::clicked, this, [this] { AcceptButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { reject(); });
}

void TPortListForm::CreateMenu() {
    PortsListPopup = new QMenu(this);
    PortsListPopup->setObjectName("PortsListPopup");
    struct TItem {
        QAction*& Item;
        const char* Name;
        int Tag;
        const char* Caption;
        const char* Hint;
    };
    const TItem Items[] = {
        {IncludePortItem, "IncludePortItem", 10, "Include Port",
         "Include this port in the search list."},
        {ExcludePortItem, "ExcludePortItem", 11, "Exclude Port",
         "Exclude this port from the search list."},
        {RemovePortRuleItem, "RemovePortRuleItem", 12, "Remove Port Rule",
         "Remove Port ID rule for this absent port."},
        {FilterPortsByDescriptionItem, "FilterPortsByDescriptionItem", 20,
         "Filter Port(s) By Description...",
         "Exclude or include port(s) in the search list that match a description."},
        {EditPortDescriptionRuleItem, "EditPortDescriptionRuleItem", 21,
         "Edit Port Description Rule...", "Edit Port Description rule affecting this port."},
        {RemovePortDescriptionRuleItem, "RemovePortDescriptionRuleItem", 22,
         "Remove Port Description Rule...", "Remove Port Description rule affecting this port."},
        {N1, "N1", 0, nullptr, nullptr},
        {IncludeAllPortsByDefaultItem, "IncludeAllPortsByDefaultItem", 30,
         "Include All Ports By Default",
         "Include all ports, by default, in the search list.  Only explicitly excluded ports "
         "will be ignored."},
        {ExcludeAllPortsByDefaultItem, "ExcludeAllPortsByDefaultItem", 31,
         "Exclude All Ports By Default",
         "Exclude all ports, by default, from the search list.  Only explicitly included ports "
         "will be scanned."},
        {N2, "N2", 0, nullptr, nullptr},
        {UndoLastChangeItem, "UndoLastChangeItem", 40, "Undo Last Change", "Undo last operation."},
        {RedoPriorChangeItem, "RedoPriorChangeItem", 41, "Redo Last Change",
         "Redo last undone operation."},
        {ClearAllRulesItem, "ClearAllRulesItem", 50, "Clear All Rules",
         "Clear all Port ID, Port Description, and Sort rules."},
    };
    for (const TItem& I : Items) {
        I.Item = I.Caption ? PortsListPopup->addAction(I.Caption) : PortsListPopup->addSeparator();
        I.Item->setObjectName(I.Name);
        if (!I.Caption) continue;
        I.Item->setProperty("tag", I.Tag);
        I.Item->setStatusTip(I.Hint);
    }
}

void TPortListForm::SetHeaderText(const std::string& Text) {
    HeaderText = Text;
    HeaderLabel->setText(QString::fromStdString(Text));
}

void TPortListForm::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    if (!Event->spontaneous()) FormShow();
}

void TPortListForm::FormShow() {
    HeaderLabel->setText(QString::fromStdString(HeaderText));
    RefreshGrid(true);
    History.RulesModified = false;
    PlaceWindow();
}

void TPortListForm::PlaceWindow() {
    GetWindowPlacement(this, Placement);
    const TRect Fitted = FitRectToMonitor(Placement.NormalPosition);
    if (Fitted == Placement.NormalPosition) return;
    Placement.NormalPosition = Fitted;
    SetWindowPlacement(this, Placement);
}

void TPortListForm::keyPressEvent(QKeyEvent* Event) {
    const Qt::KeyboardModifiers Held =
        Event->modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (Event->key() == Qt::Key_Z && Held == Qt::ControlModifier) {
        // Undo and Redo toggle between the last two rule sets.
        if (History.UndoRules.empty() ? History.Redo() : History.Undo()) RefreshGrid(true);
        Event->accept();
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TPortListForm::AcceptButtonClick() {
    AcceptRules();
    accept();
}

void TPortListForm::AcceptRules() {
    const std::vector<std::string> NotStored = History.AcceptRules();
    if (NotStored.empty()) return;
    std::string Text = "The stored rules may be at most " + std::to_string(MaxShortString) +
                       " characters long. These rules did not fit and were not stored:\r\n";
    for (const std::string& Rule : NotStored) Text += "\r\n" + Rule;
    ui::MessageBeep(ui::MbIconExclamation);
    ui::ShowMessageBox(ui::TBoxKind::Information, Text);
}

void TPortListForm::RestoreDefaultsButtonClick() {
    ui::MessageBeep(ui::MbIconExclamation);
    if (ui::ShowMessageBox(ui::TBoxKind::Question,
                           "Discard all custom rules and reset them to defaults?") !=
        ui::TBoxAnswer::Yes)
        return;
    History.RecordUndo();
    PortMetrics->RestoreDefaults();
    RefreshGrid(true);
}

bool TPortListForm::FormClose() {
    if (!History.RulesModified) return true;
    ui::MessageBeep(ui::MbIconExclamation);
    switch (ui::ShowMessageBox(ui::TBoxKind::Question,
                               "Discard all changes to Serial Port Search List?")) {
        case ui::TBoxAnswer::Yes:
            PortMetrics->LoadRules(false);
            return true;
        case ui::TBoxAnswer::No:
            AcceptRules();
            return true;
        default:
            return false;  // dismissed without an answer
    }
}

void TPortListForm::done(int Result) {
    if (!FormClose()) return;
    HintWindow->CancelHint(true);
    QDialog::done(Result);
}
