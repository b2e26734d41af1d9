// Skeletons drawn by the offscreen GL ES 2 backend: regions come out upright, bones turn clockwise,
// mirroring and slot alpha reach the pixels.
#include "engine/skeleton/skeleton_node.h"
#include "render_test_support.h"

namespace snug::testing {
namespace {

// Expected wherever no region covers the pixel, so the probes for hidden or absent regions compare
// against it.
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

// A w x h image whose top half is `top` and bottom half `bottom`.
std::vector<uint8_t> topBottomPixels(int w, int h, Rgba top, Rgba bottom) {
    // Four bytes per pixel in r, g, b, a order, rows packed without padding. With an odd h the
    // middle row goes to `bottom`: for h = 5, rows 0 and 1 are `top`.
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba c = y < h / 2 ? top : bottom;  // row 0 is the top of the image
            uint8_t* p = px.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return px;
}

class SkeletonRender : public PixelTest {
protected:
    void SetUp() override {
        PixelTest::SetUp();
        writeImage("page.png", 64, 64, topBottomPixels(64, 64, kRed, kBlue));
        // Region rows count from the top of the page, so "lower" starts at row 32 and is wholly
        // blue, while "whole" is red above blue. That colour split is what lets a probe tell an
        // upright region from a flipped one.
        assets_.write("two.atlas", "page page.png\nregion whole 0 0 64 64\nregion lower 0 32 64 32\n");
        // The hand sits at (0, 100) on a bone turned 90 degrees clockwise, which puts it at (100,
        // 0) from the node.
        assets_.write("two.json", R"({"format": "snug-skeleton 1",
            "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "rotation": 90}],
            "slots": [{"name": "body", "bone": "root", "region": "whole"},
                      {"name": "hand", "bone": "arm", "region": "lower", "y": 100, "width": 32, "height": 16},
                      {"name": "Cap_1", "bone": "root", "region": "whole", "x": -100}]})");
        data_ = loadSkeleton("two.json", "two.atlas");
        ASSERT_NE(data_, nullptr);
    }
    // Every node added here shares `data_`; a scaleX of -1 mirrors it about its own x position.
    SkeletonNode* add(Vec2 position, float scaleX = 1.0f) {
        SkeletonNode* node = SkeletonNode::createWithData(data_);
        node->setPosition(position);
        node->setScaleX(scaleX);
        scene_->addChild(node);
        return node;
    }
    std::shared_ptr<const SkeletonData> data_;
};

TEST_F(SkeletonRender, RegionsStayUprightBonesTurnClockwiseAndAlphaHides) {
    SkeletonNode* plain = add({200, 300});
    // Both nodes share one skeleton, yet the mirrored one must still show its cap: slot alpha
    // belongs to the node.
    plain->findSlot("Cap_1")->setAlpha(0);
    SkeletonNode* mirrored = add({440, 700}, -1.0f);
    drawFrame();
    std::string shot = saveShot("skeleton_upright");

    struct Probe {
        const char* what;
        int x, y;
        Rgba want;
    };
    // The 64 x 64 body reaches 32 from its centre, so probes 20 above and below land well inside
    // each colour half.
    const Probe probes[] = {
        {"top of the body region", 200, 300 + 20, kRed},
        {"bottom of the body region", 200, 300 - 20, kBlue},
        {"the hand, 100 up a bone turned 90 degrees clockwise", 200 + 100, 300, kBlue},
        {"nothing 100 straight up", 200, 300 + 100, kBlack},
        {"the hidden cap", 200 - 100, 300, kBlack},
        {"mirrored body keeps its top", 440, 700 + 20, kRed},
        {"mirrored hand turns the other way", 440 - 100, 700, kBlue},
        {"mirrored cap lands on the right", 440 + 100, 700 - 20, kBlue},
    };
    for (const Probe& p : probes) EXPECT_TRUE(near(at(p.x, p.y), p.want)) << p.what << ": " << at(p.x, p.y) << " " << shot;
    (void)mirrored;
}

TEST_F(SkeletonRender, SlotAlphaAndNodeOpacityBlendTheRegion) {
    SkeletonNode* node = add({320, 568});
    node->findSlot("Cap_1")->setAlpha(0);
    node->findSlot("hand")->setAlpha(0);
    node->findSlot("body")->setAlpha(0.5f);
    node->setOpacity(255);
    drawFrame();
    // Half of 255 over black is 127.5, hence about 128.
    EXPECT_TRUE(near(at(320, 568 + 20), {128, 0, 0, 255})) << at(320, 568 + 20);
    node->setOpacity(128);
    drawFrame();
    // Opacity multiplies the slot alpha, which persists between frames: 255 * 0.5 * 128/255 = 64.
    EXPECT_TRUE(near(at(320, 568 + 20), {64, 0, 0, 255})) << at(320, 568 + 20);
}

}  // namespace
}  // namespace snug::testing
