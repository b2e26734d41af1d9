// The start: the first scene's images and the driver's drawing code are ready before the first
// frame, and the kinds of draw it did not need are shown to the driver one a frame, unseen.
#include <atomic>
#include <chrono>
#include <thread>

#include "engine/decode.h"
#include "engine/sprite.h"
#include "render_test_support.h"

namespace snug::testing {
namespace {

constexpr Rgba kGreen{0, 255, 0, 255};

// Takes its time over every file, so the start has to wait for it.
std::atomic<int> gSlowDecodes{0};
bool slowDecoder(const std::string& path, SizeLimit limit, DecodedImage& out) {
    ++gSlowDecodes;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    return backend::decodePngFile(path, limit, out);
}

// The backend is open but no frame has run: the first scene is only asked for.
class FirstFrame : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        BackendOptions options;
        options.offscreen = true;
        ASSERT_TRUE(backend_.open(options));
        engine_.director()->setRenderer(&backend_);
    }
    void TearDown() override {
        engine_.director()->setRenderer(nullptr);
        backend_.close();
    }
    Backend backend_;
};

TEST_F(FirstFrame, TheFirstSceneIsDrawnWithItsImagesAndTheOtherKindsOfDrawFollowOneAFrameUnseen) {
    decode::setDecoder(&slowDecoder, true);
    gSlowDecodes = 0;
    writeSolid("start.png", 64, 64, kGreen);
    Scene* first = Scene::create();
    Sprite* sprite = Sprite::create("start.png");
    sprite->setPosition(320, 568);
    first->addChild(sprite);
    engine_.director()->runWithScene(first);
    ASSERT_EQ(engine_.director()->getRunningScene(), nullptr);

    backend_.prepareFirstFrame(10);
    // The driver was shown kinds of draw while the image decoded; the image went up.
    const size_t left = backend_.warmUpKindsLeft();
    EXPECT_LT(left, Backend::warmUpKindCount());
    EXPECT_GT(left, 0u);
    EXPECT_FALSE(decode::isReady(sprite->getTexture()->id()));
    EXPECT_EQ(engine_.director()->getRunningScene(), nullptr);  // drawing it ran nothing
    backend_.takeImageWaitSeconds();

    // Frame by frame, one kind each, until none is left.
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    for (size_t frame = 1; frame <= left + 2; ++frame) {
        engine_.step();
        EXPECT_EQ(backend_.warmUpKindsLeft(), frame <= left ? left - frame : 0u) << "frame " << frame;
    }
    EXPECT_EQ(backend_.takeImageWaitSeconds(), 0.0);
    EXPECT_EQ(gSlowDecodes.load(), 1);
    ASSERT_TRUE(backend_.readFrame(rgba, w, h));
    auto pixel = [&](int x, int y) {
        const uint8_t* p = rgba.data() + (size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4;
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    EXPECT_TRUE(near(pixel(320, 568), kGreen)) << pixel(320, 568);
    decode::setDecoder(&backend::decodePngFile, true);
}

TEST_F(FirstFrame, TheNextListIsThePendingFirstScenesAndThenTheRunningOnes) {
    writeSolid("a.png", 8, 8);
    writeSolid("b.png", 8, 8);
    Scene* first = Scene::create();
    Sprite* a = Sprite::create("a.png");
    first->addChild(a);
    DrawList none;
    engine_.director()->buildNextDrawList(none);
    EXPECT_TRUE(none.commands().empty());

    engine_.director()->runWithScene(first);
    DrawList pending;
    engine_.director()->buildNextDrawList(pending);
    ASSERT_FALSE(pending.commands().empty());
    EXPECT_EQ(pending.commands().back().texture, a->getTexture());
    EXPECT_FALSE(first->isEntered());

    engine_.step();
    Scene* second = Scene::create();
    Sprite* b = Sprite::create("b.png");
    second->addChild(b);
    engine_.director()->replaceScene(second);  // pending, but not the first: the running one shows
    DrawList running;
    engine_.director()->buildNextDrawList(running);
    ASSERT_FALSE(running.commands().empty());
    EXPECT_EQ(running.commands().back().texture, a->getTexture());
}

}  // namespace
}  // namespace snug::testing
