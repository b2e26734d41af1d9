// A fresh engine on the manual clock with the real generated content, a scripted host, a recording
// audio backend and a memory store; `Build` puts a panel into a scene the way every screen does
// (a scene layer scaled by the fit values, the panel scaled back) and runs it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/event.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "engine/store.h"
#include "engine/testing/recording_audio.h"
#include "engine/testing/test_engine.h"
#include "engine/trace.h"
#include "tests/game/game_world.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/GameState.h"
#include "game/shell/Launch.h"
#include "host/scripted_host.h"
#include "host/transport.h"

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Game_Test_World world = Start_Game_Test_World();
        host = world.host;
        audio = world.audio;
        snug::setLogSink([this](std::string_view line) { logLines.emplace_back(line); });
    }
    void TearDown() override {
        snug::setLogSink(nullptr);
        snug::host::reset();
        Reset_Game_State();
    }

    // A running scene for `level` holding one panel; the design fit of the window stays neutral
    // unless the test set the fit values first.
    Setting_Panel* Build(int level) {
        // A scene change the last panel started finishes first (the director drops overlapping ones).
        for (int i = 0; i < 600 && (engine.director()->isTransitionRunning() || engine.director()->hasPendingRequest()); ++i)
            engine.step();
        Selected_Level = level;
        auto* scene = snug::Scene::create();
        layer = snug::Layer::create();
        scene->addChild(layer);
        layer->setScale(Max_ScaleX, Max_ScaleY);
        panel = Setting_Panel::create();
        EXPECT_NE(panel, nullptr);
        layer->addChild(panel, 20);
        panel->setScale(1.0f / Max_ScaleX, 1.0f / Max_ScaleY);
        engine.runScene(scene);
        return panel;
    }

    // The centre of a node's world box (where a finger would tap it).
    snug::Vec2 Centre(const snug::Node* node) const {
        snug::Rect box = node->getWorldBoundingBox();
        return {box.getMidX(), box.getMidY()};
    }
    void Tap(const snug::Node* node) { engine.tap(Centre(node)); }

    // Sounds played so far, by name.
    int Played(const std::string& file) const {
        int n = 0;
        for (const auto& e : audio->effects()) n += e.file == file;
        return n;
    }
    // Scene changes the panel asked for so far: it always replaces the whole stack.
    std::vector<snug::TraceEvent> Requests() const {
        std::vector<snug::TraceEvent> out;
        for (auto& e : engine.traceOf("scene_request"))
            if (e.text("op") == "replace_all") out.push_back(e);
        return out;
    }
    int Logged(const std::string& part) const {
        int n = 0;
        for (const auto& l : logLines) n += l.find(part) != std::string::npos;
        return n;
    }

    snug::testing::TestEngine engine;
    std::shared_ptr<snug::host::ScriptedHost> host;
    snug::RecordingAudio* audio = nullptr;
    snug::Layer* layer = nullptr;
    Setting_Panel* panel = nullptr;
    std::vector<std::string> logLines;
};
