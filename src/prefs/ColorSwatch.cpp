#include "prefs/ColorSwatch.h"

#include <QPainter>

#include "ui/WinColor.h"

TColorSwatch::TColorSwatch(QWidget* Parent) : QWidget(Parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TColorSwatch::SetFill(int32_t Value) {
    if (FillValue == Value) return;
    FillValue = Value;
    update();
}

void TColorSwatch::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    Painter.setPen(Qt::black);
    Painter.setBrush(ColorFromWin(static_cast<uint32_t>(FillValue)));
    Painter.drawRect(0, 0, width() - 1, height() - 1);
}
