// The finished page's thumbnail, read back from the file it writes (drawn by the offscreen backend).
#include "content/content_files.h"
#include "engine/drawnode.h"
#include "engine/files.h"
#include "engine/render_test_support.h"
#include "game/colouring/ColorPage_Thumb.h"

namespace snug::testing {
namespace {

// The decoded thumbnail, read at points y up from its bottom row.
struct Picture {
    content::testing::Pixels pixels;
    int width = 0, height = 0;
    Rgba at(int x, int y) const {
        const uint8_t* p = pixels.rgba.data() + (size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

Picture readPicture(const std::string& path) {
    Picture pic{content::testing::decodePng(path)};
    pic.width = pic.pixels.width;
    pic.height = pic.pixels.height;
    return pic;
}

CP_Points square(double x0, double y0, double side) {
    return {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
}

// Geometry already in page units: the loader's fitting would move it, so parts are set directly.
ColorPage_Geometry pageOf(std::vector<CP_Points> parts, std::vector<int> refs, std::vector<CP_Points> extras = {}) {
    ColorPage_Geometry g;
    g.Parts = std::move(parts);
    g.Ref_Colours = std::move(refs);
    g.Extra_Parts = std::move(extras);
    for (const auto& p : g.Parts) g.Part_Triangles.push_back(Triangulate_Polygon(p));
    for (const auto& p : g.Extra_Parts) g.Extra_Triangles.push_back(Triangulate_Polygon(p));
    return g;
}

class ThumbTest : public PixelTest {
protected:
    void TearDown() override {
        setWriteHook(nullptr);
        PixelTest::TearDown();
    }
    // Reads the file itself, behind the files module's back: its write is settled first.
    Picture saved(int page) {
        settlePendingWrites();
        return readPicture(writablePathFor(CP_Thumb_File(page)));
    }
    // Saves and settles the write: whether a thumbnail was written.
    static bool save(int page, const ColorPage_Geometry& g, const std::vector<CP_Thumb_Region>& regions,
                     Texture* detail) {
        bool written = false;
        const bool started = SaveColoredThumb(page, g, regions, detail, [&](bool ok) { written = ok; });
        settlePendingWrites();
        return started && written;
    }
};

TEST_F(ThumbTest, LayersMarginsHolesAndMasks) {
    // A 200-unit square coloured red, a white hole in it, and a mask that is neither drawn nor inked.
    const ColorPage_Geometry g =
        pageOf({square(0, 0, 200), square(20, 20, 40), square(120, 120, 40)}, {3, -1, -2});
    const CP_Thumb_Region red{{1, 0, 0, 1}, true};
    ASSERT_TRUE(save(7, g, {red, {}, {}}, nullptr));
    const Picture pic = saved(7);
    ASSERT_EQ(pic.width, 236);
    ASSERT_EQ(pic.height, 236);
    EXPECT_EQ(pic.at(2, 2).a, 0) << "margin";
    EXPECT_EQ(pic.at(233, 233).a, 0) << "margin";
    EXPECT_TRUE(near(pic.at(18 + 100, 18 + 80), {255, 0, 0, 255})) << pic.at(118, 98);
    EXPECT_EQ(pic.at(18 + 40, 18 + 40).a, 0) << "the hole is see-through";
    EXPECT_TRUE(near(pic.at(18 + 20, 18 + 40), {33, 30, 38, 255})) << "the hole's outline is inked";
    EXPECT_TRUE(near(pic.at(18 + 120, 18 + 140), {255, 0, 0, 255})) << "no ink on the mask's outline";
    EXPECT_TRUE(near(pic.at(18, 18 + 100), {33, 30, 38, 255})) << "outline ink";

    // Not coloured: white.
    ASSERT_TRUE(save(8, g, {}, nullptr));
    EXPECT_TRUE(near(saved(8).at(118, 98), {255, 255, 255, 255}));
}

TEST_F(ThumbTest, AllMaskedPageKeepsOnlyItsExtras) {
    const ColorPage_Geometry g = pageOf({square(0, 0, 100)}, {-2}, {square(40, 40, 20)});
    ASSERT_TRUE(save(3, g, {}, nullptr));
    const Picture pic = saved(3);
    EXPECT_EQ(pic.at(18 + 10, 18 + 10).a, 0);
    EXPECT_EQ(pic.at(18, 18 + 50).a, 0) << "no outline";
    EXPECT_TRUE(near(pic.at(18 + 50, 18 + 50), {33, 30, 38, 255}));
}

TEST_F(ThumbTest, SizesOutsideTheLimitsWriteNothing) {
    struct Row {
        CP_Points part;
        bool written;
    };
    const std::vector<Row> rows = {
        {square(0, 0, 1964), true},
        {square(0, 0, 1965), false},
        {{{0, 0}, {10, 0}, {20, 0}}, false},  // flat
        {{}, false},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const ColorPage_Geometry g = pageOf({rows[i].part}, {1});
        EXPECT_EQ(save(20 + int(i), g, {}, nullptr), rows[i].written) << "row " << i;
        EXPECT_EQ(std::filesystem::exists(writablePathFor(CP_Thumb_File(20 + int(i)))), rows[i].written) << "row " << i;
    }
}

TEST_F(ThumbTest, AFailedWriteKeepsThePreviousFileAndASuccessReplacesIt) {
    const ColorPage_Geometry g = pageOf({square(0, 0, 50)}, {1});
    ASSERT_TRUE(save(5, g, {}, nullptr));
    const std::string before = writable_.read(CP_Thumb_File(5));
    setWriteHook([](WriteStage stage, const std::string&) { return stage != WriteStage::HalfWritten; });
    EXPECT_FALSE(save(5, g, {{{0, 0, 1, 1}, true}}, nullptr));
    EXPECT_EQ(writable_.read(CP_Thumb_File(5)), before);
    setWriteHook(nullptr);
    // The grid may hold the old picture in the texture cache; a successful save makes it read anew.
    const std::string path = writablePathFor(CP_Thumb_File(5));
    Texture* old = TextureCache::instance().load(path);
    ASSERT_NE(old, nullptr);
    ASSERT_TRUE(save(5, g, {{{0, 0, 1, 1}, true}}, nullptr));
    EXPECT_EQ(TextureCache::instance().find(path), nullptr);
    EXPECT_TRUE(near(saved(5).at(18 + 25, 18 + 25), {0, 0, 255, 255}));
}

// The finishing frame only draws and reads the picture back: the file lands as the next frame
// starts, on the finishing frame's clock, and the grid reading it before then waits for it.
TEST_F(ThumbTest, TheFileLandsAsTheNextFrameStartsAndIsSeenNewByAnEarlierLoad) {
    const ColorPage_Geometry g = pageOf({square(0, 0, 50)}, {1});
    const std::string path = writablePathFor(CP_Thumb_File(6));
    ASSERT_TRUE(save(6, g, {}, nullptr));
    ASSERT_NE(TextureCache::instance().load(path), nullptr);  // the grid showed the white page

    std::vector<bool> outcomes;
    auto finish = [&] {
        ASSERT_TRUE(SaveColoredThumb(6, g, {{{0, 0, 1, 1}, true}}, nullptr, [&](bool ok) { outcomes.push_back(ok); }));
    };
    engine_.trace().reset();
    scene_->scheduleOnce([&](float) { finish(); }, 0, "finish");
    engine_.step();
    const uint64_t finishing = engine_.director()->getTotalFrames();
    EXPECT_EQ(engine_.trace().count("file"), 0u);
    EXPECT_TRUE(outcomes.empty());
    engine_.step();
    ASSERT_EQ(outcomes, std::vector<bool>{true});
    auto files = engine_.traceOf("file");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].frame, finishing);

    // Loaded again while the write is under way: the new picture, not the cached old one.
    finish();
    Sprite* shown = Sprite::create(path);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(outcomes, (std::vector<bool>{true, true}));
    shown->setPosition(320, 568);
    scene_->addChild(shown);
    drawFrame();
    EXPECT_TRUE(near(at(320, 568), {0, 0, 255, 255})) << at(320, 568);
}

// Made a part a frame, with the page drawn in between, the thumbnail is the one made at once.
TEST_F(ThumbTest, AThumbnailMadeOverFramesIsTheOneMadeAtOnce) {
    ColorPage_Geometry g;
    g.BuildPictureGeometry(44, 592, 561);
    std::vector<CP_Thumb_Region> regions(g.Parts.size());
    for (size_t k = 0; k < regions.size(); k += 2) regions[k] = {{0.2f, 0.6f, 0.9f, 1}, true};
    RefPtr<Texture> detail(Texture::createFromPixels(20, 10, solidPixels(20, 10, {0, 200, 0, 255})));
    ASSERT_TRUE(save(44, g, regions, detail.get()));
    const std::string at_once = writable_.read(CP_Thumb_File(44));

    bool written = false;
    auto stepped = CP_Thumb_Save::Start(44, g, regions, detail.get(), [&](bool ok) { written = ok; });
    ASSERT_NE(stepped, nullptr);
    auto* other = DrawNode::create();
    other->drawSolidPoly({{0, 0}, {640, 0}, {640, 1136}, {0, 1136}}, Color4F(1, 0, 0, 1));
    scene_->addChild(other);
    int steps = 1;
    for (; !stepped->Step(); ++steps) engine_.step();
    EXPECT_GT(steps, 8) << "the ink and the read-back come in parts";
    settlePendingWrites();
    EXPECT_TRUE(written);
    EXPECT_TRUE(writable_.read(CP_Thumb_File(44)) == at_once);
}

TEST_F(ThumbTest, TheDetailPictureLiesOverTheOtherLayersWhereTheSceneShowsIt) {
    // A 20 x 10 green detail whose box is 100 pixels wide on a 100-unit square: scale 1, and the
    // pivot pixel (10, 5), its centre, lands on the box centre.
    ColorPage_Geometry g;
    g.LoadParts({square(-50, -50, 100)}, {}, {1}, 20, 10, 10, 5, 100);
    RefPtr<Texture> detail(Texture::createFromPixels(20, 10, solidPixels(20, 10, {0, 200, 0, 255})));
    ASSERT_TRUE(save(9, g, {{{1, 0, 0, 1}, true}}, detail.get()));
    const Picture pic = saved(9);
    ASSERT_EQ(pic.width, 136);
    EXPECT_TRUE(near(pic.at(68, 68), {0, 200, 0, 255})) << pic.at(68, 68);
    EXPECT_TRUE(near(pic.at(68 + 15, 68), {255, 0, 0, 255})) << "outside the detail: the fill";

    // A page all of whose parts are masks keeps its detail picture.
    ColorPage_Geometry masked;
    masked.LoadParts({square(-50, -50, 100)}, {}, {-2}, 20, 10, 10, 5, 100);
    ASSERT_TRUE(save(10, masked, {}, detail.get()));
    const Picture only = saved(10);
    EXPECT_TRUE(near(only.at(68, 68), {0, 200, 0, 255}));
    EXPECT_EQ(only.at(68 + 15, 68).a, 0);
}

TEST_F(ThumbTest, PageFortyFourKeepsItsStringsInThePicture) {
    ColorPage_Geometry g;
    g.BuildPictureGeometry(44, 592, 561);
    CP_Box parts = Bounds_Of(g.Parts);
    CP_Box all = parts;
    for (const auto& e : g.Extra_Parts)
        for (const auto& p : e) all.add(p);
    ASSERT_LT(all.minY, parts.minY - 100);
    const CP_Thumb_Size size = CP_Thumb_Size_Of(g);
    EXPECT_EQ(size.height, int(std::ceil(all.maxY - all.minY + 36)));
    ASSERT_TRUE(save(44, g, {}, nullptr));
    // The strings' lowest points are inked near the bottom margin.
    const Picture pic = saved(44);
    bool inked = false;
    for (int x = 0; x < pic.width && !inked; ++x) inked = pic.at(x, 19).a > 0;
    EXPECT_TRUE(inked);
}

}  // namespace
}  // namespace snug::testing
