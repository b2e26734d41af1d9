// The working geometry of a colouring page, as plain functions over point lists: fitting the page
// data into the drawing area, triangles for filling, the outline paths in tracing order with the
// stretches earlier paths already drew, per-part bounds, and the polygon tests used while
// colouring. Nothing here touches the engine: the scene turns these lists into nodes.
//
// Units are page units (y up). Outlines are closed implicitly: the last point joins the first.
#pragma once

#include <cstdint>
#include <vector>

struct CP_Point {
    double x = 0.0;
    double y = 0.0;
};

using CP_Points = std::vector<CP_Point>;

// ---- Plain polygon routines --------------------------------------------------------------------

// Scales and moves every part and extra part so that the parts' bounding box fits a 640 x 720 box
// centred at (0, -35), never enlarging. Nothing happens when the parts hold no point.
void FitToPage(std::vector<CP_Points>& parts, std::vector<CP_Points>& extras);

// Ear-clipping triangles of a closed outline, as consecutive point triples. Points closer than 0.5
// to the previous kept one (and a closing repeat of the first) are skipped; under 3 points give
// nothing; a clockwise outline is walked in reverse; what no ear can be cut from ends as a fan.
CP_Points Triangulate_Polygon(const CP_Points& outline);

// The closed outline resampled at equal arc length `step` from its first point; a last point
// closer than step / 2 to the first is dropped (when at least 3 were made). Under 2 points are
// returned as they are.
CP_Points Resample_Outline(const CP_Points& outline, double step = 6.0);

// Even-odd rule; an empty outline contains nothing.
bool Point_In_Polygon(const CP_Point& p, const CP_Points& outline);

// Distance to the nearest edge of the closed outline; 1e9 for an empty outline.
double Distance_To_Polygon(const CP_Point& p, const CP_Points& outline);

// The nearest point of the closed outline's edges (the point itself for an empty outline).
CP_Point Nearest_Point_On_Polygon(const CP_Point& p, const CP_Points& outline);

// Bounding box of a list; `empty` when it holds no point.
struct CP_Box {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool empty = true;
    void add(const CP_Point& p);
    CP_Point centre() const { return {(minX + maxX) / 2, (minY + maxY) / 2}; }
};
CP_Box Bounds_Of(const std::vector<CP_Points>& lists);

// Placement of the detail picture: scale and centre position, given the fitted parts' box, the
// image's pixel size and the page's detail pivot and width.
struct CP_Detail_Placement {
    double scale = 1.0;
    CP_Point position;
};
CP_Detail_Placement Place_Detail(const CP_Box& box, double imageW, double imageH, double pivotX, double pivotY,
                                 double detailWidth);

// ---- The page's working geometry ---------------------------------------------------------------

// Squared distance under which two outline points count as drawn over each other (9 units).
constexpr double CP_Near_Squared = 81.0;
// Arc length between two points of a tracing path.
constexpr double CP_Path_Step = 6.0;

struct ColorPage_Geometry {
    struct OutlinePath {
        CP_Points Points;
        float Progress = 0.0f;       // how far the pen has traced, in points
        int Count = 0;               // number of points
        std::vector<bool> Drawn;     // set where an earlier path already drew the point
    };

    std::vector<CP_Points> Parts;
    std::vector<CP_Points> Extra_Parts;
    std::vector<int> Ref_Colours;
    std::vector<CP_Points> Part_Triangles;
    std::vector<CP_Points> Extra_Triangles;
    std::vector<OutlinePath> Paths;
    std::vector<int> Path_Order;
    int Order_Pos = 0;
    int Current_Path = 0;
    std::vector<double> Part_Min_X, Part_Max_X, Part_Min_Y, Part_Max_Y;
    CP_Point Interior_Cache;
    int Interior_Cache_Region = -1;
    std::vector<std::pair<CP_Point, CP_Point>> Hatch;
    CP_Detail_Placement Detail;  // meaningful only for pages with a detail picture

    // Loads page `page` (outside 1..Total_colorpage_Level: page 1) from the page table: parts,
    // extras of pages 8 and 44, reference colours, fitting, the detail placement for an image of
    // `detailW` x `detailH` pixels, and triangles.
    void BuildPictureGeometry(int page, double detailW, double detailH);
    // Loads arbitrary parts the same way (the table loader and the tests share it).
    void LoadParts(std::vector<CP_Points> parts, std::vector<CP_Points> extras, std::vector<int> refs,
                   double detailW = 0, double detailH = 0, double pivotX = 0, double pivotY = 0,
                   double detailWidth = 0);
    // Paths, their tracing order, pre-marking and rotation. `restY` is the pen's rest y in page
    // units (-550 - Max_Gap_HEIGHT in the scene); the rest x is 285. `plain` compares every pair
    // of points instead of going through the grid: the same result, kept as the tests' reference.
    void BuildOutline(double restY, bool plain = false);
    void ComputePartCenters();
    CP_Point RegionInteriorPoint(int k) const;
    CP_Point ClampToRegion(CP_Point p, int k);
    void BuildHatch(int k);

    bool isValidPart(int k) const { return k >= 0 && k < static_cast<int>(Parts.size()); }
    int refColour(int k) const { return k >= 0 && k < static_cast<int>(Ref_Colours.size()) ? Ref_Colours[k] : 0; }
};

// The tracing order of `paths` (see BuildOutline) with the plain all-pairs comparison; kept as the
// reference the faster ordering is checked against.
std::vector<int> CP_Order_Paths_Plain(const std::vector<CP_Points>& paths, const std::vector<int>& refs, CP_Point rest);
// The same order computed through a grid of 9-unit cells; equal to the plain one bit for bit.
std::vector<int> CP_Order_Paths(const std::vector<CP_Points>& paths, const std::vector<int>& refs, CP_Point rest);
