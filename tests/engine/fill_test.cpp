// What the backend leaves out of a frame to fill fewer pixels (draws that change nothing, and the
// transparent and opaque parts of stored images) must never change a pixel: each case draws the
// same picture with and without the shortcut and compares the frames.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/backend/fill_count.h"
#include "engine/sprite.h"
#include "engine/spritebatch.h"
#include "fill_count_support.h"
#include "render_test_support.h"

namespace snug::testing {
namespace {

class FillTest : public PixelTest {
protected:
    // Pixels that differ by more than 2 in some channel between two frames.
    static int differingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int* largest = nullptr) {
        int differ = 0, maxDiff = 0;
        for (size_t i = 0; i + 3 < std::min(a.size(), b.size()); i += 4) {
            int d = 0;
            for (size_t c = 0; c < 4; ++c) d = std::max(d, std::abs(int(a[i + c]) - int(b[i + c])));
            maxDiff = std::max(maxDiff, d);
            differ += d > 2;
        }
        if (largest) *largest = maxDiff;
        return differ;
    }
    Sprite* backdrop() {
        // Rows and columns unlike their neighbours, so any pixel drawn over it that should not be
        // shows.
        std::vector<uint8_t> px(640 * 1136 * 4);
        for (int y = 0; y < 1136; ++y)
            for (int x = 0; x < 640; ++x) {
                uint8_t* p = px.data() + (size_t(y) * 640 + size_t(x)) * 4;
                p[0] = uint8_t(x * 7 + y);
                p[1] = uint8_t(y * 3);
                p[2] = (x + y) % 2 ? 200 : 40;
                p[3] = 255;
            }
        Sprite* s = Sprite::create(writeImage("backdrop.png", 640, 1136, px));
        s->setAnchorPoint({0, 0});
        scene_->addChild(s);
        return s;
    }
};

TEST_F(FillTest, AFullyTransparentDrawIsLeftOutOnlyWhereItWouldChangeNothing) {
    backdrop();
    drawFrame();
    const std::vector<uint8_t> without = frame_;
    struct Case {
        const char* name;
        BlendFunc blend;
        bool changes;  // whether a fully transparent draw still changes the picture
    };
    const Case cases[] = {
        {"source over", BlendFunc::NORMAL, false},
        {"additive", BlendFunc::ADDITIVE, false},
        {"source added whole", {BlendFactor::One, BlendFactor::OneMinusSrcAlpha}, true},
        {"multiplied", {BlendFactor::DstColor, BlendFactor::Zero}, true},
    };
    const std::string overlay = writeSolid("overlay.png", 320, 568, {250, 120, 10, 200});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* s = Sprite::create(overlay);
        s->setPosition(320, 568);
        s->setScale(2.0f);
        s->setOpacity(0);
        s->setBlendFunc(c.blend);
        scene_->addChild(s);
        drawFrame();
        s->removeFromParent();
        EXPECT_EQ(differingPixels(frame_, without) > 0, c.changes);
    }
}

// A tall image stored in six strips (600 wide: 436 rows a strip, each holding one more row above
// and below): the first strip's rows are opaque, the second's partly so, the third's transparent,
// and the last three are covered only in a band of columns. Neighbouring rows and columns differ
// and the transparent pixels carry colour, so a strip sampled from the wrong rows or a cut too
// close to the coverage shows.
constexpr int kTallW = 600, kTallH = 2300, kStripRows = 436;
constexpr int kBandFirst = 200, kBandEnd = 360, kBandTop = 1400;
std::vector<uint8_t> stripedPixels() {
    std::vector<uint8_t> px(size_t(kTallW) * kTallH * 4);
    for (int y = 0; y < kTallH; ++y)
        for (int x = 0; x < kTallW; ++x) {
            uint8_t* p = px.data() + (size_t(y) * kTallW + size_t(x)) * 4;
            p[0] = y % 2 ? 230 : 20;
            p[1] = uint8_t(x * 255 / (kTallW - 1));
            p[2] = uint8_t((x + y) % 256);
            const bool opaque = y <= kStripRows;
            const bool band = y >= kBandTop && x >= kBandFirst && x < kBandEnd;
            p[3] = opaque ? 255 : band ? uint8_t(60 + (x + y) % 190) : 0;
        }
    return px;
}

TEST_F(FillTest, StripsDrawTheirCoverageOnlyAndTheSamePixelsAsThePlainImage) {
    backdrop();
    const std::vector<uint8_t> px = stripedPixels();
    const std::string file = writeImage("tall.png", kTallW, kTallH, px);
    struct Case {
        const char* name;
        Vec2 at;
        float rotation, scaleX, scaleY;
        int opacity;
        BlendFunc blend;
        int allowed;  // pixels that may differ by more than 2: a centre right on an outer edge of a
                      // turned picture may fall either way
    };
    const Case cases[] = {
        {"upright at half size", {320, 568}, 0, 0.5f, 0.45f, 255, BlendFunc::NORMAL, 0},
        {"upright, faded", {320, 568}, 0, 0.5f, 0.45f, 180, BlendFunc::NORMAL, 0},
        // The band's top left corner (column 200, row 1400) at the screen's centre.
        {"enlarged round the band's corner", {570, 1193}, 0, 2.5f, 2.5f, 255, BlendFunc::NORMAL, 0},
        {"turned and squeezed", {320, 568}, 23, 0.71f, 0.9f, 255, BlendFunc::NORMAL, 8},
        {"turned, additive", {320, 568}, -40, 1.3f, 0.4f, 230, BlendFunc::ADDITIVE, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pose = [&](Sprite* s) {
            s->setPosition(c.at);
            s->setRotation(c.rotation);
            s->setScale(c.scaleX, c.scaleY);
            s->setOpacity(c.opacity);
            s->setBlendFunc(c.blend);
            scene_->addChild(s);
        };
        Sprite* stripped = Sprite::create(file);
        pose(stripped);
        drawFrame();
        const std::vector<uint8_t> fromStrips = frame_;
        stripped->removeFromParent();
        // One texture of the same pixels, drawn blended all over.
        Sprite* plain = Sprite::createWithTexture(Texture::createFromPixels(kTallW, kTallH, px));
        pose(plain);
        drawFrame();
        plain->removeFromParent();
        int largest = 0;
        EXPECT_LE(differingPixels(fromStrips, frame_, &largest), c.allowed) << "largest difference " << largest;
    }
}

// The same, with the fill count on: it shows which strips were drawn, how, and over how much.
class CountedFill : public WithFillCount<FillTest> {
protected:
    using Row = FillRow;
    // The counted draws of `name` in the last frame that drew it.
    std::vector<Row> countedDraws(const std::string& name) {
        std::vector<Row> rows;
        for (const Row& row : fillRows()) {
            const std::string& what = row.what;
            if (what.size() < name.size() || what.compare(what.size() - name.size(), name.size(), name) != 0) continue;
            if (!rows.empty() && rows.back().frame != row.frame) rows.clear();
            rows.push_back(row);
        }
        return rows;
    }
};

TEST_F(CountedFill, TheTransparentStripIsLeftOutTheBandCutAndTheOpaqueStripUnblended) {
    const std::vector<uint8_t> px = stripedPixels();
    Sprite* s = Sprite::create(writeImage("tall.png", kTallW, kTallH, px));
    s->setPosition(320, 568);
    const float sx = 0.5f, sy = 0.45f;
    s->setScale(sx, sy);
    scene_->addChild(s);
    engine_.step(2);
    const std::vector<Row> rows = countedDraws("tall.png");
    ASSERT_EQ(rows.size(), 5u);  // the third strip holds nothing that shows
    const double width = kTallW * sx, rowHeight = sy;
    EXPECT_FALSE(rows[0].blended);
    EXPECT_NEAR(rows[0].pixels, width * kStripRows * rowHeight, width);
    // Only its first rows (the opaque ones above it, which it holds) show, within a few rows.
    EXPECT_TRUE(rows[1].blended);
    EXPECT_LT(rows[1].pixels, width * 4);
    // The band's columns and rows and a texel of margin round them, within a few pixels.
    double band = 0;
    for (size_t i = 2; i < rows.size(); ++i) band += rows[i].pixels;
    EXPECT_TRUE(rows[2].blended);
    const double bandHeight = (kTallH - kBandTop + 1) * rowHeight;
    EXPECT_NEAR(band, (kBandEnd - kBandFirst + 2) * sx * bandHeight, 4 * bandHeight);
}

// A sheet five strips tall (512 wide: 512 rows a strip) with opaque blocks of colour, some of them
// across a strip's edge, as a skeleton's sheet holds its parts.
constexpr int kSheetW = 512, kSheetH = 2300;
const Rect kSheetParts[] = {{10, 10, 150, 200},   {200, 300, 150, 300}, {20, 450, 120, 200},
                            {300, 900, 180, 160}, {30, 1010, 200, 60},  {250, 1480, 200, 150},
                            {40, 1900, 160, 220}, {300, 2150, 150, 140}};
std::vector<uint8_t> sheetPixels() {
    std::vector<uint8_t> px(size_t(kSheetW) * kSheetH * 4, 0);
    int k = 0;
    for (const Rect& r : kSheetParts) {
        ++k;
        for (int y = int(r.getMinY()); y < int(r.getMaxY()); ++y)
            for (int x = int(r.getMinX()); x < int(r.getMaxX()); ++x) {
                uint8_t* p = px.data() + (size_t(y) * kSheetW + size_t(x)) * 4;
                p[0] = uint8_t(40 * k), p[1] = uint8_t(255 - 30 * k), p[2] = uint8_t((x * 3 + y) % 256), p[3] = 255;
            }
    }
    return px;
}

TEST_F(CountedFill, AStrippedSheetsBatchDrawsInFewRunsAndTheSamePixelsAsItsPartsOneByOne) {
    const std::string sheet = writeImage("sheet.png", kSheetW, kSheetH, sheetPixels());
    const std::string other = writeSolid("other.png", 4, 4, {0, 0, 0, 255});
    // Parts piled on each other, turned and scaled as a skeleton's are, some apart.
    struct Placed {
        int part;
        Vec2 at;
        float rotation, scale;
    };
    std::vector<Placed> placed;
    uint32_t seed = 7;
    auto next = [&seed](uint32_t n) { return ((seed = seed * 1664525u + 1013904223u) >> 8 & 0xffffu) % n; };
    for (int i = 0; i < 40; ++i) {
        const bool apart = i % 5 == 4;
        const float x = float(apart ? 40 + next(560) : 220 + next(200));
        const float y = float(apart ? 60 + next(1000) : 480 + next(200));
        placed.push_back({int(next(8)), {x, y}, float(next(360)), 0.4f + float(next(60)) / 100});
    }
    auto sprite = [&](Texture* texture, const Placed& p) {
        Sprite* s = Sprite::createWithTexture(texture, kSheetParts[p.part]);
        s->setPosition(p.at);
        s->setRotation(p.rotation);
        s->setScale(p.scale);
        return s;
    };
    Texture* texture = TextureCache::instance().load(sheet, TextureUse::Sheet);
    ASSERT_NE(texture, nullptr);

    // One by one: a draw of another image between each two, so each part is a batch of its own
    // and the strips draw in the parts' order.
    Node* single = Node::create();
    for (const Placed& p : placed) {
        single->addChild(sprite(texture, p));
        Sprite* between = Sprite::create(other);
        between->setPosition(-100, -100);
        single->addChild(between);
    }
    scene_->addChild(single);
    drawFrame();
    const std::vector<uint8_t> oneByOne = frame_;
    engine_.step(2);
    const size_t drawsOneByOne = countedDraws("sheet.png").size();
    single->removeFromParent();

    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture);
    for (const Placed& p : placed) batch->addChild(sprite(texture, p));
    scene_->addChild(batch);
    drawFrame();
    EXPECT_EQ(differingPixels(frame_, oneByOne), 0);
    engine_.step(2);
    // Piled up as they are, many parts still share a run.
    EXPECT_LT(countedDraws("sheet.png").size() * 3, drawsOneByOne * 2) << drawsOneByOne << " one by one";
    batch->removeFromParent();

    // Apart from each other, every strip draws once.
    SpriteBatchNode* spread = SpriteBatchNode::createWithTexture(texture);
    for (int i = 0; i < 8; ++i)
        spread->addChild(sprite(texture, {i, {float(80 + 160 * (i % 4)), float(200 + 400 * (i / 4))}, 0, 0.3f}));
    scene_->addChild(spread);
    engine_.step(2);
    EXPECT_EQ(countedDraws("sheet.png").size(), 5u);
}

TEST_F(CountedFill, TheFrameIsClearedOnlyWhenNoOpaqueLayerCoversIt) {
    Sprite* spot = Sprite::create(writeSolid("spot.png", 40, 40, {255, 255, 0, 255}));
    spot->setPosition(100, 100);
    scene_->addChild(spot);
    // Whether the next frame is cleared first (two steps: a frame read back since the last one
    // counts with the step after it).
    auto cleared = [&] {
        engine_.step(2);
        const long frame = countedDraws("spot.png").back().frame;
        const std::vector<Row> clears = countedDraws("clear");
        return !clears.empty() && clears.back().frame == frame;
    };
    EXPECT_TRUE(cleared());
    // Nothing covers the frame: what the last one drew is cleared away.
    spot->setPosition(500, 900);
    drawFrame();
    EXPECT_TRUE(near(at(100, 100), {0, 0, 0, 255}, 0)) << at(100, 100);
    // An opaque background over all of it: no clear.
    Sprite* back = backdrop();
    back->setLocalZOrder(-1);
    EXPECT_FALSE(cleared());
    back->setOpacity(254);  // no longer covers
    EXPECT_TRUE(cleared());
}

TEST(FillCount, CoveredPixelsAreTheTrianglesAreaWithinTheClip) {
    using backend::PixelPoint;
    struct Case {
        PixelPoint a, b, c;
        backend::PixelRect clip;
        double pixels;
    };
    const Case cases[] = {
        {{0, 0}, {640, 0}, {640, 1136}, {0, 0, 640, 1136}, 640.0 * 1136 / 2},
        {{-100, -100}, {2000, -100}, {-100, 3000}, {0, 0, 640, 1136}, 640.0 * 1136},  // beyond the surface
        {{10, 10}, {30, 10}, {10, 50}, {0, 0, 20, 40}, 200.0 + 75.0},                 // cut by the clip
        {{10, 10}, {30, 10}, {10, 50}, {100, 100, 20, 20}, 0},                        // outside it
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(backend::coveredPixels(c.a, c.b, c.c, c.clip), c.pixels);
}

}  // namespace
}  // namespace snug::testing
