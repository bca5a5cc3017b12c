#pragma once
#include <QWidget>
#include <functional>

// A horizontal bar that the user drags up and down to share height between the pane
// above it and the one below. OnDrag gets the wanted top of the bar; OnMoved runs when the
// drag ends.
class TSplitterBar : public QWidget {
    Q_OBJECT
public:
    explicit TSplitterBar(QWidget* Parent);
    std::function<void(int Top)> OnDrag;
    std::function<void()> OnMoved;

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    int GrabOffset = -1;
};
