// A fresh engine on the real generated content with a scripted host, a recording audio backend and
// a store in a temporary data folder: what every screen test starts from.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/store.h"
#include "engine/testing/recording_audio.h"
#include "engine/testing/temp_store.h"
#include "engine/testing/test_engine.h"
#include "engine/trace.h"
#include "game/shell/GameState.h"
#include "host/scripted_host.h"
#include "host/transport.h"

namespace snug_test {

class ScreenTest : public ::testing::Test {
protected:
    // The store a launch leaves behind on a first run (after the launch writes).
    static snug::StoreContents launchedStore() {
        return {{"First_Time", true},     {"_Language_Code", 1}, {"First_Time_Call", true},
                {"First_Time_Open", true}, {"SoundOn", true},     {"MusicOn", true},
                {"UNLOCK_PUPPY1", true},   {"UNLOCK_PUPPY2", true}, {"UNLOCK_PUPPY3", false},
                {"UNLOCK_PUPPY4", true}};
    }

    void SetUp() override {
        Reset_Game_State();
        snug::setAssetRoot(SNUG_ASSETS_DIR);
        snug::addSearchPath("colorpage");
        audio_ = &snug::RecordingAudio::install();
        host_ = snug::host::installScriptedHost();
        host_->setText("CheckConsent", "YES");
        host_->setBool("isConnectedToInternet", true);
        useStore(launchedStore());
    }

    void TearDown() override {
        engine_.reset();
        store_.reset();
        snug::host::reset();
        Reset_Game_State();
    }

    // Replace the data folder's store.
    void useStore(const snug::StoreContents& contents) {
        store_.reset();
        store_ = std::make_unique<snug::testing::TempStore>(contents);
    }

    snug::testing::TestEngine& engine() { return *engine_; }

    // Show `scene` at once: the first scene of the run, or a plain replace of the running one.
    void show(snug::Scene* scene) {
        if (!engine_->runningScene()) {
            engine_->runScene(scene);
            return;
        }
        engine_->director()->replaceScene(scene);
        engine_->step(1);
    }

    // The trace names of the scenes shown so far.
    std::vector<std::string> scenes() const { return engine_->sceneHistory(); }

    // Every `missing` event: the content must resolve every name a screen asks for.
    std::vector<std::string> missingAssets() const {
        std::vector<std::string> out;
        for (const auto& e : snug::Trace::instance().ofKind("missing")) out.push_back(e.text("name"));
        return out;
    }

    // The host methods called so far, in order.
    std::vector<std::string> hostCalls() const { return host_->methodNames(); }

    std::unique_ptr<snug::testing::TestEngine> engine_ = std::make_unique<snug::testing::TestEngine>();
    snug::RecordingAudio* audio_ = nullptr;
    std::shared_ptr<snug::host::ScriptedHost> host_;
    std::unique_ptr<snug::testing::TempStore> store_;
};

}  // namespace snug_test
