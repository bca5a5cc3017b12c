#include <gtest/gtest.h>

#include "settings/MonitorFit.h"

namespace {

TEST(FitRectToMonitor, KeepsAWindowWhoseTitleBarIsOnAScreen) {
    std::vector<TRect> Screens = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
    TRect R{2000, 100, 2400, 400};
    EXPECT_EQ(FitRectToMonitor(R, Screens, 15), R);
}

TEST(FitRectToMonitor, CentresOnTheNearestScreenWhenItsScreenIsGone) {
    std::vector<TRect> Screens = {{0, 0, 1920, 1080}};
    TRect R{2500, 300, 2900, 600};  // was on a second screen to the right
    EXPECT_EQ(FitRectToMonitor(R, Screens, 15), (TRect{760, 390, 1160, 690}));
}

TEST(FitRectToMonitor, NeverAboveOrLeftOfTheScreen) {
    std::vector<TRect> Screens = {{0, 0, 800, 600}};
    TRect R{-3000, -2000, -1000, -900};  // larger than the screen
    EXPECT_EQ(FitRectToMonitor(R, Screens, 15), (TRect{0, 0, 2000, 1100}));
}

TEST(FitRectToMonitor, NoScreensLeavesTheRect) {
    TRect R{10, 10, 20, 20};
    EXPECT_EQ(FitRectToMonitor(R, {}, 15), R);
}

}  // namespace
