// A small built-in colouring book and the polygon routines the colouring page works with, used
// until the generated book and its geometry module take their place. Every page is a few plain
// ellipses (page 44: two balloons on strings), fitted and ordered the way the real book is.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/math.h"

namespace cp_standin {

using Point_List = std::vector<snug::Vec2>;

// One outline path of a part: resampled points, how far the pen has traced it (in points) and the
// points an earlier path already drew.
struct OutlinePath {
    std::vector<snug::Vec2> Points;
    float Progress = 0;
    int Count = 0;
    std::vector<bool> Drawn;
};

// A page turned into working geometry, in fitted page units.
struct Page_Picture {
    std::vector<Point_List> Parts;
    std::vector<Point_List> Extra_Parts;
    std::vector<int> Ref_Colours;
    std::vector<Point_List> Part_Triangles;   // consecutive point triples per part
    std::vector<Point_List> Extra_Triangles;
    std::vector<OutlinePath> Paths;
    std::vector<int> Path_Order;
    std::vector<float> Part_Min_X, Part_Max_X, Part_Min_Y, Part_Max_Y;
    std::string Detail_Image;      // "" when the page has no detail picture
    float Detail_Scale = 1;        // scale of the detail picture
    snug::Vec2 Detail_Position;    // its centre in page units, for an image of Detail_Size
    snug::Vec2 Detail_Size;
};

inline constexpr int Palette_Size = 130;

// The page number's picture (a page outside 1..49 reads page 1), the detail placed for an image of
// `detail_size` pixels; `rest` is the pen's rest place, which the first path is chosen near.
Page_Picture Build_Page_Picture(int page, snug::Vec2 detail_size, snug::Vec2 rest);

// Palette colour of an index 0..129 (white outside).
snug::Color4F Palette_Colour(int index);

// Even-odd rule over the closed outline; an empty outline contains nothing.
bool Point_In_Polygon(snug::Vec2 p, const Point_List& poly);
// Distance to the nearest edge of the closed outline; 1e9 for an empty one.
float Distance_To_Polygon(snug::Vec2 p, const Point_List& poly);
// A point inside the outline: its box centre, else the first inside point of a 7x7 lattice.
snug::Vec2 Interior_Point(const Point_List& poly);
// The point moved into the outline and, where the shape allows, 3.2 away from its edge.
snug::Vec2 Clamp_Into(snug::Vec2 p, const Point_List& poly, snug::Vec2 interior);
// Cross-hatch segments of the outline at 16-unit spacing in the two diagonal directions.
std::vector<std::pair<snug::Vec2, snug::Vec2>> Hatch_Lines(const Point_List& poly);
// Ear-clipping triangles of a closed outline as point triples.
Point_List Triangulate_Polygon(const Point_List& poly);

}  // namespace cp_standin

namespace cp_standin {

// How many colouring pages this run has built.
int& Enter_Count();
// The order position of a page (1 when it is not in the order).
int Pos_Of_Level(int page);
// Store a finished page's score and progress and return the page to open next.
int Finish_Update(int page, int score);

}  // namespace cp_standin
