// Typing, the control lines, echo, pause and resume, and the lights.
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextCursor>

#include "boxes/MessageBox.h"
#include "platform/Clock.h"
#include "prefs/Prefs.h"
#include "serial/Serial.h"
#include "settings/Global.h"
#include "terminal/Debug.h"
#include "terminal/KeyMap.h"

namespace {

const char* const PausedSuffix = " - [Paused.  Click Resume button to continue.]";
// Of every 100 ms tick while resuming, the milliseconds the replay may take.
constexpr int64_t ResumeShareMs = 25;

}  // namespace

bool TDebugForm::TransmitterKeyPress(std::string_view Bytes) {
    if (!SerialPort.IsOpen()) return NoPortToType();
    TxLightOn();
    SerialPort.Write(std::string(Bytes));
    EchoTyped(Bytes);
    return true;
}

bool TDebugForm::NoPortToType() {
    if (DComPort->currentIndex() != 0) {
        EnableDisableButton->setFocus();
        ui::MessageBeep(ui::MbIconInformation);
        ui::ShowMessageBox(ui::TBoxKind::Information,
                           "Corvane Serial Terminal is disabled.  Click the Enable button to "
                           "reopen selected serial port.");
        return false;
    }
    DComPort->setFocus();
    ui::MessageBeep(ui::MbIconInformation);
    ui::ShowMessageBox(ui::TBoxKind::Information, "No serial port open.  Please select a port.");
    return true;
}

void TDebugForm::TxLightOn() {
    // The light shows while the write waits for the output queue.
    TXStatus->SetSolid(ColorFromWin(clSkyBlue));
    TXStatus->repaint();
}

void TDebugForm::EchoTyped(std::string_view Bytes) {
    if (Settings[siEchoOn].BoolValue && !Bytes.empty())
        LogReceived(reinterpret_cast<const uint8_t*>(Bytes.data()), static_cast<int>(Bytes.size()));
}

bool TDebugForm::FormKeyDown(QKeyEvent* Event) {
    const int Code = VirtualKeyOf(*Event);
    if (Code == VK_F5) {
        if (PreferencesForm) {
            PreferencesForm->show();
            PreferencesForm->raise();
        }
        return true;
    }
    if (Code == VK_F6) {
        ShowPlot();
        return true;
    }
    if (!SerialPort.IsOpen()) return false;
    QWidget* Focused = QApplication::focusWidget();
    if (Focused == ButtonPanel || Focused == Transmitter) return false;
    if (Code == VK_CONTROL && (Focused == DTRBox || Focused == RTSBox)) return false;
    Transmitter->setFocus();
    Transmitter->moveCursor(QTextCursor::End);
    if ((Code & 0xff) < 32) {
        // Shift, Ctrl, Backspace and their kind: nothing is sent.
        setWindowTitle("Ctrl Pressed");
        return false;
    }
    if (IsPasteKey(*Event)) {
        TxPaster->TransmitterPaste();
        return true;
    }
    // The character the key produces, as the user's keyboard layout gives it; a key that
    // produces none sends nothing, and one whose character has no byte is refused.
    const TTypedKey Typed = TypedBytesOf(*Event);
    if (Typed.Unsendable) ui::MessageBeep(ui::MbOk);
    if (Typed.Bytes.empty()) return true;
    if (TransmitterKeyPress(Typed.Bytes)) Transmitter->insertPlainText(RxBytesToText(Typed.Bytes));
    return true;
}

void TDebugForm::TransmitterInputMethod(QInputMethodEvent* Event) {
    // Text being composed (preedit) is shown by the pane and sent only once committed.
    if (Event->commitString().isEmpty() && Event->replacementLength() == 0) return;
    const QString Commit = Event->commitString();
    const TTypedKey Typed = TxBytesOfTyped(
        std::u16string_view(reinterpret_cast<const char16_t*>(Commit.utf16()), Commit.size()));
    if (Typed.Unsendable) ui::MessageBeep(ui::MbOk);
    const bool Keep = !Typed.Bytes.empty() && TransmitterKeyPress(Typed.Bytes);
    // The pane gets what was sent, and keeps what it shows: sent text cannot be replaced.
    Event->setCommitString(Keep ? RxBytesToText(Typed.Bytes) : QString());
}

bool TDebugForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::FocusIn && Watched == Transmitter) TransmitterEnter();
    // Dead keys and input methods type by committing text, never by a key press.
    if (Event->type() == QEvent::InputMethod && Watched == Transmitter) {
        TransmitterInputMethod(static_cast<QInputMethodEvent*>(Event));
        return false;
    }
    // The middle button would paste the selection into the pane without sending it.
    if ((Event->type() == QEvent::MouseButtonPress ||
         Event->type() == QEvent::MouseButtonRelease) &&
        Watched == Transmitter->viewport() &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::MiddleButton)
        return true;
    const bool Release = Event->type() == QEvent::KeyRelease;
    if ((Event->type() != QEvent::KeyPress && !Release) || !Watched->isWidgetType()) return false;
    auto* Target = static_cast<QWidget*>(Watched);
    // Only the focused widget's own delivery counts: parents see the event again.
    if (Target != QApplication::focusWidget() || Target->window() != this) return false;
    auto* Key = static_cast<QKeyEvent*>(Event);
    if (Release) {
        if (!Key->isAutoRepeat()) FormKeyUp(Key->key(), Key->modifiers());
        return false;
    }
    // Esc ends a paste that is still going out, and only that.
    if (TxPaster->Pasting() && Key->key() == Qt::Key_Escape) {
        TxPaster->StopPaste();
        return true;
    }
    // The Menu key opens the receive pane's menu, except in the transmit pane, which has its own.
    if (Key->key() == Qt::Key_Menu && Target != Transmitter) {
        RxKeeper->ShowReceiverMenu(Receiver->mapToGlobal(QPoint(RowHeight, RowHeight)));
        return true;
    }
    if (FormKeyDown(Key)) return true;
    if (Target == Transmitter) {
        if (IsPasteKey(*Key)) {
            TxPaster->TransmitterPaste();
            return true;
        }
        const TTypedKey Typed = TypedBytesOf(*Key);
        if (Typed.Unsendable) {
            // The pane shows only what the port was sent.
            ui::MessageBeep(ui::MbOk);
            return true;
        }
        if (Typed.Bytes.empty()) return false;
        const bool Keep = TransmitterKeyPress(Typed.Bytes);
        // Ctrl+V types 22; the pane itself must not paste what was not sent.
        return !Keep || Key->matches(QKeySequence::Paste);
    }
    // The bottom panel's lists ignore typed characters.
    if (Target == DComPort || Target == DBaudRate) {
        const TTypedKey Typed = TypedBytesOf(*Key);
        return !Typed.Bytes.empty() || Typed.Unsendable;
    }
    return false;
}

void TDebugForm::BlinkCaption(QPushButton* Button, const char* Caption, uint8_t& Ticks) {
    // Shown for ten ticks, gone for three.
    if (--Ticks > 0) return;
    if (Button->text() == Caption) {
        Button->setText("");
        Ticks = 3;
    } else {
        Button->setText(Caption);
        Ticks = 10;
    }
}

void TDebugForm::ControlLineClicked(QCheckBox* Box) {
    ApplyControlLine(Box);
    if (QApplication::keyboardModifiers() & Qt::ControlModifier) {
        // A pulse: the line keeps the clicked state for at least 10 ms, then goes back,
        // and the box ends as it was.
        {
            const QSignalBlocker Quiet(Box);
            Box->setChecked(!Box->isChecked());
        }
        DelayMs(10);
        ApplyControlLine(Box);
    }
}

void TDebugForm::ApplyControlLine(QCheckBox* Box) {
    if (Box->objectName() == "DTRBox")
        SerialPort.SetDTR(Box->isChecked());
    else
        SerialPort.SetRTS(Box->isChecked());
}

int64_t TDebugForm::NowMs() const {
    if (TicksPerMs > 0) return platform::PerformanceCounter() / TicksPerMs;
    return static_cast<uint32_t>(platform::NowMs());
}

void TDebugForm::DelayMs(int64_t Milliseconds) const {
    const int64_t Start = NowMs();
    while (NowMs() - Start < Milliseconds) platform::Sleep(Milliseconds);
}

void TDebugForm::EchoOnCheckboxClick() {
    Settings[siEchoOn].BoolValue = EchoOnCheckbox->isChecked();
    SettingsChanged = true;
}

void TDebugForm::ClearButtonClick() {
    ClearRxBuffers(true);
    Transmitter->clear();
}

void TDebugForm::ResetPause() {
    PauseState = 0;
    PauseTimer->stop();
    PauseResumeButton->setText("Pause");
    PauseResumeButton->setEnabled(true);
    ClearButton->setEnabled(true);
    PauseBlink = 10;
}

void TDebugForm::PauseResumeButtonClick() {
    if (PauseState == 0) {
        PauseState = 2;
        RxReplay.Pause();
        SetStatusCaption(PausedSuffix);
        PauseResumeButton->setText("Resume");
        PauseTimer->start();
        ClearButton->setEnabled(false);
        EnableDisableButton->setEnabled(false);
    } else {
        PauseState = 1;
        PauseResumeButton->setText("Resuming");
        PauseResumeButton->setEnabled(false);
        EnableDisableButton->setEnabled(SerialPort.IsOpen());
    }
}

void TDebugForm::UpdatePause() {
    if (PauseState == 2) {
        BlinkCaption(PauseResumeButton, "Resume", PauseBlink);
        return;
    }
    // Resuming: block after block for a share of the tick, which outruns the fastest port
    // by far and leaves the rest of the tick to the window.
    const int64_t Until = NowMs() + ResumeShareMs;
    if (!RxReplay.Replay([&] { return NowMs() >= Until; })) return;
    PauseState = 0;
    SetStatusCaption("");
    PauseResumeButton->setText("Pause");
    PauseResumeButton->setEnabled(SerialPort.IsOpen());
    ClearButton->setEnabled(SerialPort.IsOpen());
    PauseTimer->stop();
}

void TDebugForm::PreferencesButtonClick() {
    if (PreferencesForm) PreferencesForm->exec();
}
