/*
 * Compares the window's proportions with the design's, shrinks at most one axis and derives the
 * gap which that shrink opens, then publishes the result in the globals.
 */
#include "game/shell/FitValues.h"

#include <cmath>

#include "engine/log.h"
#include "game/shell/GameState.h"

Fit_Values Compute_Fit_Values(float widthPx, float heightPx) {
    Fit_Values fit;
    // The negated comparisons also catch NaN, which is never greater than zero.
    if (!(widthPx > 0.0f) || !(heightPx > 0.0f) || !std::isfinite(widthPx) || !std::isfinite(heightPx)) {
        snug::log("fit: window %gx%g has no area, keeping the design fit", widthPx, heightPx);
        return fit;
    }
    // r > 1: the window is taller than 640:1136, so the column is squeezed vertically.
    const float r = (heightPx * 640.0f) / (widthPx * 1136.0f);
    // A 1080x2160 window gives r of about 1.127, scaleY 0.8875 and gapHeight 72; a 768x1024 window
    // gives scaleX of about 0.751 and gapWidth 106.
    if (r > 1.0f) {
        fit.scaleY = 1.0f / r;
    } else {
        fit.scaleX = r;
    }
    fit.gapWidth = (1.0f / fit.scaleX - 1.0f) * 640.0f * 0.5f;
    fit.gapHeight = (1.0f / fit.scaleY - 1.0f) * 1136.0f * 0.5f;
    return fit;
}

void Apply_Fit_Values(float widthPx, float heightPx) {
    Device_SIZE = {widthPx, heightPx};
    const Fit_Values fit = Compute_Fit_Values(widthPx, heightPx);
    Max_ScaleX = fit.scaleX;
    Max_ScaleY = fit.scaleY;
    Max_Gap_WIDTH = fit.gapWidth;
    Max_Gap_HEIGHT = fit.gapHeight;
}
