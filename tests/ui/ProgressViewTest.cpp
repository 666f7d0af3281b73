/*
 * Checks that the filled rect of a 200-point-wide ProgressView spans the given share of that
 * width, clamped to 0..1 with NaN as 0, and stays centred at y 15, half of the 30-point height.
 */
#include "platform/ui/ProgressView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ProgressViewTest, TheBarFillsTheShareGivenKeptBetweenNothingAndAll)
{
    ProgressView progress;
    progress.setGeometry(25, 30, 200, 30);
    const std::pair<double, double> cases[] = {
        {0.0, 0.0}, {1.0 / 3.0, 200.0 / 3.0}, {1.0, 200.0}, {-0.5, 0.0}, {2.0, 200.0}, {std::nan(""), 0.0},
    };
    for (const auto& [given, filled] : cases) {
        progress.setProgress(given, true);
        EXPECT_DOUBLE_EQ(progress.filledRect().width(), filled) << given;
        EXPECT_DOUBLE_EQ(progress.filledRect().center().y(), 15.0);
    }
}

}  // namespace
