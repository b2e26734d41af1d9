// The inputs under fuzz/regressions/ once crashed a reader. The fuzz smoke replays them under
// clang; this replays them in every test run too, against the readers as the game uses them.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "app/script.h"
#include "engine/log.h"
#include "engine/particle_config.h"
#include "host/desktop_host.h"
#include "host/scripted_host.h"

namespace {

namespace fs = std::filesystem;

// Returns the raw bytes of each entry in the target's folder, in whatever order the file system
// lists them. A missing folder makes directory_iterator throw, which fails the test.
std::vector<std::string> inputsOf(const std::string& target) {
    std::vector<std::string> out;
    fs::path dir = fs::path(SNUG_SOURCE_DIR) / "fuzz" / "regressions" / target;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        out.push_back(text.str());
    }
    return out;
}

class RegressionInputs : public ::testing::Test {
protected:
    // Swallows log output during the replay; TearDown takes the sink away again so that it does
    // not outlast the test.
    void SetUp() override { snug::setLogSink([](std::string_view) {}); }
    void TearDown() override { snug::setLogSink(nullptr); }
};

TEST_F(RegressionInputs, ParticleFilesKeepEveryNumberFinite) {
    auto inputs = inputsOf("particle_config");
    // Without this an empty folder would let the loop pass with nothing checked.
    ASSERT_FALSE(inputs.empty());
    for (const auto& text : inputs) {
        snug::ParticleConfig c;
        // Refusing the text is a good outcome too; only a config that was accepted must hold
        // finite numbers.
        if (!snug::parseParticleConfig(text, c)) continue;
        for (const auto* r : {&c.lifespan, &c.startRadius, &c.endRadius, &c.speed, &c.startSize})
            EXPECT_TRUE(std::isfinite(r->value) && std::isfinite(r->variance));
    }
}

TEST_F(RegressionInputs, HostAnswerFilesAreRefusedWithAReason) {
    auto inputs = inputsOf("host_answers");
    ASSERT_FALSE(inputs.empty());
    for (const auto& text : inputs) {
        snug::host::ScriptedHost scripted;
        // Fresh for each input, so a non-empty text below can only come from this loadJson call
        // and not from an earlier file.
        std::string error;
        EXPECT_FALSE(scripted.loadJson(text, &error)) << text.substr(0, 40);
        EXPECT_FALSE(error.empty());
        snug::host::DesktopHost desktop;
        EXPECT_FALSE(desktop.loadSettingsText(text, &error));
    }
}

TEST_F(RegressionInputs, ScriptsWithNumbersOutOfRangeAreBadLines) {
    auto inputs = inputsOf("runner_script");
    ASSERT_FALSE(inputs.empty());
    for (const auto& text : inputs) {
        snug::app::ScriptError error;
        EXPECT_FALSE(snug::app::parseScript(text, &error)) << text;
        // Each input has its bad command on the first line, so a new file in this folder must keep
        // to that.
        EXPECT_EQ(error.line, 1);
    }
}

}  // namespace
