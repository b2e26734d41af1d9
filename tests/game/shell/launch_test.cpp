/*
 * Runs the four launch steps in their order and checks what they leave in the store, the audio
 * engine and the globals. Write_First_Run_Keys fills the defaults on a new data folder,
 * Write_Puppy_Unlock_Keys rewrites the unlock flags on every launch, Start_Launch_Audio sets
 * volumes from the stored switches, and Set_Launch_Globals fills the tables. Store activity is
 * read back from the trace, so the order of writes and flushes is tested as well as the final
 * values.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/audio.h"
#include "engine/files.h"
#include "engine/store.h"
#include "engine/testing/recording_audio.h"
#include "engine/testing/temp_store.h"
#include "engine/trace.h"
#include "game/shell/GameState.h"
#include "game/shell/Launch.h"

namespace {

using snug::Trace;

// The store writes and flushes of one launch, in order, as "key=value" and "flush".
std::vector<std::string> storeWrites() {
    std::vector<std::string> out;
    for (const auto& e : Trace::instance().events()) {
        if (e.ev == "store") out.push_back(e.text("key") + "=" + e.field("value")->toJson());
        if (e.ev == "flush") out.push_back("flush");
    }
    return out;
}

// The trace is cleared first so that storeWrites sees this launch alone. The first-run keys come
// before the audio step, which on an empty store needs the MusicOn and SoundOn they write.
void launch() {
    Trace::instance().reset();
    Write_First_Run_Keys();
    Write_Puppy_Unlock_Keys();
    Start_Launch_Audio();
    Set_Launch_Globals();
}

class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset_Game_State();
        // The recorder is installed on a fresh audio engine, and audio_ points to it so the tests
        // can ask which music file was started.
        snug::resetAudio();
        audio_ = &snug::RecordingAudio::install();
        // The launch's audio calls are under test here, not the sound files.
        snug::audio().setResolver([](const std::string& name) { return "/sounds/" + name; });
    }
    void TearDown() override {
        snug::resetAudio();
        snug::resetStore();
        Reset_Game_State();
        Trace::instance().reset();
    }
    snug::RecordingAudio* audio_ = nullptr;
};

const std::vector<std::string> kPuppyWrites = {
    "UNLOCK_PUPPY1=true", "UNLOCK_PUPPY2=true", "UNLOCK_PUPPY3=false", "UNLOCK_PUPPY4=true", "flush",
};

TEST_F(LaunchTest, FirstAndSecondLaunchOnOneDataFolder) {
    snug::testing::TempStore store;
    launch();
    std::vector<std::string> first = {"_Language_Code=1", "First_Time_Call=true", "First_Time_Open=true",
                                      "First_Time=true",  "SoundOn=true",         "MusicOn=true",
                                      "flush"};
    // Each of the two key-writing steps ends with its own flush, so a first launch shows two
    // flushes.
    first.insert(first.end(), kPuppyWrites.begin(), kPuppyWrites.end());
    EXPECT_EQ(storeWrites(), first);

    // The player picks French, turns the sound off and unlocks puppy 3; the next start keeps the
    // first two and locks puppy 3 again.
    auto& s = snug::Store::shared();
    s.setInt("_Language_Code", 2);
    s.setBool("SoundOn", false);
    s.setBool("UNLOCK_PUPPY3", true);
    // The flush has to succeed before the reload; otherwise the reload would discard the player's
    // choices and the second launch would have no unlocked puppy 3 to lock again.
    ASSERT_TRUE(s.flush());
    store.reload();
    launch();
    // No first-run key appears in this list, so the stored choices cannot have been overwritten by
    // defaults.
    EXPECT_EQ(storeWrites(), kPuppyWrites);
    EXPECT_EQ(s.getInt("_Language_Code"), 2);
    EXPECT_FALSE(s.getBool("SoundOn"));
    EXPECT_FALSE(s.getBool("UNLOCK_PUPPY3"));
    // Reading again after a reload shows that the lock reached the file and not just memory.
    store.reload();
    EXPECT_FALSE(snug::Store::shared().getBool("UNLOCK_PUPPY3"));
}

TEST_F(LaunchTest, MusicAndEffectVolumesFollowTheStoredSwitches) {
    struct Case {
        bool music, sound;
        float musicVolume, effectsVolume;
    };
    const Case cases[] = {
        {true, true, 0.05f, 1.0f},
        {false, true, 0.0f, 1.0f},
        {true, false, 0.05f, 0.001f},
        {false, false, 0.0f, 0.001f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "music " << c.music << " sound " << c.sound);
        // First_Time is already present, so the launch skips the first-run defaults and the
        // switches given here survive. Effects that are off get 0.001 rather than 0, unlike the
        // music.
        snug::testing::TempStore store({{"First_Time", true}, {"MusicOn", c.music}, {"SoundOn", c.sound}});
        launch();
        // The music starts even when it is switched off, only silent.
        EXPECT_EQ(audio_->musicFile(), "MainBgSound.mp3");
        EXPECT_TRUE(audio_->musicLoop());
        EXPECT_FLOAT_EQ(snug::audio().musicVolume(), c.musicVolume);
        EXPECT_FLOAT_EQ(snug::audio().effectsVolume(), c.effectsVolume);
    }
}

TEST_F(LaunchTest, LaunchGlobals) {
    snug::testing::TempStore store;
    // Set to the opposite first, so that the false below must come from the launch.
    IS_FULL_AD = true;
    launch();
    const int expected[] = {12, 12, 5, 12, 16, 8};
    // Both tables count from 1: entry c takes expected[c - 1], and JSON_NAME uses entries 1 to 4,
    // leaving 0 and 5 empty.
    for (int c = 1; c <= 6; ++c) EXPECT_EQ(Max_Side_Thumb[c], expected[c - 1]) << c;
    EXPECT_FALSE(IS_FULL_AD);
    EXPECT_EQ(JSON_NAME[1], "Common_Puppy_Anim_1");
    EXPECT_EQ(JSON_NAME[4], "Common_Puppy_Anim_4");
    EXPECT_TRUE(JSON_NAME[0].empty());
    EXPECT_TRUE(JSON_NAME[5].empty());
}

}  // namespace
