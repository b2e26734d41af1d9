/*
 * Keeps three separate generators, plus an optional script of fixed values, in one process-wide
 * state built from OS seeds on first use. Each draw function advances its own generator, and the
 * seed functions restart one stream without moving the others. The state has no lock.
 */
#include "engine/random.h"

#include "engine/log.h"

namespace snug {

namespace {

struct RandomState {
    std::mt19937 shared;
    std::mt19937 arc4;
    std::mt19937 crand;
    std::vector<uint32_t> arc4Script;
    // Stays below arc4Script.size() while a script is set, so it can index without a check.
    size_t arc4Next = 0;
};

uint32_t osSeed() {
    std::random_device device;
    return device();
}

RandomState makeLaunchState() {
    RandomState s;
    s.shared.seed(osSeed());
    s.arc4.seed(osSeed());
    s.crand.seed(osSeed());
    return s;
}

RandomState& state() {
    static RandomState s = makeLaunchState();
    return s;
}

constexpr uint64_t kTwoTo32 = uint64_t{1} << 32;

}  // namespace

void seedRandom(uint32_t seed) { state().shared.seed(seed); }

void seedRandomFromOS() { state().shared.seed(osSeed()); }

std::mt19937& randomEngine() { return state().shared; }

uint32_t randomBits() { return static_cast<uint32_t>(state().shared()); }

int randomInt(int a, int b) {
    if (a > b) {
        log("random: randomInt(%d, %d) has an empty range; returning %d", a, b, a);
        return a;
    }
    // Up to 2^32 when the range spans every int, so 64-bit arithmetic throughout.
    const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(b) - a) + 1;
    // Values at or above the largest multiple of range below 2^32 would favour the low results.
    const uint64_t limit = (kTwoTo32 / range) * range;
    // For 1 to 6 the range is 6 and the limit 4294967292, so the top four raw values are drawn
    // again. One call may therefore use several draws, and an equal a and b still uses one.
    uint64_t value = 0;
    do {
        value = randomBits();
    } while (value >= limit);
    return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(value % range));
}

double randomReal() { return static_cast<double>(randomBits()) / static_cast<double>(kTwoTo32); }

uint32_t arc4Random() {
    auto& s = state();
    // A script leaves the generator untouched, so dropping it with an empty sequence resumes the
    // stream where it stopped.
    if (!s.arc4Script.empty()) {
        uint32_t v = s.arc4Script[s.arc4Next];
        s.arc4Next = (s.arc4Next + 1) % s.arc4Script.size();
        return v;
    }
    return static_cast<uint32_t>(s.arc4());
}

void seedArc4Random(uint32_t seed) {
    auto& s = state();
    s.arc4.seed(seed);
    s.arc4Script.clear();
    s.arc4Next = 0;
}

void scriptArc4Random(std::vector<uint32_t> sequence) {
    auto& s = state();
    s.arc4Script = std::move(sequence);
    // Without this, a shorter new script could be read past its end.
    s.arc4Next = 0;
}

// Dropping the low bit leaves 31 bits, so the cast never turns negative.
int cRand() { return static_cast<int>(static_cast<uint32_t>(state().crand()) >> 1); }

void seedCRand(uint32_t seed) { state().crand.seed(seed); }

void seedAllRandom(uint32_t seed) {
    // Distinct derived seeds keep the three streams from mirroring each other.
    std::seed_seq seq{seed};
    uint32_t seeds[3];
    seq.generate(seeds, seeds + 3);
    // The shared engine takes the number itself, so its draws match those after seedRandom(seed).
    seedRandom(seed);
    seedArc4Random(seeds[1]);
    seedCRand(seeds[2]);
}

// Assigns in place, so references from randomEngine() stay valid.
void resetRandom() { state() = makeLaunchState(); }

}  // namespace snug
