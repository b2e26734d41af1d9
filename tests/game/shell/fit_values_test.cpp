/*
 * Checks how Compute_Fit_Values turns a window size into two scales and two gaps measured against
 * a 640 by 1136 design, and how Apply_Fit_Values leaves the same numbers in the game-state
 * globals. In the cases here at most one axis is shrunk and given a gap, while the other stays at
 * scale 1 and gap 0. The pure function is tested on its own; the test of the globals resets the
 * game state before and after.
 */
#include <gtest/gtest.h>

#include "game/shell/FitValues.h"
#include "game/shell/GameState.h"

namespace {

// For 1536 by 2048 the ratio is 1536 * 1136 / (2048 * 640) = 1.33125, so scaleX is 1 / 1.33125 =
// 0.751174 and gapWidth is 0.33125 * 640 / 2 = 106.
struct FitCase {
    float width, height;
    float scaleX, scaleY, gapWidth, gapHeight;
};

// Phones taller than 640:1136 squeeze the column vertically; tablets squeeze it horizontally.
// The exact 640:1136 window takes the horizontal branch and stays neutral.
const FitCase kFitCases[] = {
    {640, 1136, 1.0f, 1.0f, 0.0f, 0.0f},
    {1080, 2340, 1.0f, 0.819231f, 0.0f, 125.333f},
    {1536, 2048, 0.751174f, 1.0f, 106.0f, 0.0f},
    {1280, 2272, 1.0f, 1.0f, 0.0f, 0.0f},
};

TEST(FitValues, WindowSizesGiveTheirScalesAndGaps) {
    for (const auto& c : kFitCases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const Fit_Values fit = Compute_Fit_Values(c.width, c.height);
        EXPECT_NEAR(fit.scaleX, c.scaleX, 1e-5);
        EXPECT_NEAR(fit.scaleY, c.scaleY, 1e-5);
        EXPECT_NEAR(fit.gapWidth, c.gapWidth, 1e-3);
        EXPECT_NEAR(fit.gapHeight, c.gapHeight, 1e-3);
    }
}

TEST(FitValues, ComputedInSinglePrecision) {
    // The same arithmetic in float, step by step: the game's layout must match it bit for bit.
    const float r = (2340.0f * 640.0f) / (1080.0f * 1136.0f);
    // r is about 1.220657 here. EXPECT_EQ compares without tolerance, so a double intermediate or
    // a reordered formula can fail this test.
    const float scaleY = 1.0f / r;
    const float gapHeight = (1.0f / scaleY - 1.0f) * 1136.0f * 0.5f;
    const Fit_Values fit = Compute_Fit_Values(1080, 2340);
    EXPECT_EQ(fit.scaleY, scaleY);
    EXPECT_EQ(fit.gapHeight, gapHeight);
}

// A zero or negative side must not reach the division; such windows get scale 1 and gap 0 on both
// axes.
TEST(FitValues, WindowWithoutAreaKeepsTheNeutralFit) {
    for (auto [w, h] : {std::pair{0.0f, 1136.0f}, {640.0f, 0.0f}, {-5.0f, 10.0f}}) {
        const Fit_Values fit = Compute_Fit_Values(w, h);
        EXPECT_EQ(fit.scaleX, 1.0f);
        EXPECT_EQ(fit.scaleY, 1.0f);
        EXPECT_EQ(fit.gapWidth, 0.0f);
        EXPECT_EQ(fit.gapHeight, 0.0f);
    }
}

TEST(FitValues, ApplyStoresTheWindowAndTheGlobals) {
    Reset_Game_State();
    Apply_Fit_Values(1536, 2048);
    EXPECT_EQ(Device_SIZE.width, 1536.0f);
    EXPECT_EQ(Device_SIZE.height, 2048.0f);
    EXPECT_NEAR(Max_ScaleX, 0.751174f, 1e-5);
    EXPECT_EQ(Max_ScaleY, 1.0f);
    EXPECT_NEAR(Max_Gap_WIDTH, 106.0f, 1e-3);
    EXPECT_EQ(Max_Gap_HEIGHT, 0.0f);
    Reset_Game_State();
}

}  // namespace
