// The device audio backend on SDL2_mixer. Music streams from its file; effects are decoded once
// into a cache keyed by path and played on mixer channels.
#pragma once

#include <memory>

#include "engine/audio.h"

namespace snug {

// Open the audio device; nullptr when there is none (logged), so the caller keeps the null backend.
std::unique_ptr<AudioBackend> createSdlAudioBackend();

// Open the device and make it the player's backend; false (and the null backend kept) without one.
bool installSdlAudio();

}  // namespace snug
