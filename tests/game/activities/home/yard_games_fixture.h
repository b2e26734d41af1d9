// The yard's two sub-games on the activity fixture: each is pushed over the level-10 scene, as the
// yard pushes it, so that its pop has somewhere to go and navigation out of it meets a stack of two.
#pragma once

#include "engine/director.h"
#include "engine/event.h"
#include "game/shell/Scene_Catalogue.h"
#include "game/shell/GameState.h"
#include "tests/game/activities/common/activity_fixture.h"

class YardGameTest : public ActivityTest {
protected:
    // Opens the sub-game over level 10 and waits past the loading overlay (which holds every touch)
    // until its first step has run.
    template <class T>
    T* Push_Sub_Game() {
        T* view = Push_Only<T>();
        if (!view) return nullptr;
        EXPECT_TRUE(engine.runUntil([&] { return view->Step_CNT >= 0 && !PopupOpen; }, 5));
        return view;
    }
    // The sub-game just pushed, before its first step.
    template <class T>
    T* Push_Only() {
        FIRST_SESSION = false;
        Selected_Level = 10;
        engine.runScene(Create_Scene_For_Level(10));
        engine.step();
        snug::Director::getInstance()->pushScene(T::createScene());
        engine.step();
        T* view = engine.find<T>();
        EXPECT_NE(view, nullptr);
        return view;
    }
    bool Input_On() const { return snug::Director::getInstance()->getEventDispatcher()->isEnabled(); }
    size_t Depth() const { return snug::Director::getInstance()->getStackDepth(); }
};
