/*
 * Exercises particle emitters from property list to drawn triangles. Loading tests write small
 * files into a folder made for the test, which serves as the asset root, and inspect the resulting
 * configuration or system. Behaviour tests mostly build a configuration in code, add the system to
 * the running scene and step frames at 60 a second before reading counts, positions or the draw
 * list. The trace is shared by the whole process, so tests that count its events reset it just
 * before the call they measure.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/files.h"
#include "engine/node.h"
#include "engine/particle.h"
#include "engine/testing/temp_dir.h"
#include "engine/testing/test_engine.h"
#include "engine/trace.h"

namespace snug {
namespace {

namespace fs = std::filesystem;

// An emitter dict as a property list, keys in the order given.
std::string plistOf(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (auto& [key, value] : entries) {
        xml += "  <key>" + key + "</key>";
        // The form of the value picks the element: "s:fast" becomes a string, "0.6" a real and
        // "40" an integer. A real in exponent form therefore needs a dot, as in "1.0e20". Text
        // goes in unescaped, so a value must not contain & or <.
        if (value.rfind("s:", 0) == 0) {
            xml += "<string>" + value.substr(2) + "</string>\n";
        } else if (value.find('.') != std::string::npos) {
            xml += "<real>" + value + "</real>\n";
        } else {
            xml += "<integer>" + value + "</integer>\n";
        }
    }
    return xml + "</dict>\n</plist>\n";
}

// A still emitter: particles stay where they are born, so positions are easy to reason about.
ParticleConfig stillConfig(int maxParticles, float life, float duration) {
    // No emission rate is set, so the rate follows from the other numbers as maxParticles / life:
    // 10 particles living 1 s give 10 births a second. The zero variances make each life and start
    // size equal, which lets the tests predict counts frame by frame.
    ParticleConfig c;
    c.maxParticles = maxParticles;
    c.lifespan = {life, 0.0f};
    c.duration = duration;
    c.startSize = {8.0f, 0.0f};
    return c;
}

// Gives each test its own engine, running scene and asset folder. gtest builds a new fixture
// object per test, so no particles carry over from one test to another.
class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes that run at the same time out of
        // each other's folders.
        dir_ = fs::temp_directory_path() / ("snug_particles_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run may have left under the same name; a folder that does not
        // exist is no error here.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        setAssetRoot(dir_.string());
        scene_ = Scene::create();
        engine_.runScene(scene_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next line loads it. An existing file is replaced.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }

    testing::TestEngine engine_;
    fs::path dir_;
    Scene* scene_ = nullptr;
};

// Value and variance are separate keys: the finish size here has a variance of 2 while its value
// stays at the default of -1. The rate is derived, 40 particles / 1.5 s, or about 26.7 a second.
TEST_F(ParticleTest, ReadsEmitterKeysAndGivesNeutralDefaultsForAbsentOnes) {
    write("Shine.plist", plistOf({{"maxParticles", "40"},
                                  {"duration", "0.6"},
                                  {"particleLifespan", "1.5"},
                                  {"particleLifespanVariance", "0.25"},
                                  {"angle", "90.0"},
                                  {"angleVariance", "30.0"},
                                  {"speed", "120.0"},
                                  {"gravityy", "-50.0"},
                                  {"emitterType", "0"},
                                  {"sourcePositionVariancex", "20.0"},
                                  {"startParticleSize", "16.0"},
                                  {"FinishParticleSizeVariance", "2.0"},
                                  {"startColorRed", "1.0"},
                                  {"startColorGreen", "0.5"},
                                  {"startColorAlpha", "0.75"},
                                  {"blendFuncSource", "770"},
                                  {"blendFuncDestination", "1"},
                                  {"textureFileName", "s:particle_dot.png"}}));
    ParticleConfig c;
    ASSERT_TRUE(loadParticleConfig("Shine.plist", c));
    EXPECT_EQ(c.maxParticles, 40);
    EXPECT_FLOAT_EQ(c.duration, 0.6f);
    EXPECT_FLOAT_EQ(c.lifespan.value, 1.5f);
    EXPECT_FLOAT_EQ(c.lifespan.variance, 0.25f);
    EXPECT_FLOAT_EQ(c.angle.variance, 30.0f);
    EXPECT_FLOAT_EQ(c.gravity.y, -50.0f);
    EXPECT_FLOAT_EQ(c.positionVariance.x, 20.0f);
    EXPECT_FLOAT_EQ(c.finishSize.variance, 2.0f);
    EXPECT_EQ(c.mode, EmitterMode::Gravity);
    EXPECT_EQ(c.blend, BlendFunc::ADDITIVE);
    EXPECT_EQ(c.textureFileName, "particle_dot.png");
    // Absent: blue stays 1, the finish colour equals the start, no finish size, no spin.
    EXPECT_EQ(c.startColor, Color4F(1.0f, 0.5f, 1.0f, 0.75f));
    EXPECT_EQ(c.finishColor, c.startColor);
    EXPECT_FLOAT_EQ(c.finishSize.value, -1.0f);
    EXPECT_FLOAT_EQ(c.startSpin.value, 0.0f);
    EXPECT_FLOAT_EQ(c.effectiveEmissionRate(), 40.0f / 1.5f);
}

// Two kinds of repair apply. Quantities are clamped, so the huge count becomes the per-system
// maximum and the negative lifespan becomes 0. Choices and text that make no sense fall back to
// the defaults: mode 7, the blend factors 12345 and 1.0e20, and the speed "fast". The file as a
// whole still loads.
TEST_F(ParticleTest, HostileNumbersAreClampedOrIgnored) {
    write("Huge.plist", plistOf({{"maxParticles", "900000000"},
                                 {"particleLifespan", "-3.0"},
                                 {"emitterType", "7"},
                                 {"blendFuncSource", "12345"},
                                 {"blendFuncDestination", "1.0e20"},
                                 {"speed", "s:fast"}}));
    ParticleConfig c;
    ASSERT_TRUE(loadParticleConfig("Huge.plist", c));
    EXPECT_EQ(c.maxParticles, kMaxParticlesPerSystem);
    EXPECT_FLOAT_EQ(c.lifespan.value, 0.0f);
    EXPECT_EQ(c.mode, EmitterMode::Gravity);
    EXPECT_EQ(c.blend.src, BlendFunc::NORMAL.src);
    EXPECT_EQ(c.blend.dst, BlendFunc::NORMAL.dst);
    EXPECT_FLOAT_EQ(c.speed.value, 0.0f);
}

// The largest float is about 3.4e38, so 1.0e39 and -3.5e38 have no finite float value and are
// dropped, while 3.0e38 still fits. The limit also holds for a number given as text, as gravityx
// shows.
TEST_F(ParticleTest, NumbersBeyondTheFloatRangeKeepTheirDefaults) {
    write("Far.plist", plistOf({{"maxRadiusVariance", "1.0e39"},
                                {"speed", "-3.5e38"},
                                {"startColorRed", "1.0e300"},
                                {"gravityx", "s:1e39"},
                                {"duration", "3.0e38"}}));
    ParticleConfig c;
    ASSERT_TRUE(loadParticleConfig("Far.plist", c));
    EXPECT_FLOAT_EQ(c.startRadius.variance, 0.0f);
    EXPECT_FLOAT_EQ(c.speed.value, 0.0f);
    EXPECT_FLOAT_EQ(c.startColor.r, ParticleConfig{}.startColor.r);
    EXPECT_FLOAT_EQ(c.gravity.x, 0.0f);
    EXPECT_FLOAT_EQ(c.duration, 3.0e38f);  // inside the range: taken as it is
}

TEST_F(ParticleTest, EachFileIsParsedOnceAndAFileThatAppearsLaterIsFound) {
    write("Burst.plist", plistOf({{"maxParticles", "12"}, {"duration", "0.5"}}));
    ParticleSystem* first = ParticleSystem::create("Burst.plist");
    ASSERT_NE(first, nullptr);
    // The file changes on disk: later emitters keep the configuration parsed the first time.
    write("Burst.plist", plistOf({{"maxParticles", "99"}, {"duration", "3.0"}}));
    ParticleSystem* second = ParticleSystem::create("Burst.plist");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getConfig().maxParticles, 12);
    EXPECT_FLOAT_EQ(second->getDuration(), 0.5f);
    // A missing file is not remembered as missing.
    EXPECT_EQ(ParticleSystem::create("Late.plist"), nullptr);
    write("Late.plist", plistOf({{"maxParticles", "3"}}));
    ParticleSystem* late = ParticleSystem::create("Late.plist");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->getConfig().maxParticles, 3);
}

// Parsed ahead (as the loading screen does), a file stays parsed while other files are written,
// and is read again once it changed.
TEST_F(ParticleTest, APreparedFileOutlivesOtherWritesAndIsReadAgainOnceItChanges) {
    // Receives the store.kv writes, which keeps them apart from the asset folder that holds the
    // emitter.
    testing::TempWritableFolder writable;
    write("Burst.plist", plistOf({{"maxParticles", "12"}}));
    Trace::instance().reset();
    EXPECT_TRUE(ParticleSystem::prepare("Burst.plist"));
    EXPECT_FALSE(ParticleSystem::prepare("Nowhere.plist"));
    EXPECT_TRUE(Trace::instance().events().empty());  // ahead of its use, nothing is reported

    // Same length and time, other contents: still the file parsed before, after another write.
    const auto written = fs::last_write_time(dir_ / "Burst.plist");
    write("Burst.plist", plistOf({{"maxParticles", "99"}}));
    fs::last_write_time(dir_ / "Burst.plist", written);
    // Each stage makes an unrelated write like this one before creating again. The previous test
    // changes its file without such a write and expects the old configuration.
    ASSERT_TRUE(writeFileAtomic("store.kv", std::string("a=1\n")));
    ASSERT_NE(ParticleSystem::create("Burst.plist"), nullptr);
    EXPECT_EQ(ParticleSystem::create("Burst.plist")->getConfig().maxParticles, 12);

    // Changed on disk, then another write: read again.
    fs::last_write_time(dir_ / "Burst.plist", written + std::chrono::seconds(3));
    ASSERT_TRUE(writeFileAtomic("store.kv", std::string("a=2\n")));
    EXPECT_EQ(ParticleSystem::create("Burst.plist")->getConfig().maxParticles, 99);

    // Gone: missing, once per try, as any missing emitter.
    fs::remove(dir_ / "Burst.plist");
    ASSERT_TRUE(writeFileAtomic("store.kv", std::string("a=3\n")));
    Trace::instance().reset();
    EXPECT_EQ(ParticleSystem::create("Burst.plist"), nullptr);
    EXPECT_EQ(Trace::instance().count("missing"), 1u);
}

TEST_F(ParticleTest, AMissingFileOrABadDictGivesNullAndOneMissingEvent) {
    write("NotXml.plist", "this is no property list <<<");
    write("Array.plist", "<plist version=\"1.0\"><array><integer>1</integer></array></plist>");
    // The first 60 characters are the XML declaration, its line break and the opening plist tag
    // (38 + 1 + 21), so the text ends before the dict and the plist is never closed.
    write("Truncated.plist", plistOf({{"maxParticles", "10"}}).substr(0, 60));
    for (const char* name : {"Nowhere.plist", "NotXml.plist", "Array.plist", "Truncated.plist"}) {
        Trace::instance().reset();
        EXPECT_EQ(ParticleSystem::create(name), nullptr) << name;
        auto missing = Trace::instance().ofKind("missing");
        // Stops the test here when the list is empty, because the next line reads its first entry.
        ASSERT_EQ(missing.size(), 1u) << name;
        EXPECT_EQ(missing[0].text("name"), name);
    }
}

TEST_F(ParticleTest, CountsOverTimeFollowTheRateAndTheCap) {
    // 10 particles a second, each living 1 s: one birth every 6 frames, never more than 10 alive.
    auto* p = ParticleSystem::createWithConfig(stillConfig(10, 1.0f, -1.0f));
    scene_->addChild(p);
    // Once full, a death and the next birth may fall one frame apart: 9 or 10 then.
    struct Row { int frame; size_t least, most; };
    const Row rows[] = {{5, 0, 0}, {6, 1, 1}, {12, 2, 2}, {30, 5, 5}, {60, 10, 10}, {120, 9, 10}, {600, 9, 10}};
    int at = 0;
    for (const Row& r : rows) {
        // Rows give absolute frames, so only the difference is stepped: from row 12 to row 30 that
        // is 18 frames. At 10 births a second, frame 5 is at 0.083 s and still empty, while frame
        // 6 reaches 0.1 s and has the first particle.
        engine_.step(r.frame - at);
        at = r.frame;
        EXPECT_GE(p->getParticleCount(), r.least) << "frame " << r.frame;
        EXPECT_LE(p->getParticleCount(), r.most) << "frame " << r.frame;
    }
    EXPECT_TRUE(p->isActive());
}

TEST_F(ParticleTest, TheSameSeedGivesTheSameParticlesAndTheGameRandomIsUntouched) {
    ParticleConfig c = stillConfig(30, 2.0f, -1.0f);
    // Without these variances the particles would all start and move alike, and the different seed
    // could not show in the positions.
    c.speed = {50.0f, 40.0f};
    c.angle = {90.0f, 180.0f};
    c.positionVariance = Vec2(30, 10);
    auto* a = ParticleSystem::createWithConfig(c);
    auto* b = ParticleSystem::createWithConfig(c);
    auto* other = ParticleSystem::createWithConfig(c);
    // Seeds are set before the systems join the scene, so the first birth already draws from them.
    a->setRandomSeed(42);
    b->setRandomSeed(42);
    other->setRandomSeed(43);
    for (auto* p : {a, b, other}) scene_->addChild(p);
    // 30 particles over 2 s make 15 births a second, so 45 frames give about 11, just enough for
    // the check below.
    engine_.step(45);
    ASSERT_GT(a->getParticleCount(), 10u);
    EXPECT_EQ(a->getParticleWorldPositions(), b->getParticleWorldPositions());
    EXPECT_NE(a->getParticleWorldPositions(), other->getParticleWorldPositions());
}

TEST_F(ParticleTest, StopLetsLiveParticlesFinishAndRestartKeepsThem) {
    // 100 particles over 0.5 s make 200 births a second, so 30 frames bring the system to about
    // its cap. After the stop, the 1 + 30 frames below outlast the 0.5 s life of the youngest
    // particle.
    auto* p = ParticleSystem::createWithConfig(stillConfig(100, 0.5f, -1.0f));
    scene_->addChild(p);
    engine_.step(30);
    size_t live = p->getParticleCount();
    ASSERT_GT(live, 50u);
    p->stopSystem();
    EXPECT_FALSE(p->isActive());
    engine_.step(1);
    EXPECT_LE(p->getParticleCount(), live) << "no birth after stop";
    EXPECT_GT(p->getParticleCount(), 0u) << "live particles finish their lives";
    engine_.step(30);
    EXPECT_EQ(p->getParticleCount(), 0u);
    EXPECT_EQ(p->getParent(), scene_) << "a finished system stays a child";

    engine_.step(1);
    // First restart, from an empty, stopped system. The one below hits a system that is emitting
    // with particles alive, which together make the restart count 2 and set the elapsed time back
    // to 0.
    p->resetSystem();
    engine_.step(15);
    size_t before = p->getParticleCount();
    p->resetSystem();
    EXPECT_EQ(p->getParticleCount(), before) << "restart keeps live particles";
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(p->getRestartCount(), 2);
    EXPECT_DOUBLE_EQ(p->getElapsed(), 0.0);
}

TEST_F(ParticleTest, RadiusModeParticlesCircleTheEmitterFromStartToEndRadius) {
    ParticleConfig c = stillConfig(1, 2.0f, -1.0f);
    // Set explicitly because the derived rate would be 1 / 2 s = 0.5 a second, putting the first
    // birth at frame 120 instead of 60. The cap of one keeps further births out while the first
    // particle lives.
    c.emissionRate = 1.0f;
    c.mode = EmitterMode::Radius;
    c.startRadius = {100.0f, 0.0f};
    c.endRadius = {0.0f, 0.0f};
    c.rotatePerSecond = {90.0f, 0.0f};
    auto* p = ParticleSystem::createWithConfig(c);
    p->setPosition(320, 568);
    scene_->addChild(p);
    engine_.step(60);  // born at the end of the first second
    ASSERT_EQ(p->getParticleCount(), 1u);
    Vec2 born = p->getParticleWorldPositions()[0];
    // The radius shrinks by 100 / 2 s = 50 a second, and the newborn already moves in its birth
    // frame: 100 - 50 / 60 = 99.17. Sixty frames later it is 49.17.
    EXPECT_NEAR(born.distance({320, 568}), 100.0f - 50.0f / 60.0f, 0.05f);
    engine_.step(60);  // one second on: half the radius, a quarter turn
    Vec2 later = p->getParticleWorldPositions()[0];
    EXPECT_NEAR(later.distance({320, 568}), 50.0f - 50.0f / 60.0f, 0.05f);
    Vec2 a = born - Vec2(320, 568), b = later - Vec2(320, 568);
    // Dividing by both lengths leaves the cosine of the angle between the two directions, which is
    // 0 at 90 degrees. It does not tell which way the particle turned.
    EXPECT_NEAR(a.dot(b) / (a.length() * b.length()), 0.0f, 0.02f) << "a quarter turn";
}

TEST_F(ParticleTest, AFiniteDurationEndsEmissionAndEndlessNeverDoes) {
    struct Case { float duration; int frames; bool activeAfter; };
    // At 60 frames a second, 0.5 s ends with frame 30, so frame 29 is still active; 2.5 s is 150
    // frames. A duration of -1 never ends, tried here for 6000 frames, or 100 s.
    const Case cases[] = {{0.5f, 29, true}, {0.5f, 30, false}, {2.5f, 150, false}, {-1.0f, 6000, true}};
    for (const Case& c : cases) {
        auto* p = ParticleSystem::createWithConfig(stillConfig(20, 0.2f, c.duration));
        scene_->addChild(p);
        engine_.step(c.frames);
        EXPECT_FLOAT_EQ(p->getDuration(), c.duration);
        EXPECT_EQ(p->isActive(), c.activeAfter) << c.duration << " s after " << c.frames << " frames";
        p->removeFromParent();
    }
}

TEST_F(ParticleTest, FreeParticlesStayBehindAMovingEmitterAndGroupedOnesFollow) {
    // The emitters ride on a carrier at negative z that moves after the first births.
    Node* carrier = Node::create();
    scene_->addChild(carrier, -3);
    carrier->setPosition(100, 100);
    ParticleConfig c = stillConfig(5, 10.0f, -1.0f);
    c.emissionRate = 2.0f;
    auto* free = ParticleSystem::createWithConfig(c);
    auto* grouped = ParticleSystem::createWithConfig(c);
    grouped->setPositionType(ParticlePositionType::Grouped);
    EXPECT_EQ(free->getPositionType(), ParticlePositionType::Free);
    carrier->addChild(free, -1);
    carrier->addChild(grouped, 2);
    engine_.step(60);  // two a second: two born at (100, 100)
    ASSERT_GT(free->getParticleCount(), 0u);
    // The loop below looks only at particles born before the move. With lives of 10 s none has
    // died by then, so the same index still means the same particle.
    size_t firstBorn = free->getParticleCount();

    carrier->setPosition(300, 500);
    engine_.step(1);
    auto freePos = free->getParticleWorldPositions();
    auto groupedPos = grouped->getParticleWorldPositions();
    for (size_t i = 0; i < firstBorn; ++i) {
        EXPECT_EQ(freePos[i], Vec2(100, 100)) << i;
        EXPECT_EQ(groupedPos[i], Vec2(300, 500)) << i;
    }

    DrawList list = engine_.drawList();
    // A particle is drawn as a quad of two triangles, and the scene holds nothing else that draws,
    // so half the triangle count must equal the particles of both systems.
    size_t quads = list.triangleCount() / 2;
    EXPECT_EQ(quads, free->getParticleCount() + grouped->getParticleCount()) << "systems at any z draw";
}

TEST_F(ParticleTest, AMissingTextureIsLoggedAndParticlesDrawUntextured) {
    write("Dots.plist", plistOf({{"maxParticles", "4"},
                                 {"particleLifespan", "5.0"},
                                 {"startParticleSize", "10.0"},
                                 {"textureFileName", "s:no_such_dot.png"}}));
    Trace::instance().reset();
    auto* p = ParticleSystem::create("Dots.plist");
    ASSERT_NE(p, nullptr);
    // A missing texture does not fail the creation, unlike a missing emitter file; the one event
    // names the texture.
    EXPECT_EQ(p->getTexture(), nullptr);
    auto missing = Trace::instance().ofKind("missing");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].text("name"), "no_such_dot.png");
    scene_->addChild(p);
    // 4 particles over 5 s make 0.8 births a second, so the first comes after 1.25 s, at frame 75.
    // Fewer frames than that would leave nothing to draw.
    engine_.step(120);
    DrawList list = engine_.drawList();
    ASSERT_GT(list.triangleCount(), 0u);
    for (const DrawCommand& cmd : list.commands()) {
        if (cmd.kind == DrawCommandKind::Triangles) {
            EXPECT_EQ(cmd.texture, nullptr);
        }
    }
}

TEST_F(ParticleTest, APausedOrDetachedSystemGetsNoTime) {
    auto* p = ParticleSystem::createWithConfig(stillConfig(100, 5.0f, -1.0f));
    // Without this reference the removal below would let the system be freed at the end of the
    // next frame, while the test still reads it. The release at the end gives it back.
    p->retain();  // kept across frames while detached
    scene_->addChild(p);
    engine_.step(30);
    size_t live = p->getParticleCount();
    p->pause();
    engine_.step(60);
    EXPECT_EQ(p->getParticleCount(), live);
    // Resumed before the removal, so that in the second half only the missing parent can hold the
    // system still. At 20 births a second, 60 frames of running time would clearly change the
    // count.
    p->resume();
    p->removeFromParent();
    engine_.step(60);
    EXPECT_EQ(p->getParticleCount(), live);
    p->release();
}

TEST_F(ParticleTest, EveryGeneratedEmitterLoadsAndEmits) {
    // Replaces the fixture's empty folder with the real assets, for both the configuration and its
    // texture.
    setAssetRoot(SNUG_ASSETS_DIR);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(SNUG_ASSETS_DIR)) {
        if (entry.path().extension() != ".plist") continue;
        std::string name = entry.path().filename().string();
        ParticleConfig c;
        if (!loadParticleConfig(name, c)) continue;  // other property lists
        ++files;
        Trace::instance().reset();
        auto* p = ParticleSystem::create(name);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_EQ(Trace::instance().count("missing"), 0u) << name;
        // Holds in both directions: a named texture must be found, and an emitter that names none
        // must have none.
        EXPECT_EQ(p->getTexture() != nullptr, !c.textureFileName.empty()) << name;
        EXPECT_TRUE(p->getDuration() == -1.0f || p->getDuration() > 0.0f) << name;
        scene_->addChild(p);
        engine_.step(30);
        EXPECT_GT(p->getParticleCount(), 0u) << name;
        p->removeFromParent();
    }
    // Without any emitter the loop checks nothing, so the test is reported as skipped and not as
    // passed.
    if (files == 0) GTEST_SKIP() << "no generated emitters yet";
}

}  // namespace
}  // namespace snug
