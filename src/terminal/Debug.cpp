#include "terminal/Debug.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFont>
#include <QFontMetrics>
#include <QWheelEvent>
#include <cstdlib>

#include "serial/BaudRates.h"
#include "serial/Serial.h"
#include "settings/Global.h"
#include "ui/CompactStyle.h"
#include "ui/FormLayout.h"
#include "ui/WindowFont.h"

TDebugForm* DebugForm = nullptr;
const std::string ApplicationTitle = "Corvane Serial Terminal";

void TDropDownList::showPopup() {
    if (OnDropDown) OnDropDown();
    QComboBox::showPopup();
}

int TDropDownList::IndexOfText(const QString& Text) const {
    for (int I = 0; I < count(); ++I)
        if (itemText(I).compare(Text, Qt::CaseInsensitive) == 0) return I;
    return -1;
}

namespace {

// A bottom-panel control: placed, and tagged with its number in the layout table.
template <typename T>
T* Place(T* Control, const char* Name, int Tag, int Left, int Top, int Width, int Height) {
    Control->setProperty("tag", Tag);
    return ::Place(Control, Name, Left, Top, Width, Height);
}

QLabel* MakeLabel(QWidget* Parent, const char* Name, const char* Text, int Tag, int Left, int Top,
                  int Width, int Height, bool Centred) {
    // A caption wider than its box in this font grows around the box's centre, never clipped.
    int Needed = QFontMetrics(Parent->font()).horizontalAdvance(Text);
    if (Centred && Needed > Width) {
        Left -= (Needed - Width + 1) / 2;
        Width = Needed + 1;
    }
    auto* Label = Place(new QLabel(Text, Parent), Name, Tag, Left, Top, Width, Height);
    Label->setAlignment(Centred ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
    return Label;
}

}  // namespace

TDebugForm::TDebugForm(QWidget* Parent) : QWidget(Parent) {
    setObjectName("DebugForm");
    setFont(ui::WindowFont());
    setAutoFillBackground(true);
    QPalette Face = palette();
    Face.setColor(QPalette::Window, QColor(0xf0, 0xf0, 0xf0));
    setPalette(Face);
    resize(647, 298);
    CreateControls();
    FormCreate();
}

TDebugForm::~TDebugForm() {
    // A window let go of without its close step must not leave a thread reading into it.
    try {
        if (Session.EventThread) TerminateThread();
    } catch (const EPortRemoved&) {
    }
    FormDestroy();
}

void TDebugForm::CreateControls() {
    Panel0 = new QWidget(this);
    Panel0->setObjectName("Panel0");
    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    Panel2 = new QWidget(this);
    Panel2->setObjectName("Panel2");
    ButtonPanel = new QWidget(this);
    ButtonPanel->setObjectName("ButtonPanel");
    // Only a click in the receive pane parks the focus here (the copy keys work through it);
    // a click on a greyed control or between the controls would leave typed keys unsent.
    ButtonPanel->setFocusPolicy(Qt::NoFocus);
    ButtonPanel->resize(647, 45);

    TxRxPanel = new QFrame(this);
    TxRxPanel->setObjectName("TxRxPanel");
    TxRxPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    TxRxPanel->setLineWidth(1);

    Transmitter = new QPlainTextEdit(TxRxPanel);
    Transmitter->setObjectName("Transmitter");
    Transmitter->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Transmitter->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Transmitter->setFrameStyle(QFrame::NoFrame);
    Transmitter->setGeometry(1, 1, 600, 40);
    TxPaster = std::make_unique<TTxPaster>(*Transmitter);
    TxPaster->OnNoPort = [this] { NoPortToType(); };
    TxPaster->OnSent = [this](std::string_view Bytes) {
        TxLightOn();
        EchoTyped(Bytes);
    };
    TxPaster->OnClear = [this] { ClearButtonClick(); };
    TxPaster->ClearEnabled = [this] { return ClearButton->isEnabled(); };

    Splitter = new TSplitterBar(TxRxPanel);
    Splitter->setObjectName("Splitter");
    Splitter->OnDrag = [this](int Top) { SetTransmitterHeight(Top - Transmitter->y()); };

    RxPanel = new QWidget(TxRxPanel);
    RxPanel->setObjectName("RxPanel");
    RxPanel->setAutoFillBackground(true);
    Receiver = new TRxPane(RxScreen, RxPanel);
    Receiver->setObjectName("Receiver");
    Receiver->OnMouseDown = [this](QPoint P) { ReceiverMouseDown(P.x(), P.y()); };
    Receiver->OnMouseMove = [this](QPoint P, Qt::MouseButtons B) {
        ReceiverMouseMove(P.x(), P.y(), B);
    };
    // The wheel over the pane turns its scroll bars, as over the bars themselves.
    Receiver->OnWheel = [this](QWheelEvent* Event) {
        const QPoint D = Event->angleDelta();
        QCoreApplication::sendEvent(std::abs(D.x()) > std::abs(D.y()) ? HScrollBar : VScrollBar,
                                    Event);
    };
    VScrollBar = new QScrollBar(Qt::Vertical, RxPanel);
    VScrollBar->setObjectName("VScrollBar");
    VScrollBar->setRange(1, 1);
    VScrollBar->setValue(1);
    VScrollBar->setFocusPolicy(Qt::NoFocus);
    HScrollBar = new QScrollBar(Qt::Horizontal, RxPanel);
    HScrollBar->setObjectName("HScrollBar");
    HScrollBar->setEnabled(false);
    HScrollBar->setFocusPolicy(Qt::NoFocus);
    // A user's scroll: the bar's new position is its slider position, its old one its value.
    connect(VScrollBar, &QScrollBar::actionTriggered, this,
            [this](int Action) { VScrollBarScroll(Action, VScrollBar->sliderPosition()); });
    connect(HScrollBar, &QScrollBar::actionTriggered, this,
            [this](int Action) { HScrollBarScroll(Action, HScrollBar->sliderPosition()); });
    SpacePanel = new QWidget(RxPanel);
    SpacePanel->setObjectName("SpacePanel");
    SpacePanel->setAutoFillBackground(true);
    // The bars and their corner keep the window's colours, not the receive pane's.
    QPalette Face = palette();
    for (QPalette::ColorRole Role : {QPalette::Window, QPalette::WindowText})
        Face.setColor(Role, Face.color(Role));
    for (QWidget* Control :
         {static_cast<QWidget*>(VScrollBar), static_cast<QWidget*>(HScrollBar), SpacePanel})
        Control->setPalette(Face);

    QWidget* P = ButtonPanel;
    ComPortLabel = MakeLabel(P, "ComPortLabel", "Com Port:", 1, 6, 4, 46, 13, true);
    DComPort = Place(new TDropDownList(P), "DComPort", 2, 6, 17, 61, 21);
    ComPortLabel->setBuddy(DComPort);
    BaudRateLabel = MakeLabel(P, "BaudRateLabel", "Baud Rate:", 3, 77, 4, 54, 13, true);
    DBaudRate = Place(new TDropDownList(P), "DBaudRate", 4, 77, 17, 61, 21);
    for (std::string_view Rate : BaudRateItems)
        DBaudRate->addItem(QString::fromLatin1(Rate.data(), static_cast<qsizetype>(Rate.size())));
    BaudRateLabel->setBuddy(DBaudRate);
    TXStatus = Place(new TStatusLight(P), "TXStatus", 5, 148, 9, 10, 10);
    TXLabel = MakeLabel(P, "TXLabel", "TX", 6, 165, 6, 14, 13, false);
    RXStatus = Place(new TStatusLight(P), "RXStatus", 7, 148, 28, 10, 10);
    RXLabel = MakeLabel(P, "RXLabel", "RX", 8, 165, 25, 15, 13, false);
    DTRBox = Place(new QCheckBox("DTR", P), "DTRBox", 9, 190, 4, 57, 17);
    DTRBox->setToolTip("Toggle the DTR output signal.  (Ctrl+Click to pulse DTR)");
    DSRStatus = Place(new TStatusLight(P), "DSRStatus", 10, 191, 28, 10, 10);
    DSRLabel = MakeLabel(P, "DSRLabel", "DSR", 11, 208, 25, 23, 13, false);
    RTSBox = Place(new QCheckBox("RTS", P), "RTSBox", 12, 241, 4, 41, 17);
    RTSBox->setToolTip("Toggle the RTS output signal.  (Ctrl+Click to pulse RTS)");
    CTSStatus = Place(new TStatusLight(P), "CTSStatus", 13, 242, 28, 10, 10);
    CTSLabel = MakeLabel(P, "CTSLabel", "CTS", 14, 259, 25, 21, 13, false);
    EchoOnCheckbox = Place(new QCheckBox("Echo On", P), "EchoOnCheckbox", 15, 290, 14, 60, 17);
    PreferencesButton =
        Place(new QPushButton("Prefs...", P), "PreferencesButton", 16, 360, 10, 59, 25);
    ClearButton = Place(new QPushButton("Clear", P), "ClearButton", 17, 431, 10, 59, 25);
    PauseResumeButton =
        Place(new QPushButton("Pause", P), "PauseResumeButton", 18, 502, 10, 59, 25);
    EnableDisableButton =
        Place(new QPushButton("Disable", P), "EnableDisableButton", 19, 573, 10, 59, 25);
    for (QPushButton* B : {PreferencesButton, ClearButton, PauseResumeButton, EnableDisableButton})
        B->setAutoDefault(false);
    QStyle* Compact = new TCompactStyle(this);
    for (QWidget* W :
         std::initializer_list<QWidget*>{DComPort, DBaudRate, DTRBox, RTSBox, EchoOnCheckbox})
        W->setStyle(Compact);

    Splitter->OnMoved = [this] { SplitterMoved(); };
    setMinimumSize(366, 258);
    connect(EchoOnCheckbox, &QCheckBox::clicked, this, [this] { EchoOnCheckboxClick(); });
    connect(DTRBox, &QCheckBox::clicked, this, [this] { ControlLineClicked(DTRBox); });
    connect(RTSBox, &QCheckBox::clicked, this, [this] { ControlLineClicked(RTSBox); });
    connect(ClearButton, &QPushButton::clicked, this, [this] { ClearButtonClick(); });
    connect(PauseResumeButton, &QPushButton::clicked, this, [this] { PauseResumeButtonClick(); });
    connect(PreferencesButton, &QPushButton::clicked, this, [this] { PreferencesButtonClick(); });
    RxClipboard = QApplication::clipboard();
    RxKeeper = std::make_unique<TRxKeeper>(*this, RxScreen, *this, *RxClipboard);
    RxKeeper->OnClear = [this] { ClearButtonClick(); };
    RxKeeper->ClearEnabled = [this] { return ClearButton->isEnabled(); };
    RxKeeper->OnPlot = [this] { ShowPlot(); };
    // A right press keeps the selection and, like any press, parks the focus.
    Receiver->OnRightDown = [this] { ButtonPanel->setFocus(Qt::MouseFocusReason); };
    Receiver->OnContextMenu = [this](QPoint Global) { RxKeeper->ShowReceiverMenu(Global); };
}

void TDebugForm::LogPortEvent(const std::string& What) {
    RxKeeper->LogPortEvent(What);
}

void TDebugForm::SetBoxChecked(QCheckBox* Box, bool Checked) {
    if (Box->isChecked() == Checked) return;
    Box->setChecked(Checked);
    emit Box->clicked(Checked);
}

void TDebugForm::SetStatusCaption(const std::string& Suffix) {
    setWindowTitle(QString::fromStdString(ApplicationTitle + Suffix));
}

void TDebugForm::closeEvent(QCloseEvent* Event) {
    if (!Session.MayClose()) {
        // The close box or a termination signal inside the busy wait: the wait ends at once
        // and opens nothing; the window closes once the wait has returned (OpenPort).
        Event->ignore();
        return;
    }
    if (!Closed) {
        Closed = true;
        Session.BeginClose();
        FormClose();
    }
    Event->accept();
}
