// Small scenes drawn by the offscreen GL ES 2 backend and checked at chosen pixels.
#include <filesystem>

#include "engine/clipping.h"
#include "engine/drawnode.h"
#include "engine/image.h"
#include "engine/label.h"
#include "engine/progress.h"
#include "engine/rendertexture.h"
#include "engine/sprite.h"
#include "render_test_support.h"

namespace snug::testing {
namespace {

// What a probe reads where nothing was drawn: the frame starts out black, so tests use this to
// show that a node stayed away from a pixel.
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

class RenderScene : public PixelTest {};

// The frame has one pixel for each design unit, 640 by 1136. The other tests here rely on that:
// they pass node positions straight to at(), with y counted upwards from the bottom.
TEST_F(RenderScene, OffscreenDrawingUsesTheGlesRenderer) {
    EXPECT_EQ(backend_.rendererName(), "opengles2");
    EXPECT_FALSE(backend_.isSoftware());
    EXPECT_EQ(backend_.frameWidth(), 640);
    EXPECT_EQ(backend_.frameHeight(), 1136);
}

// Unturned, the 100x20 bar spans x 270 to 370. After a quarter turn it spans x 310 to 330 and y
// 518 to 618, so the points 40 above and below the centre are red and the one 40 to the right is
// background.
TEST_F(RenderScene, RotatedSpriteTurnsClockwise) {
    auto* s = Sprite::create(writeSolid("bar.png", 100, 20, kRed));
    s->setPosition(320, 568);
    s->setRotation(90);  // clockwise: the bar now runs vertically
    scene_->addChild(s);
    drawFrame();
    saveShot("rotated_sprite");
    EXPECT_TRUE(near(at(320, 568 + 40), kRed)) << at(320, 568 + 40);
    EXPECT_TRUE(near(at(320, 568 - 40), kRed)) << at(320, 568 - 40);
    EXPECT_TRUE(near(at(320 + 40, 568), kBlack)) << at(320 + 40, 568);
}

TEST_F(RenderScene, TintOpacityAndFlipReachThePixels) {
    struct Case {
        Vec2 pos;
        Color3B tint;
        int opacity;
        bool flipX;
        Rgba left, right;  // the image's left and right quarter as drawn
    };
    // The tint multiplies each channel, so red (255, 0, 0) under (0, 255, 0) gives black. Opacity
    // 128 over the black frame leaves 255 * 128 / 255 = 128 of the image's channel. The flip swaps
    // the two halves and leaves the position alone.
    const Case cases[] = {
        {{160, 300}, Color3B(255, 255, 255), 255, false, kRed, kBlue},
        {{480, 300}, Color3B(255, 255, 255), 255, true, kBlue, kRed},
        {{160, 700}, Color3B(0, 255, 0), 255, false, kBlack, kBlack},  // green tint removes red and blue
        {{480, 700}, Color3B(255, 255, 255), 128, false, {128, 0, 0, 255}, {0, 0, 128, 255}},
    };
    std::string name = writeImage("split.png", 80, 40, splitPixels(80, 40, kRed, kBlue));
    for (auto& c : cases) {
        auto* s = Sprite::create(name);
        s->setPosition(c.pos);
        s->setColor(c.tint);
        s->setOpacity(c.opacity);
        s->setFlippedX(c.flipX);
        scene_->addChild(s);
    }
    drawFrame();
    saveShot("tint_opacity_flip");
    for (auto& c : cases) {
        // The image is 80 wide with its colours meeting in the middle, so 20 to either side of the
        // centre is the middle of each half, well away from filtering at the seam.
        Rgba left = at(int(c.pos.x) - 20, int(c.pos.y)), right = at(int(c.pos.x) + 20, int(c.pos.y));
        EXPECT_TRUE(near(left, c.left)) << c.pos.x << "," << c.pos.y << " left " << left;
        EXPECT_TRUE(near(right, c.right)) << c.pos.x << "," << c.pos.y << " right " << right;
    }
}

TEST_F(RenderScene, TextureRectShowsOnlyThatPartOfTheImage) {
    // The rectangle is in image pixels and starts at x 20, where the blue half begins. Any red in
    // the result would mean that the whole image, or the wrong part of it, was sampled.
    auto* s = Sprite::createWithTexture(TextureCache::instance().load(
                                            writeImage("split.png", 40, 20, splitPixels(40, 20, kRed, kBlue))),
                                        Rect(20, 0, 20, 20));
    EXPECT_EQ(s->getContentSize(), Size(20, 20));
    s->setScale(4);
    s->setPosition(320, 568);
    scene_->addChild(s);
    drawFrame();
    // The 20x20 part at scale 4 covers x 280 to 360 and y 528 to 608. The first two probes lie
    // near opposite corners of it, and the third, at y 620, is just above it.
    EXPECT_TRUE(near(at(290, 540), kBlue)) << at(290, 540);
    EXPECT_TRUE(near(at(350, 596), kBlue)) << at(350, 596);
    EXPECT_TRUE(near(at(320, 620), kBlack)) << at(320, 620);
}

// Each case stacks a red sprite, a candidate cover and a green badge. The pixels must come out
// right whether or not the red sprite was skipped, and the triangle count then tells whether it
// was. The cases that must not skip each break one condition: opacity, the image's own alpha, or
// size.
TEST_F(RenderScene, WhatAnOpaqueFullScreenLayerCoversIsSkippedAndNothingElse) {
    writeSolid("under.png", 640, 1136, kRed);
    writeSolid("over.png", 660, 1150, kBlue);     // a background a little larger than the screen
    writeImage("holed.png", 640, 1136, splitPixels(640, 1136, kBlue, {0, 0, 255, 0}));
    writeSolid("badge.png", 20, 20, {0, 255, 0, 255});
    struct Case {
        const char* name;
        const char* top;
        float scale;
        uint8_t opacity;
        Rgba left, right;  // the picture at (5, 568) and (600, 568)
        bool coverSkips;
    };
    // Blue at opacity 128 over red: blue gives 255 * 128 / 255 = 128 and red keeps 255 * 127 / 255
    // = 127.
    const Rgba mixed{127, 0, 128, 255};
    // At scale 0.9 the 660 wide cover shrinks to 594 and spans x 23 to 617. The probe at x 5
    // therefore sees the red sprite and the one at x 600 sees the cover. Skipping the red sprite
    // here would leave a black border.
    const Case cases[] = {
        {"opaque and larger than the screen", "over.png", 1, 255, kBlue, kBlue, true},
        {"translucent", "over.png", 1, 128, mixed, mixed, false},
        {"transparent pixels", "holed.png", 1, 255, kBlue, kRed, false},
        {"smaller than the screen", "over.png", 0.9f, 255, kRed, kBlue, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene_->removeAllChildren();
        Sprite* under = Sprite::create("under.png");
        under->setPosition(320, 568);
        scene_->addChild(under);
        Sprite* top = Sprite::create(c.top);
        top->setPosition(320, 568);
        top->setScale(c.scale);
        top->setOpacity(c.opacity);
        scene_->addChild(top);
        Sprite* badge = Sprite::create("badge.png");
        badge->setPosition(320, 568);
        scene_->addChild(badge);
        drawFrame();
        EXPECT_TRUE(near(at(5, 568), c.left, 10)) << at(5, 568);
        EXPECT_TRUE(near(at(600, 568), c.right, 10)) << at(600, 568);
        EXPECT_TRUE(near(at(320, 568), {0, 255, 0, 255})) << at(320, 568);
        // The frame drawn last by the frame loop: under the cover only the top and the badge.
        engine_.step();
        // Two triangles for the cover and two for the badge make 4. Comparing the result with
        // coverSkips checks both directions: the first case must draw exactly 4, and the others
        // must not, because the red sprite has to be drawn as well.
        EXPECT_EQ(backend_.drawnTriangles() == 4, c.coverSkips) << backend_.drawnTriangles();
    }
}

TEST_F(RenderScene, TintedLabelDrawsInItsColour) {
    auto* label = Label::createWithTTF("HH", "no such font.ttf", 80);  // falls back to the default face
    label->setPosition(320, 568);
    label->setColor(Color3B(0, 255, 0));
    scene_->addChild(label);
    drawFrame();
    saveShot("tinted_label");
    ASSERT_NE(label->getTextTexture(), nullptr);
    Rect box = label->getBoundingBox();
    // A soft glyph edge over black is only a darker green, so it may miss the first count but must
    // not enter the second. A single pixel with noticeable red or blue means that the tint did not
    // reach all of the text.
    int green = 0, other = 0;
    for (int y = int(box.getMinY()); y < int(box.getMaxY()); ++y)
        for (int x = int(box.getMinX()); x < int(box.getMaxX()); ++x) {
            Rgba p = at(x, y);
            if (p.g > 200 && p.r < 40 && p.b < 40) ++green;
            if (p.r > 60 || p.b > 60) ++other;
        }
    EXPECT_GT(green, 200);
    EXPECT_EQ(other, 0);
    EXPECT_TRUE(near(at(320, int(box.getMaxY()) + 20), kBlack));
}

TEST_F(RenderScene, OutlinedLabelShowsBothColours) {
    auto* label = Label::createWithTTF("O", "no such font.ttf", 120);
    label->enableOutline(Color4B(255, 0, 0, 255), 6);
    label->setPosition(320, 568);
    scene_->addChild(label);
    drawFrame();
    saveShot("outlined_label");
    Rect box = label->getBoundingBox();
    // The fill keeps the label's default white and the outline is red. Blended pixels where the
    // two meet are near neither colour and count for neither, so both counts stand for solid
    // areas.
    int white = 0, red = 0;
    for (int y = int(box.getMinY()); y < int(box.getMaxY()); ++y)
        for (int x = int(box.getMinX()); x < int(box.getMaxX()); ++x) {
            Rgba p = at(x, y);
            if (near(p, kWhite, 30)) ++white;
            if (near(p, kRed, 30)) ++red;
        }
    EXPECT_GT(white, 100);
    EXPECT_GT(red, 100);
}

// The wide second line sets the width of the box, which leaves the narrow "I" room to move. Where
// the "I" ends up inside the box shows which alignment was used.
TEST_F(RenderScene, LinesAlignWithinTheLabel) {
    struct Case {
        TextAlign align;
        Vec2 pos;
    };
    const Case cases[] = {{TextAlign::Left, {320, 300}}, {TextAlign::Center, {320, 568}}, {TextAlign::Right, {320, 850}}};
    std::vector<Label*> labels;
    for (auto& c : cases) {
        auto* l = Label::createWithTTF("I\nWWWWWW", "no such font.ttf", 40);
        l->setAlignment(c.align);
        l->setPosition(c.pos);
        scene_->addChild(l);
        labels.push_back(l);
    }
    drawFrame();
    saveShot("aligned_lines");
    for (size_t i = 0; i < labels.size(); ++i) {
        Rect box = labels[i]->getBoundingBox();
        // The short first line lies in the upper half of the box.
        int left = 10000, right = -1;
        // y grows upwards, so the first line is above the middle of the box. Starting 4 units
        // higher keeps the tops of the second line's letters out of the measurement.
        for (int y = int(box.getMidY()) + 4; y < int(box.getMaxY()); ++y)
            for (int x = int(box.getMinX()); x < int(box.getMaxX()); ++x)
                if (at(x, y).r > 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, 0) << i;
        float middle = (left + right) / 2.0f;
        // The "I" has a width and side margins of its own, so its middle is expected about 10
        // inside the edge. With the tolerance of 12, a left-aligned one may lie from 2 outside to
        // 22 inside the left edge.
        float wanted = cases[i].align == TextAlign::Left    ? box.getMinX() + 10
                       : cases[i].align == TextAlign::Right ? box.getMaxX() - 10
                                                            : box.getMidX();
        EXPECT_NEAR(middle, wanted, 12) << i;
    }
}

TEST_F(RenderScene, BoldWidensTheTextUnlessTheFaceIsBold) {
    auto* regular = Label::createWithTTF("HHHH", "no such font.ttf", 40);
    auto* bold = Label::createWithTTF("HHHH", "no such font.ttf", 40);
    bold->enableBold();
    // No frame is drawn here: the content size must already reflect the bold setting when it is
    // asked for.
    EXPECT_GT(bold->getContentSize().width, regular->getContentSize().width);
}

TEST_F(RenderScene, BitmapLabelSamplesItsGlyphsFromThePage) {
    // Characters 49 and 50 are '1' and '2'. The second glyph starts at row 34, two rows below the
    // colour change at row 32, so filtering at its top edge does not pick up red.
    assets_.write("digits.fnt",
                  "common lineHeight=40 base=32\npage id=0 file=\"digits.png\"\n"
                  "char id=49 x=0 y=0 width=20 height=30 xoffset=0 yoffset=5 xadvance=22 page=0\n"
                  "char id=50 x=0 y=34 width=20 height=30 xoffset=0 yoffset=5 xadvance=22 page=0\n");
    // The page's top half is red, its bottom half blue: '1' is red, '2' blue.
    std::vector<uint8_t> page = solidPixels(64, 64, kBlue);
    // The first 64 * 32 * 4 bytes are the top 32 rows. The page starts out blue, so setting red
    // and clearing blue is enough, and alpha stays at 255.
    for (size_t i = 0; i < 64 * 32 * 4; i += 4) page[i] = 255, page[i + 2] = 0;
    writeImage("digits.png", 64, 64, page);
    auto* l = Label::createWithBMFont("digits.fnt", "12");
    l->setBMFontSize(80);  // twice the line height
    l->setPosition(320, 568);
    scene_->addChild(l);
    drawFrame();
    saveShot("bitmap_label");
    // Size 80 over line height 40 is a scale of 2, so two advances of 22 give 2 * 22 * 2 = 88. '1'
    // covers 0 to 40 and '2' covers 44 to 84 from the left edge, which puts the probes at 20 and
    // 64 in the middle of each glyph.
    EXPECT_EQ(l->getContentSize(), Size(88, 80));
    Rect box = l->getBoundingBox();
    EXPECT_TRUE(near(at(int(box.getMinX()) + 20, 568), kRed)) << at(int(box.getMinX()) + 20, 568);
    EXPECT_TRUE(near(at(int(box.getMinX()) + 64, 568), kBlue)) << at(int(box.getMinX()) + 64, 568);
}

TEST_F(RenderScene, SegmentIsACapsuleWithRoundEnds) {
    auto* d = DrawNode::create();
    d->drawSegment({200, 500}, {400, 500}, 20, Color4F(0, 0, 1, 1));
    scene_->addChild(d);
    drawFrame();
    saveShot("capsule");
    struct Probe {
        int x, y;
        bool inside;
    };
    // A point is inside when it is within 20 of the segment. (185, 500) is 15 from the end at x
    // 200, so it is inside. (185, 515) is 15 away on both axes, about 21.2 in all, so it is
    // outside, though a square cap would include it.
    const Probe probes[] = {
        {300, 500, true}, {300, 517, true},  {300, 524, false},  // the straight part, half-width 20
        {185, 500, true}, {415, 500, true},                      // round ends reach past a and b
        {185, 515, false}, {415, 485, false},                    // a square end would cover these corners
        {176, 500, false},
    };
    for (auto& p : probes)
        EXPECT_EQ(near(at(p.x, p.y), kBlue, 40), p.inside) << p.x << "," << p.y << " " << at(p.x, p.y);
}

TEST_F(RenderScene, HalfFullBarShowsItsLeftHalf) {
    auto* bar = ProgressTimer::create(Sprite::create(writeSolid("bar.png", 200, 40)));
    bar->setType(ProgressTimer::Type::BAR);
    // Midpoint x 0 fixes the left edge, and a change rate of {1, 0} lets only the width follow the
    // percentage. The bar spans x 220 to 420, so at 50 percent it ends at x 320, and the probes at
    // 315 and 325 stand on either side of that.
    bar->setMidpoint({0, 1});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(50);
    bar->setPosition(320, 568);
    scene_->addChild(bar);
    drawFrame();
    saveShot("half_bar");
    EXPECT_TRUE(near(at(230, 568), kWhite)) << at(230, 568);
    EXPECT_TRUE(near(at(315, 568), kWhite)) << at(315, 568);
    EXPECT_TRUE(near(at(325, 568), kBlack)) << at(325, 568);
    EXPECT_TRUE(near(at(410, 568), kBlack)) << at(410, 568);
}

TEST_F(RenderScene, BlendFunctionsComposeWithTheBackdrop) {
    struct Case {
        BlendFunc blend;
        Color4F color;
        Rgba expected;  // over opaque blue
    };
    // Additive blending scales the source by its alpha and keeps the backdrop: red at 0.5 gives
    // (128, 0, 255). Replace ignores the backdrop, so half-alpha red is still full red. The last
    // row multiplies source by backdrop: 1 * 0 for red and 0.5 * 1 for blue, giving (0, 0, 128).
    const Case cases[] = {
        {BlendFunc::NORMAL, Color4F(1, 0, 0, 0.5f), {128, 0, 128, 255}},
        {BlendFunc::ADDITIVE, Color4F(1, 0, 0, 1), {255, 0, 255, 255}},
        {BlendFunc::ADDITIVE, Color4F(1, 0, 0, 0.5f), {128, 0, 255, 255}},
        {BlendFunc::REPLACE, Color4F(1, 0, 0, 0.5f), {255, 0, 0, 255}},
        {{BlendFactor::DstColor, BlendFactor::Zero}, Color4F(1, 0, 0.5f, 1), {0, 0, 128, 255}},
    };
    // Added first and anchored at its bottom-left corner, the backdrop lies under all the squares
    // and fills the frame, so each blend has the same opaque blue to work on.
    auto* backdrop = Sprite::create(writeSolid("blue.png", 640, 1136, kBlue));
    backdrop->setAnchorPoint({0, 0});
    scene_->addChild(backdrop);
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto* d = DrawNode::create();
        d->setBlendFunc(cases[i].blend);
        d->drawSolidPoly({{0, 0}, {60, 0}, {60, 60}, {0, 60}}, cases[i].color);
        d->setPosition(20 + 100 * float(i), 500);
        scene_->addChild(d);
    }
    drawFrame();
    saveShot("blend_functions");
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Each square is 60 wide and starts at 20 + 100 * i, so this samples its centre, 30 in
        // from the left and from the bottom.
        Rgba got = at(50 + 100 * int(i), 530);
        EXPECT_TRUE(near(got, cases[i].expected, 3)) << i << " " << got;
    }
}

TEST_F(RenderScene, ClippingCutsTheSubtreeToItsRect) {
    auto* clip = ClippingRectangleNode::create(Rect(100, 100, 100, 100));
    auto* big = Sprite::create(writeSolid("big.png", 300, 300));
    // The sprite spans -50 to 250 on both axes while the clip spans 100 to 200. The black probes
    // at x 95 and y 205 lie on the sprite, so only the clip can be what keeps them dark.
    big->setPosition(100, 100);  // covers the whole clip rect and far beyond it
    clip->addChild(big);
    scene_->addChild(clip);
    drawFrame();
    saveShot("clipping");
    EXPECT_TRUE(near(at(150, 150), kWhite)) << at(150, 150);
    EXPECT_TRUE(near(at(105, 195), kWhite)) << at(105, 195);
    EXPECT_TRUE(near(at(95, 150), kBlack)) << at(95, 150);
    EXPECT_TRUE(near(at(150, 205), kBlack)) << at(150, 205);
    // The point query must agree with the drawing: (250, 150) is level with the clip rectangle but
    // 50 beyond its right edge.
    EXPECT_TRUE(big->isInsideClippingAncestors({150, 150}));
    EXPECT_FALSE(big->isInsideClippingAncestors({250, 150}));

    // A zero-size clip shows nothing at all.
    auto* none = ClippingRectangleNode::create(Rect(400, 600, 0, 0));
    auto* hidden = Sprite::create("big.png");
    none->addChild(hidden);
    scene_->addChild(none);
    drawFrame();
    EXPECT_TRUE(near(at(400, 600), kBlack)) << at(400, 600);
    EXPECT_TRUE(near(at(450, 650), kBlack)) << at(450, 650);
}

TEST_F(RenderScene, RenderTextureSavesTopRowFirstAndReloadsAtItsSize) {
    auto* rt = RenderTexture::create(64, 32);
    auto* d = DrawNode::create();
    d->drawSolidPoly({{0, 16}, {64, 16}, {64, 32}, {0, 32}}, Color4F(1, 0, 0, 1));  // the top half
    rt->clear(0, 0, 0, 0);
    rt->drawNode(d);
    // Reset after the drawing and right before the save, so the one "file" event expected below is
    // the save's own.
    engine_.trace().reset();
    ASSERT_TRUE(rt->saveToFile("thumb.png"));
    auto files = engine_.traceOf("file");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(files[0].text("path").find("thumb.png"), std::string::npos);

    std::string path = writablePathFor("thumb.png");
    auto info = readPngInfo(std::string_view(path));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 64);
    EXPECT_EQ(info->height, 32);

    auto* back = Sprite::create(path);
    EXPECT_EQ(back->getContentSize(), Size(64, 32));
    back->setPosition(320, 568);
    back->setScale(4);
    scene_->addChild(back);
    drawFrame();
    saveShot("render_texture_reload");
    // At scale 4 the 64x32 picture spans y 504 to 632, so 32 above and below the centre is the
    // middle of each half. Had the rows been written bottom first, red would appear in the lower
    // half instead.
    EXPECT_TRUE(near(at(320, 568 + 32), kRed)) << at(320, 568 + 32);    // upper half of the picture
    EXPECT_TRUE(near(at(320, 568 - 32), kBlack)) << at(320, 568 - 32);  // transparent lower half
}

// A save reads a large target a band of rows at a time: the bands, in order, are the whole read.
TEST_F(RenderScene, ATargetReadInBandsOfRowsIsReadWhole) {
    auto* rt = RenderTexture::create(21, 40);
    auto* d = DrawNode::create();
    // The bars differ in width and colour from one to the next, so bands returned in the wrong
    // order or from the wrong rows would not add up to the whole read.
    for (int y = 0; y < 40; y += 3)
        d->drawSolidPoly({{0, float(y)}, {float(y % 21), float(y)}, {float(y % 21), float(y + 2)}, {0, float(y + 2)}},
                         Color4F(y / 40.0f, 0.5f, 1 - y / 40.0f, 0.5f + y / 80.0f));
    rt->clear(0, 0, 0, 0);
    rt->drawNode(d);
    const std::vector<uint8_t> whole = rt->readPixels();
    for (int band : {1, 7, 40, 100}) {
        std::vector<uint8_t> bands;
        for (int top = 0; top < 40; top += band) {
            std::vector<uint8_t> rows = rt->readPixelRows(top, band);
            // The last band is cut at the bottom of the target. With bands of 7, the one starting
            // at row 35 has 5 rows left, so 21 * 5 * 4 = 420 bytes. A band of 100 returns all 40
            // rows.
            EXPECT_EQ(rows.size(), size_t(21) * size_t(std::min(band, 40 - top)) * 4) << band;
            bands.insert(bands.end(), rows.begin(), rows.end());
        }
        EXPECT_TRUE(bands == whole) << "bands of " << band;
    }
    // Row 40 is one past the last row, and asking for it gives an empty result rather than an
    // error.
    EXPECT_TRUE(rt->readPixelRows(40, 5).empty());
}

TEST_F(RenderScene, SavingAgainDropsTheCachedTexture) {
    auto* rt = RenderTexture::create(16, 16);
    rt->clear(1, 0, 0, 1);
    ASSERT_TRUE(rt->saveToFile("page.png"));
    std::string path = writablePathFor("page.png");
    Texture* first = TextureCache::instance().load(path);
    ASSERT_NE(first, nullptr);
    rt->clear(0, 0, 1, 1);
    ASSERT_TRUE(rt->saveToFile("page.png"));
    // The file now holds blue while the texture loaded earlier holds red. With the entry gone, the
    // next load of this path has to read the file again instead of handing out the old picture.
    EXPECT_EQ(TextureCache::instance().find(path), nullptr);
}

TEST_F(RenderScene, ReplaceBlendPunchesATransparentHole) {
    auto* rt = RenderTexture::create(100, 100);
    rt->clear(1, 1, 1, 1);
    auto* hole = DrawNode::create();
    // With normal blending a dot of alpha 0 would change nothing. Replace writes the zeros
    // themselves, alpha included, and that is what cuts the hole.
    hole->setBlendFunc(BlendFunc::REPLACE);
    hole->drawDot({50, 50}, 20, Color4F(0, 0, 0, 0));
    rt->drawNode(hole);
    std::vector<uint8_t> px = rt->readPixels();
    // readPixels returns the top row first while y counts upwards, hence 99 - y. For (5, 5) that
    // is row 94, and the alpha byte is at (94 * 100 + 5) * 4 + 3 = 37623.
    auto alphaAt = [&](int x, int y) { return int(px[(size_t(99 - y) * 100 + size_t(x)) * 4 + 3]); };
    EXPECT_EQ(alphaAt(50, 50), 0);
    EXPECT_EQ(alphaAt(5, 5), 255);
    EXPECT_EQ(alphaAt(95, 95), 255);

    // Shown over a blue backdrop, the hole lets the blue through.
    auto* backdrop = Sprite::create(writeSolid("blue.png", 200, 200, kBlue));
    backdrop->setPosition(320, 568);
    scene_->addChild(backdrop);
    rt->setPosition(320, 568);
    scene_->addChild(rt);
    drawFrame();
    saveShot("replace_hole");
    EXPECT_TRUE(near(at(320, 568), kBlue)) << at(320, 568);
    // The target spans x 270 to 370 and y 518 to 618, so this point is 5 inside its lower left
    // corner, far from the hole. The backdrop is larger and lies behind, so white here means the
    // target is still opaque.
    EXPECT_TRUE(near(at(275, 523), kWhite)) << at(275, 523);
}

TEST_F(RenderScene, TranslucentDrawingIntoATargetKeepsStraightColour) {
    auto* rt = RenderTexture::create(10, 10);
    rt->clear(0, 0, 0, 0);
    auto* d = DrawNode::create();
    d->drawSolidPoly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, Color4F(1, 0, 0, 0.5f));
    rt->drawNode(d);
    std::vector<uint8_t> px = rt->readPixels();
    // Half-covered red stays red at half alpha, not a darkened red.
    EXPECT_NEAR(px[0], 255, 3);
    EXPECT_NEAR(px[3], 128, 3);
}

// The square is moved to x 15 to 27 and y 4 to 16, across the rectangle's left edge at x 20. The
// translation is in the target's coordinates: measured from the rectangle, the square would start
// at x 35 and miss the probe at x 25.
TEST_F(RenderScene, PaintingIntoARectangleClearsAndClipsToItAlone) {
    auto* rt = RenderTexture::create(40, 20);
    rt->clear(0, 0, 1, 1);
    // A red square across the rectangle's left edge.
    auto* square = DrawNode::create();
    square->drawSolidPoly({{0, 0}, {12, 0}, {12, 12}, {0, 12}}, Color4F(1, 0, 0, 0.5f));
    rt->paintInto(Rect(20, 0, 20, 20), square, Affine::translation(15, 4));
    std::vector<uint8_t> px = rt->readPixels();
    auto pixel = [&](int x, int y) {
        const uint8_t* p = px.data() + (size_t(19 - y) * 40 + size_t(x)) * 4;
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    struct Case { int x, y; Rgba want; const char* what; };
    // The third case shows that clearing comes before painting: half-alpha red over the old blue
    // would be an opaque purple, but over transparency it stays (255, 0, 0) with alpha 128.
    for (const Case c : {Case{5, 10, kBlue, "left of the rectangle: untouched"},
                         Case{17, 10, kBlue, "under the square but outside: untouched"},
                         Case{25, 10, Rgba{255, 0, 0, 128}, "inside, under the square: over transparency"},
                         Case{30, 1, Rgba{0, 0, 0, 0}, "inside, beside the square: cleared"}}) {
        const Rgba got = pixel(c.x, c.y);
        EXPECT_NEAR(got.r, c.want.r, 3) << c.what;
        EXPECT_NEAR(got.g, c.want.g, 3) << c.what;
        EXPECT_NEAR(got.b, c.want.b, 3) << c.what;
        EXPECT_NEAR(got.a, c.want.a, 3) << c.what;
    }
}

TEST_F(RenderScene, ScreenshotWritesTheFrameAsPng) {
    auto* s = Sprite::create(writeSolid("w.png", 10, 10));
    s->setPosition(5, 1131);  // top-left corner
    scene_->addChild(s);
    drawFrame();
    std::string path = writable_.file("shot.png");
    ASSERT_TRUE(backend_.screenshot(path));
    auto info = readPngInfo(std::string_view(path));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 640);
    EXPECT_EQ(info->height, 1136);
    // Read it back through a sprite: the white corner is the picture's top-left.
    auto* back = Sprite::create(path);
    back->setAnchorPoint({0, 0});
    back->setScale(0.5f);
    // The original sprite has to go first. It is white in the frame's top-left corner too, and the
    // picture should be the only thing drawn.
    scene_->removeChild(s);
    scene_->addChild(back);
    drawFrame();
    // At half scale the picture is 320x568 and its white corner covers x 0 to 5 and y 563 to 568.
    // An upside-down screenshot would swap the results of these two probes.
    EXPECT_TRUE(near(at(2, 565), kWhite)) << at(2, 565);
    EXPECT_TRUE(near(at(2, 3), kBlack)) << at(2, 3);
}

TEST_F(RenderScene, UndecodableImageDrawsNothingAndIsReportedOnce) {
    // A valid header (so the core sizes the sprite) over pixel data that does not decode.
    std::vector<uint8_t> png = encodePng(16, 16, solidPixels(16, 16, kWhite).data());
    // 33 bytes are the 8-byte PNG signature and the 25-byte IHDR chunk, enough to give the size.
    // The IDAT chunk added next is well framed, with length 4, but its data is not a valid
    // compressed stream.
    png.resize(33);
    png.insert(png.end(), {0, 0, 0, 4, 'I', 'D', 'A', 'T', 1, 2, 3, 4, 0, 0, 0, 0});
    assets_.write("bad.png", std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    auto* s = Sprite::create("bad.png");
    EXPECT_EQ(s->getContentSize(), Size(16, 16));
    s->setPosition(320, 568);
    scene_->addChild(s);
    engine_.trace().reset();
    drawFrame();
    drawFrame();
    // The trace was reset after the sprite was made and two frames were drawn since, so a count of
    // 1 means that the failure is remembered and not reported again in each frame.
    EXPECT_EQ(engine_.trace().count("missing"), 1u);
    EXPECT_TRUE(near(at(320, 568), kBlack)) << at(320, 568);
}

TEST_F(RenderScene, ChangedPixelsAreUploadedAgain) {
    RefPtr<Texture> t(Texture::createFromPixels(4, 4, solidPixels(4, 4, kRed)));
    auto* s = Sprite::createWithTexture(t.get());
    s->setScale(10);
    s->setPosition(320, 568);
    scene_->addChild(s);
    drawFrame();
    EXPECT_TRUE(near(at(320, 568), kRed)) << at(320, 568);
    // The texture object and its size stay the same and only the contents change. A backend that
    // recognised uploads by those alone would go on drawing red.
    t->setPixels(4, 4, solidPixels(4, 4, kBlue));
    drawFrame();
    EXPECT_TRUE(near(at(320, 568), kBlue)) << at(320, 568);
}

TEST_F(RenderScene, UploadsGoWhenTheirTexturesAreFreedAndTheirDriverTexturesFollowWithinFrames) {
    auto* s = Sprite::create(writeSolid("a.png", 8, 8));
    scene_->addChild(s);
    // A scene's worth of big images, each several strips, let go of at once.
    std::vector<Sprite*> big;
    for (int i = 0; i < 12; ++i) {
        big.push_back(Sprite::create(writeSolid("big" + std::to_string(i) + ".png", 640, 1136, {uint8_t(i * 20), 0, 0, 255})));
        scene_->addChild(big.back());
    }
    drawFrame();
    size_t before = backend_.uploadCount();
    ASSERT_GE(before, 13u);
    scene_->removeChild(s);
    for (Sprite* b : big) scene_->removeChild(b);
    // Removing the sprites is not enough, since the cache still holds the textures. Both have to
    // let go before the uploads can be dropped.
    TextureCache::instance().clear();
    drawFrame();
    // Gone from drawing at once; their driver textures are destroyed over the next frames.
    EXPECT_EQ(backend_.uploadCount(), before - 13);
    // The limit of 200 frames keeps the test from hanging if the queue does not drain, in which
    // case the check after the loop fails.
    for (int f = 0; f < 200 && backend_.texturesToDestroy() > 0; ++f) drawFrame();
    EXPECT_EQ(backend_.texturesToDestroy(), 0u);
}

// A label made before any rasteriser existed lays itself out again once one draws it.
TEST_F(DrawingTest, HeadlessLabelLaysOutAgainWhenABackendDrawsIt) {
    auto* label = Label::createWithTTF("Hello", "no such font.ttf", 40);
    // Without a rasteriser the width is an estimate of 0.55 of the font size per character: 0.55 *
    // 40 * 5 = 110. The later check expects the measured glyphs to give a different width.
    EXPECT_FLOAT_EQ(label->getContentSize().width, 0.55f * 40 * 5);
    EXPECT_EQ(label->getTextTexture(), nullptr);
    Scene* scene = Scene::create();
    scene->addChild(label);
    engine_.runScene(scene);
    Backend backend;
    BackendOptions options;
    options.offscreen = true;
    ASSERT_TRUE(backend.open(options));
    engine_.director()->setRenderer(&backend);
    engine_.step();
    EXPECT_NE(label->getTextTexture(), nullptr);
    EXPECT_NE(label->getContentSize().width, 0.55f * 40 * 5);
    // The backend is a local object, so the director has to drop its pointer before the backend is
    // closed and goes out of scope.
    engine_.director()->setRenderer(nullptr);
    backend.close();
}

// The runner may keep the renderer detached and only take shots: they show the scene as it is now.
TEST_F(DrawingTest, ScreenshotsWithoutAnAttachedRendererShowTheCurrentScene) {
    Backend backend;
    BackendOptions options;
    options.offscreen = true;
    ASSERT_TRUE(backend.open(options));
    Scene* scene = Scene::create();
    auto* s = Sprite::create(writeSolid("w.png", 40, 40));
    s->setPosition(100, 100);
    scene->addChild(s);
    engine_.runScene(scene);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    // px, w and h are captured by reference, so each call reads the latest frame. They are empty
    // until the first readFrame, and calling either lambda before it would index an empty buffer.
    auto red = [&] { return int(px[(size_t(h - 1 - 100) * size_t(w) + 100) * 4]); };
    auto blue = [&] { return int(px[(size_t(h - 1 - 100) * size_t(w) + 100) * 4 + 2]); };
    ASSERT_TRUE(backend.readFrame(px, w, h));
    EXPECT_EQ(red(), 255);
    s->setColor(Color3B(0, 0, 255));
    ASSERT_TRUE(backend.readFrame(px, w, h));
    // The white sprite was tinted blue and no engine step was run in between, so the second read
    // must have drawn the scene again by itself.
    EXPECT_EQ(red(), 0);
    EXPECT_EQ(blue(), 255);
    EXPECT_TRUE(backend.screenshot(writable_.file("now.png")));
    backend.close();
}

// The last resort when no GL context exists: SDL's software renderer, announced in one log line.
TEST_F(DrawingTest, SoftwareFallbackStillDrawsSpritesAndTargets) {
    Backend backend;
    BackendOptions options;
    options.offscreen = true;
    options.forceSoftware = true;
    // Reset before opening, because the line about the fallback is logged while the backend opens.
    engine_.trace().reset();
    ASSERT_TRUE(backend.open(options));
    EXPECT_TRUE(backend.isSoftware());
    size_t fallbackLines = 0;
    for (auto& e : engine_.traceOf("log"))
        if (e.text("msg").find("software renderer") != std::string::npos) ++fallbackLines;
    EXPECT_EQ(fallbackLines, 1u);

    engine_.director()->setRenderer(&backend);
    Scene* scene = Scene::create();
    auto* s = Sprite::create(writeSolid("r.png", 40, 40, kRed));
    s->setPosition(100, 100);
    scene->addChild(s);
    auto* rt = RenderTexture::create(20, 20);
    rt->clear(0, 0, 1, 1);
    rt->setPosition(300, 300);
    scene->addChild(rt);
    engine_.runScene(scene);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(backend.readFrame(px, w, h));
    // This fixture has no at() of its own, so the lambda supplies one over the buffer just read.
    auto at = [&](int x, int y) { return pixelOf(px, w, h, x, y); };
    EXPECT_TRUE(near(at(100, 100), kRed)) << at(100, 100);
    EXPECT_TRUE(near(at(300, 300), kBlue)) << at(300, 300);
    EXPECT_TRUE(near(at(200, 200), kBlack)) << at(200, 200);
    engine_.director()->setRenderer(nullptr);
}

}  // namespace
}  // namespace snug::testing
