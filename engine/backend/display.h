// What the desktop offers a window: the usable area of the primary display.
#pragma once

namespace snug {

struct DisplayArea {
    int width = 0;   // pixels; 0 when unknown (no display, or video could not start)
    int height = 0;
};

// The usable bounds of the primary display (without task bars where the platform says so).
DisplayArea usableDisplayArea();

// The largest of the displays' full bounds (a full-screen window covers them); 0x0 when unknown.
DisplayArea largestDisplayArea();

// The box of the design's aspect (designW:designH) that fills `area` on its longer fit, as a
// letterboxed full-screen window draws the game; 0x0 when the area is unknown.
void fitDesignToArea(const DisplayArea& area, int designW, int designH, int& width, int& height);

// The largest window of the design's aspect (designW:designH) that fits `area` with a margin, never
// above the design size itself; the design size when the area is unknown.
void fitWindowToDisplay(const DisplayArea& area, int designW, int designH, int& width, int& height);

}  // namespace snug
