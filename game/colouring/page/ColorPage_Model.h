// The colouring page's logic without nodes: tracing the outline, the colour choice, painting and
// coverage, finishing, and everything the page draws, as lists the scene copies into its drawing
// nodes. It is driven by the frame time, touches in layer space and the return to the foreground;
// it plays its own sounds through the engine's audio player, draws its random numbers from the
// engine's rand() and arc4random stand-ins, and asks its scene (Effects) for the rest: the tap hint,
// the thumbnail, and what follows a finished page.
//
// Phases: tracing (Trace_State 0 waiting, 1 travelling, 2 drawing, 3 returning to rest), then the
// colour phase (one colourable region after another: swatches, a tap, painting until 96 % of the
// region's countable cells are covered and the finger is lifted), then Finished.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/drawnode.h"
#include "engine/math.h"
#include "game/colouring/ColorPage_Geometry.h"

namespace colour_page {

using snug::Color4F;
using snug::Vec2;
using Point_List = std::vector<Vec2>;

// An outline path in float page units, as the page traces and draws it.
struct OutlinePath {
    std::vector<Vec2> Points;
    float Progress = 0;
    int Count = 0;
    std::vector<bool> Drawn;
};
using Draw_List = std::vector<snug::DrawPrimitive>;

// What a page needs from its scene.
class Effects {
public:
    virtual ~Effects() = default;
    // Run Hint_show_method after `seconds`; cancel a pending one.
    virtual void Schedule_Hint(float seconds) = 0;
    virtual void Cancel_Hint() = 0;
    // Show the tap hint at the middle swatch; hide it.
    virtual void Show_Hint() = 0;
    virtual void Hide_Hint() = 0;
    // The picture is final: write its thumbnail.
    virtual void Save_Thumbnail() = 0;
    // The page is finished with this score (praise already played): store it and move on.
    virtual void Page_Finished(int score) = 0;
};

inline constexpr const char* Sound_Pencil = "CV_Pencil_Drawing_sfx.mp3";
inline constexpr const char* Sound_Fill = "colorpage_color_fill.mp3";
inline constexpr const char* Sound_Choose = "choose_a_nice_color.mp3";
inline constexpr const char* Sound_Swatch = "Button_Press.mp3";
inline constexpr const char* Sound_Complete = "colorpage_complete.mp3";

struct ColRegion {
    Point_List Polygon;
    std::vector<Color4F> Options;
    Color4F Applied{1, 1, 1, 1};
    bool Coloured = false;
    bool Not_Colourable = false;
};

struct Swatch {
    Vec2 Centre;
    float Radius = 64;
    Color4F Colour;
};

// No dab grows wider than this, in page units.
inline constexpr float Dab_Max_Radius = 65;

// A growing paint dab; Sprite indexes Dab_Sprites (-1 when none was added). Every dab grows for
// the same time, so the dabs still growing are always the newest.
struct Dab {
    Vec2 At;
    float Born = 0;
    float Reach = 0;
    int Sprite = -1;
};

// A dab sprite as the batch should show it.
struct Dab_Sprite {
    Vec2 At;
    float Scale = 0;
    snug::Color3B Tint;
};

// How a node should look this frame.
struct Node_Look {
    bool Visible = false;
    Vec2 Position;
    float Scale = 1;
    float Rotation = 0;
    int Opacity = 255;
    snug::Color3B Tint{255, 255, 255};
};

// What the page knows of its scene's nodes.
struct Scene_Nodes {
    bool Swatch_Nodes = true;       // the three swatch sprites exist
    bool Pen_Sprites[7] = {};       // pen image n exists (index 1..6)
    bool Dab_Texture = true;        // "CV_Dummy.png" exists
};

class Model {
public:
    // Build the page: its built geometry (outline paths and bounds included), the gap below the
    // design area, the scene's nodes and how many colouring pages this run has built (the hint
    // shows only on the first).
    Model(ColorPage_Geometry geometry, float max_gap_height, Scene_Nodes nodes, int enter_count, Effects* effects);
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // ---- driving
    // One frame: the frame step without the scene's node copies. dt is capped at 0.05 s.
    void Step(float dt);
    // Touch routing below the buttons; `layer` is the touch in layer space.
    void Touch_Began(Vec2 layer);
    void Touch_Moved(Vec2 layer);
    void Touch_Ended();
    void Come_To_Foreground();
    // Stop both looped sounds (before a push to another screen).
    void StopColorSfx();
    // The pending tap hint is due.
    void Hint_show_method();
    // The pen shown (1..6; other values draw pen 1).
    void Set_Selected_Pen(int pen) { Selected_pen = pen; }

    // ---- the steps, public for tests
    void UpdateCamera(float dt);
    void RunStateMachine(float dt);
    void StepTrace(float dt);
    void AdvanceTrace();
    void StartColorPhase();
    void BuildColorRegions();
    void SetupSwatches();
    void DrawSwatches();
    void BuildColorGrid();
    // A few more rows of the colour grid's owners and edge distances (while tracing).
    void Prepare_Color_Grid();
    void UpdateColor(float dt);
    void PaintAt(float x, float y);
    void UpdateDabs();
    void MarkCoverageCircle(float x, float y, float r);
    void CompleteRegion();
    void FinishAll();
    void DrawShape();
    void DrawGuide();
    void DrawFx();
    void UpdatePenDir(float dt);
    void DrawPenGfx();
    bool HeadTangent(Vec2& out) const;
    void Loop_Sounds();
    Vec2 RegionInteriorPoint(int k);
    Vec2 ClampToRegion(Vec2 p, int k);
    void BuildHatch(int k);

    // ---- the camera
    float Root_Scale() const { return 0.8f * Zoom; }
    // The zoom the camera settles at while `part` is in focus (1 for no part).
    float Focus_Zoom(int part) const;
    Vec2 Root_Position() const;
    Vec2 To_Page(Vec2 layer) const;
    Vec2 Pen_Layer_Position() const { return Root_Position() + Pen_Pos * Root_Scale(); }

    // ---- state (the page's members under their own names)
    // The page's geometry as built: the polygon tests, the clamping and its interior cache run on it.
    ColorPage_Geometry Geo;
    std::vector<Point_List> Parts, Extra_Parts, Part_Triangles, Extra_Triangles;
    std::vector<int> Ref_Colours;
    std::vector<OutlinePath> Paths;
    std::vector<int> Path_Order;
    int Order_Pos = 0;
    int Current_Path = 0;
    std::vector<float> Part_Min_X, Part_Max_X, Part_Min_Y, Part_Max_Y;
    std::vector<std::pair<Vec2, Vec2>> Hatch;

    int Trace_State = 0;
    float Rest_Timer = 0;
    Vec2 Pen_Pos, Pen_Rest, Pen_Prev;
    bool Touching = false;
    unsigned Pencil_Sfx_ID = 0;
    bool Pencil_Sfx_On = false;

    bool Colour_Phase = false;
    std::vector<ColRegion> Regions;
    int Current_Region = 0;
    bool Colour_Chosen = false;
    Color4F Current_Colour;
    std::vector<Swatch> Swatches;
    float Swatch_Show = 0, Swatch_Show_Target = 0;
    int Hint_Tag = -1;  // the colour hint: -1 not shown, 1 showing, 2 over

    bool Finger_Down = false;
    bool Auto_Move = false;
    Vec2 Auto_Target, Pen_Target, Finger_Anchor, Last_Paint;
    std::vector<Dab> Dabs;
    bool Dabs_Idle = true;
    int Finished_Dabs = 0;
    int Grid_Origin[2] = {0, 0};
    int Grid_Cols = 1, Grid_Rows = 1;
    std::vector<int> Cell_Owner;
    std::vector<float> Cell_Edge;  // distance from the owner's edge (-1: no owner)
    int Grid_Rows_Ready = 0;       // rows of Cell_Owner and Cell_Edge worked out
    bool Grid_Shaped = false;
    std::vector<uint8_t> Cell_Done;
    std::vector<int> Region_Cells;
    int Covered_Cells = 0;
    unsigned Fill_Sfx_ID = 0;
    bool Fill_Sfx_On = false;

    float Extras_Alpha = 0;
    Vec2 Move_Dir{-0.7071f, 0.7071f};
    float Move_Timer = 0;
    float Pen_Angle = 3.14159265f;
    Vec2 Pen_Dir{-1, 0};
    float Pen_Alpha = 1;
    snug::Color3B Pen_Ink_Colour{0, 0, 0};
    int Selected_pen = 1;

    float Zoom = 1;
    Vec2 Camera_Centre;
    bool Finished = false;
    bool Redraw = true;
    float Clock = 0;
    Vec2 Touch_Pos;
    int Score = -1;  // the finished page's score (-1 before)

    // ---- output
    Draw_List Fill_List, Upper_Fill_List, Outline_List, Guide_List, Fx_List, Pen_List, Swatch_List;
    bool Picture_Changed = true;   // Fill, Upper_Fill, Outline and Guide lists were redrawn
    std::vector<Dab_Sprite> Dab_Sprites;
    int Dab_Generation = 0;        // rises whenever every dab sprite is removed
    std::vector<int> Dab_Sprites_Changed;
    Node_Look Swatch_Look[3], Panel_Look, Pen_Look;
    int Detail_Opacity() const;

private:
    bool Valid_Path(int i) const { return i >= 0 && i < static_cast<int>(Paths.size()); }
    bool Valid_Region(int k) const { return k >= 0 && k < static_cast<int>(Regions.size()); }
    bool Counts(int part) const { return part >= static_cast<int>(Ref_Colours.size()) || Ref_Colours[part] != -2; }
    bool Marked(const OutlinePath& path, int i) const;
    // Strokes the path's unmarked edges from..to-1 (edge i runs from point i to the next), a stroke
    // per run between marked ones; the last run is left in `run`, undrawn, for the caller.
    void Stroke_Edges(Draw_List& list, const OutlinePath& path, int from, int to, float r, const Color4F& c,
                      Point_List& run) const;
    bool Inside(Vec2 p, int k) const;
    float Edge_Distance(Vec2 p, int k) const;
    Vec2 Point_At(const OutlinePath& path, float progress) const;
    bool Reach(Vec2 target);
    void Approach(Vec2 target);
    void Path_Done(OutlinePath& path);
    int Next_Colourable(int after) const;
    bool Part_Not_Colourable(int k) const;
    void Shape_Color_Grid();
    void Fill_Grid_Rows(int rows);
    // Hatch and swatches for the region in turn, or the page's end when none is left (false).
    bool Offer_Current_Region();
    void Draw_Options(ColRegion& region, int ref);
    void Clear_Dabs();
    void Brush_Touch_Began();
    void Swatch_Tap();

    Scene_Nodes nodes_;
    int enter_count_;
    float gap_;
    Effects* effects_;
};

// Draw-list helpers shared by the page and its tests.
void Add_Segment(Draw_List& list, Vec2 a, Vec2 b, float r, const Color4F& c);
void Add_Dot(Draw_List& list, Vec2 p, float r, const Color4F& c);
void Add_Triangle(Draw_List& list, Vec2 a, Vec2 b, Vec2 c, const Color4F& colour);
void Add_Circle(Draw_List& list, Vec2 p, float r, int segments, const Color4F& c);
// A line of half-width r with round ends through `points` (closed: back to the first), covering
// what one Add_Segment capsule per edge covers, in about a quarter of the triangles: a quad per
// edge, the outer wedge at each joint and the round ends. Fewer than two points draw nothing but
// a lone point's disc.
void Add_Stroke(Draw_List& list, const Point_List& points, bool closed, float r, const Color4F& c);

// The score of the regions: matches over colourable regions, 15..25 (arc4random) for none
// matching, 100 without a colourable region.
int Page_Score(const std::vector<ColRegion>& regions, const std::vector<int>& ref_colours);

}  // namespace colour_page
