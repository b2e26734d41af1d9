// Engine-wide entry points: rebuild everything in-process, and step one frame.
//
// resetEngine() rebuilds the director (scene stack, scheduler, action manager, dispatcher), the
// pools, the main-thread queue, the trace and every module's process-wide state, so no static state
// survives between tests or games. Modules with state add their reset call in engine.cpp.
#pragma once

namespace snug {

class Director;

// Tear down every scene and module state and start again (frame 0, time 0, empty trace).
void resetEngine();
// Tear everything down for process exit (frees all scenes; leaves the engine unusable until reset).
void shutdownEngine();
// Run one frame of exactly `dt` seconds (backends and the test kit).
void stepFrame(double dt);

namespace detail {
// Wire the other modules into a new director (audio lifecycle, per-frame module updates). The
// director calls it once when it is created, so every director is wired exactly once.
void connectModules(Director& director);
}  // namespace detail

}  // namespace snug
