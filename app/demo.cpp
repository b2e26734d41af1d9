#include "app/runner.h"

namespace snug::app {

// Coordinates are the screens' own design positions: the main screen's play button, the character
// screen's second puppy and the level screen's first level button.
const std::string& demoScript() {
    static const std::string script = R"(# The demo: from the loading screen to the level screen.
wait 0.5
shot 1_loading
wait 12
shot 2_main
tap 320 300
wait 3
shot 3_character
tap 440 560
wait 3
shot 4_level
wait 1
)";
    return script;
}

}  // namespace snug::app
