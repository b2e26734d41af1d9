// The feeding hub played by a finger on the real scene with the real content: the five foods, the
// three sub-games pushed over it and the dishes they hand back, the mouth test, the hub's own
// arrow, the puppy's eating, drinking and dog sounds, and leaving from inside a sub-game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/director.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/sprite.h"
#include "game/activities/food/PuppyEating_View.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/GameState.h"
#include "game/shell/Scene_Catalogue.h"
#include "tests/game/activities/food/food_fixture.h"

using snug::Rect;
using snug::Vec2;

namespace {

const Rect kMouth(191, 537, 130, 130);
const Vec2 kMouthCentre(256, 602);

}  // namespace

class FeedingTest : public FoodTest {
protected:
    using Hub = PuppyEating_View;

    Hub* Open(int puppy = 2) {
        SELECT_CHARACTER = puppy;
        Selected_Level = 6;
        engine.runScene(Create_Scene_For_Level(6));
        hub = engine.find<Hub>();
        EXPECT_NE(hub, nullptr);
        Note_Hub();
        return hub;
    }
    void Note_Hub() {
        if (hubSteps.empty() || hubSteps.back() != hub->Step_CNT) hubSteps.push_back(hub->Step_CNT);
    }
    void Step_Hub(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine.step();
            if (engine.find<Hub>() == hub) Note_Hub();
            Note();
        }
    }
    bool Hub_Idle() const {
        return hub->Carry_Sprite->getNumberOfRunningActions() == 0 && !hub->IS_Tool_Hold && hub->Eating_State == -1 &&
               !hub->Step_Finished && hub->getNumberOfRunningActions() == 0;
    }
    bool Holders_Rest() const {
        for (snug::Sprite* s : {hub->Food_Plate[1], hub->Food_Plate[5], hub->Food_Plate[6], hub->Bowl_Front[1],
                                hub->Bowl_Front[2]}) {
            if (s->getNumberOfRunningActions() > 0) return false;
        }
        return true;
    }
    // Until the hub's counter is `step` with nothing moving.
    void Wait_Hub(int step, double seconds = 12) {
        for (int i = 0; i < seconds * 60; ++i) {
            if (hub->Step_CNT == step && Hub_Idle() && Holders_Rest() && !hub->Is_Pending(Level_View::Key_Tool_Entry_Exit))
                break;
            Step_Hub();
        }
        ASSERT_EQ(hub->Step_CNT, step);
    }
    // The food of plate i carried so that the carried box's centre lands on `at`, and let go.
    void Carry_Food(snug::Sprite* plate, Vec2 at) {
        Pick(plate);
        ASSERT_TRUE(hub->IS_Tool_Hold);
        Drop_At(hub->Carry_Sprite, at, Box_Centre);
    }
    void Feed(int plate) {
        Carry_Food(hub->Food_Plate[plate], kMouthCentre);
        EXPECT_EQ(hub->Food_Plate[plate]->getTag(), 1) << "plate " << plate;
        for (int i = 0; i < 240 && !Hub_Idle(); ++i) Step_Hub();
    }
    // Tap the holder and wait until the sub-game runs, its fade over.
    Level_View* Enter_Sub_Game(snug::Sprite* holder) {
        Tap(holder);
        for (int i = 0; i < 60 && snug::Director::getInstance()->isTransitionRunning(); ++i) Step_Hub();
        // The sub-game's loading overlay closes before the player can play.
        for (int i = 0; i < 600 && PopupOpen; ++i) Step_Hub();
        auto* sub = engine.find<Level_View>();
        EXPECT_NE(sub, nullptr);
        EXPECT_NE(sub, static_cast<Level_View*>(hub));
        return sub;
    }
    // Until the hub is back on screen: how long after that its dish shows.
    double Dish_Delay_After_Pop(snug::Sprite* dish) {
        while (engine.find<Hub>() != hub) Step_Hub();
        const double back = engine.time();
        EXPECT_FALSE(dish->isVisible());
        while (!dish->isVisible() && engine.time() - back < 3) Step_Hub();
        return engine.time() - back;
    }
    void Eat_Ready_Foods(const std::vector<int>& order) {
        Wait_Hub(Hub::Step_Foods);
        for (int plate : order) Feed(plate);
    }

    Hub* hub = nullptr;
    std::vector<int> hubSteps;
};

// The five foods in a shuffled order, then the sandwich made by a finger, the soup and the custard
// ended through their own end: the counter runs 0, 1, 5, 6, ..., 12, each dish shows about 1 s
// after its sub-game has popped (never while it is on screen), and the level ends once.
TEST_F(FeedingTest, PlaysTheFoodsAndTheThreeDishesToTheLevelComplete) {
    Open();
    Start_Recording();
    Wait_Hub(Hub::Step_Foods);
    Shot("feeding_start");
    Eat_Ready_Foods({3, 1, 5, 2, 4});
    Wait_Hub(Hub::Step_Sandwich);
    EXPECT_FALSE(hub->Plate_Food[6]->isVisible());
    EXPECT_NEAR(hub->Food_Plate[6]->getPosition().x, 209, 0.5);
    EXPECT_NEAR(hub->Food_Plate[6]->getPosition().y, 160, 0.5);

    sandwich = dynamic_cast<SandwichMaking_View*>(Enter_Sub_Game(hub->Food_Plate[6]));
    ASSERT_NE(sandwich, nullptr);
    EXPECT_FALSE(hub->isEntered());
    Make_Sandwich();
    Run(1.0);
    Shot("feeding_sandwich_made");
    sandwich = nullptr;
    EXPECT_NEAR(Dish_Delay_After_Pop(hub->Plate_Food[6]), 1.0, 0.05);
    Shot("feeding_sandwich_back");

    Wait_Hub(Hub::Step_Eat_Sandwich);
    Carry_Food(hub->Food_Plate[6], kMouthCentre);
    Wait_Hub(Hub::Step_Soup);
    Enter_Sub_Game(hub->Bowl_Front[1])->Sub_Game_Done(1.3f);
    EXPECT_NEAR(Dish_Delay_After_Pop(hub->Bowl_Fill[1]), 1.0, 0.05);
    Step_Hub(30);
    Shot("feeding_soup_back");
    Wait_Hub(Hub::Step_Custard, 15);
    Enter_Sub_Game(hub->Bowl_Front[2])->Sub_Game_Done(1.3f);
    EXPECT_NEAR(Dish_Delay_After_Pop(hub->Bowl_Fill[2]), 1.0, 0.05);
    Step_Hub(30);
    Shot("feeding_custard_back");
    for (int i = 0; i < 15 * 60 && !hub->STN->Is_Popup_Open(Popup_Level_Complete); ++i) Step_Hub();
    ASSERT_TRUE(hub->STN->Is_Popup_Open(Popup_Level_Complete));
    Step_Hub(90);
    Shot("feeding_complete");
    EXPECT_EQ(hubSteps, (std::vector<int>{0, 1, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_TRUE(audio->loopsPlaying().empty());
}

// Releases around the mouth: the food's box (20 x 50 round the carried box's centre) must meet the
// mouth rectangle. A miss flies the food back in 0.7 x max(d, 0.13) s and the arrow returns 0.2 s
// after the release.
TEST_F(FeedingTest, AFoodIsEatenOnlyWhenReleasedOverTheMouth) {
    struct Release {
        Vec2 centre;
        bool eaten;
    };
    const Release releases[] = {
        {kMouthCentre, true},      {{kMouth.getMinX() - 5, 602}, true},  {{kMouth.getMaxX() + 5, 602}, true},
        {{kMouth.getMinX() - 15, 602}, false}, {{256, kMouth.getMaxY() + 20}, true}, {{256, kMouth.getMaxY() + 30}, false},
        {{256, kMouth.getMinY() - 30}, false}, {{480, 900}, false},
    };
    Open();
    Wait_Hub(Hub::Step_Foods);
    for (const Release& r : releases) {
        SCOPED_TRACE(testing::Message() << r.centre.x << "," << r.centre.y);
        int plate = 1;
        while (hub->Food_Plate[plate]->getTag() == 1) ++plate;
        snug::Sprite* food = hub->Plate_Food[plate];
        Carry_Food(hub->Food_Plate[plate], r.centre);
        EXPECT_EQ(hub->Food_Plate[plate]->getTag() == 1, r.eaten);
        EXPECT_EQ(hub->Eating_State == 1, r.eaten);
        if (!r.eaten) {
            const snug::Size window = snug::Director::getInstance()->getWinSize();
            const Vec2 home = food->getParent()->convertToWorldSpace(food->getPosition());
            const float dx = std::fabs(hub->Touch_Pos.x - home.x), dy = std::fabs(hub->Touch_Pos.y - home.y);
            const float t = 0.7f * std::max(dx > dy ? dx / window.width : dy / window.height, 0.13f);
            EXPECT_TRUE(hub->Is_Pending(Level_View::Key_Tool_Indication));
            engine.advance(t - 0.04);
            EXPECT_FALSE(food->isVisible());
            engine.advance(0.08);
            EXPECT_TRUE(food->isVisible());
        }
        for (int i = 0; i < 240 && !Hub_Idle(); ++i) Step_Hub();
        if (hub->Step_CNT != Hub::Step_Foods) break;
    }
}

// The arrow points at the lowest plate whose food is not eaten yet, over it by 135 units.
TEST_F(FeedingTest, TheArrowPointsAtTheLowestUntouchedPlate) {
    Open();
    Wait_Hub(Hub::Step_Foods);
    const struct {
        int eat;
        int pointed;
    } rows[] = {{2, 1}, {1, 3}, {4, 3}, {3, 5}};
    for (const auto& row : rows) {
        Feed(row.eat);
        engine.advance(1.2);
        const Vec2 at = hub->Hint_Arrow->getPosition();
        const Vec2 want = hub->Food_Plate[row.pointed]->getPosition() + Vec2(0, 135);
        EXPECT_NEAR(at.x, want.x, 0.5) << "after plate " << row.eat;
        EXPECT_NEAR(at.y, want.y, 12) << "after plate " << row.eat;  // it jumps 10 units
        EXPECT_TRUE(hub->Hint_Arrow->isVisible());
    }
}

// Puppy 1 eats at (242, 552), puppies 2 to 4 at (237, 530); the mouth rectangle is the same.
TEST_F(FeedingTest, EachPuppyEatsAtItsMouthPoint) {
    for (int puppy = 1; puppy <= 4; ++puppy) {
        SCOPED_TRACE(puppy);
        Open(puppy);
        Wait_Hub(Hub::Step_Foods);
        Pick(hub->Food_Plate[1]);
        Drop_At(hub->Carry_Sprite, kMouthCentre, Box_Centre);
        ASSERT_EQ(hub->Eating_State, 1);
        engine.advance(0.1);
        const Vec2 want = puppy == 1 ? Vec2(242, 552) : Vec2(237, 530);
        EXPECT_NEAR(hub->Carry_Sprite->getPosition().x, want.x, 0.5);
        EXPECT_NEAR(hub->Carry_Sprite->getPosition().y, want.y, 1.0);
    }
}

// The drinking sound loops while the puppy drinks and stops with the next idle pick after
// "Drinking"; a drop ends the dog sound's 15 s cooldown, so the next idle pick barks again.
TEST_F(FeedingTest, DrinkingLoopsUntilTheNextIdlePickAndADropEndsTheBarkCooldown) {
    Open();
    auto barks = [this] {
        int n = 0;
        for (const auto& e : audio->effects()) n += e.file.rfind("DogSound_", 0) == 0;
        return n;
    };
    EXPECT_EQ(barks(), 1);  // the first idle pick, at once
    EXPECT_GT(hub->Background->getNumberOfRunningActions(), 0);
    Wait_Hub(Hub::Step_Foods);
    const int before = barks();
    Feed(1);
    // "Eating" ends, the next idle pick barks although 15 s have not passed.
    ASSERT_TRUE(engine.runUntil([&] { return barks() > before; }, 2.5));

    hub->Step_CNT = Hub::Step_Drink_Soup;
    hub->PlayEat1_Animation();
    ASSERT_EQ(audio->loopsPlaying().size(), 1u);
    EXPECT_EQ(audio->loopsPlaying()[0].file, "Drink_SFX.mp3");
    engine.advance(2.9);
    EXPECT_EQ(audio->loopsPlaying().size(), 1u);
    engine.advance(0.2);
    EXPECT_TRUE(audio->loopsPlaying().empty());
}

// Leaving through the exit list from inside a sub-game replaces the whole stack: no paused hub is
// left under the next activity.
TEST_F(FeedingTest, LeavingFromInsideASubGameLeavesNoHubBehind) {
    Open();
    Eat_Ready_Foods({1, 2, 3, 4, 5});
    Wait_Hub(Hub::Step_Sandwich);
    Level_View* sub = Enter_Sub_Game(hub->Food_Plate[6]);
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(snug::Director::getInstance()->getSceneStack().size(), 2u);
    Selected_Level = 1;
    sub->STN->Exit_Replace_Level_View();
    engine.advance(1.5);
    EXPECT_EQ(snug::Director::getInstance()->getSceneStack().size(), 1u);
    EXPECT_EQ(engine.find<Hub>(), nullptr);
    EXPECT_EQ(engine.find<SandwichMaking_View>(), nullptr);
}

// Without the chosen puppy's data the hub is not built: one logged line, a scene with no layer.
TEST_F(FeedingTest, AMissingPuppyLeavesTheSceneWithoutALayer) {
    SELECT_CHARACTER = 3;
    auto kept = skeletonData[3];
    skeletonData[3] = nullptr;
    const size_t logs = snug::Trace::instance().count("log");
    snug::Scene* scene = PuppyEating_View::createScene();
    skeletonData[3] = kept;
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->getChildren().empty());
    EXPECT_EQ(snug::Trace::instance().count("log"), logs + 1);
}
