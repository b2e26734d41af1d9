// The colouring book's content: the 49 vector pages, their detail pivots and the palette, made
// from a fixed plan and seeded shapes, and written as a C++ source of tables plus the page images.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace snug::content {

struct PagePoint {
    double x = 0, y = 0;
};
using PageOutline = std::vector<PagePoint>;

struct ColouringPage {
    int number = 0;
    std::vector<PageOutline> parts;   // rounded to one decimal, y up
    std::vector<PageOutline> extras;
    std::vector<int> refs;
    bool hasDetail = true;
    double pivotX = 0, pivotY = 0, detailWidth = 0;  // detail image pixels
    int detailW = 0, detailH = 0;                    // detail image size
};

struct ColouringBook {
    std::vector<ColouringPage> pages;                 // index 0 empty, pages 1..49
    std::vector<std::array<uint8_t, 3>> palette;     // 130 byte colours
};

// Builds the whole book; throws std::runtime_error naming the page and part of a rule it cannot meet.
ColouringBook buildColouringBook();

// The first rule of the book that `page` breaks, as "colouring page P part K: what", or empty when
// it keeps them all: point counts, simple outlines with points 1.0 apart, features inside the
// body and apart from each other, the page's span and centring.
std::string colouringPageProblem(const ColouringPage& page);

// Writes the page images into `outDir`/colorpage and, unless `sourcePath` is empty, the tables'
// C++ source there (only when its text changed).
void writeColouringBook(const ColouringBook& book, const std::string& outDir, const std::string& sourcePath);

}  // namespace snug::content
