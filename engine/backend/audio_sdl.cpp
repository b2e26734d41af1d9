#include "engine/backend/audio_sdl.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "engine/backend/quiet_stderr.h"
#include "engine/log.h"

namespace snug {

namespace {

constexpr int kStartChannels = 32;

// The mixer is one device per process: a second backend would halt the first one's channels.
bool gDeviceOpen = false;

// Mixer volumes are 0..128. Any volume above 0 stays audible: 0.001 is a real volume, not off.
int mixVolume(float volume) {
    if (!(volume > 0.0f)) return 0;
    return std::clamp(static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)), 1, MIX_MAX_VOLUME);
}

class SdlAudioBackend final : public AudioBackend {
public:
    ~SdlAudioBackend() override {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        gDeviceOpen = false;
    }

    bool playMusic(const std::string& file, const std::string& path, bool loop, float volume) override {
        stopMusic();
        music_ = Mix_LoadMUS(path.c_str());
        if (!music_) {
            log("audio: cannot decode music '%s': %s", file.c_str(), Mix_GetError());
            return false;
        }
        Mix_VolumeMusic(mixVolume(volume));
        // -1 loops for ever; 1 plays the track once.
        if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
            log("audio: cannot play music '%s': %s", file.c_str(), Mix_GetError());
            Mix_FreeMusic(music_);
            music_ = nullptr;
            return false;
        }
        musicPaused_ = false;
        return true;
    }

    void stopMusic() override {
        if (!music_) return;
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
        musicPaused_ = false;
    }

    void pauseMusic() override {
        if (!music_) return;
        Mix_PauseMusic();
        musicPaused_ = true;
    }

    void resumeMusic() override {
        if (!music_) return;
        Mix_ResumeMusic();
        musicPaused_ = false;
    }

    void setMusicVolume(float volume) override { Mix_VolumeMusic(mixVolume(volume)); }

    bool playEffect(const EffectStart& e) override {
        Mix_Chunk* chunk = load(e.file, e.path);
        if (!chunk) return false;
        int channel = Mix_PlayChannel(-1, chunk, e.loop ? -1 : 0);
        if (channel < 0) {
            // Every channel is busy: make room rather than drop the sound.
            Mix_AllocateChannels(Mix_AllocateChannels(-1) * 2);
            channel = Mix_PlayChannel(-1, chunk, e.loop ? -1 : 0);
        }
        if (channel < 0) {
            log("audio: cannot play '%s': %s", e.file.c_str(), Mix_GetError());
            return false;
        }
        // A channel that finished earlier may still be listed under its old id: that effect ended.
        for (auto it = channels_.begin(); it != channels_.end();) {
            if (it->second.channel == channel) {
                ended_.push_back(it->first);
                it = channels_.erase(it);
            } else {
                ++it;
            }
        }
        channels_[e.id] = Playing{channel, e.gain, false};
        Mix_Volume(channel, mixVolume(effectsVolume_ * e.gain));
        float pan = std::clamp(e.pan, -1.0f, 1.0f);
        Mix_SetPanning(channel, static_cast<Uint8>(255 * std::min(1.0f, 1.0f - pan)),
                       static_cast<Uint8>(255 * std::min(1.0f, 1.0f + pan)));
        return true;
    }

    void stopEffect(SoundId id) override {
        auto it = channels_.find(id);
        if (it == channels_.end()) return;
        Mix_HaltChannel(it->second.channel);
        channels_.erase(it);
    }

    void pauseEffect(SoundId id) override {
        if (auto it = channels_.find(id); it != channels_.end()) {
            Mix_Pause(it->second.channel);
            it->second.paused = true;
        }
    }

    void resumeEffect(SoundId id) override {
        if (auto it = channels_.find(id); it != channels_.end()) {
            Mix_Resume(it->second.channel);
            it->second.paused = false;
        }
    }

    void setEffectsVolume(float volume) override {
        effectsVolume_ = volume;
        for (auto& [id, p] : channels_) Mix_Volume(p.channel, mixVolume(volume * p.gain));
    }

    void preload(const std::string& file, const std::string& path) override { load(file, path); }

    void unload(const std::string& file, const std::string& path) override {
        auto it = chunks_.find(path);
        if (it == chunks_.end()) return;
        // A chunk still sounding on a channel must outlive it.
        for (auto p = channels_.begin(); p != channels_.end();) {
            if (Mix_GetChunk(p->second.channel) == it->second) {
                Mix_HaltChannel(p->second.channel);
                ended_.push_back(p->first);
                p = channels_.erase(p);
            } else {
                ++p;
            }
        }
        Mix_FreeChunk(it->second);
        chunks_.erase(it);
    }

    AudioEnded update(double) override {
        AudioEnded ended;
        ended.effects.swap(ended_);
        for (auto it = channels_.begin(); it != channels_.end();) {
            if (!it->second.paused && !Mix_Playing(it->second.channel)) {
                ended.effects.push_back(it->first);
                it = channels_.erase(it);
            } else {
                ++it;
            }
        }
        if (music_ && !musicPaused_ && !Mix_PlayingMusic()) {
            Mix_FreeMusic(music_);
            music_ = nullptr;
            ended.music = true;
        }
        return ended;
    }

private:
    struct Playing {
        int channel = -1;
        float gain = 1.0f;
        bool paused = false;
    };

    Mix_Chunk* load(const std::string& file, const std::string& path) {
        if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) {
            log("audio: cannot decode '%s': %s", file.c_str(), Mix_GetError());
            return nullptr;
        }
        chunks_[path] = chunk;
        return chunk;
    }

    Mix_Music* music_ = nullptr;
    bool musicPaused_ = false;
    float effectsVolume_ = 1.0f;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<SoundId, Playing> channels_;
    std::vector<SoundId> ended_;  // ended outside update (unloaded, or their channel reused)
};

}  // namespace

std::unique_ptr<AudioBackend> createSdlAudioBackend() {
    if (gDeviceOpen) {
        log("audio: the audio device is already open");
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // as for video: signals stay with the program
    bool started = false, opened = false;
    std::string why;
    {
        // The sound libraries underneath print screens of complaints on a machine without a sound
        // card; the one line below says what matters.
        backend::QuietStderr quiet;
        started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (started) {
            Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
            opened = Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
        }
        why = started ? Mix_GetError() : SDL_GetError();
    }
    if (!started) {
        log("audio: no audio device (%s); playing silently", why.c_str());
        return nullptr;
    }
    if (!opened) {
        log("audio: cannot open the audio device (%s); playing silently", why.c_str());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kStartChannels);
    gDeviceOpen = true;
    return std::make_unique<SdlAudioBackend>();
}

bool installSdlAudio() {
    AudioPlayer::shared().setBackend(nullptr);  // closes a device backend installed before
    auto backend = createSdlAudioBackend();
    if (!backend) return false;
    AudioPlayer::shared().setBackend(std::move(backend));
    return true;
}

}  // namespace snug
