// Audio: one looping background music track and any number of sound effects, each with its own
// volume. The player owns the bookkeeping (ids, volumes, pause state, name resolution, the trace);
// a backend only makes noise: the device backend (SDL2_mixer), the null backend (no device: the
// game keeps working silently) or the recording backend of the test kit.
//
// Every call is traced, whatever the backend: `music` events for the track and `sound` events
// for effects, with the operation, file, loop, id and volume.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace snug {

// An effect id: unsigned 32-bit, from 1 upwards, never reused until resetAudio(). 0 is never valid.
using SoundId = uint32_t;

// What a backend is asked to play.
struct EffectStart {
    SoundId id = 0;
    std::string file;     // the name the game asked for
    std::string path;     // the file that will play (after the extension fallback)
    bool loop = false;
    float pitch = 1.0f;   // 1 = unchanged; a backend may ignore it
    float pan = 0.0f;     // -1 left .. 1 right
    float gain = 1.0f;    // this effect's own factor, multiplied by the effects volume
    float volume = 1.0f;  // the effects volume at play time
};

// What ended by itself during one backend update.
struct AudioEnded {
    std::vector<SoundId> effects;  // one-shots that reached their end
    bool music = false;            // a non-looping track reached its end
};

// The noise-making half of the player. The player calls it only with valid ids and resolved paths.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Start a track in place of any current one; false when it cannot be decoded (logged).
    virtual bool playMusic(const std::string& file, const std::string& path, bool loop, float volume) = 0;
    // Stop the track (no-op when none).
    virtual void stopMusic() = 0;
    // Pause or resume the track where it stands.
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // Music volume 0..1, applied at once.
    virtual void setMusicVolume(float volume) = 0;

    // Start an effect; false when it cannot be decoded (logged).
    virtual bool playEffect(const EffectStart& effect) = 0;
    // Stop, pause or resume one live effect.
    virtual void stopEffect(SoundId id) = 0;
    virtual void pauseEffect(SoundId id) = 0;
    virtual void resumeEffect(SoundId id) = 0;
    // Effects volume 0..1, applied at once to live effects (times each one's gain).
    virtual void setEffectsVolume(float volume) = 0;

    // Decode a file ahead of its first play, or drop it.
    virtual void preload(const std::string& file, const std::string& path) = 0;
    virtual void unload(const std::string& file, const std::string& path) = 0;

    // Advance dt seconds (the frame loop's update phase) and report what ended by itself.
    virtual AudioEnded update(double dt) = 0;
};

// The silent backend: accepts everything; one-shots end at the next update, loops when stopped.
std::unique_ptr<AudioBackend> createNullAudioBackend();

// Turns a sound name into the full path of an existing file, or "" when there is none.
using SoundResolver = std::function<std::string(const std::string& name)>;

// The process-wide audio player.
class AudioPlayer {
public:
    static AudioPlayer& shared();

    // ---- Backend and names
    // Replace the backend (nullptr = the null backend). Live effects and music are forgotten.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend();
    // How names become paths (nullptr = the engine's default: absolute paths as they are, others
    // through the search paths).
    void setResolver(SoundResolver resolver);
    // The path that would play for `name` after the extension fallback (.ogg, .wav, .mp3 in that
    // order, skipping the requested extension), or "" when no candidate exists. Traces nothing.
    // With the default resolver the answer is kept per name while the files' generation holds, so
    // a sound played again asks the file system nothing.
    std::string resolve(const std::string& name) const;

    // ---- Music
    // Play `file` (looping when asked) in place of the current track. A missing file stops the
    // current track, records one `missing` event and plays nothing.
    void playMusic(const std::string& file, bool loop = false);
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    // True from play until stop or the end of a non-looping track, at any volume, false while paused.
    bool isMusicPlaying() const;
    // The name last given to playMusic ("" after stop).
    const std::string& musicFile() const { return musicFile_; }
    // Music volume 0..1 (clamped; NaN ignored), applied at once and kept for later tracks. Default 1.
    void setMusicVolume(float volume);
    float musicVolume() const { return musicVolume_; }

    // ---- Effects
    // Play an effect; returns its id, or 0 when the file is missing (one `missing` event) or undecodable.
    SoundId playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                       float gain = 1.0f);
    // Stop one effect. 0, an unknown id or an effect that already ended does nothing.
    void stopEffect(SoundId id);
    // Stop every live effect, loops included.
    void stopAllEffects();
    // Pause every live effect, and resume the ones paused that way. Effects started meanwhile play.
    void pauseAllEffects();
    void resumeAllEffects();
    // True while the effect is live (playing or paused).
    bool isEffectPlaying(SoundId id) const;
    // How many effects are live.
    size_t liveEffectCount() const { return live_.size(); }
    // Effects volume 0..1 (clamped; NaN ignored; 0.001 is a real volume), for live and later effects.
    void setEffectsVolume(float volume);
    float effectsVolume() const { return effectsVolume_; }
    // Decode an effect ahead of time (a missing file gives one `missing` event), or drop it.
    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);

    // ---- Engine hooks
    // The app went to the background: pause everything that plays, keeping what the game paused.
    void enterBackground();
    // Back in the foreground: resume what enterBackground paused, and nothing the game paused.
    void enterForeground();
    bool isInBackground() const { return background_; }
    // Advance one frame (the update phase): one-shots and non-looping tracks end here.
    void update(double dt);

    // Back to the start state: null backend, default resolver, volumes 1, ids from 1 again.
    void reset();

private:
    AudioPlayer();
    struct Live {
        std::string file;
        bool loop = false;
        bool paused = false;  // by the game (pauseAllEffects)
    };
    std::string resolveOrMissing(const std::string& name, const char* what) const;
    // The extension fallback over one lookup.
    std::string resolveWith(const std::string& name, const SoundResolver& lookup) const;
    void forgetEffect(SoundId id);

    std::unique_ptr<AudioBackend> backend_;
    SoundResolver resolver_;
    // The default resolver's answers ("" for none) and the files' generation they hold for. A game
    // resolver is asked every time: it may answer from anything.
    mutable std::unordered_map<std::string, std::string> resolved_;
    mutable uint64_t resolvedGeneration_ = 0;
    uint64_t nextId_ = 1;
    std::map<SoundId, Live> live_;
    std::string musicFile_;
    bool musicOn_ = false;
    bool musicLoop_ = false;
    bool musicPaused_ = false;  // by the game
    bool background_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

// The player of the process (shorthand for AudioPlayer::shared()).
inline AudioPlayer& audio() { return AudioPlayer::shared(); }

// Reset the player for a fresh engine (tests, the runner between games).
void resetAudio();

}  // namespace snug
