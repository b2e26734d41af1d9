/*
 * Prepares the store, the audio player and the globals for a run. The first-run keys have to be
 * written before the audio starts, because a missing sound or music key reads as false and would
 * start a new installation with both turned down. The unlock keys and the globals are written at
 * every launch, whatever the store holds.
 */
#include "game/shell/Launch.h"

#include <array>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/store.h"
#include "game/shell/GameState.h"

namespace {

constexpr float kMusicVolumeOn = 0.05f;
constexpr float kEffectsVolumeOn = 1.0f;
// Sound "off" keeps effects barely audible rather than silent, as the settings toggle does.
constexpr float kEffectsVolumeOff = 0.001f;

// The free items per dress-up category 1..6 before any reward.
constexpr std::array<int, 6> kFreeDressupItems = {12, 12, 5, 12, 16, 8};
// Puppy 3 is the one offered for a rewarded advertisement.
constexpr std::array<bool, 4> kPuppyUnlockedAtLaunch = {true, true, false, true};

}  // namespace

void Write_First_Run_Keys() {
    auto& store = snug::Store::shared();
    // True here means the keys have already been written, despite the name.
    if (store.getBool(Key_First_Time)) return;
    store.setInt(Key_Language_Code, 1);
    store.setBool(Key_First_Time_Call, true);
    store.setBool(Key_First_Time_Open, true);
    store.setBool(Key_First_Time, true);
    store.setBool(Key_SoundOn, true);
    store.setBool(Key_MusicOn, true);
    store.flush();
}

void Write_Puppy_Unlock_Keys() {
    auto& store = snug::Store::shared();
    // Puppies are numbered from 1 and the table from 0, hence the shift: puppy 3 reads entry 2.
    for (int puppy = 1; puppy <= 4; ++puppy) {
        store.setBool(Unlock_Puppy_Key(puppy), kPuppyUnlockedAtLaunch[puppy - 1]);
    }
    store.flush();
}

void Start_Launch_Audio() {
    auto& store = snug::Store::shared();
    auto& audio = snug::audio();
    audio.playMusic("MainBgSound.mp3", true);
    // Music that is switched off still plays, at volume zero.
    audio.setMusicVolume(store.getBool(Key_MusicOn) ? kMusicVolumeOn : 0.0f);
    audio.setEffectsVolume(store.getBool(Key_SoundOn) ? kEffectsVolumeOn : kEffectsVolumeOff);
}

void Set_Launch_Globals() {
    // The target is 1-based, so category 3 takes entry 2, which is 5; element 0 stays untouched.
    for (size_t c = 0; c < kFreeDressupItems.size(); ++c) Max_Side_Thumb[c + 1] = kFreeDressupItems[c];
    IS_FULL_AD = false;
    for (int puppy = 1; puppy <= 4; ++puppy) {
        JSON_NAME[puppy] = snug::formatText("Common_Puppy_Anim_%d", puppy);
    }
}
