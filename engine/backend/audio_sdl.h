// The device audio backend on SDL2_mixer. Music streams from its file; effects are decoded once
// into a cache keyed by path and played on mixer channels. A program that never opens the device
// (the headless runner) never loads the mixer.
#pragma once

#include <memory>

#include "engine/audio.h"

namespace snug {

// Whether the mixer library and every function the backend calls can be had. The library is opened
// on the first call (or the first device), never with the program, and stays open.
bool sdlMixerAvailable();

// Open the audio device; nullptr when there is none (logged), so the caller keeps the null backend.
std::unique_ptr<AudioBackend> createSdlAudioBackend();

// Open the device and make it the player's backend; false (and the null backend kept) without one.
bool installSdlAudio();

}  // namespace snug
