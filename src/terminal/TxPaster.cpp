// Pasting into the transmit pane, and the pane's own menu: pasted text goes out as if it
// were typed, so the pane stays a record of what the board was sent.
#include "terminal/TxPaster.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>

#include "boxes/MessageBox.h"
#include "platform/Clock.h"
#include "receive/TxText.h"
#include "serial/Serial.h"
#include "settings/Global.h"
#include "terminal/RxPane.h"

namespace {

// A paste larger than this asks first.
constexpr size_t PasteAskBytes = 4096;
// While the port's queue is full the paste waits this long between tries.
constexpr int PasteWaitMs = 10;
// The longest a tick writes for, so that the window answers meanwhile.
constexpr int64_t PasteWorkMs = 4;

// Bytes that the line sends in 50 ms at the port's rate: that many waiting keep it busy
// between ticks, and no more, so that Esc stops the output soon.
uint32_t PasteQueueLimit() {
    const int64_t Baud = std::clamp<int64_t>(TextToInt(Settings[siBaudRate].StrValue), 0, 1 << 24);
    return static_cast<uint32_t>(std::max<int64_t>(64, Baud / 10 / 20));
}

// What the pane shows for sent keys: line ends and tabs as such, other control characters
// nothing, as the keys that type them add nothing either.
QString PaneTextOfKeys(std::string_view Keys) {
    QString Text;
    Text.reserve(static_cast<qsizetype>(Keys.size()));
    for (const char Key : Keys) {
        const auto Byte = static_cast<uint8_t>(Key);
        if (Byte == '\n' || Byte == '\t' || (Byte >= 32 && Byte != 127))
            Text += QChar(RxByteToChar(Byte));
    }
    return Text;
}

}  // namespace

TTxPaster::TTxPaster(QPlainTextEdit& Transmitter) : Transmitter(Transmitter) {
    SetUpTransmitterMenu();
}

void TTxPaster::TransmitterPaste() {
    if (!SerialPort.IsOpen()) {
        if (OnNoPort) OnNoPort();
        return;
    }
    const QString Text = QGuiApplication::clipboard()->text();
    const std::string Keys = TxKeysOfText(
        std::u16string_view(reinterpret_cast<const char16_t*>(Text.utf16()), Text.size()));
    if (Keys.empty()) return;
    const size_t Bytes = TxBytesOfKeys(Keys).size();
    if (Bytes > PasteAskBytes) {
        ui::MessageBeep(ui::MbIconQuestion);
        const std::string Question =
            "Send " + std::to_string(Bytes) + " bytes from the clipboard to the serial port?";
        if (ui::ShowMessageBox(ui::TBoxKind::Question, Question) != ui::TBoxAnswer::Yes) return;
    }
    // A paste while one is going out follows it.
    PasteKeys.erase(0, PasteNext);
    PasteNext = 0;
    PasteKeys += Keys;
    if (!PasteTimer) {
        PasteTimer = new QTimer(this);
        PasteTimer->setSingleShot(true);
        connect(PasteTimer, &QTimer::timeout, this, [this] { PasteTick(); });
    }
    if (!PasteTimer->isActive()) PasteTimer->start(0);
}

void TTxPaster::PasteTick() {
    if (!SerialPort.IsOpen()) {
        StopPaste();
        return;
    }
    const uint32_t Limit = PasteQueueLimit();
    const int64_t Start = platform::NowMs();
    const size_t FirstKey = PasteNext;
    std::string Sent;
    bool Full = false;
    try {
        while (PasteNext < PasteKeys.size()) {
            if (SerialPort.OutQueueCount() >= Limit) {
                Full = true;
                break;
            }
            const char Key = PasteKeys[PasteNext];
            const std::string Bytes = Key == '\n' ? EnterKeyBytes() : std::string(1, Key);
            // One byte per write: a byte the port refuses is the only one lost by that
            // write, and it is written again at the next try.
            if (!SerialPort.Write(std::string(1, Bytes[PasteKeyByte]))) {
                Full = true;
                break;
            }
            Sent += Bytes[PasteKeyByte];
            if (++PasteKeyByte >= Bytes.size()) {
                PasteKeyByte = 0;
                ++PasteNext;
            }
            if (platform::NowMs() - Start >= PasteWorkMs) break;
        }
    } catch (const EPortRemoved&) {
        // The port is closed now; its removal is handled where it was reported.
    }
    if (!Sent.empty()) {
        if (OnSent) OnSent(Sent);
        Transmitter.moveCursor(QTextCursor::End);
        Transmitter.insertPlainText(
            PaneTextOfKeys(std::string_view(PasteKeys).substr(FirstKey, PasteNext - FirstKey)));
    }
    if (!Pasting() || !SerialPort.IsOpen()) {
        StopPaste();
        return;
    }
    PasteTimer->start(Full ? PasteWaitMs : 0);
}

void TTxPaster::StopPaste() {
    PasteKeys.clear();
    PasteNext = 0;
    PasteKeyByte = 0;
    if (PasteTimer) PasteTimer->stop();
}

void TTxPaster::SetUpTransmitterMenu() {
    TransmitterMenu = new QMenu(&Transmitter);
    TransmitterMenu->setObjectName("TransmitterMenu");
    TransmitterMenu->addAction("Copy", &Transmitter, &QPlainTextEdit::copy);
    TransmitterMenu->addAction("Paste", this, [this] { TransmitterPaste(); });
    TransmitterMenu->addAction("Select All", &Transmitter, &QPlainTextEdit::selectAll);
    TransmitterMenu->addAction("Clear", this, [this] {
        if (OnClear) OnClear();
    });
    Transmitter.setContextMenuPolicy(Qt::CustomContextMenu);
    // Text dropped on the pane would show there without being sent.
    Transmitter.setAcceptDrops(false);
    Transmitter.viewport()->setAcceptDrops(false);
    connect(&Transmitter, &QWidget::customContextMenuRequested, this,
            [this](QPoint Pos) { TransmitterContextMenu(Pos); });
}

void TTxPaster::TransmitterContextMenu(QPoint Pos) {
    const QList<QAction*> Items = TransmitterMenu->actions();
    Items[0]->setEnabled(Transmitter.textCursor().hasSelection());
    Items[1]->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
    Items[2]->setEnabled(!Transmitter.document()->isEmpty());
    Items[3]->setEnabled(ClearEnabled && ClearEnabled());
    // The scroll area reports the point on its viewport.
    TransmitterMenu->popup(Transmitter.viewport()->mapToGlobal(Pos));
}
