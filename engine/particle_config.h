// Emitter settings as read from XML property-list dicts (the common emitter keys), apart from the
// particle system node so the reader can be used and tested on its own.
#pragma once

#include <string>
#include <string_view>

#include "engine/math.h"
#include "engine/render.h"

namespace snug {

// Emitter kinds: gravity (speed, gravity, radial and tangential acceleration) or radius (particles
// circle the emitter while the radius runs from its start to its end value).
enum class EmitterMode { Gravity = 0, Radius = 1 };

// Free: particles stay where they were emitted in world space, leaving trails behind a moving
// emitter. Grouped: particles move with the emitter.
enum class ParticlePositionType { Free, Grouped };

// A value and its variance: each particle draws value ± variance uniformly.
struct ParticleRange {
    float value = 0.0f;
    float variance = 0.0f;
};

// One emitter as read from a file. Angles are degrees counter-clockwise from +x (emission
// directions), rotations degrees clockwise (like nodes). Sizes are design units, times seconds.
struct ParticleConfig {
    int maxParticles = 0;
    float duration = -1.0f;     // -1 = endless; a finite duration ends emission by itself
    float emissionRate = 0.0f;  // particles per second (default: maxParticles / lifespan)
    ParticleRange lifespan;
    ParticleRange angle;
    Vec2 positionVariance;      // emission point spread around the emitter, per axis
    ParticleRange startSize;
    ParticleRange finishSize;   // value -1 = keep the start size
    ParticleRange startSpin;    // the particle quad's rotation at birth
    ParticleRange finishSpin;
    Color4F startColor{1, 1, 1, 1};
    Color4F startColorVariance{0, 0, 0, 0};
    Color4F finishColor{1, 1, 1, 1};
    Color4F finishColorVariance{0, 0, 0, 0};
    BlendFunc blend = BlendFunc::NORMAL;
    std::string textureFileName;

    EmitterMode mode = EmitterMode::Gravity;
    // Gravity mode.
    Vec2 gravity;
    ParticleRange speed;
    ParticleRange radialAccel;
    ParticleRange tangentialAccel;
    bool rotationIsDir = false;  // turn each quad to face its direction of travel
    // Radius mode.
    ParticleRange startRadius;   // file keys maxRadius / maxRadiusVariance
    ParticleRange endRadius;     // file keys minRadius / minRadiusVariance
    ParticleRange rotatePerSecond;

    // The rate used: emissionRate, or maxParticles / lifespan when the file gives none.
    float effectiveEmissionRate() const;
};

// Read an emitter from property-list XML text; false (logged) when it is no readable dict.
// `origin` names the source in the log line.
bool parseParticleConfig(std::string_view xml, ParticleConfig& out, std::string_view origin = "particles");
// Read an emitter file by name or path; false when missing or unreadable (nothing traced here).
bool loadParticleConfig(const std::string& file, ParticleConfig& out);

// Emitters never hold more than this many particles, whatever a file asks for.
inline constexpr int kMaxParticlesPerSystem = 10000;

}  // namespace snug
