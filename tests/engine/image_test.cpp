/*
 * Builds small PNG files in memory and checks what readPngInfo makes of them, first from a buffer
 * and then by file name. makePng assembles a good image through ihdr, chunk and the two checksum
 * functions; the bad inputs come from cutting or altering that image, or from putting other chunks
 * after the signature. The trace's log count shows whether a refusal was reported, so it has to be
 * reset wherever one case must not see another's entry.
 */
#include "engine/image.h"

#include <gtest/gtest.h>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/testing/temp_dir.h"
#include "engine/trace.h"
#include "tests/engine/files_fixture.h"

namespace snug {
namespace {

// ---- A complete PNG built by hand: signature, IHDR, one stored-deflate IDAT, IEND. ----

uint32_t crc32Of(const std::string& bytes) {
    // The register starts as all ones and is inverted at the end, as PNG's CRC-32 requires.
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The checksum that closes a zlib stream. Both sums stay below 65521 and so fit in 16 bits each:
// the single byte 1 gives a = 2, b = 2 and the result 0x00020002.
uint32_t adler32Of(const std::string& bytes) {
    uint32_t a = 1, b = 0;
    for (unsigned char c : bytes) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// PNG lengths, sizes and checksums are stored with the highest byte first.
std::string be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// The length counts the data alone, while the checksum covers the type as well.
std::string chunk(const std::string& type, const std::string& data) {
    return be32(static_cast<uint32_t>(data.size())) + type + data + be32(crc32Of(type + data));
}

std::string ihdr(uint32_t w, uint32_t h, int depth = 8, int colour = 6) {
    return be32(w) + be32(h) + std::string{static_cast<char>(depth), static_cast<char>(colour), 0, 0, 0};
}

const std::string kSignature = "\x89PNG\r\n\x1a\n";

// An RGBA8 image of w x h opaque red pixels that any decoder accepts.
std::string makePng(uint32_t w, uint32_t h) {
    std::string raw;
    for (uint32_t y = 0; y < h; ++y) {
        raw += '\0';  // filter: none
        // The explicit length is needed because the pixel holds zero bytes, which would end a
        // plain literal.
        for (uint32_t x = 0; x < w; ++x) raw += std::string("\xff\x00\x00\xff", 4);
    }
    // A stored block's length has 16 bits, so the pixel data is whole only while h * (1 + 4 * w)
    // is at most 65535; 2 x 40 takes 360.
    const uint16_t len = static_cast<uint16_t>(raw.size());
    std::string zlib = "\x78\x01";
    zlib += '\x01';  // final stored block
    zlib += {static_cast<char>(len & 0xFF), static_cast<char>(len >> 8)};
    // The length is repeated with its bits inverted: 360 is written 68 01, then 97 FE.
    zlib += {static_cast<char>(~len & 0xFF), static_cast<char>((~len >> 8) & 0xFF)};
    zlib += raw + be32(adler32Of(raw));
    return kSignature + chunk("IHDR", ihdr(w, h)) + chunk("IDAT", zlib) + chunk("IEND", "");
}

std::optional<PngInfo> infoOf(const std::string& bytes) {
    return readPngInfo(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "test");
}

using ImageTest = filestest::QuietFilesTest;

TEST_F(ImageTest, RealPngsGiveTheirHeaderSize) {
    struct Case { uint32_t w, h; };
    for (const Case c : {Case{1, 1}, Case{3, 2}, Case{2, 40}}) {
        auto info = infoOf(makePng(c.w, c.h));
        ASSERT_TRUE(info.has_value()) << c.w << "x" << c.h;
        EXPECT_EQ(info->width, static_cast<int>(c.w));
        EXPECT_EQ(info->height, static_cast<int>(c.h));
        EXPECT_EQ(info->bitDepth, 8);
        EXPECT_EQ(info->colourType, 6);
    }
    // The size comes from the header alone: a file cut right after it still has one.
    EXPECT_TRUE(infoOf(makePng(640, 1136).substr(0, 33)).has_value());
    EXPECT_EQ(Trace::instance().count("log"), 0u);
}

TEST_F(ImageTest, DamagedOrForeignBytesHaveNoSizeAndLog) {
    const std::string good = makePng(4, 4);
    std::string badCrc = good;
    // The width fills bytes 16 to 19, after 8 of signature, 4 of length and 4 of type, so this
    // turns 4 into 65540.
    badCrc[17] ^= 0x01;  // width changed, checksum not
    struct Case { const char* why; std::string bytes; };
    // Cases made with chunk() carry a correct checksum, so they can only be refused for their
    // type, length or sizes.
    const Case cases[] = {
        {"empty", ""},
        {"text", "hello, this is not an image at all"},
        {"GIF", "GIF89a\x01\x00\x01\x00\x00\x00\x00;"},
        {"signature only", kSignature},
        {"cut inside IHDR", good.substr(0, 20)},
        {"cut before the checksum", good.substr(0, 32)},
        {"damaged width", badCrc},
        {"zero width", kSignature + chunk("IHDR", ihdr(0, 5))},
        {"zero height", kSignature + chunk("IHDR", ihdr(5, 0))},
        {"absurd width", kSignature + chunk("IHDR", ihdr(0x7FFFFFFF, 5))},
        {"other chunk first", kSignature + chunk("tEXt", ihdr(4, 4))},
        {"IHDR of wrong length", kSignature + chunk("IHDR", ihdr(4, 4) + "x")},
    };
    for (const auto& c : cases) {
        Trace::instance().reset();
        EXPECT_FALSE(infoOf(c.bytes).has_value()) << c.why;
        EXPECT_EQ(Trace::instance().count("log"), 1u) << c.why;
    }
    // Called directly because data() of a string is not null even when the string is empty.
    EXPECT_FALSE(readPngInfo(nullptr, 33, "null").has_value());
}

TEST_F(ImageTest, FilesAreReadByNameThroughTheSearchPaths) {
    snug::testing::TempDir root;
    root.write("Page (7).png", makePng(5, 3));
    root.write("Fake.png", "not a png");
    setAssetRoot(root.path());

    auto info = readPngInfo("Page (7).png");
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->width, 5);
    EXPECT_EQ(info->height, 3);
    EXPECT_EQ(readPngInfo(root.file("Page (7).png"))->width, 5);

    EXPECT_FALSE(readPngInfo("Fake.png").has_value());
    EXPECT_EQ(Trace::instance().count("log"), 1u);
    EXPECT_FALSE(readPngInfo("Absent.png").has_value());
    EXPECT_EQ(Trace::instance().count("log"), 1u);  // the texture cache reports missing images
    // The file is still on disk; listing its name as missing is enough to hide it.
    addMissingFile("Page (7).png");
    EXPECT_FALSE(readPngInfo("Page (7).png").has_value());
}

}  // namespace
}  // namespace snug
