#include "app/runner.h"

namespace snug::app {

// Coordinates are the screens' own design positions: the first row and the close button of the language popup, the
// main screen's play button, the character screen's first puppy.
const std::string& demoScript() {
    static const std::string script = R"(# The demo: from the loading screen to the level screen.
wait 0.5
shot 1_loading
wait 15
shot 2_language
tap 472 811
wait 1.5
tap 583 948
wait 2
shot 3_main
tap 125 280
wait 3
shot 4_character
tap 180 750
wait 5
shot 5_level
wait 1
)";
    return script;
}

}  // namespace snug::app
