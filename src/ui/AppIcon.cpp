#include "ui/AppIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Paints the 64-unit drawing at Size pixels; keep it the same as the SVG file.
QPixmap Painted(int Size) {
    QPixmap Image(Size, Size);
    Image.fill(Qt::transparent);
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing);
    P.scale(Size / 64.0, Size / 64.0);
    P.setPen(QPen(QColor("#11171d"), 2));
    P.setBrush(QColor("#2a3440"));
    P.drawRoundedRect(QRectF(4, 4, 56, 40), 5, 5);
    P.setPen(Qt::NoPen);
    P.setBrush(QColor("#a6c8f0"));
    P.drawRoundedRect(QRectF(9, 9, 46, 30), 2, 2);
    P.setPen(QPen(QColor("#1c2a38"), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.setBrush(Qt::NoBrush);
    P.drawPolyline(QPolygonF({QPointF(14, 16), QPointF(21, 21), QPointF(14, 26)}));
    P.setPen(Qt::NoPen);
    P.setBrush(QColor("#1c2a38"));
    P.drawRect(QRectF(24, 25, 12, 3));
    P.setBrush(QColor("#5b6770"));
    P.drawRect(QRectF(28, 44, 8, 5));
    QPainterPath Plug;
    Plug.addPolygon(
        QPolygonF({QPointF(12, 49), QPointF(52, 49), QPointF(47, 61), QPointF(17, 61)}));
    Plug.closeSubpath();
    P.setPen(QPen(QColor("#4a545c"), 2, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    P.setBrush(QColor("#8a96a0"));
    P.drawPath(Plug);
    P.setPen(Qt::NoPen);
    P.setBrush(QColor("#2a3440"));
    for (int X : {20, 26, 32, 38, 44}) P.drawEllipse(QPointF(X, 53), 1.6, 1.6);
    for (int X : {23, 29, 35, 41}) P.drawEllipse(QPointF(X, 57.5), 1.6, 1.6);
    return Image;
}

}  // namespace

QIcon AppIcon() {
    QIcon Icon;
    for (int Size : {16, 24, 32, 48, 64, 128, 256}) Icon.addPixmap(Painted(Size));
    return Icon;
}
