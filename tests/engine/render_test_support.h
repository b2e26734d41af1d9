// Shared set-up for drawing tests: a fresh engine, a temporary asset folder with small PNG images
// written by the test, and (for pixel tests) the offscreen backend attached to the director.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/backend/backend.h"
#include "engine/files.h"
#include "engine/labeltext.h"
#include "engine/texture.h"
#include "engine/testing/temp_dir.h"
#include "engine/testing/test_engine.h"

namespace snug::testing {

struct Rgba {
    uint8_t r, g, b, a;
};

// A w x h image of one colour.
inline std::vector<uint8_t> solidPixels(int w, int h, Rgba c) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    return px;
}

// A w x h image whose left half is `left` and right half `right`.
inline std::vector<uint8_t> splitPixels(int w, int h, Rgba left, Rgba right) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba c = x < w / 2 ? left : right;
            uint8_t* p = px.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return px;
}

// The pixel of a frame read back (RGBA8, first row = top) at a design point (y up), one unit a pixel.
inline Rgba pixelOf(const std::vector<uint8_t>& rgba, int w, int h, int x, int y) {
    const uint8_t* p = rgba.data() + (size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetTextures();
        resetFonts();
        setAssetRoot(assets_.path());
        setWritablePath(writable_.path());
    }

    // Write a PNG into the asset folder; returns its name.
    std::string writeImage(const std::string& name, int w, int h, const std::vector<uint8_t>& rgba) {
        auto bytes = encodePng(w, h, rgba.data());
        EXPECT_TRUE(assets_.write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
        return name;
    }
    std::string writeSolid(const std::string& name, int w, int h, Rgba c = {255, 255, 255, 255}) {
        return writeImage(name, w, h, solidPixels(w, h, c));
    }

    TestEngine engine_;
    TempDir assets_;
    TempDir writable_;
};

// The offscreen GL ES 2 backend attached to the director, before any scene runs.
class BackendTest : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        BackendOptions options;
        options.offscreen = true;
        ASSERT_TRUE(backend_.open(options));
        engine_.director()->setRenderer(&backend_);
    }
    void TearDown() override {
        engine_.director()->setRenderer(nullptr);
        backend_.close();
    }

    Backend backend_;
};

// Pixel tests: the offscreen GL ES 2 backend draws the director's frame at 640x1136, so one design
// unit is one pixel.
class PixelTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        if (HasFatalFailure()) return;
        scene_ = Scene::create();
        engine_.runScene(scene_);
    }

    // Draw one frame and read it back.
    void drawFrame() {
        engine_.step();
        ASSERT_TRUE(backend_.readFrame(frame_, frameW_, frameH_));
    }
    // The frame's pixel at a design point (y up).
    Rgba at(int x, int y) const { return pixelOf(frame_, frameW_, frameH_, x, y); }
    // Save the frame for a look (the path is printed when the test fails).
    std::string saveShot(const std::string& name) {
        std::string path = std::string(SNUG_BINARY_DIR) + "/shots/" + name + ".png";
        std::filesystem::create_directories(std::string(SNUG_BINARY_DIR) + "/shots");
        backend_.screenshot(path);
        return path;
    }

    Scene* scene_ = nullptr;
    std::vector<uint8_t> frame_;
    int frameW_ = 0, frameH_ = 0;
};

// Colour match within a tolerance per channel.
inline bool near(Rgba c, Rgba want, int tolerance = 8) {
    auto close = [&](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
    return close(c.r, want.r) && close(c.g, want.g) && close(c.b, want.b);
}

inline std::ostream& operator<<(std::ostream& os, Rgba c) {
    return os << "rgba(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}

}  // namespace snug::testing
