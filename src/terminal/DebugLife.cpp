// The terminal window's life: creation, first show, reset, close and its placement.
#include <QApplication>
#include <QScreen>

#include "boxes/MessageBox.h"
#include "platform/Clock.h"
#include "portlist/PortListForm.h"
#include "ports/PortMetrics.h"
#include "prefs/Prefs.h"
#include "serial/Serial.h"
#include "settings/Global.h"
#include "settings/SettingsStore.h"
#include "terminal/Debug.h"
#include "ui/STRegistry.h"

void TDebugForm::FormCreate() {
    MeasureButtonGroups();
    PauseTimer = new QTimer(this);
    BlinkTimer = new QTimer(this);
    IndicatorTimer = new QTimer(this);
    PrevFormWidth = 646;
    PortMetrics->SetRulesSource(
        [this](TPortMetrics*, bool Which, std::string& Text) { LoadSearchRules(Which, Text); });
    PortMetrics->OnSaveRules = [this](TPortMetrics*, const std::string& Text) {
        SaveSearchRules(Text);
    };
    PortMetrics->OnPortChange = [this](TPortMetrics*, int Kind, const std::string& PortID) {
        PortChange(Kind, PortID);
    };
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState State) {
                if (State != Qt::ApplicationActive && WasActive) AppDeactivated();
                WasActive = State == Qt::ApplicationActive;
            });
    qApp->installEventFilter(this);
    connect(PauseTimer, &QTimer::timeout, this, [this] { UpdatePause(); });
    connect(BlinkTimer, &QTimer::timeout, this, [this] { BlinkXableButton(); });
    connect(IndicatorTimer, &QTimer::timeout, this, [this] { ClearTxRxIndicators(); });
    DComPort->OnDropDown = [this] { DComPortDropDown(); };
    connect(DComPort, &QComboBox::activated, this, [this] { DComPortChange(); });
    connect(DBaudRate, &QComboBox::activated, this, [this] { SerialConfigChange(); });
    connect(EnableDisableButton, &QPushButton::clicked, this,
            [this] { EnableDisableButtonClick(); });
}

void TDebugForm::FormShow() {
    if (Closed) return;
    SetStatusCaption("");
    ShowComplete = false;
    Session.SetShowComplete(false);
    PauseTimer->stop();
    PauseTimer->setInterval(100);
    BlinkTimer->stop();
    BlinkTimer->setInterval(100);
    XableBlink = 10;
    IndicatorTimer->stop();
    IndicatorTimer->setInterval(100);
    IndicatorTimer->setSingleShot(false);

    ApplyAppearance();
    MinTxHeight = HScrollBar->sizeHint().height() + RowHeight + 6;

    const std::string& Pos = Settings[siDebugPos].StrValue;
    if (GetPosField(Pos, 2) != 0) {
        Placement.Flags = 0;
        Placement.ShowCmd = GetPosField(Pos, 4) == 2 ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
        Placement.MaxX = Placement.MaxY = 0;
        Placement.NormalPosition = {
            static_cast<int>(GetPosField(Pos, 0)), static_cast<int>(GetPosField(Pos, 1)),
            static_cast<int>(GetPosField(Pos, 2)), static_cast<int>(GetPosField(Pos, 3))};
        SetWindowPlacement(this, Placement);
        int Height = std::max(static_cast<int>(GetPosField(Pos, 5)), MinTxHeight);
        Transmitter->resize(Transmitter->width(), Height);
    } else {
        QRect Screen = QGuiApplication::primaryScreen()->geometry();
        move(Screen.left() + (Screen.width() - width()) / 2,
             Screen.top() + (Screen.height() - height()) / 2);
    }
    SplitterMinSize = MinTxHeight + 5;
    AlignPanels();

    FillPortList();
    ResetTerminal();
    OpenPort();
    if (Closed) return;
    AwaitStoredPort();
    ShowComplete = true;
    Session.SetShowComplete(true);
    if (!isVisible()) show();
    LayoutReceiver();
}

void TDebugForm::ResetTerminal() {
    int64_t Frequency = platform::PerformanceFrequency();
    TicksPerMs = Frequency > 0 ? Frequency / 1000 : 0;
    Transmitter->clear();
    Session.AutoDisabled = false;
    ClearRxBuffers(false);
    const QString Port = QString::fromStdString(Settings[siDebugComPort].StrValue);
    int PortIndex = DComPort->IndexOfText(Port);
    DComPort->setCurrentIndex(PortIndex >= 0 ? PortIndex : 0);
    Session.SelectedPort = Settings[siDebugComPort].StrValue;
    int BaudIndex = DBaudRate->IndexOfText(QString::fromStdString(Settings[siBaudRate].StrValue));
    DBaudRate->setCurrentIndex(BaudIndex >= 0 ? BaudIndex : 0);
    SetBoxChecked(EchoOnCheckbox, Settings[siEchoOn].BoolValue);
    ResetPause();
}

void TDebugForm::FormClose() {
    // As its own close box does: the focused edit is stored before the settings are written
    // (and before the receive memory the preview draws from is released).
    if (PreferencesForm) PreferencesForm->close();
    PauseTimer->stop();
    BlinkTimer->stop();
    IndicatorTimer->stop();
    Session.Close();
    RxKeeper->StopKeeping();
    FreeReceiveMemory();
    // A window that never showed has no placement of the user's to keep.
    SaveDebugPos(ShowComplete);
    if (PortListForm) SaveWindowPlacement(PortListForm, siPortListPos);
    try {
        WriteSettings();
    } catch (const ERegistryError& E) {
        ui::MessageBeep(ui::MbIconHand);
        ui::ShowMessageBox(ui::TBoxKind::Error, E.what());
    }
    QApplication::quit();
}

void TDebugForm::SaveDebugPos(bool Save) {
    if (!Save) return;
    GetWindowPlacement(this, Placement);
    const std::string& Pos = Settings[siDebugPos].StrValue;
    int State = Placement.ShowCmd == SW_SHOWMINIMIZED   ? 1
                : Placement.ShowCmd == SW_SHOWMAXIMIZED ? 2
                                                        : 0;
    const TRect& R = Placement.NormalPosition;
    bool Unchanged = (State == 1 || State == GetPosField(Pos, 4)) &&
                     GetPosField(Pos, 0) == R.Left && GetPosField(Pos, 1) == R.Top &&
                     GetPosField(Pos, 2) == R.Right && GetPosField(Pos, 3) == R.Bottom &&
                     GetPosField(Pos, 5) == Transmitter->height();
    if (Unchanged) return;
    SettingsChanged = true;
    Settings[siDebugPos].SetStrValue(
        MakePosString({R.Left, R.Top, R.Right, R.Bottom, State, Transmitter->height()}));
}

void TDebugForm::FormDestroy() {
    delete PauseTimer;
    delete BlinkTimer;
    delete IndicatorTimer;
    PauseTimer = BlinkTimer = IndicatorTimer = nullptr;
}
