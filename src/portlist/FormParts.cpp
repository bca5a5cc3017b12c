#include "portlist/FormParts.h"

#include <QPainter>

QFont ArialFont(int PixelHeight, bool Bold) {
    QFont::insertSubstitution("Arial", "Liberation Sans");
    QFont Font("Arial");
    Font.setPixelSize(PixelHeight);
    Font.setBold(Bold);
    return Font;
}

TBullet::TBullet(QWidget* Parent, const char* Name, int Left, int Top) : QWidget(Parent) {
    Place(this, Name, Left, Top, 5, 5);
}

void TBullet::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(Qt::black);
    Painter.drawEllipse(QRectF(0, 0, 5, 5));
}

QLabel* MakeLabel(QWidget* Parent, const char* Name, const char* Text, int Left, int Top, int Width,
                  int Height, const QFont& Font) {
    auto* Label = Place(new QLabel(Text, Parent), Name, Left, Top, Width, Height);
    Label->setFont(Font);
    Label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return Label;
}
