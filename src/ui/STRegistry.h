#pragma once
#include <cstdint>

#include "settings/MonitorFit.h"

class QWidget;

// The window-placement record that every placement operation shares.
constexpr uint32_t SW_HIDE = 0;
constexpr uint32_t SW_SHOWNORMAL = 1;
constexpr uint32_t SW_SHOWMINIMIZED = 2;
constexpr uint32_t SW_SHOWMAXIMIZED = 3;

struct TWindowPlacement {
    uint32_t Length = 44;
    uint32_t Flags = 0;
    uint32_t ShowCmd = SW_SHOWNORMAL;
    int MinX = -1, MinY = -1;
    int MaxX = 0, MaxY = 0;
    TRect NormalPosition;  // left, top, right and bottom (exclusive), screen pixels
};

extern TWindowPlacement Placement;

// The window's state and its normal (restored) rectangle.
void GetWindowPlacement(QWidget* Window, TWindowPlacement& Record);
// Places the window at the normal rectangle and shows it as ShowCmd says (SW_HIDE keeps it
// hidden; it appears there when it is next shown).
void SetWindowPlacement(QWidget* Window, const TWindowPlacement& Record);

// Places a secondary window from, or stores its position into, the settings entry Index.
void RestoreWindowPlacement(QWidget* Form, int Index);
void SaveWindowPlacement(QWidget* Form, int Index);
// FitRectToMonitor on the screens the windowing system reports.
TRect FitRectToMonitor(const TRect& Rect);
