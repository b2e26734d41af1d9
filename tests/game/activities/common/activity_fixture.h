// A fresh engine on the manual clock with the real generated content, the four puppies loaded, a
// scripted host, a recording audio backend and a memory store; helpers that play an activity the
// way a finger would: pick a tool, then move so that the tool's working end lands on a target.
//
// Set SNUG_SHOTS_DIR to save screenshots (offscreen GL) at the points the tests name.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/backend/backend.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "engine/store.h"
#include "engine/testing/recording_audio.h"
#include "engine/testing/test_engine.h"
#include "engine/trace.h"
#include "tests/game/game_world.h"
#include "game/shell/GameState.h"
#include "game/shell/Launch.h"
#include "game/shell/PuppySkeleton.h"
#include "host/scripted_host.h"
#include "host/transport.h"

// Where on the carried box a tool works, as a point of the box (design units, layer space).
using Work_Point = std::function<snug::Vec2(const snug::Rect& box)>;

// The 70-unit strip along the box's bottom, aimed near its left end.
inline snug::Vec2 Strip_Point(const snug::Rect& box) { return {box.getMinX() + 5, box.getMinY() + 35}; }
inline snug::Vec2 Box_Centre(const snug::Rect& box) { return box.getCenter(); }

class ActivityTest : public ::testing::Test {
protected:
    void SetUp() override {
        Game_Test_World world = Start_Game_Test_World();
        host = world.host;
        audio = world.audio;
        snug::setLogSink([this](std::string_view line) { logLines.emplace_back(line); });
        Load_Puppy_Skeletons();
        if (const char* dir = std::getenv("SNUG_SHOTS_DIR")) {
            shotsDir = dir;
            snug::BackendOptions options;
            options.offscreen = true;
            if (backend.open(options)) engine.director()->setRenderer(&backend);
        }
    }
    void TearDown() override {
        snug::setLogSink(nullptr);
        Write_Recording();
        engine.director()->setRenderer(nullptr);
        backend.close();
        snug::host::reset();
        Reset_Game_State();
    }

    // Save a screenshot when SNUG_SHOTS_DIR is set.
    void Shot(const std::string& name) {
        Record("shot " + name, false);
        if (shotsDir.empty() || !backend.isOpen()) return;
        engine.step();
        std::filesystem::create_directories(shotsDir);
        backend.screenshot(shotsDir + "/" + name + ".png");
    }

    snug::Vec2 Centre(const snug::Node* node) const {
        const snug::Rect box = node->getWorldBoundingBox();
        return {box.getMidX(), box.getMidY()};
    }
    static snug::Rect Rect_Of(const snug::Node* node) { return node->getBoundingBox(); }

    // Touch down on the tool's centre (the finger stays down).
    void Pick(const snug::Node* tool) { Down(Centre(tool)); }
    void Down(snug::Vec2 at) {
        finger = at;
        Record(Command("down", at), true);
        engine.touchDown(at);
    }
    void Up() {
        Record(Command("up", finger), true);
        engine.touchUp(finger);
    }
    void Move(snug::Vec2 to) {
        finger = to;
        Record(Command("move", to), true);
        engine.touchMove(to);
    }
    // Down and up in one frame (the runner's tap takes two).
    void Tap(snug::Vec2 at) {
        Record(Command("tap", at), true);
        engine.tap(at);
        ++recordedEnd;
    }
    void Tap(const snug::Node* node) { Tap(Centre(node)); }

    // ---- Recording the finger as a runner script --------------------------------------------
    // With SNUG_RECORD_PLAY set, every touch from Start_Recording on is written to that file as
    // runner commands, with the frames between them as waits.
    void Start_Recording() {
        if (const char* path = std::getenv("SNUG_RECORD_PLAY")) recordPath = path;
        recordedEnd = engine.frame();
    }
    static std::string Command(const char* verb, snug::Vec2 at) {
        char line[64];
        std::snprintf(line, sizeof line, "%s %.2f %.2f", verb, at.x, at.y);
        return line;
    }
    void Record(const std::string& command, bool takesFrame) {
        if (recordPath.empty()) return;
        const long gap = static_cast<long>(engine.frame()) - static_cast<long>(recordedEnd);
        if (gap > 0) {
            char wait[48];
            std::snprintf(wait, sizeof wait, "wait %.6f", gap * engine.dt());
            recorded.push_back(wait);
        }
        recorded.push_back(command);
        recordedEnd = engine.frame() + (takesFrame ? 1 : 0);
    }
    void Write_Recording() {
        if (recordPath.empty()) return;
        if (FILE* f = std::fopen(recordPath.c_str(), "w")) {
            for (const auto& line : recorded) std::fprintf(f, "%s\n", line.c_str());
            std::fclose(f);
        }
    }

    // Moves the finger, one move a frame, so that work(carried box) lies on target(); a small
    // sideways wiggle keeps the moves coming. Stops when done() holds or after maxFrames.
    bool Rub(snug::Sprite* carried, const std::function<snug::Vec2()>& target, const Work_Point& work,
             const std::function<bool()>& done, int maxFrames = 3000) {
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (done()) return true;
            const snug::Vec2 offset = work(carried->getBoundingBox()) - finger;
            const float wiggle = (frame % 2) ? 3.0f : -3.0f;
            Move(target() - offset + snug::Vec2(wiggle, 0));
        }
        return done();
    }
    // Carry to the target and let go there.
    void Drop_At(snug::Sprite* carried, snug::Vec2 target, const Work_Point& work) {
        int moves = 0;
        Rub(carried, [target] { return target; }, work, [&moves] { return ++moves > 3; });
        Up();
    }

    // Whether a line the game logged since SetUp holds `text`.
    bool Logged(const std::string& text) const {
        for (const auto& line : logLines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    int Played(const std::string& file) const {
        int n = 0;
        for (const auto& e : audio->effects()) n += e.file == file;
        return n;
    }

    snug::testing::TestEngine engine;
    std::shared_ptr<snug::host::ScriptedHost> host;
    snug::RecordingAudio* audio = nullptr;
    snug::Backend backend;
    std::string shotsDir;
    snug::Vec2 finger;
    std::string recordPath;
    std::vector<std::string> recorded;
    uint64_t recordedEnd = 0;
    std::vector<std::string> logLines;
};
