// How the 640 x 1136 design space is fitted to the window. The design space is stretched to the
// whole window in both directions (exact fit); each scene layer then scales itself by
// (Max_ScaleX, Max_ScaleY) about the design centre, which undoes the stretch so that one design
// unit has the same size on both axes. The gaps are the design units that become visible beyond
// the 640 x 1136 column on each side.
#pragma once

struct Fit_Values {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float gapWidth = 0.0f;   // design units left and right of the column
    float gapHeight = 0.0f;  // design units above and below the column
};

// The fit values of a window of the given size in pixels, computed in single precision.
// A window with no area (never produced by the engine) logs and gives the neutral values.
Fit_Values Compute_Fit_Values(float widthPx, float heightPx);

// Store the window size in Device_SIZE and its fit values in Max_ScaleX, Max_ScaleY,
// Max_Gap_WIDTH and Max_Gap_HEIGHT.
void Apply_Fit_Values(float widthPx, float heightPx);
