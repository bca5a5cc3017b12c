#include "settings/MonitorFit.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Squared distance from a point to a rectangle, 0 inside it.
int64_t DistanceSquared(const TRect& R, int X, int Y) {
    int64_t Dx = X < R.Left ? R.Left - X : (X >= R.Right ? X - (R.Right - 1) : 0);
    int64_t Dy = Y < R.Top ? R.Top - Y : (Y >= R.Bottom ? Y - (R.Bottom - 1) : 0);
    return Dx * Dx + Dy * Dy;
}

}  // namespace

TRect FitRectToMonitor(const TRect& Rect, const std::vector<TRect>& Monitors, int TitleBarOffset) {
    const int W = Rect.Width(), H = Rect.Height();
    const int Px = Rect.Left + W / 2, Py = Rect.Top + TitleBarOffset;
    const TRect* Nearest = nullptr;
    int64_t Best = std::numeric_limits<int64_t>::max();
    for (const TRect& Monitor : Monitors) {
        if (Monitor.Contains(Px, Py)) return Rect;
        int64_t D = DistanceSquared(Monitor, Px, Py);
        if (D < Best) {
            Best = D;
            Nearest = &Monitor;
        }
    }
    if (!Nearest) return Rect;
    const TRect& M = *Nearest;
    int NewLeft = std::max(M.Left, M.Left + M.Width() / 2 - W / 2);
    int NewTop = std::max(M.Top, M.Top + M.Height() / 2 - H / 2);
    return {NewLeft, NewTop, NewLeft + W, NewTop + H};
}
