/*
 * Simulates particle emitters as scene nodes and draws each live particle as a quad. A system
 * copies its parsed settings on creation; on entering a scene it registers an engine update, and
 * each call of that update emits new particles, then ages and moves all of them and drops the
 * expired. Drawing only reads the particles, so motion stops when the update is unregistered on
 * exit. Parsed files, the base seed and the creation counter are shared by all systems, so the
 * order of creation decides the random sequence each one gets.
 */
#include "engine/particle.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/scheduler.h"
#include "engine/trace.h"

namespace snug {

namespace {

// Each system is seeded with the base plus its creation number: with base 1 the first three get 1,
// 2 and 3.
uint32_t gBaseSeed = 1;
uint32_t gCreated = 0;

// Absorbs rounding in the running sums: an emission counter of 0.9999995 still counts as a whole
// particle.
constexpr double kEpsilon = 1e-6;

// Parsed emitter files by name: scenes make the same burst again and again, and reading and
// parsing the property list each time is the costly part. An entry holds while its name finds the
// same file, unchanged: checked again only when the files' generation has moved (a search path
// changed, or any file was written, as the store does often).
struct CachedConfig {
    ParticleConfig config;
    FoundFile file;
    uint64_t checked = 0;  // the files' generation it was last found valid in
};
struct ConfigCache {
    std::map<std::string, CachedConfig, std::less<>> byName;
};
// Built on first use, so it does not depend on the initialisation order of other globals.
ConfigCache& configCache() {
    static ConfigCache cache;
    return cache;
}

// The path is compared too, because a changed search path can make one name find another file.
bool sameFile(const FoundFile& a, const FoundFile& b) {
    return a.path == b.path && a.bytes == b.bytes && a.modifiedNs == b.modifiedNs;
}

// The result points into the cache and dies when the entry is erased, by a later reload or
// resetParticles(), so callers copy it at once. A file that fails to parse is not remembered and
// is read again on the next call.
const ParticleConfig* cachedConfig(const std::string& file) {
    ConfigCache& cache = configCache();
    // Read before the file is looked up: a change during loading leaves the entry with an older
    // number, which forces a recheck.
    const uint64_t generation = filesGeneration();
    auto it = cache.byName.find(file);
    if (it != cache.byName.end() && it->second.checked == generation) return &it->second.config;
    auto found = findFile(file);
    if (it != cache.byName.end()) {
        if (found && sameFile(*found, it->second.file)) {
            it->second.checked = generation;
            return &it->second.config;
        }
        // Erased before reading, so outdated settings are not served when the file is gone or no
        // longer parses.
        cache.byName.erase(it);
    }
    if (!found) return nullptr;  // not kept: the file may still appear
    auto text = readFileText(found->path);
    ParticleConfig config;
    if (!text || !parseParticleConfig(*text, config, file)) return nullptr;
    CachedConfig entry{std::move(config), std::move(*found), generation};
    return &cache.byName.insert_or_assign(file, std::move(entry)).first->second.config;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

Color4F addScaled(const Color4F& a, const Color4F& b, float s) {
    return {a.r + b.r * s, a.g + b.g * s, a.b + b.b * s, a.a + b.a * s};
}

}  // namespace

// ---- System

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    const ParticleConfig* config = cachedConfig(plistFile);
    if (!config) {
        // Missing or unreadable: the caller gets no system and the game carries on without it.
        traceMissing(plistFile, "particle");
        return nullptr;
    }
    return createWithConfig(*config);
}

// Fills the cache ahead of use; it loads no texture and uses up no seed.
bool ParticleSystem::prepare(const std::string& plistFile) { return cachedConfig(plistFile) != nullptr; }

// Follows the pattern of createNode(), but with initWithConfig() in place of init().
ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config) {
    auto* p = new ParticleSystem();
    if (!p->initWithConfig(config)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config) {
    if (!Node::init()) return false;
    config_ = config;
    // Must precede the conversions to size_t here and in advance(), where a negative count would
    // become a huge one.
    config_.maxParticles = std::clamp(config_.maxParticles, 0, kMaxParticlesPerSystem);
    duration_ = config_.duration;
    random_.seed(gBaseSeed + gCreated++);
    particles_.reserve(static_cast<size_t>(config_.maxParticles));
    if (!config_.textureFileName.empty()) {
        // A missing texture is reported by the cache; the particles then draw as plain quads.
        texture_ = TexturePtr(TextureCache::instance().load(config_.textureFileName));
        if (!texture_) log("particles: texture '%s' missing, drawing untextured", config_.textureFileName.c_str());
    }
    return true;
}


// Ends emission only: live particles go on ageing in advance() until they expire.
void ParticleSystem::stopSystem() {
    active_ = false;
    emitCounter_ = 0.0;
}

// Restarts emission and its clock; live particles stay and the random sequence continues.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0.0;
    emitCounter_ = 0.0;
    ++restarts_;
}

float ParticleSystem::random11() {
    // 32 bits mapped onto [0, 1), then onto [-1, 1): the same on every standard library.
    double u = static_cast<double>(random_()) / 4294967296.0;
    return static_cast<float>(u * 2.0 - 1.0);
}

Vec2 ParticleSystem::worldOrigin() const { return getNodeToWorldTransform().apply(Vec2(0, 0)); }

void ParticleSystem::emitOne() {
    Particle p;
    p.timeToLive = std::max(0.0f, vary(config_.lifespan));
    p.spawn = Vec2(config_.positionVariance.x * random11(), config_.positionVariance.y * random11());
    p.origin = worldOrigin();
    // A zero lifespan would divide by zero in the rates below. Such a particle is dropped later in
    // the same advance() call anyway.
    float life = p.timeToLive > 0.0f ? p.timeToLive : 1.0f;

    Color4F start, end;
    {
        Color4F s = config_.startColor, sv = config_.startColorVariance;
        // Braced lists evaluate left to right, so the random draws go to r, g, b, a in that order.
        start = {clamp01(s.r + sv.r * random11()), clamp01(s.g + sv.g * random11()),
                 clamp01(s.b + sv.b * random11()), clamp01(s.a + sv.a * random11())};
        Color4F e = config_.finishColor, ev = config_.finishColorVariance;
        end = {clamp01(e.r + ev.r * random11()), clamp01(e.g + ev.g * random11()),
               clamp01(e.b + ev.b * random11()), clamp01(e.a + ev.a * random11())};
    }
    p.color = start;
    // Change per second: alpha going from 1 to 0 over 2 seconds gives -0.5.
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};

    p.size = std::max(0.0f, vary(config_.startSize));
    // A finish size of exactly -1, tested before variance, means no size change is computed.
    if (config_.finishSize.value != -1.0f) p.deltaSize = (std::max(0.0f, vary(config_.finishSize)) - p.size) / life;
    p.spin = vary(config_.startSpin);
    p.deltaSpin = (vary(config_.finishSpin) - p.spin) / life;

    float angleDeg = vary(config_.angle);
    double a = degreesToRadians(angleDeg);
    if (config_.mode == EmitterMode::Gravity) {
        float speed = vary(config_.speed);
        p.direction = Vec2(static_cast<float>(std::cos(a)) * speed, static_cast<float>(std::sin(a)) * speed);
        p.radialAccel = vary(config_.radialAccel);
        p.tangentialAccel = vary(config_.tangentialAccel);
        // Angles run counter-clockwise but spin runs clockwise, hence the sign: angle 90 gives
        // spin -90.
        if (config_.rotationIsDir) p.spin = -angleDeg;
    } else {
        p.radius = vary(config_.startRadius);
        p.deltaRadius = (vary(config_.endRadius) - p.radius) / life;
        p.angle = angleDeg;
        p.degreesPerSecond = vary(config_.rotatePerSecond);
        // The particle sits opposite its angle: angle 0 with radius 10 gives (-10, 0).
        p.offset = Vec2(-static_cast<float>(std::cos(a)) * p.radius, -static_cast<float>(std::sin(a)) * p.radius);
    }
    particles_.push_back(p);
}

void ParticleSystem::advance(float dt) {
    // Written as a negation so that NaN is rejected along with zero and negative steps.
    if (!(dt > 0.0f)) return;
    if (active_) {
        double rate = config_.effectiveEmissionRate();
        size_t cap = static_cast<size_t>(config_.maxParticles);
        if (rate > 0.0) {
            // Fractions carry over between frames: rate 25 with a 0.1 s step gives 2.5, so two are
            // emitted and 0.5 is kept.
            emitCounter_ += dt * rate;
            while (particles_.size() < cap && emitCounter_ >= 1.0 - kEpsilon) {
                emitOne();
                emitCounter_ -= 1.0;
            }
            // A full system does not bank emissions for a burst once particles die.
            if (particles_.size() >= cap) emitCounter_ = std::min(emitCounter_, 1.0);
        }
        elapsed_ += dt;
        // Checked after emitting, so the last frame emits for its whole step and a duration of 0
        // still emits for one frame. A negative duration runs until stopped.
        if (duration_ >= 0.0f && elapsed_ >= duration_ - kEpsilon) stopSystem();
    }

    // Compacts in place, keeping order: kept never passes i, so no unread particle is overwritten.
    size_t kept = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.0f) continue;
        if (config_.mode == EmitterMode::Gravity) {
            Vec2 radial = (p.spawn + p.offset).getNormalized();
            // The radial direction turned 90 degrees counter-clockwise: (1, 0) becomes (0, 1).
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + config_.gravity;
            // Velocity is updated before position: from rest, gravity -100 and a 0.1 s step give
            // velocity -10 and a move of -1.
            p.direction += accel * dt;
            p.offset += p.direction * dt;
            if (config_.rotationIsDir && p.direction.lengthSquared() > 0.0f)
                p.spin = -static_cast<float>(radiansToDegrees(std::atan2(p.direction.y, p.direction.x)));
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            double a = degreesToRadians(p.angle);
            p.offset = Vec2(-static_cast<float>(std::cos(a)) * p.radius, -static_cast<float>(std::sin(a)) * p.radius);
        }
        p.color = addScaled(p.color, p.deltaColor, dt);
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.spin += p.deltaSpin * dt;
        particles_[kept++] = p;
    }
    particles_.resize(kept);
}

// Example at scale 1: a particle with local x 10, emitted at world x 100, is drawn at 310 when
// grouped and 110 when free once the emitter has moved to 300.
Vec2 ParticleSystem::particleWorld(const Particle& p, const Affine& world) const {
    Vec2 local = p.spawn + p.offset;
    if (positionType_ == ParticlePositionType::Grouped) return world.apply(local);
    // Free: the emitter's scale and turn still shape the spread, but not its later moves.
    return Vec2(p.origin.x + static_cast<float>(world.a * local.x + world.c * local.y),
                p.origin.y + static_cast<float>(world.b * local.x + world.d * local.y));
}

std::vector<Vec2> ParticleSystem::getParticleWorldPositions() const {
    Affine world = getNodeToWorldTransform();
    std::vector<Vec2> out;
    out.reserve(particles_.size());
    for (const Particle& p : particles_) out.push_back(particleWorld(p, world));
    return out;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // The callback captures this, so onExit() has to unregister it.
    if (Scheduler* s = getScheduler()) s->scheduleEngineUpdate(this, [this](float dt) { advance(dt); });
}

// Particles are kept, so a system that enters again resumes where it stopped.
void ParticleSystem::onExit() {
    if (Scheduler* s = getScheduler()) s->unscheduleEngineUpdate(this);
    Node::onExit();
}

void ParticleSystem::draw(DrawList& list, const Affine& world, const DrawState& state) {
    if (particles_.empty()) return;
    // One size factor from the area scale, so quads stay square: scales 2 and 8 give 4. The node's
    // own rotation does not turn them.
    float scale = static_cast<float>(std::sqrt(std::fabs(world.determinant())));
    float tint[3] = {state.color.r / 255.0f, state.color.g / 255.0f, state.color.b / 255.0f};
    float fade = state.opacity / 255.0f;
    for (const Particle& p : particles_) {
        Vec2 c = particleWorld(p, world);
        float half = p.size * 0.5f * scale;
        // Skips vanished particles, and all of them when the node has zero scale.
        if (!(half > 0.0f)) continue;
        double r = degreesToRadians(p.spin);
        float cs = static_cast<float>(std::cos(r)), sn = static_cast<float>(std::sin(r));
        Color4B color = Color4F(clamp01(p.color.r) * tint[0], clamp01(p.color.g) * tint[1],
                                clamp01(p.color.b) * tint[2], clamp01(p.color.a) * fade).toBytes();
        // Clockwise spin, like node rotation: local (x, y) -> (x cos + y sin, -x sin + y cos).
        auto corner = [&](float x, float y, float u, float v) {
            // Example: at spin 90 the offset (1, 0) becomes (0, -1), a clockwise quarter turn.
            DrawVertex vert;
            vert.x = c.x + x * cs + y * sn;
            vert.y = c.y - x * sn + y * cs;
            vert.u = u;
            vert.v = v;
            vert.color = color;
            return vert;
        };
        // Texture space has v = 0 at the image's top.
        list.addQuad(getTexture(), config_.blend, corner(-half, -half, 0, 1), corner(half, -half, 1, 1),
                     corner(half, half, 1, 0), corner(-half, half, 0, 0));
    }
}

// Affects systems created later, and the counter runs on: seed 10 after three creations gives the
// next system 13.
void setParticleSeed(uint32_t seed) { gBaseSeed = seed; }

// Restores the starting state of the shared data; existing systems keep their own copied settings
// and generators.
void resetParticles() {
    gBaseSeed = 1;
    gCreated = 0;
    configCache() = ConfigCache{};
}

}  // namespace snug
