#include "ui/CompactStyle.h"

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOptionComboBox>

namespace {
constexpr int ArrowWidth = 13;
}

TCompactStyle::TCompactStyle(QObject* Owner)
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {
    setParent(Owner);
}

int TCompactStyle::pixelMetric(PixelMetric Metric, const QStyleOption* Option,
                               const QWidget* Widget) const {
    if (Metric == PM_CheckBoxLabelSpacing) return 3;
    return QProxyStyle::pixelMetric(Metric, Option, Widget);
}

QRect TCompactStyle::subControlRect(ComplexControl Control, const QStyleOptionComplex* Option,
                                    SubControl Part, const QWidget* Widget) const {
    if (Control == CC_ComboBox && (Part == SC_ComboBoxArrow || Part == SC_ComboBoxEditField)) {
        const QRect R = Option->rect;
        if (Part == SC_ComboBoxArrow)
            return QRect(R.right() - ArrowWidth, R.top() + 1, ArrowWidth, R.height() - 2);
        // From inside the frame up to the arrow: "2000000" needs all of it in a 61-pixel box.
        return QRect(R.left() + 2, R.top() + 2, R.width() - ArrowWidth - 3, R.height() - 4);
    }
    return QProxyStyle::subControlRect(Control, Option, Part, Widget);
}
