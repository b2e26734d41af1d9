/*
 * Stands in for real audio output: it makes no sound, writes the commands it receives to calls_ as
 * text, and tracks what would be playing. Time moves only in update, which compares elapsed
 * seconds with the set lengths and reports what has ended. An effect that ends or is stopped stays
 * in effects_ with its playing flag cleared, so it can still be looked up by id.
 */
#include "engine/testing/recording_audio.h"

#include <filesystem>

#include "engine/log.h"

namespace snug {

namespace {
// Only the file name goes into the call texts, so they do not depend on where the sounds are
// stored.
std::string baseName(const std::string& path) { return std::filesystem::path(path).filename().string(); }
// One-shot ends are compared with this slack, like every other engine clock.
constexpr double kEpsilon = 1e-6;
}  // namespace

RecordingAudio& RecordingAudio::install() {
    auto recorder = std::make_unique<RecordingAudio>();
    // Taken before the move, which leaves the pointer empty. The player then owns the recorder, so
    // the reference is good only while that backend is alive.
    RecordingAudio& ref = *recorder;
    AudioPlayer::shared().setBackend(std::move(recorder));
    return ref;
}

void RecordingAudio::setLength(const std::string& file, double seconds) { lengths_[file] = seconds; }

double RecordingAudio::lengthOf(const std::string& file, const std::string& path) const {
    // The name as played is tried first, then the file name of the path, then the default. A
    // length set for click.ogg thus also covers a sound played as click whose path ends in
    // click.ogg.
    if (auto it = lengths_.find(file); it != lengths_.end()) return it->second;
    if (auto it = lengths_.find(baseName(path)); it != lengths_.end()) return it->second;
    return defaultLength_;
}

RecordingAudio::Effect* RecordingAudio::find(SoundId id) {
    for (auto& e : effects_)
        if (e.id == id) return &e;
    return nullptr;
}

const RecordingAudio::Effect* RecordingAudio::effect(SoundId id) const {
    for (auto& e : effects_)
        if (e.id == id) return &e;
    return nullptr;
}

// Returns copies, a snapshot that later updates do not change. A paused loop is still included,
// because pausing leaves the playing flag set.
std::vector<RecordingAudio::Effect> RecordingAudio::loopsPlaying() const {
    std::vector<Effect> out;
    for (auto& e : effects_)
        if (e.playing && e.loop) out.push_back(e);
    return out;
}

std::vector<RecordingAudio::Effect> RecordingAudio::playing() const {
    std::vector<Effect> out;
    for (auto& e : effects_)
        if (e.playing) out.push_back(e);
    return out;
}

// A new track simply replaces the current one, with its clock at 0 and any pause lifted. The file
// is not opened, so the call succeeds even when it does not exist.
bool RecordingAudio::playMusic(const std::string& file, const std::string& path, bool loop, float volume) {
    calls_.push_back(formatText("playMusic %s loop=%d", baseName(path).c_str(), loop ? 1 : 0));
    musicFile_ = file;
    musicPath_ = path;
    musicLoop_ = loop;
    musicPaused_ = false;
    musicElapsed_ = 0.0;
    musicVolume_ = volume;
    musicPlayed_.push_back(file);
    return true;
}

void RecordingAudio::stopMusic() {
    calls_.push_back("stopMusic");
    // An empty musicFile_ means that no music is playing; update relies on this.
    musicFile_.clear();
    musicPath_.clear();
    musicPaused_ = false;
}

void RecordingAudio::pauseMusic() {
    calls_.push_back("pauseMusic");
    musicPaused_ = true;
}

void RecordingAudio::resumeMusic() {
    calls_.push_back("resumeMusic");
    musicPaused_ = false;
}

void RecordingAudio::setMusicVolume(float volume) {
    calls_.push_back(formatText("setMusicVolume %g", volume));
    musicVolume_ = volume;
}

bool RecordingAudio::playEffect(const EffectStart& s) {
    calls_.push_back(formatText("playEffect %u %s loop=%d", s.id, baseName(s.path).c_str(), s.loop ? 1 : 0));
    Effect e;
    e.id = s.id;
    e.file = s.file;
    e.path = s.path;
    e.loop = s.loop;
    e.volume = s.volume;
    e.gain = s.gain;
    e.pitch = s.pitch;
    e.pan = s.pan;
    effects_.push_back(e);
    return true;
}

void RecordingAudio::stopEffect(SoundId id) {
    calls_.push_back(formatText("stopEffect %u", id));
    // The id is noted even when no effect has it. For a known effect, the stopped flag tells a
    // stop from a natural end, where update clears only the playing flag.
    stops_.push_back(id);
    if (Effect* e = find(id)) {
        e->playing = false;
        e->stopped = true;
    }
}

void RecordingAudio::pauseEffect(SoundId id) {
    calls_.push_back(formatText("pauseEffect %u", id));
    if (Effect* e = find(id)) e->paused = true;
}

void RecordingAudio::resumeEffect(SoundId id) {
    calls_.push_back(formatText("resumeEffect %u", id));
    if (Effect* e = find(id)) e->paused = false;
}

void RecordingAudio::setEffectsVolume(float volume) {
    calls_.push_back(formatText("setEffectsVolume %g", volume));
    effectsVolume_ = volume;
}

void RecordingAudio::preload(const std::string& file, const std::string& path) {
    calls_.push_back("preload " + baseName(path));
    preloads_.push_back(file);
}

void RecordingAudio::unload(const std::string& file, const std::string& path) {
    calls_.push_back("unload " + baseName(path));
    unloads_.push_back(file);
}

AudioEnded RecordingAudio::update(double dt) {
    AudioEnded ended;
    for (auto& e : effects_) {
        // A stopped effect is skipped here and so is not reported as ended. A paused one keeps its
        // elapsed time and goes on from there when resumed.
        if (!e.playing || e.paused) continue;
        e.elapsed += dt;
        // The slack absorbs rounding: ten steps of 0.1 add up to slightly less than 1.0, yet a
        // one-second effect still ends on the tenth. Loops never end by themselves.
        if (!e.loop && e.elapsed >= lengthOf(e.file, e.path) - kEpsilon) {
            e.playing = false;
            ended.effects.push_back(e.id);
        }
    }
    if (!musicFile_.empty() && !musicPaused_) {
        musicElapsed_ += dt;
        if (!musicLoop_ && musicElapsed_ >= lengthOf(musicFile_, musicPath_) - kEpsilon) {
            // Clearing the name makes sure the end is reported once, not again on the next update.
            musicFile_.clear();
            ended.music = true;
        }
    }
    return ended;
}

}  // namespace snug
