// A fresh game state, trace and scripted host for the host-bridge tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/trace.h"
#include "game/shell/DeepLink.h"
#include "game/shell/GameState.h"
#include "host/scripted_host.h"
#include "host/transport.h"

// Tests derive from this to run shell code against `host`: answers set on it are what calls
// through the transport get, and `logged` counts the lines the code wrote.
class ShellHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        snug::host::reset();
        snug::Trace::instance().reset();
        Reset_Game_State();
        Reset_Deep_Link();
        // Installed after the resets, so that clearing old state cannot undo the installation.
        host = snug::host::installScriptedHost();
        snug::setLogSink([this](std::string_view line) { logLines.emplace_back(line); });
    }
    void TearDown() override {
        // The sink captures `this`, so it must be gone before the fixture and its `logLines` are
        // destroyed.
        snug::setLogSink(nullptr);
        Set_Main_Thread_Poster(nullptr);
        snug::host::reset();
        Reset_Game_State();
        Reset_Deep_Link();
    }
    // Lines logged so far that contain `part`.
    int logged(const std::string& part) const {
        int n = 0;
        for (auto& l : logLines)
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }

    std::shared_ptr<snug::host::ScriptedHost> host;
    std::vector<std::string> logLines;
};
