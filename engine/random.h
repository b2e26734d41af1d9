// Random numbers for game code: one shared Mersenne Twister with the engine's own uniform mapping,
// plus stand-ins for the C library's arc4random() and rand(). The three are independent, so seeding
// or scripting one never shifts the draws of another. Engine internals (particles and the rest) keep
// private generators and never draw from these. Main thread only.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace snug {

// ---- Shared engine (mt19937) -------------------------------------------------------------------

// Seed the shared engine; the same seed gives the same draws on every toolchain.
void seedRandom(uint32_t seed);
// Seed the shared engine from the operating system (done at launch and by resetRandom).
void seedRandomFromOS();
// The shared engine itself, for code that needs raw 32-bit draws.
std::mt19937& randomEngine();
// One raw 32-bit draw from the shared engine.
uint32_t randomBits();
// A uniform whole number in [a, b], bounds included. a > b returns a and logs.
// The mapping is fixed (rejection of the top remainder, then modulo), not the standard library's.
int randomInt(int a, int b);
// A uniform real in [0, 1): one 32-bit draw divided by 2^32.
double randomReal();

// ---- arc4random() stand-in --------------------------------------------------------------------

// A uniform 32-bit number from an independent source (OS-seeded unless seeded or scripted).
uint32_t arc4Random();
// Seed the arc4random source; drops any script.
void seedArc4Random(uint32_t seed);
// Make arc4Random() return this sequence, repeating it from the start when it runs out.
// An empty sequence drops the script and returns to the seeded source.
void scriptArc4Random(std::vector<uint32_t> sequence);

// ---- rand() stand-in ----------------------------------------------------------------------------

// The largest value cRand() returns, the same on every platform (game code divides by 2^31).
inline constexpr int kRandMax = 2147483647;
// A uniform whole number in [0, kRandMax] from an independent source.
int cRand();
// Seed the rand() source.
void seedCRand(uint32_t seed);

// ---- All three ----------------------------------------------------------------------------------

// Seed all three sources from one number (the runner's --seed); each gets its own derived seed.
void seedAllRandom(uint32_t seed);
// Back to launch state: every source seeded from the OS, no script.
void resetRandom();

}  // namespace snug
