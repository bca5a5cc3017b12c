#include "terminal/StatusLight.h"

#include <QPainter>

TStatusLight::TStatusLight(QWidget* Parent) : QWidget(Parent), BrushColour(ColorFromWin(clBlue)) {}

void TStatusLight::SetSolid(QColor Colour) {
    Solid = true;
    BrushColour = Colour;
    update();
}

void TStatusLight::SetHollow() {
    Solid = false;
    update();
}

void TStatusLight::paintEvent(QPaintEvent*) {
    QPainter P(this);
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(QPen(Qt::black, 1));
    if (Solid)
        P.setBrush(BrushColour);
    else
        P.setBrush(Qt::NoBrush);
    P.drawEllipse(QRectF(0.5, 0.5, width() - 1.0, height() - 1.0));
}
