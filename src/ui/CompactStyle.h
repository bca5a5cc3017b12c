#pragma once
#include <QProxyStyle>

// The windows' fixed pixel layouts expect compact controls: check boxes with 3 pixels
// between box and caption, and drop-down lists whose arrow leaves room for "COM20" in 61
// pixels. A style, not a style sheet, which would stop the window's font from reaching
// the controls.
class TCompactStyle : public QProxyStyle {
public:
    explicit TCompactStyle(QObject* Owner);
    int pixelMetric(PixelMetric Metric, const QStyleOption* Option,
                    const QWidget* Widget) const override;
    QRect subControlRect(ComplexControl Control, const QStyleOptionComplex* Option, SubControl Part,
                         const QWidget* Widget) const override;
};
