// Images decoded ahead of a scene's first frame, drawn when still decoding, and stored below their
// image size: always the same picture, geometry and events.
#include <atomic>
#include <cstdlib>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "engine/button.h"
#include "engine/decode.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/sprite.h"
#include "engine/spritebatch.h"
#include "render_test_support.h"

namespace snug::testing {
namespace {

class DecodeTest : public PixelTest {
protected:
    void TearDown() override {
        decode::setSizeLimit(kTextureLimitWidth, kTextureLimitHeight);
        PixelTest::TearDown();
    }
    Sprite* place(Scene* scene, const std::string& name, float x, float y) {
        Sprite* s = Sprite::create(name);
        s->setPosition(x, y);
        scene->addChild(s);
        return s;
    }
};

TEST_F(DecodeTest, TheNextScenesImagesAreDecodedBeforeItsFirstFrameAndDrawnWithoutWaiting) {
    writeSolid("red.png", 64, 64, {255, 0, 0, 255});
    writeSolid("blue.png", 64, 64, {0, 0, 255, 255});
    Scene* next = Scene::create();
    Sprite* red = place(next, "red.png", 200, 500);
    Sprite* blue = place(next, "blue.png", 400, 500);
    engine_.director()->replaceSceneWithFade(next, 1.0f);
    // Built and asked for; the worker has them before any frame shows the new scene.
    ASSERT_TRUE(decode::waitIdle(10));
    EXPECT_TRUE(decode::isReady(red->getTexture()->id()));
    EXPECT_TRUE(decode::isReady(blue->getTexture()->id()));
    backend_.takeImageWaitSeconds();
    // The first frames still show the old scene; the ready images go up meanwhile.
    engine_.step(2);
    EXPECT_FALSE(decode::isReady(red->getTexture()->id()));
    EXPECT_FALSE(decode::isReady(blue->getTexture()->id()));
    engine_.advance(1.0);
    EXPECT_FALSE(engine_.director()->isTransitionRunning());
    drawFrame();
    EXPECT_TRUE(near(at(200, 500), {255, 0, 0, 255})) << at(200, 500);
    EXPECT_TRUE(near(at(400, 500), {0, 0, 255, 255})) << at(400, 500);
    EXPECT_EQ(backend_.takeImageWaitSeconds(), 0.0);
}

// Takes its time over one file, as a large image on a slow machine would.
std::atomic<int> gSlowDecodes{0};
bool slowDecoder(const std::string& path, SizeLimit limit, DecodedImage& out) {
    if (path.find("slow") != std::string::npos) {
        ++gSlowDecodes;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    return backend::decodePngFile(path, limit, out);
}

TEST_F(DecodeTest, AnImageStillDecodingWhenItsSceneStartsIsWaitedForAndDrawn) {
    gSlowDecodes = 0;
    decode::setDecoder(&slowDecoder, true);
    writeSolid("slow.png", 64, 64, {0, 255, 0, 255});
    writeSolid("quick.png", 64, 64, {255, 255, 0, 255});
    engine_.trace().reset();
    Scene* next = Scene::create();
    place(next, "slow.png", 200, 500);
    place(next, "quick.png", 400, 500);
    engine_.director()->replaceScene(next);  // plain: shown in the very next frame
    backend_.takeImageWaitSeconds();
    drawFrame();
    EXPECT_EQ(engine_.runningScene(), next);
    EXPECT_TRUE(near(at(200, 500), {0, 255, 0, 255})) << at(200, 500);
    EXPECT_TRUE(near(at(400, 500), {255, 255, 0, 255})) << at(400, 500);
    EXPECT_EQ(gSlowDecodes.load(), 1);  // decoded once, by whoever got to it first
    EXPECT_GT(backend_.takeImageWaitSeconds(), 0.05);
    EXPECT_EQ(engine_.trace().count("missing"), 0u);
}

TEST_F(DecodeTest, ABigImageHalfwayUpWhenFirstDrawnIsDrawnWhole) {
    // 1024 rows of 1 KiB-wide pixels go up in several bands; the draw must not see a partial one.
    std::vector<uint8_t> px = solidPixels(600, 1024, {255, 0, 0, 255});
    for (size_t i = px.size() / 2; i < px.size(); i += 4) px[i] = 0, px[i + 2] = 255;  // bottom half blue
    writeImage("tall.png", 600, 1024, px);
    Scene* next = Scene::create();
    place(next, "tall.png", 320, 568);
    ASSERT_TRUE(decode::waitIdle(10));
    engine_.director()->replaceScene(next);
    drawFrame();
    EXPECT_TRUE(near(at(320, 1000), {255, 0, 0, 255})) << at(320, 1000);
    EXPECT_TRUE(near(at(320, 100), {0, 0, 255, 255})) << at(320, 100);
    EXPECT_TRUE(near(at(320, 570), {255, 0, 0, 255})) << at(320, 570);
    EXPECT_TRUE(near(at(320, 560), {0, 0, 255, 255})) << at(320, 560);
}

TEST_F(DecodeTest, ABigImageStoredInStripsDrawsTheSamePixelsAsOneTexture) {
    // Several strips' worth of rows with translucent bands, so a seam that is missed or drawn twice,
    // or a strip sampled from the wrong rows, changes pixels.
    const int w = 300, h = 2300;  // within the stored size limit
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = px.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
            p[0] = y % 2 ? 230 : 20;  // rows unlike their neighbours: smooth sampling mixes them
            p[1] = uint8_t(x * 255 / (w - 1));
            p[2] = uint8_t((x + y) % 256);
            p[3] = (y / 7) % 2 ? 255 : 140;
        }
    writeImage("tall.png", w, h, px);
    auto pose = [](Sprite* s) {
        s->setPosition(320, 568);
        s->setRotation(23);
        s->setScale(0.71f, 0.9f);
    };
    // Cases: decoded ahead and gone up strip by strip over frames, or wanted at once by a draw.
    for (const bool ahead : {true, false}) {
        SCOPED_TRACE(ahead ? "decoded ahead" : "decoded at its first draw");
        decode::setDecoder(&backend::decodePngFile, ahead);
        TextureCache::instance().remove("tall.png");
        Sprite* file = Sprite::create("tall.png");
        pose(file);
        scene_->addChild(file);
        if (ahead) {
            file->setVisible(false);
            ASSERT_TRUE(decode::waitIdle(10));
            for (int i = 0; i < 30; ++i) engine_.step();  // the strips go up before it shows
            file->setVisible(true);
        }
        drawFrame();
        const std::vector<uint8_t> stripped = frame_;
        file->removeFromParent();

        Sprite* whole = Sprite::createWithTexture(Texture::createFromPixels(w, h, px));
        pose(whole);
        scene_->addChild(whole);
        drawFrame();
        whole->removeFromParent();

        ASSERT_EQ(stripped.size(), frame_.size());
        int differ = 0, maxDiff = 0;
        for (size_t i = 0; i < frame_.size(); ++i) {
            const int d = std::abs(int(stripped[i]) - int(frame_[i]));
            maxDiff = std::max(maxDiff, d);
            differ += d > 2;
        }
        // A pixel centre lying right on the picture's outer edge may fall either way (the strips'
        // corners on that edge are rounded); a seam or a strip read from the wrong rows shows along
        // a whole row of the picture.
        EXPECT_LE(differ, 8) << "largest difference " << maxDiff;
        EXPECT_TRUE(near(at(320, 568), {0, 0, 0, 255}, 255));  // something was drawn there
    }
}

TEST_F(DecodeTest, PartsOfAStrippedSheetDrawnInOneRunStillCoverEachOtherInTheirOrder) {
    // A sheet many strips tall: red rows at its top, blue rows at its bottom, so the two parts lie
    // in strips far apart. One batch draws them over each other, as a skeleton draws a paw over a
    // leg from its sheet: whichever comes later must show, whatever strip it lies in.
    const int w = 256, h = 2200;
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = px.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
            if (y < 200) p[0] = 255, p[3] = 255;
            if (y >= h - 200) p[2] = 255, p[3] = 255;
        }
    const std::string file = writeImage("sheet.png", w, h, px);
    const Rect top(0, 0, float(w), 200), bottom(0, float(h - 200), float(w), 200);
    struct Case {
        const char* name;
        Rect first, second;
        Rgba shows;
    };
    const Case cases[] = {
        {"the top part over the bottom one", bottom, top, {255, 0, 0, 255}},
        {"the bottom part over the top one", top, bottom, {0, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteBatchNode* batch = SpriteBatchNode::create(file);
        for (const Rect& part : {c.first, c.second}) {
            Sprite* s = Sprite::createWithTexture(batch->getTexture(), part);
            s->setPosition(320, 568);
            batch->addChild(s);
        }
        scene_->addChild(batch);
        drawFrame();
        EXPECT_TRUE(near(at(320, 568), c.shows)) << at(320, 568);
        batch->removeFromParent();
    }
}

TEST_F(DecodeTest, WhatAFadingInSceneShowsIsHandedOverBeforeWhatItOnlyHolds) {
    // The backend is closed here, so nothing takes the ready images but the test.
    engine_.director()->setRenderer(nullptr);
    backend_.close();
    decode::setDecoder(&backend::decodePngFile, true);
    std::vector<Sprite*> held;
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) {
        writeSolid(name, 8, 8);
        held.push_back(place(scene_, name, 100, 100));
    }
    auto id = [&](int i) { return held[size_t(i)]->getTexture()->id(); };
    ASSERT_TRUE(decode::waitIdle(10));
    decode::putFirst({id(2), id(0)});
    std::vector<uint64_t> order;
    while (std::optional<decode::ReadyImage> ready = decode::takeNextReady()) order.push_back(ready->id);
    // The wished-for two first, in the wished order; the others in the order two workers happened
    // to finish them.
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], id(2));
    EXPECT_EQ(order[1], id(0));
    EXPECT_EQ(std::set<uint64_t>(order.begin() + 2, order.end()), (std::set<uint64_t>{id(1), id(3)}));
    // Wished for while still decoding: ahead of images that were ready before it.
    writeSolid("e.png", 8, 8);
    writeSolid("f.png", 8, 8);
    Sprite* e = place(scene_, "e.png", 100, 100);
    ASSERT_TRUE(decode::waitIdle(10));
    Sprite* f = place(scene_, "f.png", 100, 100);
    decode::putFirst({f->getTexture()->id()});
    ASSERT_TRUE(decode::waitIdle(10));
    ASSERT_TRUE(decode::takeNextReady().has_value());
    EXPECT_FALSE(decode::isReady(f->getTexture()->id()));
    EXPECT_TRUE(decode::isReady(e->getTexture()->id()));
    decode::setDecoder(nullptr, false);
}

TEST_F(DecodeTest, AnImageStoredBelowItsSizeKeepsContentSizeHitAreaAndPicture) {
    decode::setSizeLimit(16, 16);
    writeImage("wide.png", 64, 32, splitPixels(64, 32, {255, 0, 0, 255}, {0, 0, 255, 255}));
    Sprite* s = place(scene_, "wide.png", 320, 568);
    EXPECT_EQ(s->getContentSize(), Size(64, 32));
    EXPECT_EQ(s->getBoundingBox(), Rect(288, 552, 64, 32));
    drawFrame();
    // Left half red, right half blue, over the whole 64x32 units.
    EXPECT_TRUE(near(at(292, 560), {255, 0, 0, 255}, 24)) << at(292, 560);
    EXPECT_TRUE(near(at(348, 576), {0, 0, 255, 255}, 24)) << at(348, 576);
    EXPECT_TRUE(near(at(284, 568), {0, 0, 0, 255})) << at(284, 568);
    EXPECT_TRUE(near(at(356, 568), {0, 0, 0, 255})) << at(356, 568);

    // A button of the same image still takes a tap near its far corner.
    auto* button = Button::create("wide.png");
    button->setPosition(Vec2(320, 200));
    scene_->addChild(button);
    int ended = 0;
    button->addTouchEventListener([&](Ref*, Widget::TouchEventType t) {
        if (t == Widget::TouchEventType::ENDED) ++ended;
    });
    EXPECT_EQ(button->getContentSize(), Size(64, 32));
    engine_.tap({349, 213});
    engine_.tap({355, 200});  // just outside
    EXPECT_EQ(ended, 1);
}

TEST(DecodeFit, LargeImagesShrinkToTheLimitKeepingShapeAndEdgeColour) {
    DecodedImage image;
    image.width = 400;
    image.height = 200;
    image.rgba = splitPixels(400, 200, {255, 0, 0, 255}, {0, 255, 0, 0});  // right half transparent
    decode::fitToLimit(image, {100, 1000});
    EXPECT_EQ(image.width, 100);
    EXPECT_EQ(image.height, 50);
    EXPECT_FALSE(image.opaque);
    auto px = [&](int x, int y) { return image.rgba.data() + (size_t(y) * 100 + size_t(x)) * 4; };
    EXPECT_EQ(px(10, 10)[0], 255);
    EXPECT_EQ(px(10, 10)[3], 255);
    EXPECT_EQ(px(90, 10)[3], 0);

    DecodedImage small;
    small.width = 50;
    small.height = 50;
    small.rgba = solidPixels(50, 50, {1, 2, 3, 255});
    decode::fitToLimit(small, {100, 1000});
    EXPECT_EQ(small.width, 50);
    EXPECT_TRUE(small.opaque);
}

TEST_F(DecodeTest, AFileShrunkAsItIsReadMatchesTheWholeImageShrunkAndADamagedOneIsRefused) {
    // Uneven blocks, a transparent edge and a gradient: every stored pixel averages its own block.
    const int w = 203, h = 117;
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = px.data() + (size_t(y) * w + x) * 4;
            p[0] = uint8_t(x), p[1] = uint8_t(y * 2), p[2] = uint8_t((x * y) % 251), p[3] = x < 20 ? 0 : uint8_t(100 + y);
        }
    writeImage("grad.png", w, h, px);
    struct Case { SizeLimit limit; int storedW, storedH; };
    const Case cases[] = {
        {{64, 64}, 64, 37},      // width bound
        {{500, 40}, 69, 40},     // height bound
        {{0, 100}, 174, 100},    // one axis free
        {{203, 117}, 203, 117},  // exactly at the limit: kept
    };
    for (const Case& c : cases) {
        DecodedImage whole;
        whole.width = w;
        whole.height = h;
        whole.rgba = px;
        decode::fitToLimit(whole, c.limit);
        DecodedImage read;
        ASSERT_TRUE(backend::decodePngFile(assets_.file("grad.png"), c.limit, read));
        EXPECT_EQ(read.width, c.storedW) << c.limit.width << "x" << c.limit.height;
        EXPECT_EQ(read.height, c.storedH) << c.limit.width << "x" << c.limit.height;
        EXPECT_EQ(read.width, whole.width);
        EXPECT_EQ(read.height, whole.height);
        EXPECT_TRUE(read.rgba == whole.rgba) << c.limit.width << "x" << c.limit.height;
    }
    // Cut off halfway through its pixels: refused, whether read whole or a row at a time.
    const std::string bytes = assets_.read("grad.png");
    ASSERT_TRUE(assets_.write("cut.png", bytes.substr(0, bytes.size() / 2)));
    for (SizeLimit limit : {SizeLimit{64, 64}, SizeLimit{}}) {
        DecodedImage cut;
        EXPECT_FALSE(backend::decodePngFile(assets_.file("cut.png"), limit, cut)) << limit.width;
    }
}

TEST_F(DecodeTest, PicturesAreStoredNoLargerThanTheWindowAndSheetsAsTheirPartsNeed) {
    writeSolid("picture.png", 64, 64, {255, 0, 0, 255});
    writeSolid("page.png", 64, 64, {0, 255, 0, 255});
    writeSolid("both.png", 64, 64, {0, 0, 255, 255});
    decode::limitToWindow(32, 48);
    auto& cache = TextureCache::instance();
    Texture* picture = cache.load("picture.png");
    Texture* page = cache.load("page.png", TextureUse::Sheet);
    Texture* both = cache.load("both.png");
    struct Case { Texture* texture; bool sheet; SizeLimit limit; };
    const uint64_t bothVersion = both->version();
    EXPECT_EQ(cache.load("both.png", TextureUse::Sheet), both);  // a sheet after all: read again
    EXPECT_GT(both->version(), bothVersion);
    const Case cases[] = {
        {picture, false, {32, 48}},
        {page, true, {kTextureLimitWidth, kTextureLimitHeight}},
        {both, true, {kTextureLimitWidth, kTextureLimitHeight}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.texture->isSheet(), c.sheet) << c.texture->path();
        EXPECT_EQ(decode::sizeLimitFor(*c.texture).width, c.limit.width) << c.texture->path();
        EXPECT_EQ(decode::sizeLimitFor(*c.texture).height, c.limit.height) << c.texture->path();
        EXPECT_EQ(c.texture->getContentSize(), Size(64, 64));  // geometry never follows the storage
    }
    // A picture loaded again stays a picture; the engine-wide reset forgets the window.
    EXPECT_FALSE(cache.load("picture.png")->isSheet());
    decode::reset();
    EXPECT_EQ(decode::sizeLimitFor(*picture).width, kTextureLimitWidth);
}


// Counts the decodes of each file, wherever they run.
std::map<std::string, int> gDecodes;
std::mutex gDecodesMutex;
bool countingDecoder(const std::string& path, SizeLimit limit, DecodedImage& out) {
    {
        std::lock_guard lock(gDecodesMutex);
        ++gDecodes[path.substr(path.find_last_of('/') + 1)];
    }
    return backend::decodePngFile(path, limit, out);
}
int decodesOf(const std::string& name) {
    std::lock_guard lock(gDecodesMutex);
    return gDecodes[name];
}

TEST_F(DecodeTest, ImagesHeldForLaterGoUpAheadWhileImagesOnlyLoadedAreDecodedAgainWhenShown) {
    gDecodes.clear();
    decode::setDecoder(&countingDecoder, true);
    writeSolid("held.png", 64, 64, {255, 0, 0, 255});
    writeSolid("loose.png", 64, 64, {0, 0, 255, 255});
    HeldImages later;
    later.load({"held.png", "nope.png"});
    EXPECT_EQ(later.size(), 1u);  // what does not load is reported as by any load, and not held
    ASSERT_NE(TextureCache::instance().load("loose.png"), nullptr);
    pool::drainAutorelease();  // the frame that built the scene ends
    ASSERT_TRUE(decode::waitIdle(10));
    engine_.step(3);  // idle frames: ready pixels go up, or are dropped when nothing holds them
    EXPECT_EQ(decodesOf("held.png"), 1);
    EXPECT_EQ(decodesOf("loose.png"), 1);

    // Both swapped in at once, as a frame animation or a popup does.
    backend_.takeImageWaitSeconds();
    place(scene_, "held.png", 200, 500);
    drawFrame();
    EXPECT_TRUE(near(at(200, 500), {255, 0, 0, 255})) << at(200, 500);
    EXPECT_EQ(decodesOf("held.png"), 1);  // drawn from the upload made ahead
    EXPECT_EQ(backend_.takeImageWaitSeconds(), 0.0);
    place(scene_, "loose.png", 400, 500);
    drawFrame();
    EXPECT_TRUE(near(at(400, 500), {0, 0, 255, 255})) << at(400, 500);
    EXPECT_EQ(decodesOf("loose.png"), 2);  // its pixels had been let go: read again in the frame
    EXPECT_EQ(engine_.trace().count("missing"), 1u);

    // Let go, the held image leaves the cache with the next release like any other.
    const std::string heldPath = TextureCache::instance().load("held.png")->path();
    scene_->removeAllChildren();
    later.clear();
    engine_.step();
    TextureCache::instance().releaseUnused();
    EXPECT_EQ(TextureCache::instance().find(heldPath), nullptr);
}

TEST_F(DecodeTest, ASkeletonFirstShownInAPopupFindsItsPageUploadedAhead) {
    gDecodes.clear();
    decode::setDecoder(&countingDecoder, true);
    writeSolid("pup.png", 64, 32, {0, 255, 0, 255});
    auto atlas = SkeletonAtlas::parse("page pup.png\nregion body 0 0 64 32\n", "", "pup.atlas");
    auto data = SkeletonReader(atlas).parse(
        R"({"format": "snug-skeleton 1", "bones": [{"name": "root"}],
            "slots": [{"name": "a", "bone": "root", "region": "body"}]})",
        1.0, "pup.json");
    ASSERT_NE(data, nullptr);
    // Built with the scene, hidden until its popup opens, as the level-complete puppy is.
    SkeletonNode* puppy = SkeletonNode::createWithData(data);
    puppy->setPosition(320, 568);
    puppy->setVisible(false);
    scene_->addChild(puppy);
    ASSERT_TRUE(decode::waitIdle(10));
    engine_.step(3);
    EXPECT_EQ(decodesOf("pup.png"), 1);  // decoded on a worker before it ever showed

    backend_.takeImageWaitSeconds();
    puppy->setVisible(true);
    drawFrame();
    EXPECT_TRUE(near(at(320, 568), {0, 255, 0, 255})) << at(320, 568);
    EXPECT_EQ(decodesOf("pup.png"), 1);
    EXPECT_EQ(backend_.takeImageWaitSeconds(), 0.0);
}

}  // namespace
}  // namespace snug::testing
