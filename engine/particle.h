// Particle systems read from XML property-list dicts with the common emitter keys (gravity and
// radius modes, counts, lives, angles, speeds, sizes, colours, blend, texture, each with its
// variance). Absent keys take neutral defaults.
//
//     auto* p = ParticleSystem::create("PlayParticle.plist");  // nullptr when missing or unreadable
//     if (p) { p->setPosition(320, 400); layer->addChild(p, 1); p->stopSystem(); }
//     ...
//     p->resetSystem();  // emit again from elapsed 0; live particles carry on
//
// The simulation runs in the engine update phase while the node runs, on a private random source
// seeded per system, so the game's own random draws are never disturbed and a run is repeatable.
// Particles are drawn as textured quads (untextured when the texture is missing). The node's
// position is the emitter: a file's sourcePosition is not used, since the game places every system.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/node.h"
#include "engine/particle_config.h"
#include "engine/render.h"
#include "engine/texture.h"

namespace snug {

class ParticleSystem : public Node {
public:
    // One live particle. It sits at spawn + offset in the emitter's content space; a free particle
    // keeps the world point of its emission (origin) instead of following the emitter.
    struct Particle {
        Vec2 spawn;         // the emission point's spread, content space
        Vec2 offset;        // motion since emission, content space
        Vec2 origin;        // the emission point in world space (used by free particles)
        Vec2 direction;     // gravity mode: velocity, units per second
        float radialAccel = 0.0f;
        float tangentialAccel = 0.0f;
        float angle = 0.0f;          // radius mode: degrees
        float degreesPerSecond = 0.0f;
        float radius = 0.0f;
        float deltaRadius = 0.0f;
        Color4F color;
        Color4F deltaColor;
        float size = 0.0f;
        float deltaSize = 0.0f;
        float spin = 0.0f;
        float deltaSpin = 0.0f;
        float timeToLive = 0.0f;
    };

    // A system from a property-list file. A missing file or an unreadable dict gives nullptr and
    // one `missing` event. A missing texture is logged and the particles draw untextured.
    static ParticleSystem* create(const std::string& plistFile);
    // Read and parse an emitter file now, so that a later create() finds it parsed; nothing is
    // traced. False when it does not load (create() then reports it as usual).
    static bool prepare(const std::string& plistFile);
    // A system from a config already read (tests, code-built effects).
    static ParticleSystem* createWithConfig(const ParticleConfig& config);

    // ---- Control
    // End emission at once; live particles finish their lives.
    void stopSystem();
    // Emit again from elapsed 0; live particles carry on. Counts as a restart.
    void resetSystem();
    // Emitting now (a new system is active; false after stop or a finite duration).
    bool isActive() const { return active_; }
    // Seconds of emission; -1 = endless. Default: the file's value.
    float getDuration() const { return duration_; }
    void setDuration(float seconds) { duration_ = seconds; }
    ParticlePositionType getPositionType() const { return positionType_; }
    void setPositionType(ParticlePositionType type) { positionType_ = type; }
    // Restart the private random source (each system gets its own seed at creation).
    void setRandomSeed(uint32_t seed) { random_.seed(seed); }

    // ---- Queries (tests)
    size_t getParticleCount() const { return particles_.size(); }
    int getRestartCount() const { return restarts_; }
    double getElapsed() const { return elapsed_; }
    const ParticleConfig& getConfig() const { return config_; }
    const std::vector<Particle>& getParticles() const { return particles_; }
    // The world position of every live particle, in particle order.
    std::vector<Vec2> getParticleWorldPositions() const;
    // The texture the quads use (nullptr = untextured).
    Texture* getTexture() const { return texture_.get(); }

    // ---- Simulation
    // Advance dt seconds: emit, then age and move every particle. The engine calls it each frame
    // while the node runs; tests may call it directly.
    void advance(float dt);

    void onEnter() override;
    void onExit() override;
    void draw(DrawList& list, const Affine& world, const DrawState& state) override;

protected:
    ParticleSystem() = default;
    bool initWithConfig(const ParticleConfig& config);

private:
    void emitOne();
    float random11();  // uniform in [-1, 1)
    float vary(const ParticleRange& r) { return r.value + r.variance * random11(); }
    Vec2 worldOrigin() const;
    Vec2 particleWorld(const Particle& p, const Affine& world) const;

    ParticleConfig config_;
    std::mt19937 random_;
    std::vector<Particle> particles_;
    TexturePtr texture_;
    float duration_ = -1.0f;
    double elapsed_ = 0.0;
    double emitCounter_ = 0.0;
    bool active_ = true;
    int restarts_ = 0;
    ParticlePositionType positionType_ = ParticlePositionType::Free;
};

// Base seed of the private random sources: system n created after a reset gets base + n.
void setParticleSeed(uint32_t seed);
// Back to the default seed and creation count (engine reset).
void resetParticles();

}  // namespace snug
