/*
 * Reads display sizes from SDL and scales a design size to fit them. The two queries start SDL's
 * video when it is not running and stop only what they started, so an open window keeps its video.
 * A failed query gives 0x0, which both fitting functions take as unknown; they are plain
 * arithmetic and never touch SDL.
 */
#include "engine/backend/display.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace snug {

DisplayArea usableDisplayArea() {
    bool started = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!started && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return {};
    SDL_Rect r{};
    DisplayArea area;
    if (SDL_GetDisplayUsableBounds(0, &r) == 0) area = {r.w, r.h};
    if (!started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return area;
}

DisplayArea largestDisplayArea() {
    bool started = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!started && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return {};
    DisplayArea area;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayBounds(i, &r) != 0) continue;
        // Each axis takes its own maximum: 1920x1080 and 1080x1920 together give 1920x1920.
        area.width = std::max(area.width, r.w);
        area.height = std::max(area.height, r.h);
    }
    if (!started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return area;
}

void fitDesignToArea(const DisplayArea& area, int designW, int designH, int& width, int& height) {
    width = height = 0;
    if (area.width <= 0 || area.height <= 0 || designW <= 0 || designH <= 0) return;
    // The smaller ratio keeps both sides inside, and may enlarge: 1280x2400 with a 640x1136 design
    // scales by 2 to 1280x2272.
    const double scale = std::min(double(area.width) / designW, double(area.height) / designH);
    width = std::max(1, static_cast<int>(std::floor(designW * scale)));
    height = std::max(1, static_cast<int>(std::floor(designH * scale)));
}

void fitWindowToDisplay(const DisplayArea& area, int designW, int designH, int& width, int& height) {
    width = designW;
    height = designH;
    if (area.width <= 0 || area.height <= 0 || designW <= 0 || designH <= 0) return;
    // Leave room for the window's frame and title bar.
    double availW = area.width * 0.95, availH = area.height * 0.92;
    // For 1920x1080 and a 640x1136 design, availH is 993.6 and the scale about 0.875, giving
    // 559x993.
    double scale = std::min({1.0, availW / designW, availH / designH});
    width = std::max(1, static_cast<int>(std::floor(designW * scale)));
    height = std::max(1, static_cast<int>(std::floor(designH * scale)));
}

}  // namespace snug
