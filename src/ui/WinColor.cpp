#include "ui/WinColor.h"

QColor ColorFromWin(uint32_t Value) {
    return QColor(Value & 0xff, (Value >> 8) & 0xff, (Value >> 16) & 0xff);
}

uint32_t ColorToWin(const QColor& Colour) {
    return static_cast<uint32_t>(Colour.red()) | static_cast<uint32_t>(Colour.green()) << 8 |
           static_cast<uint32_t>(Colour.blue()) << 16;
}
