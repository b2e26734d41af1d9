// Shared by the menu, button and scroll-view tests: a running scene on the test engine and a
// folder of small PNG images for buttons and items.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/node.h"
#include "engine/testing/test_engine.h"

namespace snug::widgettest {

namespace fs = std::filesystem;

// Builds small PNG files byte by byte, without an image library, and provides a gtest fixture that
// writes a set of them for each test. SetUp empties a folder of the test's own, makes it the asset
// root and fills it before the scene runs, so the images are on disk by the time a test asks for
// one. TearDown deletes the folder again.
inline uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A valid RGBA PNG of w x h opaque white pixels (stored, uncompressed deflate blocks).
inline void writePng(const fs::path& path, int w, int h) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < w * 4; ++x) raw.push_back(255);
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    uint32_t a = 1, b = 0;
    // Adler-32 runs over the raw rows, not over the deflate stream in z.
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block holds at most 65535 bytes: a 200 x 200 image has 200 * 801 = 160200 raw bytes
    // and gives blocks of 65535, 65535 and 29130. The pos == 0 test still emits one final block
    // when raw is empty.
    for (size_t pos = 0; pos < raw.size() || pos == 0;) {
        size_t len = std::min<size_t>(65535, raw.size() - pos);
        bool last = pos + len >= raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(len & 0xFF);
        z.push_back(len >> 8);
        // The length is repeated as its complement, low byte first; a decoder rejects the block if
        // the two disagree.
        z.push_back(~len & 0xFF);
        z.push_back((~len >> 8) & 0xFF);
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + len);
        pos += len;
        if (last) break;
    }
    uint32_t adler = (b << 16) | a;
    // Unlike the block lengths, the checksum goes high byte first.
    for (int s = 24; s >= 0; s -= 8) z.push_back((adler >> s) & 0xFF);

    std::ofstream out(path, std::ios::binary);
    const uint8_t sig[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.write(reinterpret_cast<const char*>(sig), 8);
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        // The CRC covers type and data but not the length, so those two are joined first.
        std::vector<uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        uint32_t n = static_cast<uint32_t>(data.size());
        uint8_t len[] = {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
        out.write(reinterpret_cast<const char*>(len), 4);
        out.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
        uint32_t c = crc32(body.data(), body.size());
        uint8_t crc[] = {uint8_t(c >> 24), uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
        out.write(reinterpret_cast<const char*>(crc), 4);
    };
    auto be = [](uint32_t v) {
        return std::vector<uint8_t>{uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    };
    std::vector<uint8_t> ihdr = be(static_cast<uint32_t>(w));
    auto hv = be(static_cast<uint32_t>(h));
    ihdr.insert(ihdr.end(), hv.begin(), hv.end());
    // 8 bits per channel, colour type 6 (RGBA), then default compression and filtering, no
    // interlacing.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", ihdr);
    chunk("IDAT", z);
    chunk("IEND", {});
}

// A running scene and an asset folder with the images the widget tests use.
class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id plus test name keeps test processes running in parallel out of each other's
        // folders.
        dir_ = fs::temp_directory_path() / ("snug_widgets_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        setAssetRoot(dir_.string());
        for (const Image& i : kImages) writePng(dir_ / i.name, i.w, i.h);
        scene_ = Scene::create();
        engine_.runScene(scene_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    struct Image {
        const char* name;
        int w, h;
    };
    static constexpr Image kImages[] = {
        {"Btn.png", 100, 60},
        {"Btn_Press.png", 100, 60},
        {"Btn_Off.png", 100, 60},
        {"Item.png", 80, 80},
        {"Item_Sel.png", 80, 80},
        {"Page.png", 200, 200},
    };

    testing::TestEngine engine_;
    fs::path dir_;
    Scene* scene_ = nullptr;
};

}  // namespace snug::widgettest
