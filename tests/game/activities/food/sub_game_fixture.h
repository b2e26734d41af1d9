// The cooking sub-games played by a finger on their real scenes, each pushed over a plain scene
// as the feeding hub pushes it, so that its pop has somewhere to go.
#pragma once

#include <filesystem>
#include <string>

#include "engine/director.h"
#include "engine/files.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "game/activities/common/Level_View.h"
#include "tests/game/activities/common/activity_fixture.h"

template <class T>
class SubGameTest : public ActivityTest {
protected:
    void TearDown() override {
        snug::setMissingFiles({});
        ActivityTest::TearDown();
    }
    // Pushed, then past the loading overlay and the first entry; `first` is the step expected then.
    T* Open(int first) {
        FIRST_SESSION = false;
        engine.runScene(snug::Scene::create());
        snug::Director::getInstance()->pushScene(T::createScene());
        engine.step();
        view = engine.find<T>();
        EXPECT_NE(view, nullptr);
        engine.advance(2.6);
        EXPECT_EQ(view->Step_CNT, first);
        return view;
    }
    snug::Vec2 World(snug::Vec2 layerPoint) const { return view->convertToWorldSpace(layerPoint); }
    // Picks the tool and lets it go with the finger at `at` (layer space).
    void Carry_To(const snug::Sprite* tool, snug::Vec2 at) {
        Pick(tool);
        ASSERT_TRUE(view->IS_Tool_Hold) << "step " << view->Step_CNT;
        Move(World(at) + snug::Vec2(0, 3));
        Move(World(at));
        Up();
    }
    void Tap_Layer(snug::Vec2 at) { Tap(World(at)); }
    bool Looping(const char* file) const {
        for (const auto& loop : audio->loopsPlaying())
            if (loop.file == file) return true;
        return false;
    }
    static std::string Image(const snug::Sprite* s) {
        return s->getTexture() ? std::filesystem::path(s->getTexture()->path()).filename().string() : "";
    }
    // Drags with no tool held, one move a frame, `n` times.
    void Stir_Moves(int n, snug::Vec2 by) {
        for (int i = 0; i < n; ++i) {
            Move(finger + ((i % 2) ? by : -by));
            engine.step();
        }
    }

    T* view = nullptr;
};
