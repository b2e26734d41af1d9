#include "engine/particle.h"

#include <algorithm>
#include <cmath>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/plist.h"
#include "engine/scheduler.h"
#include "engine/trace.h"

namespace snug {

namespace {

// ---- File keys

using FloatField = float& (*)(ParticleConfig&);

// Every numeric key of the emitter dict and where it lands. Keys absent from a file keep the
// config's defaults.
struct FloatKey {
    const char* key;
    FloatField field;
};
const FloatKey kFloatKeys[] = {
    {"duration", [](ParticleConfig& c) -> float& { return c.duration; }},
    {"emissionRate", [](ParticleConfig& c) -> float& { return c.emissionRate; }},
    {"particleLifespan", [](ParticleConfig& c) -> float& { return c.lifespan.value; }},
    {"particleLifespanVariance", [](ParticleConfig& c) -> float& { return c.lifespan.variance; }},
    {"angle", [](ParticleConfig& c) -> float& { return c.angle.value; }},
    {"angleVariance", [](ParticleConfig& c) -> float& { return c.angle.variance; }},
    {"sourcePositionVariancex", [](ParticleConfig& c) -> float& { return c.positionVariance.x; }},
    {"sourcePositionVariancey", [](ParticleConfig& c) -> float& { return c.positionVariance.y; }},
    {"startParticleSize", [](ParticleConfig& c) -> float& { return c.startSize.value; }},
    {"startParticleSizeVariance", [](ParticleConfig& c) -> float& { return c.startSize.variance; }},
    {"finishParticleSize", [](ParticleConfig& c) -> float& { return c.finishSize.value; }},
    // Both spellings occur in emitter files.
    {"finishParticleSizeVariance", [](ParticleConfig& c) -> float& { return c.finishSize.variance; }},
    {"FinishParticleSizeVariance", [](ParticleConfig& c) -> float& { return c.finishSize.variance; }},
    {"rotationStart", [](ParticleConfig& c) -> float& { return c.startSpin.value; }},
    {"rotationStartVariance", [](ParticleConfig& c) -> float& { return c.startSpin.variance; }},
    {"rotationEnd", [](ParticleConfig& c) -> float& { return c.finishSpin.value; }},
    {"rotationEndVariance", [](ParticleConfig& c) -> float& { return c.finishSpin.variance; }},
    {"gravityx", [](ParticleConfig& c) -> float& { return c.gravity.x; }},
    {"gravityy", [](ParticleConfig& c) -> float& { return c.gravity.y; }},
    {"speed", [](ParticleConfig& c) -> float& { return c.speed.value; }},
    {"speedVariance", [](ParticleConfig& c) -> float& { return c.speed.variance; }},
    {"radialAcceleration", [](ParticleConfig& c) -> float& { return c.radialAccel.value; }},
    {"radialAccelVariance", [](ParticleConfig& c) -> float& { return c.radialAccel.variance; }},
    {"tangentialAcceleration", [](ParticleConfig& c) -> float& { return c.tangentialAccel.value; }},
    {"tangentialAccelVariance", [](ParticleConfig& c) -> float& { return c.tangentialAccel.variance; }},
    {"maxRadius", [](ParticleConfig& c) -> float& { return c.startRadius.value; }},
    {"maxRadiusVariance", [](ParticleConfig& c) -> float& { return c.startRadius.variance; }},
    {"minRadius", [](ParticleConfig& c) -> float& { return c.endRadius.value; }},
    {"minRadiusVariance", [](ParticleConfig& c) -> float& { return c.endRadius.variance; }},
    {"rotatePerSecond", [](ParticleConfig& c) -> float& { return c.rotatePerSecond.value; }},
    {"rotatePerSecondVariance", [](ParticleConfig& c) -> float& { return c.rotatePerSecond.variance; }},
};

using ColorField = Color4F& (*)(ParticleConfig&);
struct ColorKey {
    const char* prefix;  // + Red, Green, Blue, Alpha
    ColorField field;
};
const ColorKey kColorKeys[] = {
    {"startColor", [](ParticleConfig& c) -> Color4F& { return c.startColor; }},
    {"startColorVariance", [](ParticleConfig& c) -> Color4F& { return c.startColorVariance; }},
    {"finishColor", [](ParticleConfig& c) -> Color4F& { return c.finishColor; }},
    {"finishColorVariance", [](ParticleConfig& c) -> Color4F& { return c.finishColorVariance; }},
};

// OpenGL blend factor numbers as emitter files store them.
struct BlendKey {
    int gl;
    BlendFactor factor;
};
const BlendKey kBlendFactors[] = {
    {0, BlendFactor::Zero},
    {1, BlendFactor::One},
    {0x0300, BlendFactor::SrcColor},
    {0x0301, BlendFactor::OneMinusSrcColor},
    {0x0302, BlendFactor::SrcAlpha},
    {0x0303, BlendFactor::OneMinusSrcAlpha},
    {0x0304, BlendFactor::DstAlpha},
    {0x0305, BlendFactor::OneMinusDstAlpha},
    {0x0306, BlendFactor::DstColor},
    {0x0307, BlendFactor::OneMinusDstColor},
};

bool blendFactorOf(int gl, BlendFactor& out) {
    for (const BlendKey& k : kBlendFactors) {
        if (k.gl == gl) {
            out = k.factor;
            return true;
        }
    }
    return false;
}

// A finite number under `key`, or false (absent, not a number, or not finite: logged).
bool readNumber(const PlistValue& dict, std::string_view key, std::string_view origin, double& out) {
    if (!dict.has(key)) return false;
    const PlistValue& v = dict[key];
    double d = v.asReal(std::nan(""));
    if (!std::isfinite(d)) {
        std::string k(key), o(origin);
        log("particles: %s: '%s' is not a number, default kept", o.c_str(), k.c_str());
        return false;
    }
    out = d;
    return true;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

Color4F addScaled(const Color4F& a, const Color4F& b, float s) {
    return {a.r + b.r * s, a.g + b.g * s, a.b + b.b * s, a.a + b.a * s};
}

uint32_t gBaseSeed = 1;
uint32_t gCreated = 0;

constexpr double kEpsilon = 1e-6;

}  // namespace

// ---- Config

float ParticleConfig::effectiveEmissionRate() const {
    if (emissionRate > 0.0f) return emissionRate;
    if (lifespan.value > 0.0f && maxParticles > 0) return static_cast<float>(maxParticles) / lifespan.value;
    return 0.0f;
}

static bool readConfig(const PlistValue& dict, ParticleConfig& out, std::string_view origin) {
    if (!dict.isDict()) return false;
    ParticleConfig c;
    std::string o(origin);
    double d = 0.0;
    if (readNumber(dict, "maxParticles", origin, d)) {
        if (d < 0 || d > kMaxParticlesPerSystem) {
            log("particles: %s: maxParticles %g clamped to 0..%d", o.c_str(), d, kMaxParticlesPerSystem);
        }
        c.maxParticles = static_cast<int>(std::clamp(d, 0.0, static_cast<double>(kMaxParticlesPerSystem)));
    }
    for (const FloatKey& k : kFloatKeys)
        if (readNumber(dict, k.key, origin, d)) k.field(c) = static_cast<float>(d);
    bool hasFinishColor = false;
    bool hasFinishSpin = dict.has("rotationEnd");
    bool hasFinishSize = dict.has("finishParticleSize");
    for (const ColorKey& k : kColorKeys) {
        static const char* const kChannels[] = {"Red", "Green", "Blue", "Alpha"};
        Color4F& col = k.field(c);
        float* channels[] = {&col.r, &col.g, &col.b, &col.a};
        for (int i = 0; i < 4; ++i) {
            if (!readNumber(dict, std::string(k.prefix) + kChannels[i], origin, d)) continue;
            *channels[i] = static_cast<float>(d);
            if (std::string_view(k.prefix) == "finishColor") hasFinishColor = true;
        }
    }
    // A file that names no finish colour, size or spin means "unchanged over the life".
    if (!hasFinishColor) c.finishColor = c.startColor;
    if (!hasFinishSize) c.finishSize.value = -1.0f;
    if (!hasFinishSpin) c.finishSpin = c.startSpin;
    if (readNumber(dict, "emitterType", origin, d)) {
        if (d == 1.0) {
            c.mode = EmitterMode::Radius;
        } else if (d != 0.0) {
            log("particles: %s: unknown emitterType %g, gravity used", o.c_str(), d);
        }
    }
    if (dict.has("rotationIsDir")) c.rotationIsDir = dict["rotationIsDir"].asBool(false);
    double src = 0.0, dst = 0.0;
    bool hasSrc = readNumber(dict, "blendFuncSource", origin, src);
    bool hasDst = readNumber(dict, "blendFuncDestination", origin, dst);
    BlendFactor f;
    if (hasSrc) {
        if (blendFactorOf(static_cast<int>(src), f)) c.blend.src = f;
        else log("particles: %s: unknown blendFuncSource %g", o.c_str(), src);
    }
    if (hasDst) {
        if (blendFactorOf(static_cast<int>(dst), f)) c.blend.dst = f;
        else log("particles: %s: unknown blendFuncDestination %g", o.c_str(), dst);
    }
    c.textureFileName = dict["textureFileName"].asString();
    if (c.lifespan.value < 0.0f) c.lifespan.value = 0.0f;
    out = std::move(c);
    return true;
}

bool parseParticleConfig(std::string_view xml, ParticleConfig& out, std::string_view origin) {
    PlistValue root = parsePlist(xml, origin);
    if (!readConfig(root, out, origin)) {
        std::string o(origin);
        if (!root.isNull()) log("particles: %s: not an emitter dict", o.c_str());
        return false;
    }
    return true;
}

bool loadParticleConfig(const std::string& file, ParticleConfig& out) {
    auto text = readFileText(file);
    if (!text) return false;
    return parseParticleConfig(*text, out, file);
}

// ---- System

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    ParticleConfig config;
    if (!loadParticleConfig(plistFile, config)) {
        // Missing or unreadable: the caller gets no system and the game carries on without it.
        traceMissing(plistFile, "particle");
        return nullptr;
    }
    return createWithConfig(config);
}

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


void ParticleSystem::stopSystem() {
    active_ = false;
    emitCounter_ = 0.0;
}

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
    float life = p.timeToLive > 0.0f ? p.timeToLive : 1.0f;

    Color4F start, end;
    {
        Color4F s = config_.startColor, sv = config_.startColorVariance;
        start = {clamp01(s.r + sv.r * random11()), clamp01(s.g + sv.g * random11()),
                 clamp01(s.b + sv.b * random11()), clamp01(s.a + sv.a * random11())};
        Color4F e = config_.finishColor, ev = config_.finishColorVariance;
        end = {clamp01(e.r + ev.r * random11()), clamp01(e.g + ev.g * random11()),
               clamp01(e.b + ev.b * random11()), clamp01(e.a + ev.a * random11())};
    }
    p.color = start;
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};

    p.size = std::max(0.0f, vary(config_.startSize));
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
        if (config_.rotationIsDir) p.spin = -angleDeg;
    } else {
        p.radius = vary(config_.startRadius);
        p.deltaRadius = (vary(config_.endRadius) - p.radius) / life;
        p.angle = angleDeg;
        p.degreesPerSecond = vary(config_.rotatePerSecond);
        p.offset = Vec2(-static_cast<float>(std::cos(a)) * p.radius, -static_cast<float>(std::sin(a)) * p.radius);
    }
    particles_.push_back(p);
}

void ParticleSystem::advance(float dt) {
    if (!(dt > 0.0f)) return;
    if (active_) {
        double rate = config_.effectiveEmissionRate();
        size_t cap = static_cast<size_t>(config_.maxParticles);
        if (rate > 0.0) {
            emitCounter_ += dt * rate;
            while (particles_.size() < cap && emitCounter_ >= 1.0 - kEpsilon) {
                emitOne();
                emitCounter_ -= 1.0;
            }
            // A full system does not bank emissions for a burst once particles die.
            if (particles_.size() >= cap) emitCounter_ = std::min(emitCounter_, 1.0);
        }
        elapsed_ += dt;
        if (duration_ >= 0.0f && elapsed_ >= duration_ - kEpsilon) stopSystem();
    }

    size_t kept = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.0f) continue;
        if (config_.mode == EmitterMode::Gravity) {
            Vec2 radial = (p.spawn + p.offset).getNormalized();
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + config_.gravity;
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
    if (Scheduler* s = getScheduler()) s->scheduleEngineUpdate(this, [this](float dt) { advance(dt); });
}

void ParticleSystem::onExit() {
    if (Scheduler* s = getScheduler()) s->unscheduleEngineUpdate(this);
    Node::onExit();
}

void ParticleSystem::draw(DrawList& list, const Affine& world, const DrawState& state) {
    if (particles_.empty()) return;
    float scale = static_cast<float>(std::sqrt(std::fabs(world.determinant())));
    float tint[3] = {state.color.r / 255.0f, state.color.g / 255.0f, state.color.b / 255.0f};
    float fade = state.opacity / 255.0f;
    for (const Particle& p : particles_) {
        Vec2 c = particleWorld(p, world);
        float half = p.size * 0.5f * scale;
        if (!(half > 0.0f)) continue;
        double r = degreesToRadians(p.spin);
        float cs = static_cast<float>(std::cos(r)), sn = static_cast<float>(std::sin(r));
        Color4B color = Color4F(clamp01(p.color.r) * tint[0], clamp01(p.color.g) * tint[1],
                                clamp01(p.color.b) * tint[2], clamp01(p.color.a) * fade).toBytes();
        // Clockwise spin, like node rotation: local (x, y) -> (x cos + y sin, -x sin + y cos).
        auto corner = [&](float x, float y, float u, float v) {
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

void setParticleSeed(uint32_t seed) { gBaseSeed = seed; }

void resetParticles() {
    gBaseSeed = 1;
    gCreated = 0;
}

}  // namespace snug
