/*
 * Checks that level numbers and scenes agree: walking the catalogue's rows, it looks each one up
 * by its level, builds the scene from that same number and compares the scene's trace name with
 * the row's. A last test shows real scenes to check where the search for the settings panel starts
 * and what it reaches.
 */
#include "tests/game/screens/screen_fixture.h"

#include <set>

#include "game/panel/Setting_Panel.h"
#include "game/screens/LevelScreen.h"
#include "game/app/AppDelegate.h"
#include "game/shell/Launch.h"
#include "game/shell/PuppySkeleton.h"
#include "game/shell/Scene_Catalogue.h"

namespace {

class SceneRegistryTest : public snug_test::ScreenTest {};

TEST_F(SceneRegistryTest, EveryLevelNumberHasOneRowAndOthersNone) {
    std::set<int> levels;
    for (const auto& entry : All_Scene_Entries()) {
        EXPECT_TRUE(levels.insert(entry.level).second) << entry.level;
        EXPECT_EQ(Scene_Entry_For_Level(entry.level), &entry);
    }
    // -2 to 13 is 16 numbers, so together with the size check below no row can carry a level
    // outside that range.
    for (int level = -2; level <= 13; ++level) EXPECT_TRUE(levels.count(level)) << level;
    EXPECT_EQ(levels.size(), 16u);
    for (int level : {-3, 14, 50, -100}) {
        EXPECT_EQ(Scene_Entry_For_Level(level), nullptr);
        EXPECT_EQ(Create_Scene_For_Level(level), nullptr);
    }
}

TEST_F(SceneRegistryTest, EachRowBuildsTheSceneItNames) {
    // As the launch and the loading screen do: the dream needs its puppy.
    Set_Launch_Globals();
    Load_Puppy_Skeletons();
    for (const auto& entry : All_Scene_Entries()) {
        SCOPED_TRACE(entry.level);
        snug::Scene* scene = Create_Scene_For_Level(entry.level);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->traceName(), entry.name);
    }
}

TEST_F(SceneRegistryTest, FindSettingPanelSearchesDepthFirstFromTheNode) {
    EXPECT_EQ(Find_Setting_Panel(nullptr), nullptr);
    show(LevelScreen::createScene());
    snug::Scene* scene = engine().runningScene();
    auto* panel = scene->findDescendant<Setting_Panel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Find_Setting_Panel(scene), panel);
    // The start node itself counts as a match, not only what lies under it.
    EXPECT_EQ(Find_Setting_Panel(panel), panel);
    show(snug::Scene::create());
    EXPECT_EQ(Find_Setting_Panel(engine().runningScene()), nullptr);
}

}  // namespace
