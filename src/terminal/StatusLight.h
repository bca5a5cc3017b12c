#pragma once
#include <QColor>
#include <QWidget>

#include "ui/WinColor.h"

// A circle shape: a solid brush of one colour, or a clear brush that shows only the outline.
class TStatusLight : public QWidget {
    Q_OBJECT
public:
    explicit TStatusLight(QWidget* Parent);
    void SetSolid(QColor Colour);
    void SetHollow();
    bool IsSolid() const { return Solid; }
    QColor Colour() const { return BrushColour; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool Solid = true;
    QColor BrushColour;
};
