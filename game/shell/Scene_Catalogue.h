// How a scene opens another one by its level number without including it. One list of every scene
// a level number opens: level -> scene name -> factory. The level screen's dispatch, the panel's
// navigation (replay, next, OK, exit list, home) and the tests all read it, so a level opens the
// same scene from everywhere.
//
// The rows themselves belong to the application (game/app/SceneRegistry.cpp), the one folder that
// includes every screen and activity; the scenes see only these declarations, so no scene folder
// includes one that includes it back.
#pragma once

#include <span>

namespace snug {
class Scene;
}

using Scene_Factory = snug::Scene* (*)();

struct Scene_Entry {
    int level;           // -2 character screen, -1 main screen, 0 level screen, 1..13 activities
    const char* name;    // class name of the scene's main layer (what the trace reports)
    Scene_Factory create;
};

// Every row, by rising level number (-2 to 13).
std::span<const Scene_Entry> All_Scene_Entries();

// The row of a level number, or nullptr when no scene has that number.
const Scene_Entry* Scene_Entry_For_Level(int level);

// A new scene for a level number, or nullptr (logged) when no scene has that number.
// Level 12 builds the colouring page for Selected_color_Level as it stands.
snug::Scene* Create_Scene_For_Level(int level);

// A new scene of the colouring book's page grid (Colorpage_Level_Screen).
snug::Scene* Create_Colorpage_Level_Screen();
