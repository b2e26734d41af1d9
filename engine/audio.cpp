/*
 * Keeps the state of one music track and a set of numbered effects, and turns each request into
 * calls on a replaceable backend. A play request resolves the name to a path, asks the backend to
 * start it, and only on success marks it as live. Pauses by the game are stored in flags, while
 * the background state is a separate flag; sound is heard only when neither applies. Once per
 * frame update collects what ended by itself and drops it from the books.
 */
#include "engine/audio.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/trace.h"

namespace snug {

namespace {

// Tried in this order when the named file is absent: generated sounds may use another container.
constexpr const char* kFallbackExtensions[] = {".ogg", ".wav", ".mp3"};

// It never reports the end of a track, so with this backend even non-looping music counts as
// playing until it is stopped or replaced.
class NullAudioBackend final : public AudioBackend {
public:
    bool playMusic(const std::string&, const std::string&, bool, float) override { return true; }
    void stopMusic() override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void setMusicVolume(float) override {}
    bool playEffect(const EffectStart& e) override {
        if (!e.loop) oneShots_.push_back(e.id);
        return true;
    }
    void stopEffect(SoundId) override {}
    void pauseEffect(SoundId) override {}
    void resumeEffect(SoundId) override {}
    void setEffectsVolume(float) override {}
    void preload(const std::string&, const std::string&) override {}
    void unload(const std::string&, const std::string&) override {}
    AudioEnded update(double) override {
        AudioEnded ended;
        // The swap hands over the collected ids and leaves the list empty, so each one-shot is
        // reported once. An id stopped in the meantime is still reported, which is harmless
        // because forgetting an unknown id does nothing.
        ended.effects.swap(oneShots_);
        return ended;
    }

private:
    std::vector<SoundId> oneShots_;
};

std::string defaultResolve(const std::string& name) { return fullPathFor(name); }

// NaN keeps the old value; everything else is clamped into 0..1.
bool clampVolume(float in, float& out) {
    // NaN compares false with both limits, so std::clamp would let it through; infinity needs no
    // such check and clamps to 1.
    if (std::isnan(in)) return false;
    out = std::clamp(in, 0.0f, 1.0f);
    return true;
}

void traceSound(const char* op, TraceFields fields = {}) {
    fields.insert(fields.begin(), {"op", op});
    Trace::instance().record("sound", std::move(fields));
}

void traceMusic(const char* op, TraceFields fields = {}) {
    fields.insert(fields.begin(), {"op", op});
    Trace::instance().record("music", std::move(fields));
}

// The requested name and its resolved path, both in the trace when they differ.
TraceFields fileFields(const std::string& file, const std::string& path) {
    TraceFields f{{"file", file}};
    // Only file names are compared, not folders: "sfx/hit.mp3" resolved to "/data/sfx/hit.ogg"
    // adds "hit.ogg", while "/data/sfx/hit.mp3" adds nothing.
    std::string played = std::filesystem::path(path).filename().string();
    if (played != std::filesystem::path(file).filename().string()) f.emplace_back("resolved", played);
    return f;
}

}  // namespace

std::unique_ptr<AudioBackend> createNullAudioBackend() { return std::make_unique<NullAudioBackend>(); }

AudioPlayer& AudioPlayer::shared() {
    static AudioPlayer player;
    return player;
}

AudioPlayer::AudioPlayer() : backend_(createNullAudioBackend()) {}

// The assignment destroys the old backend, so the live effects are dropped without stop calls. Ids
// keep counting, so an id from before the change can't name a later effect. The new backend knows
// nothing of the current volumes and is told both.
void AudioPlayer::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : createNullAudioBackend();
    live_.clear();
    musicOn_ = false;
    musicPaused_ = false;
    musicFile_.clear();
    backend_->setMusicVolume(musicVolume_);
    backend_->setEffectsVolume(effectsVolume_);
}

AudioBackend& AudioPlayer::backend() { return *backend_; }

void AudioPlayer::setResolver(SoundResolver resolver) {
    resolver_ = std::move(resolver);
    resolved_.clear();
}

std::string AudioPlayer::resolve(const std::string& name) const {
    if (name.empty()) return {};
    if (resolver_) return resolveWith(name, resolver_);
    // A name asked for with the wrong extension costs a look in every search path for each
    // extension tried, and the game plays the same few dozen sounds again and again.
    if (resolvedGeneration_ != filesGeneration()) {
        resolved_.clear();
        resolvedGeneration_ = filesGeneration();
    }
    if (auto it = resolved_.find(name); it != resolved_.end()) return it->second;
    std::string path = resolveWith(name, defaultResolve);
    // An empty answer is stored too, so a missing sound is searched for once per files'
    // generation, not at each play.
    resolved_.emplace(name, path);
    return path;
}

std::string AudioPlayer::resolveWith(const std::string& name, const SoundResolver& lookup) const {
    std::string path = lookup(name);
    if (!path.empty()) return path;
    std::filesystem::path p(name);
    std::string ext = p.extension().string();
    // For "hit.mp3" the stem is "hit", and the loop tries hit.ogg, then hit.wav, and skips .mp3 as
    // already looked up. A name without an extension gets all three. The comparison is
    // case-sensitive, so "hit.OGG" still tries hit.ogg.
    std::string stem = ext.empty() ? name : name.substr(0, name.size() - ext.size());
    for (const char* candidate : kFallbackExtensions) {
        if (ext == candidate) continue;
        path = lookup(stem + candidate);
        if (!path.empty()) return path;
    }
    return {};
}

std::string AudioPlayer::resolveOrMissing(const std::string& name, const char* what) const {
    std::string path = resolve(name);
    if (path.empty()) traceMissing(name, what);
    return path;
}

// ---- Music

void AudioPlayer::playMusic(const std::string& file, bool loop) {
    std::string path = resolveOrMissing(file, "audio");
    if (path.empty()) {
        // The game asked for another track: keeping the old one playing would be the wrong music.
        if (musicOn_) stopMusic();
        return;
    }
    bool ok = backend_->playMusic(file, path, loop, musicVolume_);
    TraceFields f = fileFields(file, path);
    f.emplace_back("loop", loop);
    f.emplace_back("volume", musicVolume_);
    if (!ok) f.emplace_back("failed", true);
    traceMusic("play", std::move(f));
    musicOn_ = ok;
    musicLoop_ = loop;
    musicPaused_ = false;
    musicFile_ = ok ? file : std::string();
    // Only the backend is paused here; musicPaused_ stays false, so enterForeground starts the
    // track sounding.
    if (ok && background_) backend_->pauseMusic();
}

void AudioPlayer::stopMusic() {
    // Traced before the name is cleared, and also when no track is on, in which case the file is
    // empty.
    traceMusic("stop", {{"file", musicFile_}});
    if (musicOn_) backend_->stopMusic();
    musicOn_ = false;
    musicPaused_ = false;
    musicFile_.clear();
}

void AudioPlayer::pauseMusic() {
    traceMusic("pause", {{"file", musicFile_}});
    if (!musicOn_ || musicPaused_) return;
    musicPaused_ = true;
    // In the background the backend is already silent, so just the flag changes; enterForeground
    // then sees it and leaves the track paused.
    if (!background_) backend_->pauseMusic();
}

void AudioPlayer::resumeMusic() {
    traceMusic("resume", {{"file", musicFile_}});
    if (!musicOn_ || !musicPaused_) return;
    musicPaused_ = false;
    // A resume in the background clears the flag alone, and the sound returns with
    // enterForeground.
    if (!background_) backend_->resumeMusic();
}

// The background flag is not consulted, so a track silenced only by the background still counts as
// playing.
bool AudioPlayer::isMusicPlaying() const { return musicOn_ && !musicPaused_; }

void AudioPlayer::setMusicVolume(float volume) {
    if (!clampVolume(volume, musicVolume_)) {
        log("audio: music volume NaN ignored");
        return;
    }
    backend_->setMusicVolume(musicVolume_);
    traceMusic("volume", {{"volume", musicVolume_}});
}

// ---- Effects

SoundId AudioPlayer::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    std::string path = resolveOrMissing(file, "audio");
    if (path.empty()) return 0;
    // The counter is 64 bits wide so that it can pass the largest id: after 4294967295 is used it
    // holds 4294967296 and this check refuses. A 32-bit counter would wrap to 0, the invalid id.
    if (nextId_ > std::numeric_limits<SoundId>::max()) {
        // Ids are never reused, so once they run out nothing more can be told apart safely.
        log("audio: effect ids exhausted, '%s' not played", file.c_str());
        return 0;
    }
    EffectStart start;
    start.id = static_cast<SoundId>(nextId_);
    start.file = file;
    start.path = path;
    start.loop = loop;
    // Unusable numbers become neutral values: a pitch that is zero, negative, NaN or infinite
    // plays as 1, a NaN pan as 0 and a NaN gain as 1. Finite pan and gain are clamped, so a pan of
    // 3 becomes 1.
    start.pitch = std::isfinite(pitch) && pitch > 0 ? pitch : 1.0f;
    start.pan = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    start.gain = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 1.0f;
    start.volume = effectsVolume_;
    // On refusal the counter has not moved and nothing is in live_, so the same id goes to the
    // next effect that starts.
    if (!backend_->playEffect(start)) {
        traceMissing(file, "audio");
        return 0;
    }
    ++nextId_;
    live_[start.id] = Live{file, loop, false};
    // The effect's own paused flag stays false, so that enterForeground resumes it.
    if (background_) backend_->pauseEffect(start.id);
    TraceFields f = fileFields(file, path);
    f.emplace_back("loop", loop);
    f.emplace_back("id", start.id);
    f.emplace_back("volume", effectsVolume_);
    if (start.gain != 1.0f) f.emplace_back("gain", start.gain);
    traceSound("play", std::move(f));
    return start.id;
}

void AudioPlayer::forgetEffect(SoundId id) { live_.erase(id); }

void AudioPlayer::stopEffect(SoundId id) {
    auto it = live_.find(id);
    if (it == live_.end()) return;  // 0, unknown or already ended: nothing to stop
    // The trace reads the file name through the iterator, so it must come before forgetEffect
    // erases the entry.
    traceSound("stop", {{"file", it->second.file}, {"id", id}});
    backend_->stopEffect(id);
    forgetEffect(id);
}

void AudioPlayer::stopAllEffects() {
    traceSound("stop_all", {{"count", live_.size()}});
    for (auto& [id, e] : live_) backend_->stopEffect(id);
    live_.clear();
}

void AudioPlayer::pauseAllEffects() {
    traceSound("pause_all");
    for (auto& [id, e] : live_) {
        // Skipping effects already paused means the backend gets one pause for each, however often
        // this is called.
        if (e.paused) continue;
        e.paused = true;
        if (!background_) backend_->pauseEffect(id);
    }
}

void AudioPlayer::resumeAllEffects() {
    traceSound("resume_all");
    for (auto& [id, e] : live_) {
        if (!e.paused) continue;
        e.paused = false;
        if (!background_) backend_->resumeEffect(id);
    }
}

bool AudioPlayer::isEffectPlaying(SoundId id) const { return live_.count(id) != 0; }

void AudioPlayer::setEffectsVolume(float volume) {
    if (!clampVolume(volume, effectsVolume_)) {
        log("audio: effects volume NaN ignored");
        return;
    }
    backend_->setEffectsVolume(effectsVolume_);
    traceSound("volume", {{"volume", effectsVolume_}});
}

void AudioPlayer::preloadEffect(const std::string& file) {
    std::string path = resolveOrMissing(file, "audio");
    if (path.empty()) return;
    backend_->preload(file, path);
    traceSound("preload", fileFields(file, path));
}

void AudioPlayer::unloadEffect(const std::string& file) {
    // Uses the silent lookup: dropping a sound that does not exist is not recorded as missing,
    // unlike preloading one.
    std::string path = resolve(file);
    if (path.empty()) return;
    backend_->unload(file, path);
    traceSound("unload", fileFields(file, path));
}

// ---- Engine hooks

void AudioPlayer::enterBackground() {
    if (background_) return;
    background_ = true;
    // The game's flags are read but not changed, which is how enterForeground knows what to
    // resume. With three live effects, one paused by the game, two are paused here and the same
    // two resumed later.
    if (musicOn_ && !musicPaused_) backend_->pauseMusic();
    for (auto& [id, e] : live_)
        if (!e.paused) backend_->pauseEffect(id);
}

void AudioPlayer::enterForeground() {
    if (!background_) return;
    background_ = false;
    if (musicOn_ && !musicPaused_) backend_->resumeMusic();
    for (auto& [id, e] : live_)
        if (!e.paused) backend_->resumeEffect(id);
}

void AudioPlayer::update(double dt) {
    AudioEnded ended = backend_->update(dt);
    for (SoundId id : ended.effects) forgetEffect(id);
    // An end report for a looping track is ignored, so such a track stays on until it is stopped
    // or replaced.
    if (ended.music && musicOn_ && !musicLoop_) {
        musicOn_ = false;
        musicFile_.clear();
    }
}

void AudioPlayer::reset() {
    backend_ = createNullAudioBackend();
    resolver_ = nullptr;
    resolved_.clear();
    // Numbering restarts, so an id kept from before the reset may match a new effect and must be
    // discarded by its holder.
    nextId_ = 1;
    live_.clear();
    musicFile_.clear();
    musicOn_ = false;
    musicLoop_ = false;
    musicPaused_ = false;
    background_ = false;
    // The volumes are not sent to the backend, because the null backend installed above ignores
    // them; setBackend passes them to the next one.
    musicVolume_ = 1.0f;
    effectsVolume_ = 1.0f;
}

void resetAudio() { AudioPlayer::shared().reset(); }

}  // namespace snug
