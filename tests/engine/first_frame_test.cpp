// The start: the first scene's images and the driver's drawing code are ready before the first
// frame, and the kinds of draw it did not need are shown to the driver one a frame after it.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/decode.h"
#include "engine/sprite.h"
#include "fill_count_support.h"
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
using FirstFrame = BackendTest;

// The first scene: one green image at the centre, asked for but not yet run.
Sprite* askForFirstScene(Director* director) {
    Scene* first = Scene::create();
    Sprite* sprite = Sprite::create("start.png");
    sprite->setPosition(320, 568);
    first->addChild(sprite);
    director->runWithScene(first);
    return sprite;
}

TEST_F(FirstFrame, TheFirstSceneIsDrawnWithItsImagesAndTheOtherKindsOfDrawFollowOneAFrameAfterIt) {
    writeSolid("start.png", 64, 64, kGreen);
    Sprite* sprite = askForFirstScene(engine_.director());
    ASSERT_TRUE(decode::waitIdle(10));

    backend_.prepareFirstFrame(10);
    // Nothing to wait for: only the unseen first frame showed the driver a kind of draw.
    const size_t left = backend_.warmUpKindsLeft();
    EXPECT_EQ(left, Backend::warmUpKindCount() - 1);
    EXPECT_FALSE(decode::isReady(sprite->getTexture()->id()));  // uploaded
    EXPECT_EQ(engine_.director()->getRunningScene(), nullptr);  // drawing it ran nothing
    backend_.takeImageWaitSeconds();

    // The first frame ends the start and shows none; each frame after it shows one.
    for (size_t frame = 1; frame <= left + 3; ++frame) {
        engine_.step();
        const size_t shown = frame - 1;
        EXPECT_EQ(backend_.warmUpKindsLeft(), shown <= left ? left - shown : 0u) << "frame " << frame;
    }
    EXPECT_EQ(backend_.takeImageWaitSeconds(), 0.0);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(backend_.readFrame(rgba, w, h));
    const uint8_t* centre = rgba.data() + (size_t(h - 1 - 568) * size_t(w) + 320) * 4;
    EXPECT_TRUE(near({centre[0], centre[1], centre[2], centre[3]}, kGreen));
}

TEST_F(FirstFrame, WhileItsImagesDecodeTheDriverIsShownKindsOfDrawAndTheFirstFrameWaitsForNone) {
    decode::setDecoder(&slowDecoder, true);
    gSlowDecodes = 0;
    writeSolid("start.png", 64, 64, kGreen);
    Sprite* sprite = askForFirstScene(engine_.director());

    backend_.prepareFirstFrame(10);
    EXPECT_LT(backend_.warmUpKindsLeft(), Backend::warmUpKindCount() - 1);
    EXPECT_FALSE(decode::isReady(sprite->getTexture()->id()));
    backend_.takeImageWaitSeconds();
    engine_.step();
    EXPECT_EQ(backend_.takeImageWaitSeconds(), 0.0);
    EXPECT_EQ(gSlowDecodes.load(), 1);
    decode::setDecoder(&backend::decodePngFile, true);
}

// With the fill count on: how many pixels each draw of the start filled.
using CountedFirstFrame = WithFillCount<FirstFrame>;

TEST_F(CountedFirstFrame, TheUnseenFirstFrameFillsAPixelAndTheFirstFrameShownAllOfIt) {
    constexpr Rgba kBlue{0, 0, 255, 255};
    Scene* first = Scene::create();
    Sprite* back = Sprite::create(writeSolid("back.png", 640, 1136, kBlue));
    back->setAnchorPoint({0, 0});
    first->addChild(back);
    Sprite* spot = Sprite::create(writeSolid("spot.png", 64, 64, {0, 255, 0, 128}));
    spot->setPosition(320, 568);
    first->addChild(spot);
    engine_.director()->runWithScene(first);
    ASSERT_TRUE(decode::waitIdle(10));

    backend_.prepareFirstFrame(10);
    backend_.takeImageWaitSeconds();
    engine_.step();
    // The unseen frame's draws, its clear over the whole frame, then the first frame's draws.
    const std::vector<FillRow> drawn = fillRows();
    size_t clearAt = 0;
    while (clearAt < drawn.size() && drawn[clearAt].what != "clear") ++clearAt;
    ASSERT_LT(clearAt, drawn.size());
    ASSERT_GT(clearAt, 0u);
    EXPECT_DOUBLE_EQ(drawn[clearAt].pixels, 640.0 * 1136.0);
    double spotShown = 0, backShown = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
        if (i < clearAt) {
            EXPECT_LE(drawn[i].pixels, 1.0) << drawn[i].what;
        }
        if (i <= clearAt) continue;
        if (drawn[i].what.find("spot.png") != std::string::npos) spotShown += drawn[i].pixels;
        if (drawn[i].what.find("back.png") != std::string::npos) backShown += drawn[i].pixels;
    }
    EXPECT_NEAR(backShown, 640.0 * 1136.0, 640.0);
    EXPECT_NEAR(spotShown, 64.0 * 64.0, 64.0);
    // Nothing the first frame needed was left for it to build or fetch.
    EXPECT_EQ(backend_.takeImageWaitSeconds(), 0.0);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(backend_.readFrame(rgba, w, h));
    auto pixel = [&](int x, int y) { return pixelOf(rgba, w, h, x, y); };
    EXPECT_TRUE(near(pixel(20, 20), kBlue)) << pixel(20, 20);
    EXPECT_TRUE(near(pixel(320, 568), {0, 128, 127, 255})) << pixel(320, 568);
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
