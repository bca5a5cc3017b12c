// What the window sees of keys and focus before its controls do.
#include <QKeyEvent>

#include "terminal/Debug.h"

bool TDebugForm::eventFilter(QObject* Watched, QEvent* Event) {
    switch (Event->type()) {
        case QEvent::KeyRelease: {
            // A key event travels from the focused control up to the window; the window
            // acts once, when the event reaches its first receiver.
            QWidget* Focus = focusWidget();
            if (Watched != (Focus != nullptr ? Focus : this)) break;
            const auto* Key = static_cast<QKeyEvent*>(Event);
            if (!Key->isAutoRepeat()) FormKeyUp(Key->key(), Key->modifiers());
            break;
        }
        case QEvent::FocusIn:
            if (Watched == Transmitter) TransmitterEnter();
            break;
        default:
            break;
    }
    return QWidget::eventFilter(Watched, Event);
}
