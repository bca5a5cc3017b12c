#pragma once
#include <QObject>
#include <QPoint>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class QMenu;
class QPlainTextEdit;
class QTimer;

// Pasting into the transmit pane, and the pane's own menu: the clipboard's text goes out as
// if typed, drained by a timer as fast as the port takes it. A part of the terminal window,
// which owns it.
class TTxPaster : public QObject {
    Q_OBJECT
public:
    explicit TTxPaster(QPlainTextEdit& Transmitter);

    // With no open port: the window says why nothing is sent.
    std::function<void()> OnNoPort;
    // Bytes of pasted keys that the port took, before the pane shows the keys.
    std::function<void(std::string_view)> OnSent;
    // The menu's "Clear" runs OnClear and is enabled while ClearEnabled says so.
    std::function<void()> OnClear;
    std::function<bool()> ClearEnabled;

    void TransmitterPaste();
    void PasteTick();
    void StopPaste();
    bool Pasting() const { return PasteNext < PasteKeys.size(); }
    // The transmit pane's own menu: "Copy", "Paste", "Select All" and "Clear".
    void TransmitterContextMenu(QPoint Pos);
    QMenu* TransmitterMenu = nullptr;
    QTimer* PasteTimer = nullptr;
    std::string PasteKeys;    // keys as TxKeysOfText gives them
    size_t PasteNext = 0;     // the first key not wholly sent
    size_t PasteKeyByte = 0;  // bytes of that key already sent

private:
    void SetUpTransmitterMenu();

    QPlainTextEdit& Transmitter;
};
