// The dream's puzzles are pushed over it and pop themselves: the tests push them over a plain
// scene so that the pop has somewhere to go, and let the loading overlay's two seconds pass.
#pragma once

#include "engine/director.h"
#include "tests/game/activities/common/activity_fixture.h"

class DreamPuzzleTest : public ActivityTest {
protected:
    // `settle`: past the loading overlay, which holds every touch while it shows.
    template <class T>
    T* Push_Puzzle(bool settle) {
        engine.runScene(snug::Scene::create());
        snug::Director::getInstance()->pushScene(T::createScene());
        engine.step();
        T* view = engine.find<T>();
        EXPECT_NE(view, nullptr);
        if (settle) engine.advance(2.6);
        return view;
    }
};
