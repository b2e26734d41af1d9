// The rows of the scene catalogue: the one place that knows every screen and activity.
#include "game/shell/Scene_Catalogue.h"

#include <array>

#include "engine/log.h"
#include "engine/node.h"
#include "game/activities/food/PuppyEating_View.h"
#include "game/activities/food/Picnic_View.h"
#include "game/activities/grooming/Dream_View.h"
#include "game/activities/grooming/Puppy_Bath_View.h"
#include "game/activities/grooming/Sleeping_View.h"
#include "game/activities/grooming/Teeth_Cleaning_View.h"
#include "game/activities/home/Dressup_View.h"
#include "game/activities/home/Home_Making.h"
#include "game/activities/home/New_Dressup_View.h"
#include "game/activities/home/PlayGround.h"
#include "game/activities/treatment/PuppySurgery_View.h"
#include "game/activities/treatment/Rescue_View.h"
#include "game/colouring/page/ColorPage_View.h"
#include "game/colouring/page/Colorpage_Level_Screen.h"
#include "game/screens/Character_Selection.h"
#include "game/screens/LevelScreen.h"
#include "game/screens/MainScreen.h"

namespace {

// One row per level.
constexpr std::array<Scene_Entry, 16> kScenes = {{
    {-2, "Character_Selection", &Character_Selection::createScene},
    {-1, "MainScreen", &MainScreen::createScene},
    {0, "LevelScreen", &LevelScreen::createScene},
    {1, "Rescue_View", &Rescue_View::createScene},
    {2, "Home_Making", &Home_Making::createScene},
    {3, "Dressup_View", &Dressup_View::createScene},
    {4, "Teeth_Cleaning_View", &Teeth_Cleaning_View::createScene},
    {5, "PuppySurgery_View", &PuppySurgery_View::createScene},
    {6, "PuppyEating_View", &PuppyEating_View::createScene},
    {7, "Puppy_Bath_View", &Puppy_Bath_View::createScene},
    {8, "Sleeping_View", &Sleeping_View::createScene},
    {9, "Dream_View", &Dream_View::createScene},
    {10, "PlayGround", &PlayGround::createScene},
    {11, "Picnic_View", &Picnic_View::createScene},
    {12, "ColorPage_View", &ColorPage_View::createScene},
    {13, "New_Dressup_View", &New_Dressup_View::createScene},
}};

}  // namespace

// The span views kScenes itself, which has static storage, so it stays valid for the whole run and
// the caller owns nothing.
std::span<const Scene_Entry> All_Scene_Entries() { return kScenes; }

// Searches by the level field and not by position, because the table starts at -2: level 0 sits at
// index 2, and level 14 matches no row and gives nullptr. The result points into the static table,
// so it must not be deleted.
const Scene_Entry* Scene_Entry_For_Level(int level) {
    for (const auto& entry : kScenes) {
        if (entry.level == level) return &entry;
    }
    return nullptr;
}

snug::Scene* Create_Scene_For_Level(int level) {
    const Scene_Entry* entry = Scene_Entry_For_Level(level);
    // An unknown level is logged and answered with nullptr, so callers have to test the result
    // before they use it.
    if (!entry) {
        snug::log("scenes: no scene for level %d", level);
        return nullptr;
    }
    // The row holds a function pointer, so a scene is built when it is asked for and not when the
    // table is set up.
    return entry->create();
}

// This screen has no row in kScenes, so no level number leads to it; level 12 gives ColorPage_View
// instead.
snug::Scene* Create_Colorpage_Level_Screen() { return Colorpage_Level_Screen::createScene(); }
