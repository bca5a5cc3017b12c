#pragma once
#include <QFont>
#include <QLabel>
#include <QWidget>

#include "ui/FormLayout.h"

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

// A label placed as designed, left and top aligned, in Font.
QLabel* MakeLabel(QWidget* Parent, const char* Name, const char* Text, int Left, int Top, int Width,
                  int Height, const QFont& Font);
