// The feedback every activity uses: a random praise voice, particle bursts for a finished item or a
// finished activity, a particle effect from any file with an optional sound, a pulsing and a
// wobbling scale, and a frame-by-frame image animation. They keep no state; what they create
// belongs to the scene graph of the node they are given (emitters stay children of their parent,
// stopped once they have run, until the parent's scene goes).
//
// Counts are unsigned 32-bit repeat counts: -1 repeats 4,294,967,295 times, so until the node's
// actions are stopped or the node goes away. Times are seconds, positions design units.
#pragma once

#include <string>

#include "engine/math.h"

namespace snug {
class Node;
class ParticleSystem;
class Sprite;
}  // namespace snug

// Plays one of the five praise voices, chosen uniformly with the shared random engine.
void Appriciation();

// big false: the small shine from "Complete_Shine_Particle.plist", added to `parent` at `z`; after
// `delay` it moves to `at`, emits and plays "tool_particle.mp3".
// big true: the celebration falling from above the screen (`at` and `z` unused): three emitters at
// (320, 1500 + Max_Gap_HEIGHT), z 100; after `delay` all three emit with "View_Done_Particle.mp3",
// and the second and third stop one second after the first one's duration. When any of the three
// files gives no emitter, the others stay stopped and nothing sounds.
void Particle(snug::Node* parent, snug::Vec2 at, float delay, bool big, int z);

// An emitter from `plist` at `at`, added to `parent` at `z` and stopped; after `delay` it emits
// and plays sound 1 "tool_particle.mp3", 2 "cheer sound.ogg", other values none. Null (and
// nothing else happens) when the file gives no emitter.
snug::ParticleSystem* Particle_Use(snug::Node* parent, const std::string& plist, float delay, snug::Vec2 at, int z,
                                   int sound);

// After `delay`: the node's scale at the call (sx, sy) down by 0.1 and back, 0.3 s each, `count` times.
void Scale_In_out(snug::Node* node, float delay, int count);

// After `delay`: to (sx - 0.1, sy + 0.1) and back, 0.5 s each, `count` times; then a further `delay`.
void Jelly_effect(snug::Node* node, float delay, int count);

// After `delay`: the frames "<prefix><n>.png" for n = first..last that exist (missing numbers are
// skipped), `frameDelay` seconds each, played `repeat` times. No sound.
void Frame_Animation_WO_SOUND(snug::Sprite* sprite, float delay, int first, int last, const std::string& prefix,
                              int repeat, float frameDelay);
