// The colouring page whose thumbnail has the most pixels: the worst case of the benchmarks that
// save or show thumbnails.
#pragma once

#include "game/colouring/ColorPage_Geometry.h"
#include "game/colouring/ColorPage_Thumb.h"

inline int largestThumbPage() {
    int best = 1;
    long most = 0;
    for (int p = 1; p <= 49; ++p) {
        ColorPage_Geometry g;
        g.BuildPictureGeometry(p, 600, 600);
        const CP_Thumb_Size s = CP_Thumb_Size_Of(g);
        if (long(s.width) * s.height > most) {
            most = long(s.width) * s.height;
            best = p;
        }
    }
    return best;
}
