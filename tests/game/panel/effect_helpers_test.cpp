/*
 * Checks the free functions that start particle effects, scale and frame animations and praise
 * sounds. Each test calls them on a layer inside a running scene, moves the clock by hand to just
 * before or after an expected moment, then reads the node state and the sounds kept by the
 * recording audio backend. Global game state is reset before and after every test, because values
 * such as Max_Gap_HEIGHT are changed here.
 */
#include "game/panel/Effect_Helpers.h"

#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/files.h"
#include "engine/particle.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "engine/testing/recording_audio.h"
#include "engine/testing/test_engine.h"
#include "game/shell/GameState.h"

namespace {

using snug::Vec2;

class EffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset_Game_State();
        snug::setAssetRoot(SNUG_ASSETS_DIR);
        audio = &snug::RecordingAudio::install();
        auto* scene = snug::Scene::create();
        parent = snug::Layer::create();
        scene->addChild(parent);
        engine.runScene(scene);
    }
    void TearDown() override { Reset_Game_State(); }
    // Matches the exact file name and counts from the start of the test, as nothing here clears
    // the recorder in between.
    int Played(const std::string& file) const {
        int n = 0;
        for (const auto& e : audio->effects()) n += e.file == file;
        return n;
    }
    std::vector<snug::ParticleSystem*> Systems() const { return parent->findDescendants<snug::ParticleSystem>(); }

    snug::testing::TestEngine engine;
    snug::RecordingAudio* audio = nullptr;
    snug::Layer* parent = nullptr;
};

TEST_F(EffectTest, CelebrationFallsFromAboveTheScreenWhateverThePoint) {
    Max_Gap_HEIGHT = 40.0f;
    // The point and the order passed in are not used for a celebration: with the gap at 40 all
    // three systems sit at (320, 1540) instead of (10, 20), at order 100 instead of 3.
    Particle(parent, {10, 20}, 0.5f, true, 3);
    auto systems = Systems();
    ASSERT_EQ(systems.size(), 3u);
    for (auto* s : systems) {
        EXPECT_EQ(s->getPosition(), Vec2(320, 1540));
        EXPECT_EQ(s->getLocalZOrder(), 100);
        EXPECT_FALSE(s->isActive());
    }
    engine.advance(0.55);
    for (auto* s : systems) EXPECT_TRUE(s->isActive());
    EXPECT_EQ(Played("View_Done_Particle.mp3"), 1);
    // The first system's own duration sets the wait, and the extra 1.05 s leaves room for the
    // second and third to stop as well.
    engine.advance(systems[0]->getDuration() + 1.05);
    EXPECT_FALSE(systems[1]->isActive());
    EXPECT_FALSE(systems[2]->isActive());
}

TEST_F(EffectTest, AMissingCelebrationFilePlaysNothing) {
    // One absent file silences the whole celebration, whether it is the first or the last one
    // tried here. The loop over the systems also passes when none were created.
    for (const char* missing : {"View_Completed_Par_1.plist", "View_Completed_Par_3.plist"}) {
        SCOPED_TRACE(missing);
        snug::setMissingFiles({missing});
        Particle(parent, {0, 0}, 0.0f, true, 0);
        engine.advance(1.0);
        EXPECT_EQ(Played("View_Done_Particle.mp3"), 0);
        for (auto* s : Systems()) EXPECT_FALSE(s->isActive());
        // Removes this round's systems so that the next round looks only at its own.
        parent->removeAllChildren();
    }
    // The list is set through a free function and not held by the fixture, so it is emptied for
    // the tests that follow.
    snug::setMissingFiles({});
}

TEST_F(EffectTest, ShineMovesToItsPointOnlyWhenItStarts) {
    Particle(parent, {200, 300}, 0.5f, false, 7);
    auto systems = Systems();
    ASSERT_EQ(systems.size(), 1u);
    EXPECT_EQ(systems[0]->getLocalZOrder(), 7);
    // Until the 0.5 s delay is over the system stays at the origin. The order of 7, unlike in a
    // celebration, is taken from the call.
    EXPECT_EQ(systems[0]->getPosition(), Vec2(0, 0));
    engine.advance(0.45);
    EXPECT_FALSE(systems[0]->isActive());
    engine.advance(0.1);
    EXPECT_EQ(systems[0]->getPosition(), Vec2(200, 300));
    EXPECT_TRUE(systems[0]->isActive());
    EXPECT_EQ(Played("tool_particle.mp3"), 1);
}

TEST_F(EffectTest, ParticleUsePlaysTheSoundItIsGiven) {
    struct Case {
        int sound;
        const char* file;
    };
    // Sound 1 and sound 2 select a file, and 0 starts the particles silently.
    for (const Case c : {Case{1, "tool_particle.mp3"}, Case{2, "cheer sound.ogg"}, Case{0, nullptr}}) {
        SCOPED_TRACE(c.sound);
        // The recorder still holds the sounds of earlier cases, so each case compares against the
        // count before its own call.
        const size_t before = audio->effects().size();
        auto* p = Particle_Use(parent, "Complete_Shine_Particle.plist", 0.2f, {50, 50}, 2, c.sound);
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(p->isActive());
        // The position is applied at once here, while the shine of Particle gets its point only at
        // the start.
        EXPECT_EQ(p->getPosition(), Vec2(50, 50));
        engine.advance(0.25);
        EXPECT_TRUE(p->isActive());
        if (c.file) {
            ASSERT_EQ(audio->effects().size(), before + 1);
            EXPECT_EQ(audio->effects().back().file, c.file);
        } else {
            EXPECT_EQ(audio->effects().size(), before);
        }
    }
    // An absent particle file gives null, so callers must check the result before using it.
    EXPECT_EQ(Particle_Use(parent, "No_Such_Particle.plist", 0.0f, {0, 0}, 0, 1), nullptr);
}

TEST_F(EffectTest, PulseAndWobbleTurnAboutTheScaleOfTheCall) {
    auto* node = snug::Sprite::create();
    parent->addChild(node);
    node->setScale(0.6f);
    Scale_In_out(node, 0.1f, 2);
    // Half a pulse takes 0.3 s and lowers the scale by 0.1, from 0.6 to 0.5. Two pulses after the
    // 0.1 s delay end at 0.1 + 4 x 0.3 = 1.3 s, which is where the next advance lands.
    engine.advance(0.1 + 0.3);
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.5f);
    engine.advance(0.9);
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.6f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // Different x and y scales show that each axis keeps its own base: halfway x has gone from 1.0
    // down to 0.9 and y from 0.8 up to 0.9.
    node->setScale(1.0f, 0.8f);
    Jelly_effect(node, 0.2f, 1);
    engine.advance(0.2 + 0.5);
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.9f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.9f);
    engine.advance(0.5);
    EXPECT_GT(node->getNumberOfRunningActions(), 0u);  // the closing wait
    engine.advance(0.25);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.8f);
}

TEST_F(EffectTest, FrameAnimationSkipsMissingFrames) {
    snug::setMissingFiles({"RV_Trash_Obj_4.png"});
    auto* sprite = snug::Sprite::create("RV_Trash_Obj_1.png");
    parent->addChild(sprite);
    Frame_Animation_WO_SOUND(sprite, 0.5f, 1, 6, "RV_Trash_Obj_", 1, 0.1f);
    // Frame 4 is absent, so five frames play after the 0.5 s delay and end at 1.0 s. At 0.95 s the
    // last frame is showing; at 1.05 s a sixth frame would still be running.
    engine.advance(0.5 + 0.5 - 0.05);
    EXPECT_GT(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_NE(sprite->getTexture()->path().find("RV_Trash_Obj_6.png"), std::string::npos);
    engine.advance(0.1);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);  // five frames of 0.1 s
    EXPECT_EQ(Played("tool_particle.mp3"), 0);
    snug::setMissingFiles({});
}

TEST_F(EffectTest, PraiseIsOneOfTheFiveVoices) {
    // A fixed seed makes the draws repeatable, so hearing every voice at least once in 40 calls
    // does not depend on luck.
    snug::seedRandom(7);
    for (int i = 0; i < 40; ++i) Appriciation();
    int total = 0;
    for (const char* f : {"Appriciation_Well_Done.mp3", "Appriciation_Superb.mp3", "Appriciation_perfect.mp3",
                          "Appriciation_good_job.mp3", "Appriciation_fantastic.mp3"}) {
        EXPECT_GT(Played(f), 0) << f;
        total += Played(f);
    }
    EXPECT_EQ(total, 40);
}

}  // namespace
