// The generated content's fonts drawn through the backend: each TrueType face and the bitmap font
// the dot-to-dot numbers use.
#include "engine/label.h"
#include "render_test_support.h"

namespace snug::testing {
namespace {

class RenderContent : public PixelTest {
protected:
    // The asset root is set after the base fixture's own setup, so this value is the one in force
    // when the test asks for a face by its bare name.
    void SetUp() override {
        PixelTest::SetUp();
        setAssetRoot(SNUG_ASSETS_DIR);
    }
    // Pixels inside the label's box that match `pred`.
    template <class Pred>
    int count(Label* l, Pred pred) const {
        // The box is clamped to the 640x1136 frame before the loops, so a label reaching past an
        // edge never makes at() read outside the picture.
        Rect box = l->getBoundingBox();
        int n = 0;
        for (int y = std::max(0, int(box.getMinY())); y < std::min(1136, int(box.getMaxY())); ++y)
            for (int x = std::max(0, int(box.getMinX())); x < std::min(640, int(box.getMaxX())); ++x)
                if (pred(at(x, y))) ++n;
        return n;
    }
};

TEST_F(RenderContent, ContentFontsDrawTheirGlyphs) {
    const char* faces[] = {"ARLRDBD_0.TTF", "digital-7 (italic).ttf", "Apple Days.ttf"};
    std::vector<Label*> labels;
    // Reset before the labels are made, so the "missing" count below covers both creating them and
    // drawing them.
    engine_.trace().reset();
    for (int i = 0; i < 3; ++i) {
        auto* l = Label::createWithTTF("0123456789", faces[i], 50);
        l->setPosition(320, 900 - 120 * i);
        scene_->addChild(l);
        labels.push_back(l);
    }
    auto* dots = Label::createWithBMFont("LS_Green_font.fnt", "0123456789");
    dots->setBMFontSize(40);
    dots->setPosition(320, 400);
    scene_->addChild(dots);
    drawFrame();
    saveShot("content_fonts");
    EXPECT_EQ(engine_.trace().count("missing"), 0u);
    for (auto* l : labels) EXPECT_GT(count(l, [](Rgba p) { return p.r > 200 && p.g > 200 && p.b > 200; }), 300);
    EXPECT_EQ(dots->getContentSize().height, 40);
    // Green has to lead red and blue by more than 40, so white or grey pixels are not counted as
    // the font's own colour.
    EXPECT_GT(count(dots, [](Rgba p) { return p.g > 120 && p.g > p.r + 40 && p.g > p.b + 40; }), 300);
}

}  // namespace
}  // namespace snug::testing
