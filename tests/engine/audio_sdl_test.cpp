/*
 * Plays generated WAV files through the SDL mixer backend, from decoding to channels, and checks
 * what the player makes of the results. The fixture writes one valid and one broken file, requires
 * the mixer library, and skips the tests only when no device opens. What is heard is not checked;
 * ids, live states and missing events are. One device can be open at a time, so each test closes
 * its own through the player's reset.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/audio.h"
#include "engine/backend/audio_sdl.h"
#include "engine/log.h"
#include "engine/trace.h"

namespace snug {
namespace {

namespace fs = std::filesystem;

// A mono 16-bit PCM WAV of `seconds` of a 440 Hz tone.
void writeWav(const fs::path& path, double seconds) {
    const uint32_t rate = 22050;
    // The cast rounds down: 0.05 s at 22050 Hz gives 1102 samples, so 2204 bytes of data.
    const uint32_t samples = static_cast<uint32_t>(seconds * rate);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8 bytes, which makes 36 bytes of remaining header plus the
    // data.
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    // The format chunk: 16 bytes long, PCM, one channel, the rate, bytes per second, bytes per
    // sample frame and bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    // The phase step is 2 pi * 440 / 22050, about 0.1254. Going through int16_t keeps the bit
    // pattern of negative samples.
    for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.1254))));
}

// Runs on the dummy audio driver the tests use, through the real mixer.
class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Trace::instance().reset();
        // Keeps the last log line so that a failed or skipped setup can say why.
        setLogSink([this](std::string_view line) { lastLog_ = line; });
        resetAudio();
        dir_ = fs::temp_directory_path() / ("snug_sdl_audio_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        writeWav(dir_ / "Tone.wav", 0.05);
        // The resolver finds this file, so only the decoding can fail.
        std::ofstream(dir_ / "Broken.wav") << "not a sound at all";
        audio().setResolver([this](const std::string& name) {
            fs::path p = dir_ / name;
            return fs::is_regular_file(p) ? p.string() : std::string();
        });
        // The mixer is opened by name when the device first opens; the build found it, so must the
        // program. Only the device may be missing.
        ASSERT_TRUE(sdlMixerAvailable()) << lastLog_;
        if (!installSdlAudio()) GTEST_SKIP() << "no audio device, not even the dummy driver: " << lastLog_;
    }
    void TearDown() override {
        resetAudio();  // closes the device
        fs::remove_all(dir_);
        setLogSink(nullptr);
    }
    fs::path dir_;
    std::string lastLog_;
};

TEST_F(SdlAudioTest, PlaysLoopsStopsAndFallsBackToTheGeneratedWav) {
    SoundId loop = audio().playEffect("Tone.mp3", true);
    SoundId once = audio().playEffect("Tone.wav", false, 1.0f, -0.5f, 0.5f);
    ASSERT_EQ(loop, 1u);
    ASSERT_EQ(once, 2u);
    audio().setEffectsVolume(0.001f);
    audio().pauseAllEffects();
    audio().resumeAllEffects();
    audio().preloadEffect("Tone.wav");
    audio().playMusic("Tone.wav", true);
    EXPECT_TRUE(audio().isMusicPlaying());
    audio().stopEffect(loop);
    EXPECT_FALSE(audio().isEffectPlaying(loop));
    // The id is stale by now, and the call has to pass quietly with a real device as well.
    audio().stopEffect(loop);
    audio().update(1.0 / 60);
    audio().stopAllEffects();
    audio().unloadEffect("Tone.wav");
    audio().stopMusic();
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_EQ(Trace::instance().count("missing"), 0u);
}

TEST_F(SdlAudioTest, UnloadingAPlayingEffectEndsIt) {
    SoundId loop = audio().playEffect("Tone.wav", true);
    ASSERT_TRUE(audio().isEffectPlaying(loop));
    audio().unloadEffect("Tone.wav");
    audio().update(1.0 / 60);
    EXPECT_FALSE(audio().isEffectPlaying(loop)) << "its sound is gone, so is the effect";
    // The stopped loop's id is not used again, even for the same file.
    EXPECT_EQ(audio().playEffect("Tone.wav"), loop + 1) << "and the file plays again, decoded anew";
}

TEST_F(SdlAudioTest, AnUndecodableFileIsMissingAndReturnsZero) {
    EXPECT_EQ(audio().playEffect("Broken.wav"), 0u);
    EXPECT_EQ(Trace::instance().count("missing"), 1u);
    // The failed decode took no id, so the first sound that plays gets 1.
    EXPECT_EQ(audio().playEffect("Tone.wav"), 1u);
}

TEST_F(SdlAudioTest, ASecondDeviceBackendIsRefusedWhileOneIsOpen) {
    EXPECT_EQ(createSdlAudioBackend(), nullptr);
    // The refusal above applies to a second backend beside an open one; replacing the installed
    // one is allowed.
    EXPECT_TRUE(installSdlAudio()) << "installing again closes the first device before opening";
}

}  // namespace
}  // namespace snug
