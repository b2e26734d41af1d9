/*
 * Turns the dict of an emitter file into a ParticleConfig and works out the emission rate to use.
 * loadParticleConfig reads the file's text and hands it to parseParticleConfig, which has it
 * parsed into a PlistValue tree and passes the root to readConfig. There, two tables map file keys
 * to config fields, and readNumber screens each number before it is narrowed. A bad single value
 * is logged and its default kept; once the text is parsed, only a root that is not a dict fails
 * the read. The result is built in a local and moved out at the end, so a failed read leaves the
 * caller's config untouched.
 */
#include "engine/particle_config.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/plist.h"

namespace snug {

namespace {

// ---- File keys

using FloatField = float& (*)(ParticleConfig&);

// Every numeric key of the emitter dict and where it lands. Keys absent from a file keep the
// config's defaults.
struct FloatKey {
    const char* key;
    // A captureless lambda that returns a reference into the config it is given, so one constant
    // table can serve every config being filled.
    FloatField field;
};
// Rows are applied from top to bottom. Where two rows share a field, as the two spellings of the
// finish size variance do, the lower one wins if a file has both.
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
// The variance rows need no special case: prefix and channel join into keys such as
// startColorVarianceRed.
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

// `gl` is the file's number, its fraction dropped; one far outside int range matches nothing (a cast
// to int first would be undefined there).
bool blendFactorOf(double gl, BlendFactor& out) {
    for (const BlendKey& k : kBlendFactors) {
        // The comparison is made in double, where each table number is exact. A file value of
        // 770.9 truncates to 770, which is 0x0302, and gives SrcAlpha.
        if (k.gl == std::trunc(gl)) {
            out = k.factor;
            return true;
        }
    }
    return false;
}

// A number under `key` that a float can hold, or false (absent, not a number, not finite, or
// beyond the float range: logged). Every value ends up in a float, and narrowing a double beyond
// that range is undefined.
bool readNumber(const PlistValue& dict, std::string_view key, std::string_view origin, double& out) {
    // An absent key is normal and stays silent; only a key that is present but unusable is logged.
    if (!dict.has(key)) return false;
    const PlistValue& v = dict[key];
    // NaN as the fallback lets the finite test below also catch arrays, dicts and text that is no
    // number. A numeric string passes, and a boolean reads as 1 or 0.
    double d = v.asReal(std::nan(""));
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        std::string k(key), o(origin);
        log("particles: %s: '%s' is not a number a float can hold, default kept", o.c_str(), k.c_str());
        return false;
    }
    out = d;
    return true;
}

}  // namespace

// ---- Config

float ParticleConfig::effectiveEmissionRate() const {
    // A rate of zero or less counts as not given. The fallback keeps about maxParticles alive at
    // once: 100 particles living 2 seconds give 50 per second. Testing the lifespan first avoids a
    // division by zero.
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
        // Clamping happens in double before the cast, so a huge value cannot overflow int: 25000
        // becomes 10000, and 2.7 drops to 2.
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
            // The exact comparison keeps finishColorVariance from counting as a finish colour. One
            // readable channel is enough to set the flag; channels not given then stay at the
            // default of 1.
            if (std::string_view(k.prefix) == "finishColor") hasFinishColor = true;
        }
    }
    // A file that names no finish colour, size or spin means "unchanged over the life".
    if (!hasFinishColor) c.finishColor = c.startColor;
    // Only the value is replaced by the -1 marker; a finish size variance read from the file stays
    // in place.
    if (!hasFinishSize) c.finishSize.value = -1.0f;
    // Copies value and variance together, so a rotationEndVariance given without rotationEnd is
    // overwritten. This has to run after the key table has filled startSpin.
    if (!hasFinishSpin) c.finishSpin = c.startSpin;
    // Gravity is the config's default, so 0 and an absent key need no action. A value such as 1.5
    // matches neither mode and is logged.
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
    // The two sides are independent: an unknown source factor leaves the default source but still
    // lets the destination be set. f holds a usable factor only after blendFactorOf returns true.
    if (hasSrc) {
        if (blendFactorOf(src, f)) c.blend.src = f;
        else log("particles: %s: unknown blendFuncSource %g", o.c_str(), src);
    }
    if (hasDst) {
        if (blendFactorOf(dst, f)) c.blend.dst = f;
        else log("particles: %s: unknown blendFuncDestination %g", o.c_str(), dst);
    }
    // No presence test is needed, because a missing key yields the null value, whose text is
    // empty.
    c.textureFileName = dict["textureFileName"].asString();
    // With the lifespan at 0, effectiveEmissionRate gives 0 unless the file names a rate of its
    // own.
    if (c.lifespan.value < 0.0f) c.lifespan.value = 0.0f;
    out = std::move(c);
    return true;
}

bool parseParticleConfig(std::string_view xml, ParticleConfig& out, std::string_view origin) {
    PlistValue root = parsePlist(xml, origin);
    if (!readConfig(root, out, origin)) {
        std::string o(origin);
        // A null root means parsePlist has already logged the reason, so only a readable root of
        // another type, such as an array, is reported here.
        if (!root.isNull()) log("particles: %s: not an emitter dict", o.c_str());
        return false;
    }
    return true;
}

// The file name doubles as the origin in log lines. When no text can be read, this returns false
// without logging anything itself.
bool loadParticleConfig(const std::string& file, ParticleConfig& out) {
    auto text = readFileText(file);
    if (!text) return false;
    return parseParticleConfig(*text, out, file);
}

}  // namespace snug
