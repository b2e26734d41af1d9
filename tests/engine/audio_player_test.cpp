/*
 * Drives the global player by hand and checks it from three sides: its own answers, what the
 * recording backend received, and the trace events. Each test starts from a reset player whose
 * resolver looks in a private folder of one-byte files, since nothing here decodes sound. Time
 * moves only when a test calls frames(), so ends of sounds fall on exact frame counts. The player,
 * the trace and the file settings are shared by the whole process, so setup and teardown have to
 * put them back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/audio.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/testing/recording_audio.h"
#include "engine/trace.h"

namespace snug {
namespace {

namespace fs = std::filesystem;
// Lengths in seconds turn into frame counts through this step: 0.5 s is 30 updates and 2 s is 120.
constexpr double kFrame = 1.0 / 60.0;

// A folder of sound files and a player that resolves names inside it, recording what it plays.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The trace outlives a test, and many tests expect exact event counts, so it has to start
        // empty.
        Trace::instance().reset();
        setLogSink([](std::string_view) {});
        // The reset comes before the resolver and the backend are set, so that it cannot undo
        // them, and it makes ids start at 1 in each test.
        resetAudio();
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        dir_ = fs::temp_directory_path() / ("snug_audio_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // An empty path tells the player that the name was not found. Asking for a regular file
        // keeps a folder from passing as a sound.
        audio().setResolver([this](const std::string& name) {
            fs::path p = dir_ / name;
            return fs::is_regular_file(p) ? p.string() : std::string();
        });
        rec_ = &testing::RecordingAudio::install();
    }
    void TearDown() override {
        // The reset runs while the fixture, which the resolver captures, and the folder still
        // exist.
        resetAudio();
        fs::remove_all(dir_);
        setLogSink(nullptr);
    }
    void addFile(const std::string& name) { std::ofstream(dir_ / name) << "x"; }
    // Feeds the time in single frames, as a frame loop would, rather than as one long update.
    void frames(int n) {
        for (int i = 0; i < n; ++i) audio().update(kFrame);
    }
    // Picks the sound events with one operation, such as "play" or "stop", in the order they were
    // traced, so back() is the latest.
    std::vector<TraceEvent> sounds(const std::string& op) {
        std::vector<TraceEvent> out;
        for (auto& e : Trace::instance().ofKind("sound"))
            if (e.text("op") == op) out.push_back(e);
        return out;
    }

    fs::path dir_;
    // Points at the backend installed in SetUp; a test that replaces the backend must not use it
    // afterwards.
    testing::RecordingAudio* rec_ = nullptr;
};

TEST_F(AudioTest, IdsStartAtOneRiseByOneAndAreNeverReused) {
    addFile("Tap.wav");
    std::set<SoundId> seen;
    SoundId last = 0;
    for (int i = 0; i < 5; ++i) {
        // Even rounds loop and odd ones do not, so the ids cover both kinds: the effect of round 1
        // is stopped by id, those of rounds 0 and 2 by the stop of all, and the one-shot of round
        // 3 runs out by itself.
        SoundId id = audio().playEffect("Tap.wav", i % 2 == 0);
        EXPECT_EQ(id, last + 1);
        EXPECT_TRUE(seen.insert(id).second);
        last = id;
        // Stopping and ending effects must not free their ids for later plays.
        if (i == 1) audio().stopEffect(id);
        if (i == 2) audio().stopAllEffects();
        // One frame more than the default length of 60 frames, so a one-shot is over before the
        // next play.
        frames(61);
    }
    // The set is ordered, so its first element is the lowest id given out.
    EXPECT_EQ(*seen.begin(), 1u);
}

TEST_F(AudioTest, StopOfZeroUnknownOrFinishedIdIsANoOp) {
    addFile("Tap.wav");
    addFile("Loop.wav");
    rec_->setLength("Tap.wav", 0.25);
    SoundId oneShot = audio().playEffect("Tap.wav");
    SoundId loop = audio().playEffect("Loop.wav", true);
    frames(16);  // 0.2667 s: the one-shot has ended by itself
    ASSERT_FALSE(audio().isEffectPlaying(oneShot));
    ASSERT_TRUE(audio().isEffectPlaying(loop));

    // Zero is what a failed play returns, oneShot was valid once, and the last two were never
    // given out. Callers may pass any of them without checking first.
    for (SoundId id : {SoundId{0}, oneShot, SoundId{999}, SoundId{0xFFFFFFFFu}}) audio().stopEffect(id);
    EXPECT_TRUE(rec_->stops().empty()) << "no stop may reach the backend";
    EXPECT_TRUE(sounds("stop").empty());
    ASSERT_EQ(rec_->loopsPlaying().size(), 1u);
    EXPECT_EQ(rec_->loopsPlaying()[0].id, loop);

    audio().stopEffect(loop);
    audio().stopEffect(loop);  // a second stop of the same id is a stale id too
    // Two calls, one recorded stop: the player filters stale ids itself and does not leave that to
    // the backend.
    EXPECT_EQ(rec_->stops(), std::vector<SoundId>{loop});
}

TEST_F(AudioTest, StopAllStopsLoopsAndLaterIdsKeepRising) {
    addFile("Shower.wav");
    addFile("Tap.wav");
    SoundId a = audio().playEffect("Shower.wav", true);
    SoundId b = audio().playEffect("Shower.wav", true);
    SoundId c = audio().playEffect("Tap.wav");
    audio().stopAllEffects();
    EXPECT_TRUE(rec_->loopsPlaying().empty());
    EXPECT_TRUE(rec_->playing().empty());
    EXPECT_EQ(audio().liveEffectCount(), 0u);
    for (SoundId id : {a, b, c}) EXPECT_FALSE(audio().isEffectPlaying(id));
    // Clearing the live effects leaves the id counter alone, so an old id held by a caller can
    // never name a newer sound.
    EXPECT_EQ(audio().playEffect("Tap.wav"), c + 1);
}

TEST_F(AudioTest, OneShotsEndAfterTheirLengthAndLoopsPlayOn) {
    addFile("Short.wav");
    addFile("Default.wav");
    addFile("Loop.wav");
    // Default.wav gets no length, so it shows the backend's default of one second: it lives at
    // frame 59 and is gone at 60.
    rec_->setLength("Short.wav", 0.5);
    SoundId shortId = audio().playEffect("Short.wav");
    SoundId defId = audio().playEffect("Default.wav");
    SoundId loopId = audio().playEffect("Loop.wav", true);
    struct Row { int frame; bool shortLive, defaultLive; };
    const Row rows[] = {{29, true, true}, {30, false, true}, {59, false, true}, {60, false, false}, {600, false, false}};
    int at = 0;
    for (const Row& r : rows) {
        // Row frames count from the start, so only the difference is played: 29, 1, 29, 1 and then
        // 540 frames.
        frames(r.frame - at);
        at = r.frame;
        EXPECT_EQ(audio().isEffectPlaying(shortId), r.shortLive) << "frame " << r.frame;
        EXPECT_EQ(audio().isEffectPlaying(defId), r.defaultLive) << "frame " << r.frame;
        EXPECT_TRUE(audio().isEffectPlaying(loopId)) << "frame " << r.frame;
    }
}

// The early sound plays 30 of its 60 frames, keeps the other 30 through the pause, and uses them
// up after the resume. The late one runs out during the 120 frames between.
TEST_F(AudioTest, PausedEffectsKeepTheirTimeAndResumeOnlyWhatWasPaused) {
    addFile("Tap.wav");
    SoundId early = audio().playEffect("Tap.wav");
    frames(30);
    // The pause applies to the effects live at this moment; it is not a state that later plays
    // inherit.
    audio().pauseAllEffects();
    SoundId late = audio().playEffect("Tap.wav");  // started during the pause: it plays
    EXPECT_FALSE(rec_->effect(late)->paused);
    frames(120);
    EXPECT_TRUE(audio().isEffectPlaying(early)) << "a paused one-shot must not run out";
    EXPECT_FALSE(audio().isEffectPlaying(late));
    audio().resumeAllEffects();
    frames(30);
    EXPECT_FALSE(audio().isEffectPlaying(early));
}

TEST_F(AudioTest, ExtensionFallbackTriesOggWavMp3SkippingTheRequestedOne) {
    struct Case { std::vector<std::string> files; std::string request; std::string plays; };
    // An exact match wins over the fallback order, as Exact.mp3 shows, and .ogg comes before .wav,
    // as Both shows. A name without an extension gets one added, and only the last extension is
    // replaced, so v1.2.mp3 becomes v1.2.wav and not v1.wav.
    const Case cases[] = {
        {{"Tap_Button.wav"}, "Tap_Button.mp3", "Tap_Button.wav"},
        {{"Both.ogg", "Both.wav"}, "Both.mp3", "Both.ogg"},
        {{"Exact.mp3", "Exact.ogg"}, "Exact.mp3", "Exact.mp3"},
        {{"Old.mp3"}, "Old.wav", "Old.mp3"},
        {{"cheer sound.wav"}, "cheer sound.ogg", "cheer sound.wav"},
        {{"InsectCaught.ogg"}, "InsectCaught.wav", "InsectCaught.ogg"},
        {{"Bare.wav"}, "Bare", "Bare.wav"},
        {{"v1.2.wav"}, "v1.2.mp3", "v1.2.wav"},
    };
    for (const Case& c : cases) {
        // Files of earlier cases stay in the folder, so each case needs a base name of its own or
        // an older file could answer for it.
        for (auto& f : c.files) addFile(f);
        SoundId id = audio().playEffect(c.request);
        ASSERT_NE(id, 0u) << c.request;
        EXPECT_EQ(fs::path(rec_->effect(id)->path).filename(), c.plays) << c.request;
        TraceEvent play = sounds("play").back();
        EXPECT_EQ(play.text("file"), c.request);
        // The trace names the resolved file only when it differs from the requested one; an exact
        // match leaves the field empty.
        EXPECT_EQ(play.text("resolved"), c.request == c.plays ? "" : c.plays) << c.request;
    }
    EXPECT_EQ(Trace::instance().count("missing"), 0u);
}

TEST_F(AudioTest, AMissingSoundGivesZeroAndOneMissingEventAndPlayingGoesOn) {
    addFile("Tap.wav");
    SoundId before = audio().playEffect("Tap.wav");
    EXPECT_EQ(audio().playEffect("Nowhere.mp3"), 0u);
    auto missing = Trace::instance().ofKind("missing");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].text("name"), "Nowhere.mp3");
    // The backend holds just the first Tap.wav, so the failed play was turned away before reaching
    // it.
    EXPECT_EQ(rec_->effects().size(), 1u);
    // A missing sound takes no id: the next play gets the one after the last real effect.
    EXPECT_EQ(audio().playEffect("Tap.wav"), before + 1);

    // Preloading reports a missing sound in the same way as playing, and the backend is not asked
    // to load it.
    audio().preloadEffect("AlsoNowhere.ogg");
    EXPECT_EQ(Trace::instance().count("missing"), 2u);
    EXPECT_TRUE(rec_->preloads().empty());
    EXPECT_EQ(audio().playEffect(""), 0u);
    EXPECT_EQ(Trace::instance().count("missing"), 3u);
}

TEST_F(AudioTest, MusicReplacesKeepsItsVolumeAndAMissingTrackStopsTheOld) {
    addFile("MainBgSound.wav");
    addFile("Radio.wav");
    // Set before any track plays, so the first track has to pick up the stored volume instead of
    // starting at full.
    audio().setMusicVolume(0.0f);
    audio().playMusic("MainBgSound.mp3", true);
    EXPECT_TRUE(audio().isMusicPlaying()) << "volume 0 still plays";
    // The backend reports the name the game asked for; the file really used, here a .wav, shows in
    // the trace's resolved field.
    EXPECT_EQ(rec_->musicFile(), "MainBgSound.mp3");
    EXPECT_TRUE(rec_->musicLoop());
    EXPECT_EQ(rec_->musicVolume(), 0.0f);
    audio().setMusicVolume(0.4f);
    audio().playMusic("Radio.mp3", false);
    EXPECT_EQ(rec_->musicFile(), "Radio.mp3");
    EXPECT_FALSE(rec_->musicLoop());
    EXPECT_FLOAT_EQ(rec_->musicVolume(), 0.4f);
    auto plays = Trace::instance().ofKind("music");
    ASSERT_FALSE(plays.empty());
    EXPECT_EQ(plays.back().text("resolved"), "Radio.wav");

    // A missing track does not leave the old one running: the music ends and its name is cleared.
    audio().playMusic("Gone.mp3", true);
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_EQ(rec_->musicFile(), "");
    EXPECT_EQ(Trace::instance().count("missing"), 1u);
}

TEST_F(AudioTest, ANonLoopingTrackEndsAfterItsLength) {
    addFile("Jingle.wav");
    rec_->setLength("Jingle.wav", 2.0);
    // Looping is off unless asked for. The track lasts 2 s, so it still plays after 119 frames and
    // ends with the 120th.
    audio().playMusic("Jingle.wav");
    frames(119);
    EXPECT_TRUE(audio().isMusicPlaying());
    frames(1);
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_EQ(audio().musicFile(), "");
}

// Two kinds of pause have to stay apart, the game's own and the one for the background. Coming to
// the foreground lifts only the second, so a sound that the game paused before stays quiet.
TEST_F(AudioTest, BackgroundPausesEverythingAndForegroundKeepsWhatTheGamePaused) {
    addFile("Bg.wav");
    addFile("Loop.wav");
    audio().playMusic("Bg.wav", true);
    SoundId kept = audio().playEffect("Loop.wav", true);
    SoundId gamePaused = audio().playEffect("Loop.wav", true);
    audio().pauseAllEffects();
    // Started after the game's pause, this is the one effect that the background alone silences,
    // so it is the one that must sound again.
    SoundId live = audio().playEffect("Loop.wav", true);
    audio().pauseMusic();

    audio().enterBackground();
    EXPECT_TRUE(rec_->effect(live)->paused);
    audio().enterForeground();
    EXPECT_FALSE(rec_->effect(live)->paused);
    EXPECT_TRUE(rec_->effect(kept)->paused);
    EXPECT_TRUE(rec_->effect(gamePaused)->paused);
    EXPECT_TRUE(rec_->isMusicPaused()) << "music the game paused stays paused";

    // With the game's pauses lifted, whatever is silent in the second round is silent because of
    // the background.
    audio().resumeMusic();
    audio().resumeAllEffects();
    audio().enterBackground();
    EXPECT_TRUE(rec_->isMusicPaused());
    EXPECT_TRUE(rec_->effect(kept)->paused);
    audio().resumeMusic();  // the game may resume meanwhile; the device stays quiet until foreground
    EXPECT_TRUE(rec_->isMusicPaused());
    audio().enterForeground();
    EXPECT_FALSE(rec_->isMusicPaused());
    for (SoundId id : {kept, gamePaused, live}) EXPECT_FALSE(rec_->effect(id)->paused) << id;
}

TEST_F(AudioTest, VolumesClampApplyAtOnceAndAreRecordedAtPlayTime) {
    addFile("Tap.wav");
    struct Row { float set; float expect; };
    // Values above 1 and below 0 are clamped, and NaN, which fails every comparison, has to end as
    // 0. The row with 0.001 shows that a tiny volume is not rounded down to silence.
    const Row rows[] = {{0.5f, 0.5f}, {0.001f, 0.001f}, {1.5f, 1.0f}, {-2.0f, 0.0f}, {std::nanf(""), 0.0f}};
    for (const Row& r : rows) {
        audio().setEffectsVolume(r.set);
        EXPECT_FLOAT_EQ(audio().effectsVolume(), r.expect) << r.set;
        // The backend already has the new volume here, before another effect is played.
        EXPECT_FLOAT_EQ(rec_->effectsVolume(), r.expect) << r.set;
        SoundId id = audio().playEffect("Tap.wav");
        EXPECT_FLOAT_EQ(rec_->effect(id)->volume, r.expect) << r.set;
        // The expected float is widened to double, so the trace has to carry the clamped float
        // itself: 0.001f widened is not the double 0.001.
        EXPECT_DOUBLE_EQ(sounds("play").back().field("volume")->asReal(), r.expect) << r.set;
    }
}

TEST_F(AudioTest, WithoutABackendThePlayerKeepsWorkingSilently) {
    addFile("Tap.wav");
    // From here on the checks use the player and the trace, not rec_.
    audio().setBackend(nullptr);
    SoundId a = audio().playEffect("Tap.wav", true);
    SoundId b = audio().playEffect("Tap.wav");
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
    audio().playMusic("Tap.wav", true);
    EXPECT_TRUE(audio().isMusicPlaying());
    // With no backend there is no length to wait for, so a one-shot ends at the first update,
    // while a loop lives until it is stopped.
    frames(1);
    EXPECT_TRUE(audio().isEffectPlaying(a));
    EXPECT_FALSE(audio().isEffectPlaying(b));
    audio().stopAllEffects();
    EXPECT_FALSE(audio().isEffectPlaying(a));
    EXPECT_EQ(sounds("play").size(), 2u) << "the trace is the same whatever the backend";
}

TEST_F(AudioTest, ResetForgetsEverythingAndIdsStartAgain) {
    addFile("Tap.wav");
    audio().playEffect("Tap.wav", true);
    audio().setEffectsVolume(0.2f);
    resetAudio();
    EXPECT_EQ(audio().effectsVolume(), 1.0f);
    EXPECT_EQ(audio().liveEffectCount(), 0u);
    // Joins the path without checking that the file exists, which is enough because Tap.wav was
    // added above.
    audio().setResolver([this](const std::string& n) { return (dir_ / n).string(); });
    EXPECT_EQ(audio().playEffect("Tap.wav"), 1u);
}

TEST_F(AudioTest, TheDefaultResolverUsesTheSearchPathsAndTheMissingSet) {
    addFile("Sparkle.wav");
    addFile("Radio.wav");
    // A null resolver brings back the default one, which looks under the asset root and tries the
    // other extensions too.
    audio().setResolver(nullptr);
    setAssetRoot(dir_.string());
    // The entry names the file on disk, not the request. Radio.wav exists, but the fallback from
    // Radio.mp3 must pass it over, and the event still carries the requested name.
    addMissingFile("Radio.wav");
    EXPECT_NE(audio().playEffect("Sparkle.mp3"), 0u);
    EXPECT_EQ(audio().playEffect("Radio.mp3"), 0u);
    auto missing = Trace::instance().ofKind("missing");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].text("name"), "Radio.mp3");
    // The asset root and the missing set are global and TearDown does not clear them, so the test
    // does it here.
    resetFiles();
}

// Sounds are asked for by names that do not exist (".mp3" where a ".wav" was made), so each play
// would look in every search path for every extension. The default resolver keeps its answers, a
// missing sound's too, until the files' generation says a name may resolve differently.
TEST_F(AudioTest, TheDefaultResolverKeepsItsAnswersUntilTheFilesChange) {
    addFile("Sparkle.wav");
    audio().setResolver(nullptr);
    setAssetRoot(dir_.string());
    const std::string sparkle = audio().resolve("Sparkle.mp3");
    ASSERT_EQ(sparkle, (dir_ / "Sparkle.wav").string());
    // This miss is asked for on purpose, so that a kept miss can be checked below along with a
    // kept hit.
    EXPECT_EQ(audio().resolve("Radio.mp3"), "");

    // Changed behind the files' back: the kept answers stand.
    fs::remove(dir_ / "Sparkle.wav");
    addFile("Radio.ogg");
    EXPECT_EQ(audio().resolve("Sparkle.mp3"), sparkle);
    EXPECT_EQ(audio().resolve("Radio.mp3"), "");
    EXPECT_EQ(audio().playEffect("Radio.mp3"), 0u) << "a kept miss is still a missing sound";
    EXPECT_EQ(Trace::instance().ofKind("missing").size(), 1u);

    // A file written through the engine (or a new search path, or the missing set) asks again.
    ASSERT_TRUE(writeFileAtomic((dir_ / "Note.txt").string(), std::string("x")));
    EXPECT_EQ(audio().resolve("Sparkle.mp3"), "");
    EXPECT_EQ(audio().resolve("Radio.mp3"), (dir_ / "Radio.ogg").string());
    // The missing set also ends a kept answer, so a hit can turn into a miss while the file is
    // still on disk.
    addMissingFile("Radio.ogg");
    EXPECT_EQ(audio().resolve("Radio.mp3"), "");
    resetFiles();
}

}  // namespace
}  // namespace snug
