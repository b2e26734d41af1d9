// The second dress-up's toggle: it takes the bars (and the open side panel) out of sight and zooms
// the puppy, then brings everything back; it sits beside the panel's corner buttons on any window.
#include <gtest/gtest.h>

#include <cmath>

#include "dressup_fixture.h"
#include "engine/texture.h"
#include "game/shell/FitValues.h"

using snug::Vec2;

TEST_F(DressupTest, TheToggleMovesTheBarsAndThePanelOutAndBackAndZoomsThePuppy) {
    auto* view = Open_New_Dressup();
    ASSERT_NE(view, nullptr);
    Choose(view, 2);
    // Both resting positions are read before the first tap, since the moves out and the return are
    // measured against them.
    const Vec2 bar = view->Bottom_Panel->getPosition();
    const Vec2 side = view->Side_Panel->getPosition();

    engine.tap(view->Panel_Toggle);
    engine.advance(0.4);
    // The tag tells the two states apart: 2 with the bars out, 3 once they are back.
    EXPECT_EQ(view->Panel_Toggle->getTag(), 2);
    EXPECT_NEAR(view->Bottom_Panel->getPositionY(), bar.y - 500, 0.01);
    EXPECT_NEAR(view->Side_Panel->getPositionX(), side.x + 500, 0.01);
    // Zoomed, the puppy is at scale 1.1 and stands 40 units further right and 25 lower than after
    // the return, where the scale is 0.9.
    EXPECT_NEAR(view->Puppy_Skeleton->getScale(), 1.1f, 1e-4);
    EXPECT_NEAR(view->Puppy_Skeleton->getPositionX(), 345.73f, 0.01);
    EXPECT_NEAR(view->Puppy_Skeleton->getPositionY(), 85, 0.01);
    EXPECT_NE(view->Panel_Toggle->getTexture()->path().find("New_DV_Panel_Hide.png"), std::string::npos);
    EXPECT_EQ(Played("PanelOut.mp3"), 1);

    // With the bars out, a tap where thumb 3 stood chooses nothing.
    engine.tap(Vec2(320 + 0.6f * (200 + 220 * 2 - 530), bar.y));
    engine.step();
    // The tap lands at x = 320 + 0.6 * 110 = 386, at the height the bar had before it moved 500
    // down, so category 2 from the start stays chosen.
    EXPECT_EQ(view->Current_Category, 2);

    engine.tap(view->Panel_Toggle);
    engine.advance(0.4);
    EXPECT_EQ(view->Panel_Toggle->getTag(), 3);
    EXPECT_NEAR(view->Bottom_Panel->getPositionY(), bar.y, 0.01);
    EXPECT_NEAR(view->Side_Panel->getPositionX(), side.x, 0.01);
    EXPECT_NEAR(view->Puppy_Skeleton->getScale(), 0.9f, 1e-4);
    EXPECT_NEAR(view->Puppy_Skeleton->getPositionX(), 305.73f, 0.01);
    EXPECT_NEAR(view->Puppy_Skeleton->getPositionY(), 110, 0.01);
    EXPECT_EQ(Played("PanelIn.mp3"), 1);
}

TEST_F(DressupTest, DoneStillWorksWithTheBarsOut) {
    auto* view = Open_New_Dressup();
    ASSERT_NE(view, nullptr);
    // One item worn in each of categories 1 to 4 is what brings up Done, which must show before
    // the bars leave.
    for (int c = 1; c <= 4; ++c) Wear(view, c, 3);
    ASSERT_TRUE(view->Done_Shown);
    engine.advance(0.7);
    engine.tap(view->Panel_Toggle);
    engine.advance(0.4);
    engine.tap(view->Done_Button);
    engine.step();
    EXPECT_EQ(view->Done_Button->getTag(), 1);
}

TEST_F(DressupTest, TheToggleSitsBesideTheCornerButtonsOnEveryWindow) {
    struct Case {
        int width, height;
    } cases[] = {{640, 1136}, {1080, 2340}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        engine.setWindowSize(c.width, c.height);
        // The fit values must follow the new window size before the view opens, because the
        // expected height below reads Max_Gap_HEIGHT.
        Apply_Fit_Values(static_cast<float>(c.width), static_cast<float>(c.height));
        auto* view = Open_New_Dressup();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->Panel_Toggle->getPositionX(), 55.0f);
        // The height is cut to a whole unit: a gap of 101 would give 980, not 980.5. The x stays
        // 55 in both windows.
        EXPECT_EQ(view->Panel_Toggle->getPositionY(), std::trunc(930 + Max_Gap_HEIGHT / 2));
        EXPECT_EQ(Selected_Level, 13);
    }
}
