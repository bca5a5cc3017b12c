#pragma once
#include <QEvent>
#include <QObject>

// Counts the paints a widget receives (install it as the widget's event filter).
class TPaintCounter : public QObject {
public:
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::Paint) ++Paints;
        return false;
    }
};
