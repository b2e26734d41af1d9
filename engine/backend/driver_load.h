// Inside engine/backend: the GL driver loaded ahead, on a thread of its own.
//
// Loading the driver is the longest step of opening an offscreen backend: a software driver brings
// a compiler library whose relocations and start-up code take tens of milliseconds. It needs
// nothing from the game, so while the main thread builds the game and the first images decode, a
// worker loads EGL and brings up the display that SDL's offscreen video asks for next (the first
// EGL device that initialises). SDL then finds that display ready and the driver's code in place.
// Where EGL or its device extensions are missing the worker does nothing and SDL starts as before.
#pragma once

namespace snug::backend {

// Start the load, once per process; later calls do nothing.
void startDriverLoad();
// Wait for a started load to finish (returns at once when none runs). Call before SDL's video
// starts, so that EGL is never entered from two threads at once.
void waitForDriverLoad();

}  // namespace snug::backend
