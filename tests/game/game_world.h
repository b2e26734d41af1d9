// The game as a fresh launch leaves it, for scene tests: globals reset and set as at launch, the
// generated content as asset root, a scripted host, a recording audio backend, a memory store with
// the first-run keys written, and the default level order.
#pragma once

#include <memory>

#include "engine/files.h"
#include "engine/store.h"
#include "engine/testing/recording_audio.h"
#include "game/shell/GameState.h"
#include "game/shell/Launch.h"
#include "host/scripted_host.h"
#include "host/transport.h"

struct Game_Test_World {
    std::shared_ptr<snug::host::ScriptedHost> host;
    snug::RecordingAudio* audio = nullptr;
};

inline Game_Test_World Start_Game_Test_World() {
    Reset_Game_State();
    snug::setAssetRoot(SNUG_ASSETS_DIR);
    Set_Launch_Globals();
    snug::host::reset();
    Game_Test_World world;
    world.host = snug::host::installScriptedHost();
    world.audio = &snug::RecordingAudio::install();
    snug::Store::shared().useMemory({{"SoundOn", true}, {"MusicOn", true}, {"_Language_Code", 1},
                                     {"First_Time_Call", false}, {"First_Time", true}});
    for (int i = 1; i <= 12; ++i) Show_Lvl_Thumb[i] = i;
    Total_Show_Lvl = 12;
    return world;
}
