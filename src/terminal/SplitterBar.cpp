#include "terminal/SplitterBar.h"

#include <QMouseEvent>

TSplitterBar::TSplitterBar(QWidget* Parent) : QWidget(Parent) {
    setCursor(Qt::SplitVCursor);
}

void TSplitterBar::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() == Qt::LeftButton) GrabOffset = static_cast<int>(Event->position().y());
}

void TSplitterBar::mouseMoveEvent(QMouseEvent* Event) {
    if (GrabOffset < 0 || !OnDrag) return;
    OnDrag(mapToParent(Event->position().toPoint()).y() - GrabOffset);
}

void TSplitterBar::mouseReleaseEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton || GrabOffset < 0) return;
    GrabOffset = -1;
    if (OnMoved) OnMoved();
}
