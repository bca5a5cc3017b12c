#pragma once
#include <vector>

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool Contains(int X, int Y) const { return X >= Left && X < Right && Y >= Top && Y < Bottom; }
    bool operator==(const TRect&) const = default;
};

// Rect unchanged when the middle of its title bar lies on one of Monitors; otherwise the
// same size centred on the nearest monitor, never above or left of its top-left corner.
// TitleBarOffset is the frame height plus half the caption height.
TRect FitRectToMonitor(const TRect& Rect, const std::vector<TRect>& Monitors, int TitleBarOffset);
