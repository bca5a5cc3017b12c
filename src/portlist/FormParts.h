#pragma once
#include <QFont>
#include <QWidget>

// Pieces that the port list window and the description dialog share.

// "Arial" at a pixel height, falling back to its metric twin on systems without it.
QFont ArialFont(int PixelHeight, bool Bold = false);

// A small black filled circle that marks a line of instructions.
class TBullet : public QWidget {
public:
    TBullet(QWidget* Parent, const char* Name, int Left, int Top);

protected:
    void paintEvent(QPaintEvent* Event) override;
};

template <typename T>
T* Place(T* Control, const char* Name, int Left, int Top, int Width, int Height) {
    Control->setObjectName(Name);
    Control->setGeometry(Left, Top, Width, Height);
    return Control;
}
