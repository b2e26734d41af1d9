// Where the colouring book stands: the pages in their fixed order of play, the progress kept in
// the store, the best-score cache, and the update made when a page is finished.
//
// Store keys (ints; never lowered or deleted):
//   "colorpage_Percentage_<page>"  best score of the page, 0..100
//   "colorpage_COMPLETED_POS"      highest order position finished (default: COMPLETED_LEVEL)
//   "colorpage_UNLOCKED_POS"       highest position the page grid lets the player open
//   "colorpage_COMPLETED_LEVEL"    highest page number finished
//   "colorpage_UNLOCKED_LEVEL"     never written; only the grid's default for UNLOCKED_POS
#pragma once

// Page numbers by order position 1..49; entry 0 is unused.
extern const int CP_Page_Order[50];

// The page at an order position; the position is clamped to 1..Total_colorpage_Level and a table
// entry above Total_colorpage_Level gives page 1.
int CP_LevelAtPos(int position);

// The order position of a page: the first position holding it, or 1 when none does.
int CP_PosOfLevel(int page);

// The highest completed position: the stored "colorpage_COMPLETED_POS" (defaulting to the stored
// "colorpage_COMPLETED_LEVEL", itself defaulting to 0), clamped to 0..Total_colorpage_Level. A
// page number stored only as COMPLETED_LEVEL is thus read as a position. Reads only.
int CP_CompletedPos();

// Records that `page` was finished with `score` (0..100) and returns the page at the next order
// position (after the last comes the first). The page is the one the scene shows: the number
// clamped to 1..Total_colorpage_Level. Raises the best-score cache and its key (flush), then
// the completed and unlocked positions and the completed page (one more flush); nothing is
// lowered. The thumbnail is saved separately, before this.
int CP_Finish_Page(int page, int score);
