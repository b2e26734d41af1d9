// Labels without a rasteriser (headless metrics), font fallback, and bitmap fonts.
#include "engine/bmfont.h"
#include "engine/label.h"

#include <functional>
#include <map>
#include "render_test_support.h"

namespace snug::testing {
namespace {

class LabelTest : public DrawingTest {};

TEST_F(LabelTest, HeadlessMetricsFollowCharactersAndLines) {
    ASSERT_EQ(textRasteriser(), nullptr);
    struct Case {
        const char* text;
        float size;
        Size expected;
    };
    // Width is 0.55 of the size for each character of the longest line, and height is 1.2 of the
    // size for each line. "longer" has 6 characters on one of three lines, so size 10 gives 33 by
    // 36. Empty text is still one line tall.
    const Case cases[] = {
        {"00", 30, {0.55f * 30 * 2, 1.2f * 30}},
        {"100%", 50, {0.55f * 50 * 4, 1.2f * 50}},
        {"ab\nlonger\nc", 10, {0.55f * 10 * 6, 1.2f * 10 * 3}},
        {"", 20, {0, 1.2f * 20}},
        {"\xc3\xa9t\xc3\xa9", 10, {0.55f * 10 * 3, 12}},  // characters, not bytes
    };
    for (auto& c : cases) {
        Label* l = Label::createWithTTF(c.text, "no font.ttf", c.size);
        EXPECT_FLOAT_EQ(l->getContentSize().width, c.expected.width) << c.text;
        EXPECT_FLOAT_EQ(l->getContentSize().height, c.expected.height) << c.text;
        EXPECT_EQ(l->getAnchorPoint(), Vec2(0.5f, 0.5f));
    }
}

// Counts what it is asked to rasterise; every character is 10x20 units.
class CountingRasteriser : public TextRasteriser {
public:
    // Leaves renders alone, so that asking for a size can be told from rasterising. It counts
    // bytes, which equals characters for the plain ASCII used with it.
    bool measure(const TextStyle&, std::string_view text, float& width, float& height) override {
        width = 10.0f * float(text.size());
        height = 20.0f;
        return true;
    }
    bool render(const TextStyle& style, std::string_view text, TextImage& out) override {
        // The style is part of the key, so the same text drawn plain and outlined is counted as
        // two entries.
        ++renders[std::string(text) + (style.outlineWidth > 0 ? "+outline" : "") + (style.bold ? "+bold" : "")];
        out.width = 10 * int(text.size());
        out.height = 20;
        // Four bytes for each pixel, all 255: opaque white.
        out.rgba.assign(size_t(out.width) * size_t(out.height) * 4, 255);
        return true;
    }
    // Calls to render by text and style; a key that is absent was never rasterised.
    std::map<std::string, int> renders;
};

// Labels measure at once but put off rasterising until their texture is needed, and equal text in
// an equal style shares one result. Each step makes a change, draws, and compares the whole count
// map, so an extra rasterisation of any text shows up.
TEST_F(LabelTest, TextRasterisesOnceWhenDrawnAndOnlyWhereItChanged) {
    CountingRasteriser counting;
    setTextRasteriser(&counting);
    // The contents do not matter, since CountingRasteriser never looks at the font.
    assets_.write("Apple Days.ttf", "stand-in");
    Scene* scene = Scene::create();
    engine_.runScene(scene);
    Label* first = Label::createWithTTF("A", "Apple Days.ttf", 20);
    Label* second = Label::createWithTTF("A", "Apple Days.ttf", 20);
    scene->addChild(first);
    scene->addChild(second);
    using Counts = std::map<std::string, int>;
    struct Step {
        const char* name;
        std::function<void()> change;
        Counts after;  // every rasterisation so far
    };
    // The steps build on each other: they run in this order on the same two labels, and each
    // expected map includes the counts left by the steps before it.
    const Step steps[] = {
        {"two labels alike rasterise once", [] {}, {{"A", 1}}},
        {"the same text set again", [&] { first->setString("A"); }, {{"A", 1}}},
        {"a changed text rasterises only that label's text", [&] { first->setString("B"); }, {{"A", 1}, {"B", 1}}},
        {"set several times in a frame", [&] {
             // "C" is replaced before anything is drawn, so it must never appear in the counts.
             first->setString("C");
             first->setString("D");
         }, {{"A", 1}, {"B", 1}, {"D", 1}}},
        {"back to an earlier text", [&] { first->setString("B"); }, {{"A", 1}, {"B", 1}, {"D", 1}}},
        {"a new label styled before its first draw", [&] {
             // The outline and bold are set before the first draw, so there must be no entry for a
             // plain "E".
             Label* styled = Label::createWithTTF("E", "Apple Days.ttf", 20);
             styled->enableOutline(Color4B::BLACK, 2);
             styled->enableBold();
             scene->addChild(styled);
         }, {{"A", 1}, {"B", 1}, {"D", 1}, {"E+outline+bold", 1}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        engine_.drawList();
        engine_.drawList();  // drawing again changes nothing
        EXPECT_EQ(counting.renders, step.after);
    }
    // The size is there before any drawing, from measuring alone.
    Label* fresh = Label::createWithTTF("FGH", "Apple Days.ttf", 20);
    EXPECT_EQ(fresh->getContentSize(), Size(30, 20));
    EXPECT_EQ(counting.renders.count("FGH"), 0u);
    // The label is in no scene and was not drawn, so asking for its texture is what has to produce
    // it.
    ASSERT_NE(fresh->getTextTexture(), nullptr);
    EXPECT_EQ(fresh->getTextTexture()->width(), 30);
    // The rasteriser is a local of this test, so the engine must let go of the pointer before it
    // goes out of scope.
    setTextRasteriser(nullptr);
}

TEST_F(LabelTest, UnknownFontFallsBackToTheContentDefaultWithOneMissingEvent) {
    // The font the lookup settles on when the named one is absent, so it has to be on disk before
    // the label is created.
    assets_.write("Apple Days.ttf", "stand-in");
    // Drops earlier events, so that the single one counted below belongs to this label.
    engine_.trace().reset();
    Label* l = Label::createWithTTF("hi", "Missing Font.ttf", 20);
    EXPECT_EQ(l->getFontPath(), assets_.file("Apple Days.ttf"));
    auto missing = engine_.traceOf("missing");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_NE(missing[0].toJsonLine().find("Missing Font.ttf"), std::string::npos);
    EXPECT_EQ(l->getString(), "hi");
    l->setString("hello");
    // Measured again for the new text: 0.55 * 20 * 5 = 55.
    EXPECT_FLOAT_EQ(l->getContentSize().width, 0.55f * 20 * 5);
}

// Two glyphs, ids 49 and 50, which are the characters '1' and '2', with a kerning pair in that
// order. The line height of 40 is the size at which the glyphs are drawn unscaled.
const char* kFnt =
    "info face=\"Green\" size=32 bold=1\n"
    "common lineHeight=40 base=32 scaleW=64 scaleH=64 pages=1\n"
    "page id=0 file=\"green.png\"\n"
    "chars count=2\n"
    "char id=49 x=0 y=0 width=10 height=30 xoffset=1 yoffset=5 xadvance=12 page=0\n"
    "char id=50 x=10 y=0 width=16 height=30 xoffset=0 yoffset=5 xadvance=18 page=0\n"
    "kerning first=49 second=50 amount=-2\n";

TEST_F(LabelTest, BitmapFontParsesEveryLineKind) {
    BitmapFont font;
    ASSERT_TRUE(parseBitmapFont(kFnt, assets_.path(), font));
    EXPECT_EQ(font.lineHeight, 40);
    EXPECT_EQ(font.base, 32);
    ASSERT_EQ(font.pages.size(), 1u);
    ASSERT_NE(font.glyph('2'), nullptr);
    EXPECT_EQ(font.glyph('2')->x, 10);
    EXPECT_EQ(font.glyph('2')->xAdvance, 18);
    EXPECT_EQ(font.kerningBetween('1', '2'), -2);
    EXPECT_EQ(font.glyph('3'), nullptr);

    // A font needs a positive line height, because label sizes are divided by it; no common line,
    // a zero and a word are all refused.
    const char* bad[] = {"", "info face=x\n", "common lineHeight=0\n", "common lineHeight=abc\n"};
    for (const char* text : bad) EXPECT_FALSE(parseBitmapFont(text, assets_.path(), font)) << text;
}

// An absolute path and one that climbs out with ".." are both blanked. Parsing still succeeds and
// each page keeps its slot, so page ids go on matching their index in the list.
TEST_F(LabelTest, BitmapPagesStayInsideTheFontsFolders) {
    BitmapFont font;
    ASSERT_TRUE(parseBitmapFont("common lineHeight=10\npage id=0 file=\"/etc/passwd\"\npage id=1 file=\"../x.png\"\n",
                                assets_.path(), font));
    ASSERT_EQ(font.pages.size(), 2u);
    EXPECT_EQ(font.pages[0], "");
    EXPECT_EQ(font.pages[1], "");
}

// The label's width adds up advances and kerning, 12 - 2 + 18 = 28, which is two more than where
// the image of '2' ends.
TEST_F(LabelTest, BitmapSizeScalesGlyphsBySizeOverLineHeight) {
    assets_.write("green.fnt", kFnt);
    writeSolid("green.png", 64, 64);
    Label* l = Label::createWithBMFont("green.fnt", "12");
    ASSERT_TRUE(l->isBitmapFont());
    // Pen: '1' advances 12, kerning -2, then '2' reaches 10 + 16 = 26 wide; one line of 40.
    EXPECT_EQ(l->getContentSize(), Size(28, 40));
    // 20 / 40 halves both sides.
    l->setBMFontSize(20);
    EXPECT_EQ(l->getContentSize(), Size(14, 20));
    // Going back to the line height restores the first size exactly, so the scale is worked out
    // from the font and not from the size before.
    l->setBMFontSize(40);
    EXPECT_EQ(l->getContentSize(), Size(28, 40));

    DrawList list;
    l->draw(list, Affine::identity(), DrawState{});
    EXPECT_EQ(list.triangleCount(), 4u);  // two glyph quads
}

// A label whose font is absent is still a usable node: it has its text and a width for layout, and
// only its drawing comes out empty.
TEST_F(LabelTest, MissingBitmapFontKeepsTextDrawsNothingAndLogsOnce) {
    engine_.trace().reset();
    Label* l = Label::createWithBMFont("absent.fnt", "7");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(engine_.trace().count("missing"), 1u);
    EXPECT_EQ(l->getString(), "7");
    EXPECT_GT(l->getContentSize().width, 0);
    DrawList list;
    l->draw(list, Affine::identity(), DrawState{});
    EXPECT_EQ(list.triangleCount(), 0u);
}

}  // namespace
}  // namespace snug::testing
