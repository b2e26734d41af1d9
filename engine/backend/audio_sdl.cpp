#include "engine/backend/audio_sdl.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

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

// The mixer's functions, named as the library names them.
#define SNUG_MIXER_FUNCTIONS(X)                                                                        \
    X(Mix_AllocateChannels) X(Mix_CloseAudio) X(Mix_FreeChunk) X(Mix_FreeMusic) X(Mix_GetChunk)         \
    X(Mix_HaltChannel) X(Mix_HaltMusic) X(Mix_Init) X(Mix_LoadMUS) X(Mix_LoadWAV) X(Mix_OpenAudio)      \
    X(Mix_Pause) X(Mix_PauseMusic) X(Mix_PlayChannel) X(Mix_PlayMusic) X(Mix_Playing)                   \
    X(Mix_PlayingMusic) X(Mix_Quit) X(Mix_Resume) X(Mix_ResumeMusic) X(Mix_SetPanning) X(Mix_Volume)    \
    X(Mix_VolumeMusic)

// The mixer library, opened when the audio device first opens rather than with the program: it
// brings a dozen decoder libraries, a MIDI synthesiser and its own dependencies among them, that a
// program playing without a device would load and link at every start, and that every library
// loaded after them (a GL driver's compiler) would have its symbols looked up in.
struct Mixer {
#define SNUG_MIXER_POINTER(name) decltype(&::name) name = nullptr;
    SNUG_MIXER_FUNCTIONS(SNUG_MIXER_POINTER)
#undef SNUG_MIXER_POINTER
};

// The library's file as the system's loader knows it.
constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

// The mixer with every function found, or nullptr (logged once: the game then plays silently) when
// the library or one of its functions is missing. Opened once and kept for the process's life.
const Mixer* openMixer() {
    static const Mixer* loaded = []() -> const Mixer* {
        void* library = dlopen(kMixerLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            log("audio: cannot load the mixer (%s); playing silently", dlerror());
            return nullptr;
        }
        static Mixer m;
        const char* missing = nullptr;
#define SNUG_MIXER_FIND(name)                                                      \
    m.name = reinterpret_cast<decltype(m.name)>(dlsym(library, #name));            \
    if (!m.name && !missing) missing = #name;
        SNUG_MIXER_FUNCTIONS(SNUG_MIXER_FIND)
#undef SNUG_MIXER_FIND
        if (missing) {
            log("audio: the mixer library has no %s; playing silently", missing);
            return nullptr;
        }
        return &m;
    }();
    return loaded;
}

// The mixer once openMixer() found it (only a backend that exists calls this).
const Mixer& mix() { return *openMixer(); }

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
        mix().Mix_HaltChannel(-1);
        mix().Mix_HaltMusic();
        if (music_) mix().Mix_FreeMusic(music_);
        for (auto& [path, chunk] : chunks_) mix().Mix_FreeChunk(chunk);
        mix().Mix_CloseAudio();
        mix().Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        gDeviceOpen = false;
    }

    bool playMusic(const std::string& file, const std::string& path, bool loop, float volume) override {
        stopMusic();
        music_ = mix().Mix_LoadMUS(path.c_str());
        if (!music_) {
            log("audio: cannot decode music '%s': %s", file.c_str(), Mix_GetError());
            return false;
        }
        mix().Mix_VolumeMusic(mixVolume(volume));
        // -1 loops for ever; 1 plays the track once.
        if (mix().Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
            log("audio: cannot play music '%s': %s", file.c_str(), Mix_GetError());
            mix().Mix_FreeMusic(music_);
            music_ = nullptr;
            return false;
        }
        musicPaused_ = false;
        return true;
    }

    void stopMusic() override {
        if (!music_) return;
        mix().Mix_HaltMusic();
        mix().Mix_FreeMusic(music_);
        music_ = nullptr;
        musicPaused_ = false;
    }

    void pauseMusic() override {
        if (!music_) return;
        mix().Mix_PauseMusic();
        musicPaused_ = true;
    }

    void resumeMusic() override {
        if (!music_) return;
        mix().Mix_ResumeMusic();
        musicPaused_ = false;
    }

    void setMusicVolume(float volume) override { mix().Mix_VolumeMusic(mixVolume(volume)); }

    bool playEffect(const EffectStart& e) override {
        Mix_Chunk* chunk = load(e.file, e.path);
        if (!chunk) return false;
        int channel = mix().Mix_PlayChannel(-1, chunk, e.loop ? -1 : 0);
        if (channel < 0) {
            // Every channel is busy: make room rather than drop the sound.
            mix().Mix_AllocateChannels(mix().Mix_AllocateChannels(-1) * 2);
            channel = mix().Mix_PlayChannel(-1, chunk, e.loop ? -1 : 0);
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
        mix().Mix_Volume(channel, mixVolume(effectsVolume_ * e.gain));
        float pan = std::clamp(e.pan, -1.0f, 1.0f);
        mix().Mix_SetPanning(channel, static_cast<Uint8>(255 * std::min(1.0f, 1.0f - pan)),
                       static_cast<Uint8>(255 * std::min(1.0f, 1.0f + pan)));
        return true;
    }

    void stopEffect(SoundId id) override {
        auto it = channels_.find(id);
        if (it == channels_.end()) return;
        mix().Mix_HaltChannel(it->second.channel);
        channels_.erase(it);
    }

    void pauseEffect(SoundId id) override {
        if (auto it = channels_.find(id); it != channels_.end()) {
            mix().Mix_Pause(it->second.channel);
            it->second.paused = true;
        }
    }

    void resumeEffect(SoundId id) override {
        if (auto it = channels_.find(id); it != channels_.end()) {
            mix().Mix_Resume(it->second.channel);
            it->second.paused = false;
        }
    }

    void setEffectsVolume(float volume) override {
        effectsVolume_ = volume;
        for (auto& [id, p] : channels_) mix().Mix_Volume(p.channel, mixVolume(volume * p.gain));
    }

    void preload(const std::string& file, const std::string& path) override { load(file, path); }

    void unload(const std::string& file, const std::string& path) override {
        auto it = chunks_.find(path);
        if (it == chunks_.end()) return;
        // A chunk still sounding on a channel must outlive it.
        for (auto p = channels_.begin(); p != channels_.end();) {
            if (mix().Mix_GetChunk(p->second.channel) == it->second) {
                mix().Mix_HaltChannel(p->second.channel);
                ended_.push_back(p->first);
                p = channels_.erase(p);
            } else {
                ++p;
            }
        }
        mix().Mix_FreeChunk(it->second);
        chunks_.erase(it);
    }

    AudioEnded update(double) override {
        AudioEnded ended;
        ended.effects.swap(ended_);
        for (auto it = channels_.begin(); it != channels_.end();) {
            if (!it->second.paused && !mix().Mix_Playing(it->second.channel)) {
                ended.effects.push_back(it->first);
                it = channels_.erase(it);
            } else {
                ++it;
            }
        }
        if (music_ && !musicPaused_ && !mix().Mix_PlayingMusic()) {
            mix().Mix_FreeMusic(music_);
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
        Mix_Chunk* chunk = mix().Mix_LoadWAV(path.c_str());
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

bool sdlMixerAvailable() { return openMixer() != nullptr; }

std::unique_ptr<AudioBackend> createSdlAudioBackend() {
    if (gDeviceOpen) {
        log("audio: the audio device is already open");
        return nullptr;
    }
    if (!openMixer()) return nullptr;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // as for video: signals stay with the program
    bool started = false, opened = false;
    std::string why;
    {
        // The sound libraries underneath print screens of complaints on a machine without a sound
        // card; the one line below says what matters.
        backend::QuietStderr quiet;
        started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (started) {
            mix().Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
            opened = mix().Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
        }
        why = started ? Mix_GetError() : SDL_GetError();
    }
    if (!started) {
        log("audio: no audio device (%s); playing silently", why.c_str());
        return nullptr;
    }
    if (!opened) {
        log("audio: cannot open the audio device (%s); playing silently", why.c_str());
        mix().Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    mix().Mix_AllocateChannels(kStartChannels);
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
