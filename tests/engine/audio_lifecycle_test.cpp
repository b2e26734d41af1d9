/*
 * Runs the player inside a test engine, with a recording backend in place of a device. Stepped
 * frames are the only clock that ends the one-shot, and the background and foreground calls reach
 * music and effects through the engine, not through direct player calls.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/audio.h"
#include "engine/files.h"
#include "engine/testing/recording_audio.h"
#include "engine/testing/test_engine.h"

namespace snug {
namespace {

namespace fs = std::filesystem;

// The player wired into the engine: time comes from the frame loop, pauses from the app lifecycle.
TEST(AudioLifecycleTest, TheFrameLoopEndsOneShotsAndTheBackgroundPausesEverything) {
    testing::TestEngine engine;
    fs::path dir = fs::temp_directory_path() / ("snug_audio_life_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "Tap_Button.wav") << "x";
    std::ofstream(dir / "Radio.wav") << "x";
    setAssetRoot(dir.string());
    auto& rec = RecordingAudio::install();
    // The length is set under the requested name, although the file on disk is a .wav. At 60
    // frames a second 0.5 s is 30 frames, so the tap lives through step(29) and ends on the next
    // one.
    rec.setLength("Tap_Button.mp3", 0.5);
    engine.runScene(Scene::create());

    SoundId tap = audio().playEffect("Tap_Button.mp3");
    SoundId radio = audio().playEffect("Radio.mp3", true);
    audio().playMusic("Radio.mp3", true);
    engine.step(29);
    EXPECT_TRUE(audio().isEffectPlaying(tap));
    engine.step(1);
    EXPECT_FALSE(audio().isEffectPlaying(tap)) << "ended after its length of frames";

    engine.background();
    EXPECT_TRUE(rec.effect(radio)->paused);
    EXPECT_TRUE(rec.isMusicPaused());
    engine.foreground();
    EXPECT_FALSE(rec.effect(radio)->paused);
    EXPECT_FALSE(rec.isMusicPaused());
    fs::remove_all(dir);
}

}  // namespace
}  // namespace snug
