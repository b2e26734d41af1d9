// The runner's `level N`: from whatever screen runs, the front screens are walked the way a player
// walks them, with taps on their real buttons, until level N's scene runs. Scripts that play an
// activity start with it, so they keep working when the front screens change.
#pragma once

#include <functional>
#include <string>

#include "engine/math.h"

namespace snug::app {

// What the walk may do: run frames, tap a design point (down and up), press the back key.
struct Level_Walk_Input {
    std::function<void(int frames)> step;
    std::function<void(Vec2 design)> tap;
    std::function<void()> back;
};

// The name the trace gives the scene that level N opens, from the registry. Empty for an unknown
// level.
std::string Level_Scene_Name(int level);

// Walks to level N (1 to 13) within `seconds` of game time. On the way: the loading screen is
// waited out; the main screen's language popup is closed and play is tapped (for level 13, the
// deep-link popup's play, so a deep link must have come first); the first puppy that is not locked
// is tapped; the level's thumbnail is tapped; any other scene is left through the back key and the
// exit popup's yes. True once the level's scene runs with no transition; false (logged) when the
// level cannot be reached that way or the time runs out.
bool Walk_To_Level(int level, const Level_Walk_Input& input, double seconds = 120.0);

}  // namespace snug::app
