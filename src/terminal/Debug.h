#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "receive/RxHandOff.h"
#include "receive/RxReplay.h"
#include "receive/RxScreen.h"
#include "session/PortSession.h"
#include "terminal/RxKeeper.h"
#include "terminal/RxPane.h"
#include "terminal/SplitterBar.h"
#include "terminal/StatusLight.h"
#include "terminal/TxPaster.h"

class QClipboard;
class QInputMethodEvent;
class QKeyEvent;
class TPlotForm;

// A drop-down list that tells when its list is about to open.
class TDropDownList : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    std::function<void()> OnDropDown;
    void showPopup() override;
    // Index of the item equal to Text, ignoring letter case; -1 when there is none.
    int IndexOfText(const QString& Text) const;
};

// The terminal window: transmit pane, splitter, receive pane and the bottom panel. It shows
// the receive engine and the port session as their view. Its public face is the window's
// controls, fields and operations under their own names; the engines and parts it is made of
// are its own, and tests read them through TDebugFormProbe.
class TDebugForm : public QWidget, public TRxView, public TSessionView {
    Q_OBJECT
    friend class TDebugFormProbe;

public:
    explicit TDebugForm(QWidget* Parent = nullptr);
    ~TDebugForm() override;

    // Runs the first show: placement, port list, reset, opening the stored port. A close that
    // comes meanwhile (a signal while a box is up) ends it: nothing more opens or shows.
    void FormShow();
    // The window has closed (FormClose has run); it opens nothing from then on.
    bool HasClosed() const { return Closed; }
    void ResetTerminal();
    void SaveDebugPos(bool Save);
    void SetStatusCaption(const std::string& Suffix) override;
    // Applies the colours, fonts and word wrap of the settings and gives the receive side
    // the settings it works with; lays the pane out once shown.
    void ApplyAppearance();
    void LayoutReceiver();
    void PreferencesButtonClick();

    // Controls of the window, named as in the form.
    QWidget* Panel0;
    QWidget* Panel1;
    QWidget* Panel2;
    QFrame* TxRxPanel;
    QPlainTextEdit* Transmitter;
    TSplitterBar* Splitter;
    QWidget* RxPanel;
    TRxPane* Receiver;
    QScrollBar* VScrollBar;
    QScrollBar* HScrollBar;
    QWidget* SpacePanel;
    QWidget* ButtonPanel;
    QLabel* ComPortLabel;
    TDropDownList* DComPort;
    QLabel* BaudRateLabel;
    TDropDownList* DBaudRate;
    TStatusLight* TXStatus;
    QLabel* TXLabel;
    TStatusLight* RXStatus;
    QLabel* RXLabel;
    QCheckBox* DTRBox;
    TStatusLight* DSRStatus;
    QLabel* DSRLabel;
    QCheckBox* RTSBox;
    TStatusLight* CTSStatus;
    QLabel* CTSLabel;
    QCheckBox* EchoOnCheckbox;
    QPushButton* PreferencesButton;
    QPushButton* ClearButton;
    QPushButton* PauseResumeButton;
    QPushButton* EnableDisableButton;

    // Control-side state.
    uint8_t PauseState = 0;
    uint8_t PauseBlink = 10;
    uint8_t XableBlink = 10;
    QTimer* PauseTimer = nullptr;
    QTimer* BlinkTimer = nullptr;
    QTimer* IndicatorTimer = nullptr;
    int64_t TicksPerMs = 0;
    // A receive thread exists and has not ended; the thread's own state.
    bool ThreadRunning() const { return Session.ThreadRunning(); }
    // The first show has completed; the session is told, for its receive thread.
    bool ShowComplete = false;
    int MinTxHeight = 0;
    QClipboard* RxClipboard = nullptr;
    int RowHeight = 0;
    int CharWidth = 0;
    int PrevFormWidth = 646;

    // Whole rows and columns of the pane, measured by LayoutReceiver.
    int VisibleRows() const override { return PaneRows; }
    int VisibleCols() const override { return PaneCols; }
    void DrawRxLines() override;

    // Lights of the receive thread's hand-offs.
    void ArmIndicatorTimer() override;
    void RxLightOn();
    void ClearTxRxIndicators();

    // Typing, control lines, echo, pause.
    // The bytes of a typed key go to the port; false when the key is to be discarded.
    bool TransmitterKeyPress(std::string_view Bytes);
    // A key went down anywhere in the window, before the focused control; true when the
    // key is used up here.
    bool FormKeyDown(QKeyEvent* Event);
    void ControlLineClicked(QCheckBox* Box);
    void ApplyControlLine(QCheckBox* Box);
    int64_t NowMs() const;
    void DelayMs(int64_t Milliseconds) const;
    void EchoOnCheckboxClick();
    void ClearButtonClick();
    void ResetPause() override;
    void PauseResumeButtonClick();
    void UpdatePause();

    // Connection control: the choices go to the session, which opens and closes the port.
    void FillPortList();
    void DComPortDropDown();
    void DComPortChange() { Session.DComPortChange(); }
    void OpenPort() { Session.OpenPort(); }
    void DisablePort() { Session.DisablePort(); }
    void EnableDisableButtonClick() { Session.EnableDisableButtonClick(); }
    void SerialConfigChange();
    void AppDeactivated() { Session.AppDeactivated(); }
    void BlinkXableButton();
    void StopXableBlink() override;
    void EnablePortControls(bool On) override;
    void SetXableCaption(bool Enable) override;
    void TerminateThread() { Session.TerminateThread(); }
    void PortChange(int Kind, const std::string& PortID) { Session.PortChange(Kind, PortID); }
    void LoadSearchRules(bool Which, std::string& Text);
    void SaveSearchRules(const std::string& Text);
    int GroupMinLeft[2] = {0, 0};
    int GroupMaxRight[2] = {0, 0};
    int GroupOffset[2] = {0, 0};

    void MeasureButtonGroups();
    void FormResize();
    void SplitterMoved();

    // The receive pane: the user's scrolling, the selection and its copy.
    // True while the dragged end of the selection is SelEnd.
    bool SelForward = false;
    void VScrollBarScroll(int ScrollCode, int ScrollPos);
    void HScrollBarScroll(int ScrollCode, int ScrollPos);
    void ReceiverMouseDown(int X, int Y);
    void ReceiverMouseMove(int X, int Y, Qt::MouseButtons Buttons);
    void FormKeyUp(int Key, Qt::KeyboardModifiers Shift);
    void TransmitterEnter();

protected:
    // The window's view of every key before its focused control gets it, and of the
    // transmit pane's focus.
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void FormCreate();
    void FormClose();
    void FormDestroy();
    void CreateControls();
    // Sets a check box from code and, when its state changes, runs its click handler as
    // a user click does.
    void SetBoxChecked(QCheckBox* Box, bool Checked);

    // The receive side: line store, stream and interpreter.
    TRxScreen RxScreen{*this};
    int PaneRows = 0;
    int PaneCols = 0;
    void SetVScroll(int Position, int Min, int Max) override;
    void SetHScroll(int Position, int Min, int Max) override;
    void Bell() override;

    // The port's life: opening, disabling, reopening, closing, the receive thread. Its
    // steps run on this window's thread, posted to it.
    TPortSession Session{*this, SerialPort,
                         [this](std::function<void()> Step) { PostToWindow(std::move(Step)); }};
    // The bytes the receive thread has read and the window has not taken yet.
    TRxHandOff& RxHandOff = Session.RxHandOff;
    // Bytes delivered from the port since the window was created.
    uint64_t RxByteCount = 0;
    // Runs a step of the session on this window's thread later; from any thread.
    void PostToWindow(std::function<void()> Step);

    // The session's view: what the user chose, the states' captions, controls and lights,
    // the received bytes.
    std::string ChosenPort() const override;
    std::string ChosenBaudRate() const override;
    bool NoneChosen() const override;
    void ChooseNone() override;
    void ChoosePort(const std::string& PortID) override;
    void OfferEnable() override;
    void ResetLineBoxes() override;
    void SetCTSLight(bool On) override;
    void SetDSRLight(bool On) override;
    void StopIndicatorTimer() override;
    void FocusTransmitter() override;
    bool ReceiveBytes(const uint8_t* Data, size_t Count) override;
    void ShowRxLight() override;
    void PortHungUp() override;
    void ProcessMessages() override;
    void CloseLater() override;
    // A line in a text log about the port: "COM20 " + What.
    void LogPortEvent(const std::string& What) override;
    // The plot window, fed the received bytes (not the echo) while it is shown.
    TPlotForm* PlotForm = nullptr;
    void ShowPlot();
    void FeedPlot(const uint8_t* Data, size_t Count);
    // The RX light is sky blue and the indicator timer will turn it back.
    bool RxLightLit = false;
    // Takes every received byte that is pending in the hand-off in one pass: the one place
    // where received bytes enter the receive stream.
    void DeliverReceived() { Session.DeliverReceived(); }
    // Logs bytes into the receive stream and, unless paused, shows them; without memory
    // for the stream the terminal says so, closes and returns false.
    bool LogReceived(const uint8_t* Data, int Count);
    void AwaitStoredPort() { Session.AwaitStoredPort(); }
    // After a refused configuration: "Baud Rate" shows the rate the port still runs at, or
    // Fallback when that is none of its items.
    void ShowBaudRateInEffect(const std::string& Fallback);

    // With no open port: the box that says why nothing is sent; false when the window is
    // Disabled and the typed character is to be discarded.
    bool NoPortToType();
    void TxLightOn();
    // Typed bytes that were sent, into the receive pane when echo is on.
    void EchoTyped(std::string_view Bytes);
    // Text that a dead key or an input method committed to the transmit pane goes out as
    // typed text does; the event is left to carry only what the pane may show.
    void TransmitterInputMethod(QInputMethodEvent* Event);
    // One tick of a blinking button caption: Ticks counts down to the next change.
    void BlinkCaption(QPushButton* Button, const char* Caption, uint8_t& Ticks);
    // Where the replay of a paused display stands: ResumeBlock, ResumePos, ResumeCount.
    TRxReplay RxReplay{RxScreen};

    void ClearRxBuffers(bool Repaint);
    // Takes the bytes pending in the hand-off into the log alone, not into the panes.
    void KeepPendingInLogOnly();
    void FreeReceiveMemory();
    // The panels' alignment: margins top, left and right, the button panel at the bottom,
    // the transmit/receive panel filling the rest; in it the transmit pane at the top, the
    // splitter, the receive panel filling the rest.
    void AlignPanels();
    void SetTransmitterHeight(int Height);
    int SplitterMinSize = 0;

    bool Closed = false;
    bool WasActive = false;

    // Keeping what the board said: the receive pane's menu, the log and the hex dump.
    TRxKeeper& Keeper() const { return *RxKeeper; }
    // Pasting into the transmit pane, and the pane's own menu.
    TTxPaster& Paster() const { return *TxPaster; }
    std::unique_ptr<TRxKeeper> RxKeeper;
    std::unique_ptr<TTxPaster> TxPaster;
};

extern TDebugForm* DebugForm;
// "Corvane Serial Terminal": the first part of every caption.
extern const std::string ApplicationTitle;
