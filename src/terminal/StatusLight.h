#pragma once
#include <QColor>
#include <QWidget>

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

// Windows colour values (0x00BBGGRR) of the lights and the conversions both ways.
constexpr uint32_t clBlue = 0xFF0000;
constexpr uint32_t clSkyBlue = 0xF0CAA6;
QColor ColorFromWin(uint32_t Value);
uint32_t ColorToWin(const QColor& Colour);
