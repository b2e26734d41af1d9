// The dream played by a finger: bubbles, the push and the return, Done and the level-complete
// popup, on the real scene with the real content. The puzzles are popped by hand here; their own
// tests play them.
#include <gtest/gtest.h>

#include <string>

#include "engine/director.h"
#include "engine/files.h"
#include "engine/random.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/texture.h"
#include "game/activities/grooming/Dot_Connect.h"
#include "game/activities/grooming/Dream_View.h"
#include "game/activities/grooming/Swipe_Puzzle.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/Scene_Catalogue.h"
#include "tests/game/activities/common/activity_fixture.h"

using snug::Vec2;

namespace {

bool Ends_With(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

class DreamTest : public ActivityTest {
protected:
    Dream_View* Open() {
        Selected_Level = 9;
        engine.runScene(Create_Scene_For_Level(9));
        view = engine.find<Dream_View>();
        EXPECT_NE(view, nullptr);
        return view;
    }
    // Until the bubble offers a dream and has grown.
    void Wait_For_Bubble() {
        ASSERT_TRUE(engine.runUntil(
            [&] { return view->Thinking_Bubble->getTag() == -1 && view->Thinking_Bubble->getScaleX() >= 0.4f; }, 10));
    }
    std::string Bubble_Image() const { return view->Thinking_Bubble->getTexture()->path(); }
    // Tap the bubble, wait for the fade, pop the puzzle as it would pop itself.
    void Dream_Once() {
        Wait_For_Bubble();
        engine.tap(Centre(view->Thinking_Bubble));
        engine.advance(0.8);
        ASSERT_EQ(engine.runningScene()->findDescendant<Dream_View>(), nullptr) << "a puzzle covers the dream";
        snug::Director::getInstance()->popScene();
        engine.step();
        ASSERT_EQ(engine.find<Dream_View>(), view);
        ASSERT_TRUE(engine.runUntil([&] { return view->Thinking_Bubble->getTag() == 1; }, 2.0)) << "the close";
    }
    Dream_View* view = nullptr;
};

TEST_F(DreamTest, BubblesAlternateKindsAndStepThroughFourPictures) {
    Open();
    struct Row {
        int kind;
        int picture;
        const char* image;
    };
    const Row rows[] = {{1, 1, "Dream_Popup_1_1.png"}, {2, 1, "Dream_Popup_2_1.png"}, {1, 2, "Dream_Popup_1_2.png"},
                        {2, 2, "Dream_Popup_2_2.png"}, {1, 3, "Dream_Popup_1_3.png"}, {2, 3, "Dream_Popup_2_3.png"},
                        {1, 4, "Dream_Popup_1_4.png"}, {2, 4, "Dream_Popup_2_4.png"}, {1, 1, "Dream_Popup_1_1.png"},
                        {2, 1, "Dream_Popup_2_1.png"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.image);
        Wait_For_Bubble();
        EXPECT_EQ(view->Dream_Kind, row.kind);
        EXPECT_EQ(row.kind == 1 ? Dot_Connect_Seq : Swipe_Seq, row.picture);
        EXPECT_TRUE(Ends_With(Bubble_Image(), row.image)) << Bubble_Image();
        engine.tap(Centre(view->Thinking_Bubble));
        engine.advance(2.2);  // past a loading overlay, which holds PopupOpen until it hides
        if (row.kind == 1) {
            EXPECT_NE(engine.find<Dot_Connect>(), nullptr);
        } else {
            EXPECT_NE(engine.find<Swipe_Puzzle>(), nullptr);
        }
        snug::Director::getInstance()->popScene();
        engine.step();
        engine.advance(1.0);  // the return and the close
    }
    EXPECT_EQ(engine.trace().count("missing"), 0u);
}

// The bubble's eight pictures are read with the scene, so the one a bubble swaps in is decoded
// ahead and no frame of the play waits for its file.
TEST_F(DreamTest, EveryBubblePictureIsReadWithTheScene) {
    Open();
    auto& cache = snug::TextureCache::instance();
    for (int kind = 1; kind <= 2; ++kind)
        for (int n = 1; n <= 4; ++n) {
            const std::string name = "Dream_Popup_" + std::to_string(kind) + "_" + std::to_string(n) + ".png";
            EXPECT_NE(cache.find(snug::fullPathFor(name)), nullptr) << name;
        }
}

TEST_F(DreamTest, DoneShowsAfterOneDreamOfEachKindAndEndsTheLevelOnce) {
    Open();
    Dream_Once();
    EXPECT_FALSE(view->Done_Btn->isVisible());
    Dream_Once();
    EXPECT_TRUE(view->Done_Btn->isVisible());

    // While the bubble closes (tag 1) Done takes no tap.
    ASSERT_EQ(view->Thinking_Bubble->getTag(), 1);
    engine.tap(Centre(view->Done_Btn));
    EXPECT_EQ(view->Done_Btn->getTag(), -1);

    Wait_For_Bubble();
    engine.tap(Centre(view->Done_Btn));
    EXPECT_EQ(view->Done_Btn->getTag(), 1);
    engine.tap(Centre(view->Done_Btn));
    engine.advance(0.55);
    EXPECT_TRUE(view->isScheduled(Dream_View::Key_View_Done));
    engine.advance(0.1);
    EXPECT_FALSE(view->isScheduled(Dream_View::Key_View_Done));
    engine.advance(2.5);
    EXPECT_EQ(LC_Open, 1);
    EXPECT_TRUE(PopupOpen);
    EXPECT_EQ(engine.find<Dream_View>(), view) << "no puzzle was pushed";
}

TEST_F(DreamTest, ABubbleTapSwitchesInputOffSoASecondTapPushesNothing) {
    Open();
    Wait_For_Bubble();
    engine.tap(Centre(view->Thinking_Bubble));
    EXPECT_FALSE(engine.inputEnabled());
    engine.tap(Centre(view->Thinking_Bubble));
    engine.advance(0.8);
    EXPECT_TRUE(engine.inputEnabled()) << "the fade gives the puzzle its input";
    snug::Director::getInstance()->popScene();
    engine.step();
    engine.advance(3.0);
    ASSERT_EQ(engine.find<Dream_View>(), view) << "only one puzzle was on the stack";
    EXPECT_EQ(engine.find<Dream_View>()->getParent(), engine.runningScene());
}

TEST_F(DreamTest, TheReturnMakesThePuppyHappyThenClosesAndReopensTheBubble) {
    Open();
    Wait_For_Bubble();
    engine.tap(Centre(view->Thinking_Bubble));
    engine.advance(0.8);
    snug::Director::getInstance()->popScene();
    engine.step();
    // 0.5 s of the 0.7-s wait passed during the fade: the return comes about 0.2 s after the pop.
    const double popped = engine.time();
    ASSERT_TRUE(engine.runUntil([&] { return view->isScheduled(Dream_View::Key_Popup_Close); }, 1.0));
    EXPECT_NEAR(engine.time() - popped, 0.2, 0.05);
    EXPECT_EQ(view->Puppy_Skeleton->getCurrent(0)->getName(), "Happy");
    EXPECT_EQ(view->Thinking_Bubble->getTag(), -1);
    engine.advance(0.45);
    EXPECT_EQ(view->Thinking_Bubble->getTag(), -1);
    engine.advance(0.1);
    EXPECT_EQ(view->Thinking_Bubble->getTag(), 1) << "closed 0.5 s after the return";
    EXPECT_EQ(view->Dream_Kind, 2);
    engine.advance(1.4);
    EXPECT_EQ(view->Thinking_Bubble->getTag(), 1);
    engine.advance(0.1);
    EXPECT_EQ(view->Thinking_Bubble->getTag(), -1) << "the next bubble 1.5 s after the close";
    EXPECT_EQ(Swipe_Seq, 1);
}

TEST_F(DreamTest, AWatchingChainCallsAgainAfterTheSumOfItsEndTimes) {
    Open();
    // Seeds until the next draw gives a Watching chain (5 or 6).
    uint32_t seed = 1;
    for (;; ++seed) {
        snug::seedRandom(seed);
        if (snug::randomInt(1, 6) >= 5) break;
    }
    view->Puppy_Skeleton->stopAllActions();
    view->Puppy_Skeleton->runAction(snug::DelayTime::create(100));  // no dog sound: one draw only
    snug::seedRandom(seed);
    view->Random_Animation();
    ASSERT_NE(sp1, nullptr);
    ASSERT_NE(sp2, nullptr);
    ASSERT_NE(sp3, nullptr);
    EXPECT_EQ(sp1->getName().substr(0, 9), "Watching_");
    const double sum = sp1->getAnimationEnd() + sp2->getAnimationEnd() + sp3->getAnimationEnd();
    double left = -1;
    for (const auto& t : engine.timers(view)) {
        if (t.key == Dream_View::Key_Random_Animation) left = t.remaining;
    }
    EXPECT_NEAR(left, sum, 1e-4);
}

TEST_F(DreamTest, TheBubbleAtItsLargestStaysClearOfDone) {
    Open();
    Wait_For_Bubble();
    view->Thinking_Bubble->stopAllActions();
    // The back-out growth overshoots 0.45 by about a tenth.
    view->Thinking_Bubble->setScale(0.45f * 1.1f);
    EXPECT_FALSE(view->Done_Btn->getBoundingBox().intersectsRect(view->Thinking_Bubble->getBoundingBox()));
}

// Content where the two boxes overlap: one tap ends the level and opens no dream.
TEST_F(DreamTest, OverlappingDoneAndBubbleEndTheLevelWithoutAPush) {
    Open();
    Dream_Once();
    Dream_Once();
    Wait_For_Bubble();
    ASSERT_TRUE(view->Done_Btn->isVisible());
    view->Done_Btn->setPosition(view->Thinking_Bubble->getBoundingBox().getCenter());
    engine.tap(Centre(view->Done_Btn));
    EXPECT_EQ(view->Done_Btn->getTag(), 1);
    EXPECT_TRUE(engine.inputEnabled());
    engine.advance(3.5);
    EXPECT_EQ(engine.find<Dream_View>(), view);
    EXPECT_EQ(LC_Open, 1);
}

TEST_F(DreamTest, NavigatingFromAPushedPuzzleDropsTheWholeStack) {
    Open();
    Wait_For_Bubble();
    engine.tap(Centre(view->Thinking_Bubble));
    engine.advance(0.8);
    snug::Director::getInstance()->replaceAllScenes(Create_Scene_For_Level(0));
    engine.advance(1.0);
    EXPECT_EQ(engine.find<Dream_View>(), nullptr);
    snug::Director::getInstance()->popScene();
    engine.step();
    EXPECT_EQ(engine.find<Dream_View>(), nullptr) << "the dream was dropped, not covered";
}

TEST_F(DreamTest, WithoutPuppyDataTheSceneHasNoLayer) {
    skeletonData[Current_Puppy()] = nullptr;
    snug::Scene* scene = Dream_View::createScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->getChildren().empty());
    engine.runScene(scene);
}
