// The `state` trace event: every global of the game state by its name, so a script can check where
// the game stands (navigation, choices, popups, fit values, timers).
#pragma once

namespace snug::app {

// Record one `state` event with the current values.
void traceGameState();

}  // namespace snug::app
