// A count of the pixels each frame fills, for finding overdraw: set SNUG_FILL_COUNT to a file path
// and every draw the backend makes is written there as one CSV row (frame, surface, what was drawn,
// whether it blends, the pixels it covers after clipping, its largest vertex alpha). Off, it costs one branch per draw.
//
//     SNUG_FILL_COUNT=/tmp/fill.csv snugglebrook --headless --script tests/e2e/rescue.play
#pragma once

#include <cstdio>
#include <string>

namespace snug::backend {

class FillCount {
public:
    // Reads SNUG_FILL_COUNT; does nothing when it is unset or the file cannot be written.
    FillCount();
    ~FillCount();
    FillCount(const FillCount&) = delete;
    FillCount& operator=(const FillCount&) = delete;

    bool isOn() const { return file_ != nullptr; }
    // One draw covering `pixels`, named `what`, onto the window or a target; `alpha` is the
    // largest vertex alpha.
    void add(double pixels, bool blended, bool onTarget, const char* what, int alpha = 255);
    // The frame was shown: later draws count towards the next one (what the file holds is then
    // complete up to here).
    void nextFrame();

private:
    std::FILE* file_ = nullptr;
    long frame_ = 0;
};

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};
struct PixelPoint {
    float x = 0, y = 0;
};

// The area (pixels) of triangle a-b-c within `clip`.
double coveredPixels(PixelPoint a, PixelPoint b, PixelPoint c, PixelRect clip);

}  // namespace snug::backend
