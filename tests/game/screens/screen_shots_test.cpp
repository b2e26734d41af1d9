// Every front-door screen drawn through the real offscreen renderer and saved as a PNG under the
// build folder (shots/), so the screens can be looked at; a screen that draws one flat colour fails.
#include "tests/game/screens/screen_fixture.h"

#include <filesystem>
#include <functional>

#include "engine/backend/backend.h"
#include "game/screens/Character_Selection.h"
#include "game/screens/LevelScreen.h"
#include "game/screens/Loading_Screen.h"
#include "game/screens/MainScreen.h"
#include "game/shell/FIR_CONFIG.h"
#include "game/shell/Launch.h"
#include "game/shell/Scene_Catalogue.h"

namespace {

class ScreenShotsTest : public snug_test::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_TRUE(backend_.open({.width = 640, .height = 1136, .offscreen = true}));
        Set_Launch_Globals();
    }
    void TearDown() override {
        engine().director()->setRenderer(nullptr);
        backend_.close();
        ScreenTest::TearDown();
    }
    // Save the frame as shots/<name>.png and check that it shows more than one colour.
    // Only the shot frames are drawn: the rest of the game time runs without a renderer.
    void shoot(const std::string& name) {
        engine().director()->setRenderer(&backend_);
        engine().step(1);
        engine().director()->setRenderer(nullptr);
        const std::filesystem::path dir = std::filesystem::path(SNUG_BINARY_DIR) / "shots";
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(backend_.screenshot((dir / (name + ".png")).string())) << name;
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(backend_.readFrame(rgba, w, h));
        bool varied = false;
        for (size_t i = 4; i + 3 < rgba.size() && !varied; i += 4) {
            varied = rgba[i] != rgba[0] || rgba[i + 1] != rgba[1] || rgba[i + 2] != rgba[2];
        }
        EXPECT_TRUE(varied) << name << " draws one flat colour";
    }
    snug::Backend backend_;
};

TEST_F(ScreenShotsTest, FrontDoorScreens) {
    show(Loading_Screen::createScene());
    engine().advance(4);
    shoot("loading");

    show(MainScreen::createScene());
    engine().advance(2.5);
    shoot("main_language_popup");
    engine().advance(1.5);
    engine().tap(engine().find<MainScreen>()->closeButton());
    engine().advance(2.5);
    shoot("main");

    show(Character_Selection::createScene());
    engine().advance(1);
    shoot("character");
    engine().tap(engine().find<Character_Selection>()->puppy(3));
    engine().advance(1);
    shoot("character_reward_offer");

    FIR_CONFIG* config = FIR_CONFIG::create();
    config->Firebase_Init();
    show(LevelScreen::createScene());
    engine().advance(5);
    shoot("levels");

    show(Create_Scene_For_Level(7));
    engine().advance(0.5);
    shoot("level_7");
}

}  // namespace
