// Any bytes as an emitter file: reading never crashes, and whatever it accepts is safe to simulate
// (a bounded particle count, a non-negative life, finite numbers everywhere).
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/particle_config.h"
#include "fuzz/fuzz_quiet.h"

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}
bool finite(const snug::ParticleRange& r) { return std::isfinite(r.value) && std::isfinite(r.variance); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Quiet();
    snug::ParticleConfig c;
    if (!snug::parseParticleConfig(std::string_view(reinterpret_cast<const char*>(data), size), c)) return 0;
    check(c.maxParticles >= 0 && c.maxParticles <= snug::kMaxParticlesPerSystem);
    check(c.lifespan.value >= 0.0f);
    check(std::isfinite(c.duration) && std::isfinite(c.effectiveEmissionRate()) && c.effectiveEmissionRate() >= 0);
    for (const auto* r : {&c.lifespan, &c.angle, &c.startSize, &c.finishSize, &c.speed, &c.radialAccel,
                          &c.tangentialAccel, &c.startRadius, &c.endRadius, &c.rotatePerSecond})
        check(finite(*r));
    return 0;
}
