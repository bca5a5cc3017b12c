#pragma once
#include <QWidget>
#include <cstdint>

// A filled rectangle with a black outline that shows a colour; it takes no input.
class TColorSwatch : public QWidget {
    Q_OBJECT
public:
    explicit TColorSwatch(QWidget* Parent);
    // The fill as a Windows colour value (0x00BBGGRR).
    int32_t Fill() const { return FillValue; }
    void SetFill(int32_t Value);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int32_t FillValue = 0xffffff;
};
