#include "terminal/KeyMap.h"

#include <QKeyEvent>

#include "receive/TxText.h"

int VirtualKeyOf(const QKeyEvent& Event) {
    const int Key = Event.key();
    if (Key >= Qt::Key_A && Key <= Qt::Key_Z) return 'A' + (Key - Qt::Key_A);
    if (Key >= Qt::Key_0 && Key <= Qt::Key_9) return '0' + (Key - Qt::Key_0);
    if (Key >= Qt::Key_F1 && Key <= Qt::Key_F24) return 112 + (Key - Qt::Key_F1);
    switch (Key) {
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return 9;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Shift:
            return 16;
        case Qt::Key_Control:
            return 17;
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
            return 18;
        case Qt::Key_Pause:
            return 19;
        case Qt::Key_CapsLock:
            return 20;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Space:
            return 32;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return 35;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return 46;
        default:
            // Punctuation and other character keys: their character's code, which is at
            // least 32 like the codes of such keys on the keyboard.
            return Key >= 0x21 && Key <= 0xff ? Key : 0;
    }
}

TTypedKey TypedBytesOf(const QKeyEvent& Event) {
    const int Key = Event.key();
    const Qt::KeyboardModifiers Mods = Event.modifiers();
    if ((Mods & Qt::ControlModifier) && !(Mods & Qt::AltModifier) && Key >= Qt::Key_A &&
        Key <= Qt::Key_Z)
        return {std::string(1, static_cast<char>(1 + (Key - Qt::Key_A)))};
    switch (Key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return {EnterKeyBytes()};
        case Qt::Key_Backspace:
            return {"\b"};
        case Qt::Key_Tab:
            return {"\t"};
        case Qt::Key_Escape:
            return {"\x1b"};
        default:
            break;
    }
    const QString Text = Event.text();
    if (Text.size() > 2) return {};
    // Keys without a character of their own (arrows, F-keys) report control text or none.
    return TxBytesOfTyped(
        std::u16string_view(reinterpret_cast<const char16_t*>(Text.utf16()), Text.size()));
}

bool IsPasteKey(const QKeyEvent& Event) {
    const Qt::KeyboardModifiers Mods = Event.modifiers() & ~Qt::KeypadModifier;
    if (Event.key() == Qt::Key_Insert && Mods == Qt::ShiftModifier) return true;
    if (Event.key() == Qt::Key_V && Mods == Qt::ControlModifier) return false;
    return Event.matches(QKeySequence::Paste);
}
