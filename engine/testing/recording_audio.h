// The recording audio backend of the test kit: plays nothing, keeps what tests ask about. One-shots
// end after their length (a table by file name, 1 s by default); loops play until stopped. Time
// advances only through the player's update (the frame loop), and stands still while paused.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio.h"

namespace snug {

class RecordingAudio final : public AudioBackend {
public:
    // One effect as played.
    struct Effect {
        SoundId id = 0;
        std::string file;      // the name asked for
        std::string path;      // the file that played
        bool loop = false;
        float volume = 1.0f;   // the effects volume at play time
        float gain = 1.0f;
        float pitch = 1.0f;
        float pan = 0.0f;
        bool playing = true;   // false once stopped or ended
        bool stopped = false;  // ended by a stop rather than by itself
        bool paused = false;
        double elapsed = 0.0;  // seconds played
    };

    // Install a fresh recorder as the player's backend; the player owns it (valid until the next
    // setBackend or resetAudio).
    static RecordingAudio& install();

    // Length in seconds of a one-shot (matched on the name asked for, then the played file's name).
    void setLength(const std::string& file, double seconds);
    // The length used when the table has no entry (default 1 s).
    void setDefaultLength(double seconds) { defaultLength_ = seconds; }

    // ---- Music
    const std::string& musicFile() const { return musicFile_; }  // "" when none was played or after stop
    bool musicLoop() const { return musicLoop_; }
    float musicVolume() const { return musicVolume_; }
    bool isMusicPlaying() const { return !musicFile_.empty() && !musicPaused_; }
    bool isMusicPaused() const { return musicPaused_; }
    const std::vector<std::string>& musicPlayed() const { return musicPlayed_; }  // every track, in order

    // ---- Effects
    const std::vector<Effect>& effects() const { return effects_; }  // every effect played, in order
    const Effect* effect(SoundId id) const;                          // nullptr when never played
    std::vector<Effect> loopsPlaying() const;                        // live loops, in play order
    std::vector<Effect> playing() const;                             // every live effect
    const std::vector<SoundId>& stops() const { return stops_; }     // ids stopped, in order
    float effectsVolume() const { return effectsVolume_; }
    const std::vector<std::string>& preloads() const { return preloads_; }
    const std::vector<std::string>& unloads() const { return unloads_; }
    // Every backend call as one line ("playEffect 3 Tap.wav loop=0"), in order.
    const std::vector<std::string>& calls() const { return calls_; }

    // ---- AudioBackend
    bool playMusic(const std::string& file, const std::string& path, bool loop, float volume) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    bool playEffect(const EffectStart& effect) override;
    void stopEffect(SoundId id) override;
    void pauseEffect(SoundId id) override;
    void resumeEffect(SoundId id) override;
    void setEffectsVolume(float volume) override;
    void preload(const std::string& file, const std::string& path) override;
    void unload(const std::string& file, const std::string& path) override;
    AudioEnded update(double dt) override;

private:
    double lengthOf(const std::string& file, const std::string& path) const;
    Effect* find(SoundId id);

    std::map<std::string, double> lengths_;
    double defaultLength_ = 1.0;
    std::string musicFile_;
    std::string musicPath_;
    bool musicLoop_ = false;
    bool musicPaused_ = false;
    double musicElapsed_ = 0.0;
    float musicVolume_ = 1.0f;
    std::vector<std::string> musicPlayed_;
    std::vector<Effect> effects_;
    std::vector<SoundId> stops_;
    float effectsVolume_ = 1.0f;
    std::vector<std::string> preloads_;
    std::vector<std::string> unloads_;
    std::vector<std::string> calls_;
};

// Also reachable with the rest of the test kit.
namespace testing {
using snug::RecordingAudio;
}

}  // namespace snug
