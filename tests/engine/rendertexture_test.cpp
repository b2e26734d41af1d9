// Render-to-texture saving without a backend: a correct-size transparent picture, and a failed
// save that leaves the previous file as it was.
#include <functional>

#include "engine/backend/backend.h"
#include "engine/decode.h"
#include "engine/image.h"
#include "engine/rendertexture.h"
#include "render_test_support.h"

namespace snug::testing {
namespace {

class RenderTextureTest : public DrawingTest {
protected:
    // The write hook is global and not tied to the fixture, so it is cleared here even when an
    // ASSERT leaves a test early; otherwise it would go on affecting later tests.
    void TearDown() override { setWriteHook(nullptr); }
};

TEST_F(RenderTextureTest, HeadlessSaveWritesATransparentPictureOfTheTargetSize) {
    // Precondition of the whole test: with a renderer attached, the clear below could colour the
    // target.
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
    // ASSERT stops at the first non-zero byte instead of reporting up to 48 * 20 * 4 = 3840 of
    // them.
    for (uint8_t byte : rt->readPixels()) ASSERT_EQ(byte, 0);
}

TEST_F(RenderTextureTest, FailedSaveKeepsThePreviousFileAndReportsFalse) {
    auto* rt = RenderTexture::create(8, 8);
    ASSERT_TRUE(rt->saveToFile("page.png"));
    const std::string before = writable_.read("page.png");
    ASSERT_FALSE(before.empty());
    // Returning false at HalfWritten makes the write fail midway, the moment at which a save
    // straight onto the target would already have damaged it.
    setWriteHook([](WriteStage stage, const std::string&) { return stage != WriteStage::HalfWritten; });
    // Drops the events of the first, successful save, so the counts below belong to the failed
    // one.
    engine_.trace().reset();
    // A different size gives different bytes, so a replaced file could not pass for the old one.
    auto* bigger = RenderTexture::create(64, 64);
    EXPECT_FALSE(bigger->saveToFile("page.png"));
    EXPECT_EQ(writable_.read("page.png"), before);
    EXPECT_EQ(engine_.trace().count("file"), 0u);
    EXPECT_GE(engine_.trace().count("log"), 1u);
}

// The saved pictures are filtered and packed for speed: they must still be plain PNGs that any
// reader decodes to exactly the pixels saved.
TEST_F(RenderTextureTest, EncodedPicturesDecodeToExactlyTheirPixels) {
    struct Row {
        const char* what;
        int width, height;
        std::function<uint8_t(int x, int y, int channel)> byte;
    };
    // The casts wrap modulo 256 on purpose: in the last pattern x = 8, c = 3 gives 275, stored as
    // 19. Alpha is often below 255, so colour bytes must survive without being scaled by it.
    const std::vector<Row> rows = {
        {"one pixel", 1, 1, [](int, int, int c) { return uint8_t(40 * c + 7); }},
        {"flat colour with an outline", 53, 40,
         [](int x, int y, int c) { return uint8_t(x == 10 || y == 20 ? 30 : c == 3 ? 255 : 200 - 60 * c); }},
        {"every byte different", 37, 29, [](int x, int y, int c) { return uint8_t(x * 31 + y * 17 + c * 101 + x * y); }},
        {"transparent rows between coloured ones", 9, 12,
         [](int x, int y, int c) { return uint8_t(y % 3 == 0 ? 0 : (x + c) * 25); }},
    };
    for (const Row& row : rows) {
        std::vector<uint8_t> rgba(size_t(row.width) * size_t(row.height) * 4);
        // Fills row by row, four bytes a pixel: in the 9-wide picture, pixel (2, 1) starts at byte
        // (9 + 2) * 4 = 44.
        for (int y = 0; y < row.height; ++y)
            for (int x = 0; x < row.width; ++x)
                for (int c = 0; c < 4; ++c) rgba[(size_t(y) * size_t(row.width) + size_t(x)) * 4 + size_t(c)] = row.byte(x, y, c);
        // Each row overwrites the same file, so the write must succeed or the decode would read
        // the previous picture.
        ASSERT_TRUE(writeFileAtomic("encoded.png", encodePng(row.width, row.height, rgba.data()))) << row.what;
        DecodedImage decoded;
        ASSERT_TRUE(backend::decodePngFile(writablePathFor("encoded.png"), SizeLimit{0, 0}, decoded)) << row.what;
        EXPECT_EQ(decoded.width, row.width) << row.what;
        EXPECT_EQ(decoded.height, row.height) << row.what;
        // Compared as one bool, because EXPECT_EQ would try to print the byte vectors on a
        // mismatch.
        EXPECT_TRUE(decoded.rgba == rgba) << row.what;
    }
}

TEST_F(RenderTextureTest, SizesAreClampedToWhatATargetCanHold) {
    // Zero, negative and oversized requests must all still give a usable target of at least one
    // pixel.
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
