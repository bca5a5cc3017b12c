// Keeping what the board said: the receive pane's menu, copying and saving the whole line
// store, the log file and the hex dump window.
#include "terminal/RxKeeper.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSaveFile>
#include <chrono>

#include "boxes/MessageBox.h"
#include "receive/RxScreen.h"
#include "receive/RxSelection.h"
#include "serial/Serial.h"
#include "settings/Global.h"
#include "terminal/HexDumpForm.h"
#include "terminal/RxPane.h"
#include "ui/FileDialog.h"
#include "ui/STRegistry.h"

namespace {

const std::vector<std::string> LogFilters = {"Text log with timestamps (*.log *.txt)",
                                             "Raw bytes as received (*.bin *.log)"};

// The folder that the save dialogs open in next time.
void RememberFolder(const std::string& Path) {
    const std::string Folder = QFileInfo(QString::fromStdString(Path)).absolutePath().toStdString();
    // A folder cut short would be another folder.
    if (Folder.size() > MaxShortString || Folder == Settings[siLogFolder].StrValue) return;
    Settings[siLogFolder].SetStrValue(Folder);
    SettingsChanged = true;
}

std::string NativePath(const std::string& Path) {
    return QFile::encodeName(QString::fromStdString(Path)).toStdString();
}

std::string FileName(const std::string& Path) {
    return QFileInfo(QString::fromStdString(Path)).fileName().toStdString();
}

// How long the close waits for a log file that takes its bytes slowly or not at all.
constexpr std::chrono::milliseconds CloseWait{2000};

}  // namespace

TRxKeeper::TRxKeeper(QWidget& Window, TRxScreen& Screen, TRxView& View, QClipboard& Clipboard)
    : Window(Window), Screen(Screen), View(View), Clipboard(Clipboard) {
    CreateReceiverMenu();
    RxLog.OnFailed = [this] {
        QMetaObject::invokeMethod(
            this, [this] { LogFailed(); }, Qt::QueuedConnection);
    };
}

void TRxKeeper::CreateReceiverMenu() {
    ReceiverMenu = new QMenu(&Window);
    ReceiverMenu->setObjectName("ReceiverMenu");
    CopyAction = ReceiverMenu->addAction("Copy", this, [this] { CopySelection(); });
    CopyAllAction = ReceiverMenu->addAction("Copy All", this, [this] { CopyAll(); });
    SaveTextAction =
        ReceiverMenu->addAction("Save Received Text As...", this, [this] { SaveReceivedText(); });
    ReceiverMenu->addSeparator();
    LogAction = ReceiverMenu->addAction("Log to File...", this, [this] { LogToFileClick(); });
    HexDumpAction = ReceiverMenu->addAction("Hex Dump...", this, [this] { ShowHexDump(); });
    PlotAction = ReceiverMenu->addAction("Plot...\tF6", this, [this] {
        if (OnPlot) OnPlot();
    });
    ReceiverMenu->addSeparator();
    ClearAction = ReceiverMenu->addAction("Clear", this, [this] {
        if (OnClear) OnClear();
    });
}

void TRxKeeper::UpdateReceiverMenu() {
    CopyAction->setEnabled(Screen.SelStart != Screen.SelEnd);
    // A menu text takes "&" for the shortcut mark and "&&" for itself.
    const QString Name = QString::fromStdString(FileName(LogPath)).replace('&', "&&");
    LogAction->setText(RxLog.Active() ? "Stop Logging (" + Name + ")" : QString("Log to File..."));
    ClearAction->setEnabled(ClearEnabled && ClearEnabled());
}

void TRxKeeper::ShowReceiverMenu(QPoint Global) {
    UpdateReceiverMenu();
    ReceiverMenu->popup(Global);
}

void TRxKeeper::CopySelection() {
    Clipboard.setText(RxBytesToText(RxSelectionText(Screen)), QClipboard::Clipboard);
    Screen.SelEnd = Screen.SelStart;
    View.DrawRxLines();
}

void TRxKeeper::CopyAll() {
    Clipboard.setText(RxBytesToText(RxAllText(Screen)), QClipboard::Clipboard);
}

void TRxKeeper::SaveReceivedText() {
    const auto Choice = ui::AskSaveFile(&Window, {"Save Received Text As",
                                                  Settings[siLogFolder].StrValue,
                                                  {"Text files (*.txt)", "All files (*)"},
                                                  0,
                                                  true});
    if (!Choice) return;
    QSaveFile File(QString::fromStdString(Choice->Path));
    const QByteArray Text = RxBytesToText(RxAllText(Screen)).toUtf8();
    if (!File.open(QIODevice::WriteOnly) || File.write(Text) != Text.size() || !File.commit()) {
        // The next dialog opens where the last save went, not where one failed.
        ShowErrorBox("Could not save " + Choice->Path + ": " + File.errorString().toStdString());
        return;
    }
    RememberFolder(Choice->Path);
}

void TRxKeeper::LogToFileClick() {
    if (RxLog.Active())
        StopLogging();
    else
        StartLogging();
}

void TRxKeeper::StartLogging() {
    const bool WasRaw = Settings[siLogFormat].StrValue == "Raw";
    const auto Choice = ui::AskSaveFile(&Window, {"Log to File", Settings[siLogFolder].StrValue,
                                                  LogFilters, WasRaw ? 1 : 0, false});
    if (!Choice) return;
    RememberFolder(Choice->Path);
    const TRxLogFormat Format = Choice->Filter == 1 ? TRxLogFormat::Raw : TRxLogFormat::Text;
    const char* FormatName = Format == TRxLogFormat::Raw ? "Raw" : "Text";
    if (Settings[siLogFormat].StrValue != FormatName) {
        Settings[siLogFormat].SetStrValue(FormatName);
        SettingsChanged = true;
    }
    bool AppendToFile = false;
    // A pipe or a device takes a stream: there is no end to add to, nor anything to replace.
    if (QFileInfo(QString::fromStdString(Choice->Path)).isFile()) {
        ui::MessageBeep(ui::MbIconQuestion);
        const ui::TBoxAnswer Answer = ui::ShowMessageBox(
            ui::TBoxKind::QuestionCancel,
            FileName(Choice->Path) +
                " already exists.  Add the log to its end?\r\r"
                "Yes adds to the file, No replaces it, Cancel does not start logging.");
        if (Answer == ui::TBoxAnswer::Cancel) return;
        AppendToFile = Answer == ui::TBoxAnswer::Yes;
    }
    const std::string Error = RxLog.Start(NativePath(Choice->Path), Format, AppendToFile);
    if (!Error.empty()) {
        ShowErrorBox("Could not open the log file " + Choice->Path + ": " + Error + ".");
        return;
    }
    LogPath = Choice->Path;
    RxLog.Event(SerialPort.IsOpen() ? "Logging started, " + SerialPort.PortName() + " open"
                                    : std::string("Logging started, no port open"));
}

void TRxKeeper::StopLogging() {
    if (!RxLog.Active()) return;
    RxLog.Event("Logging stopped");
    const std::string Error = RxLog.Stop();
    if (!Error.empty())
        ShowErrorBox("Could not write the log file " + LogPath + ": " + Error +
                     ".  Logging has stopped.");
}

void TRxKeeper::LogFailed() {
    // The log being written stops with its box; one stopped before says its end was lost.
    if (RxLog.Failed()) StopLogging();
    for (const auto& [Path, Reason] : RxLog.TakeEndFailures())
        ShowErrorBox("Could not write the end of the log file " +
                     QFile::decodeName(QByteArray::fromStdString(Path)).toStdString() + ": " +
                     Reason + ".");
}

void TRxKeeper::LogPortEvent(const std::string& What) {
    RxLog.Event(SerialPort.PortName() + " " + What);
}

void TRxKeeper::ShowHexDump() {
    if (!HexDumpForm) {
        HexDumpForm = new THexDumpForm(Screen, &Window);
        RestoreWindowPlacement(HexDumpForm, siHexDumpPos);
    }
    HexDumpForm->show();
    HexDumpForm->raise();
    HexDumpForm->activateWindow();
}

void TRxKeeper::StopKeeping() {
    StopLogging();
    // The window never waits for a log file but here, and not for long.
    RxLog.Finish(CloseWait);
    if (!HexDumpForm) return;
    SaveWindowPlacement(HexDumpForm, siHexDumpPos);
    HexDumpForm->hide();
}
