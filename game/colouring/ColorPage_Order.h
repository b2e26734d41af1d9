// Where the colouring book stands: the pages in their fixed order of play and the highest
// position completed so far, read from the store.
#pragma once

// The highest completed position in the page order: the stored int "colorpage_COMPLETED_POS"
// (defaulting to the stored int "colorpage_COMPLETED_LEVEL", itself defaulting to 0), clamped to
// 0..Total_colorpage_Level. Reads only.
int CP_CompletedPos();

// The page at a position of the order; the position is clamped to 1..Total_colorpage_Level and a
// table entry above Total_colorpage_Level gives page 1.
int CP_LevelAtPos(int position);
