// Render-to-texture saving without a backend: a correct-size transparent picture, and a failed
// save that leaves the previous file as it was.
#include "engine/image.h"
#include "engine/rendertexture.h"
#include "render_test_support.h"

namespace snug::testing {
namespace {

class RenderTextureTest : public DrawingTest {
protected:
    void TearDown() override { setWriteHook(nullptr); }
};

TEST_F(RenderTextureTest, HeadlessSaveWritesATransparentPictureOfTheTargetSize) {
    ASSERT_EQ(targetRenderer(), nullptr);
    auto* rt = RenderTexture::create(48, 20);
    EXPECT_EQ(rt->getContentSize(), Size(48, 20));
    EXPECT_EQ(rt->getSprite()->getContentSize(), Size(48, 20));
    rt->clear(1, 0, 0, 1);  // nothing to draw with: stays transparent
    ASSERT_TRUE(rt->saveToFile("thumb_1.png"));
    auto info = readPngInfo(std::string_view(writablePathFor("thumb_1.png")));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 48);
    EXPECT_EQ(info->height, 20);
    for (uint8_t byte : rt->readPixels()) ASSERT_EQ(byte, 0);
}

TEST_F(RenderTextureTest, FailedSaveKeepsThePreviousFileAndReportsFalse) {
    auto* rt = RenderTexture::create(8, 8);
    ASSERT_TRUE(rt->saveToFile("page.png"));
    const std::string before = writable_.read("page.png");
    ASSERT_FALSE(before.empty());
    setWriteHook([](WriteStage stage, const std::string&) { return stage != WriteStage::HalfWritten; });
    engine_.trace().reset();
    auto* bigger = RenderTexture::create(64, 64);
    EXPECT_FALSE(bigger->saveToFile("page.png"));
    EXPECT_EQ(writable_.read("page.png"), before);
    EXPECT_EQ(engine_.trace().count("file"), 0u);
    EXPECT_GE(engine_.trace().count("log"), 1u);
}

TEST_F(RenderTextureTest, SizesAreClampedToWhatATargetCanHold) {
    const std::pair<int, int> sizes[] = {{0, 5}, {-3, -3}, {100000, 2}};
    for (auto [w, h] : sizes) {
        auto* rt = RenderTexture::create(w, h);
        ASSERT_NE(rt, nullptr);
        EXPECT_GE(rt->getPixelWidth(), 1);
        EXPECT_LE(rt->getPixelWidth(), 4096);
        EXPECT_GE(rt->getPixelHeight(), 1);
    }
}

}  // namespace
}  // namespace snug::testing
