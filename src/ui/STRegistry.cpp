#include "ui/STRegistry.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include "settings/Global.h"

TWindowPlacement Placement;

namespace {

TRect ToRect(const QRect& R) {
    return {R.left(), R.top(), R.left() + R.width(), R.top() + R.height()};
}

}  // namespace

void GetWindowPlacement(QWidget* Window, TWindowPlacement& Record) {
    Qt::WindowStates State = Window->windowState();
    QRect Normal = Window->geometry();
    if (State & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) {
        QRect Stored = Window->normalGeometry();
        if (Stored.isValid() && !Stored.isEmpty()) Normal = Stored;
    }
    Record.Flags = 0;
    Record.ShowCmd = (State & Qt::WindowMinimized)   ? SW_SHOWMINIMIZED
                     : (State & Qt::WindowMaximized) ? SW_SHOWMAXIMIZED
                     : Window->isVisible()           ? SW_SHOWNORMAL
                                                     : SW_HIDE;
    Record.NormalPosition = ToRect(Normal);
}

void SetWindowPlacement(QWidget* Window, const TWindowPlacement& Record) {
    const TRect& R = Record.NormalPosition;
    Window->setGeometry(R.Left, R.Top, R.Width(), R.Height());
    switch (Record.ShowCmd) {
        case SW_HIDE:
            break;
        case SW_SHOWMAXIMIZED:
            Window->showMaximized();
            break;
        case SW_SHOWMINIMIZED:
            Window->showMinimized();
            break;
        default:
            Window->showNormal();
            break;
    }
}

TRect FitRectToMonitor(const TRect& Rect) {
    std::vector<TRect> Monitors;
    for (QScreen* Screen : QGuiApplication::screens())
        Monitors.push_back(ToRect(Screen->geometry()));
    // The middle of the title bar: a frame of 4 pixels and half the caption's height.
    int Caption = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return FitRectToMonitor(Rect, Monitors, 4 + Caption / 2);
}

void RestoreWindowPlacement(QWidget* Form, int Index) {
    const std::string& Text = Settings[Index].StrValue;
    int Left = static_cast<int>(GetPlacementField(Text, 0));
    int Top = static_cast<int>(GetPlacementField(Text, 1));
    if (GetPlacementField(Text, 2) == 0) return;
    TRect Rect{Left, Top, Left + Form->width(), Top + Form->height()};
    Placement.Flags = 0;
    Placement.ShowCmd = SW_HIDE;
    Placement.MaxX = Placement.MaxY = 0;
    Placement.NormalPosition = FitRectToMonitor(Rect);
    SetWindowPlacement(Form, Placement);
}

void SaveWindowPlacement(QWidget* Form, int Index) {
    const std::string& Text = Settings[Index].StrValue;
    int64_t Left = GetPlacementField(Text, 0);
    int64_t Top = GetPlacementField(Text, 1);
    int64_t Saved = GetPlacementField(Text, 2);
    GetWindowPlacement(Form, Placement);
    if (Left == Placement.NormalPosition.Left && Top == Placement.NormalPosition.Top && Saved == 1)
        return;
    SettingsChanged = true;
    Settings[Index].SetStrValue(
        MakePlacementString({Placement.NormalPosition.Left, Placement.NormalPosition.Top, 1}));
}
