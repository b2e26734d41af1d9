/*
 * Carries a page from tracing to colouring to its score, one Step per frame. A Step moves the
 * camera, runs the trace states or the painting, and then refreshes the draw lists. Touch handlers
 * mostly leave positions and flags for the next Step to act on. Once the paths are traced,
 * StartColorPhase builds the regions and a grid of cells; dabs tick off the current region's cells
 * until CompleteRegion moves to the next one, and FinishAll ends the page. Hit tests go to the
 * geometry kept in Geo, while drawing uses its Vec2 copies, so the two must share part indexes.
 */
#include "game/colouring/page/ColorPage_Model.h"

#include <algorithm>
#include <cmath>

#include "engine/audio.h"
#include "engine/random.h"
#include "game/colouring/ColorPage_Data.h"

namespace colour_page {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTracePointsPerSecond = 53.333332f;  // 320 units a second at the 6-unit spacing
// Limits on dabs still growing and on sprites of one region, since Clear_Dabs empties both between
// regions. At either limit PaintAt still marks coverage but adds no new dab.
constexpr int kMaxDabRecords = 800;
constexpr size_t kMaxDabSprites = 4000;
// Divides a radius in page units to give a sprite scale: a dab of radius 47 gets scale 2.
constexpr float kDabTextureRadius = 23.5f;
constexpr int kCell = 8;
// Rows of the colour grid worked out per tracing frame; a grid of 100 rows is ready after 34
// frames.
constexpr int kGridRowsPerStep = 3;
// Where the pen waits, in page units, while the swatches are offered.
const Vec2 kPenParking{280, -470};

// The layer position that the camera's centre is mapped onto.
const Vec2 kPageCentre{CP_Page_Centre.x, CP_Page_Centre.y};

Color4F From(const CP_Colour& c) { return Color4F(c.r, c.g, c.b, c.a); }
Vec2 From(const CP_Point& p) { return Vec2(static_cast<float>(p.x), static_cast<float>(p.y)); }
CP_Point To(Vec2 p) { return CP_Point{p.x, p.y}; }
Point_List From(const CP_Points& points) {
    Point_List out;
    out.reserve(points.size());
    for (const CP_Point& p : points) out.push_back(From(p));
    return out;
}
std::vector<Point_List> From(const std::vector<CP_Points>& lists) {
    std::vector<Point_List> out;
    for (const auto& list : lists) out.push_back(From(list));
    return out;
}
std::vector<float> From(const std::vector<double>& values) { return std::vector<float>(values.begin(), values.end()); }

const Color4F Ink = From(CP_Ink);
const Color4F Guide_Grey = From(CP_Guide_Grey);
const Color4F Hatch_Grey = From(CP_Hatch_Grey);

Color4F Palette(int index) { return From(CP_Palette_Colour(index)); }

// Distance of two colours on a 0..255 scale with alpha left out: black to white is 255 times the
// root of 3, about 442.
float Colour_Distance(const Color4F& a, const Color4F& b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return 255 * std::sqrt(dr * dr + dg * dg + db * db);
}

// u in [0, 1) from the C library's rand(), whose RAND_MAX is 2^31 - 1 on every target.
double Unit_Rand() { return snug::cRand() / 2147483648.0; }

// Rounds down, so 0.5 becomes 127. The clamp comes before the cast because converting a float
// outside the byte range is undefined.
snug::Color3B Bytes(const Color4F& c) {
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(std::floor(255 * v), 0.0f, 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b)};
}

// Share of the remaining gap to close in dt seconds. Being exponential, two half steps close as
// much as one whole step, so the motion doesn't depend on the frame rate. Rate 8 at a sixtieth of
// a second gives about 0.125.
float Ease_Towards(float fraction_rate, float dt) { return 1 - std::exp(-fraction_rate * dt); }

// Brings an angle difference into -pi..pi so that a turn takes the short way: 3/2 pi becomes -1/2
// pi.
float Wrap_Angle(float a) {
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
}

}  // namespace

// The fourth field of a primitive is the side count, which Add_Circle sets and the other helpers
// leave at 0.
void Add_Segment(Draw_List& list, Vec2 a, Vec2 b, float r, const Color4F& c) {
    list.push_back({snug::DrawPrimitiveKind::Segment, {a, b}, r, 0, c});
}
void Add_Dot(Draw_List& list, Vec2 p, float r, const Color4F& c) {
    list.push_back({snug::DrawPrimitiveKind::Dot, {p}, r, 0, c});
}
void Add_Triangle(Draw_List& list, Vec2 a, Vec2 b, Vec2 c, const Color4F& colour) {
    list.push_back({snug::DrawPrimitiveKind::Triangle, {a, b, c}, 0, 0, colour});
}
void Add_Circle(Draw_List& list, Vec2 p, float r, int segments, const Color4F& c) {
    list.push_back({snug::DrawPrimitiveKind::SolidCircle, {p}, r, segments, c});
}

namespace {

// As many sides per half disc as the drawing node gives a capsule of this half-width.
int Half_Disc_Steps(float r) { return std::max(6, std::clamp(static_cast<int>(std::ceil(r * 0.8f)), 12, 96) / 2); }

// A convex fan around `centre` from angle `from` over `sweep` in `steps` equal steps.
void Add_Arc(Draw_List& list, Vec2 centre, bool with_centre, float r, float from, float sweep, int steps, const Color4F& c) {
    snug::DrawPrimitive p{snug::DrawPrimitiveKind::SolidPolygon, {}, 0, 0, c};
    // A wedge needs its joint as a corner. A cap doesn't: the chord closing a half disc already
    // runs through the centre.
    if (with_centre) p.points.push_back(centre);
    // One point more than there are steps, so both ends of the sweep are included.
    for (int k = 0; k <= steps; ++k) {
        const float a = from + sweep * static_cast<float>(k) / static_cast<float>(steps);
        p.points.push_back(centre + Vec2(r * std::cos(a), r * std::sin(a)));
    }
    list.push_back(std::move(p));
}

}  // namespace

// Draws a polyline with round joints and ends: a quad per edge, a wedge at each joint that turns,
// and two caps when the line is open. Empty input adds nothing.
void Add_Stroke(Draw_List& list, const Point_List& input, bool closed, float r, const Color4F& c) {
    // Every point of a capsule lies within r of its edge's nearest point: an edge's inside (its
    // quad) or a joint, seen from the joint within the wedge between the two edges' sides on the
    // outer side of the turn (or behind an open end: its round cap). So quads, wedges and caps
    // cover exactly the capsules, whatever the edges' lengths; repeated points make no edge.
    Point_List points;
    // Points closer than 1e-4 to the last kept one are dropped, because the direction of an edge
    // is found by dividing by its length.
    for (Vec2 p : input)
        if (points.empty() || points.back().distance(p) > 1e-4f) points.push_back(p);
    // A closed outline may repeat its first point at the end; kept, it would make a closing edge
    // of no length.
    if (closed && points.size() > 1 && points.back().distance(points.front()) <= 1e-4f) points.pop_back();
    const size_t n = points.size();
    if (n == 0) return;
    // With one point left there is no direction to work with, so a segment of zero length stands
    // for the dot.
    if (n == 1) {
        Add_Segment(list, points[0], points[0], r, c);
        return;
    }
    // Three closed points make three edges. Two points make one edge even when closed, as the way
    // back would cover the same ground; the line then counts as open and gets caps.
    const size_t edges = closed && n > 2 ? n : n - 1;
    const int steps = Half_Disc_Steps(r);
    // Wedges use the angle step of a full cap, so joints and ends look equally round.
    const float step_angle = kPi / static_cast<float>(steps);
    std::vector<Vec2> dir(edges);
    for (size_t i = 0; i < edges; ++i) {
        const Vec2 a = points[i], b = points[(i + 1) % n];
        dir[i] = (b - a) / a.distance(b);
        // The edge direction turned a quarter to the left and scaled to the half-width.
        const Vec2 side(-dir[i].y * r, dir[i].x * r);
        list.push_back({snug::DrawPrimitiveKind::SolidPolygon, {a + side, b + side, b - side, a - side}, 0, 0, c});
    }
    const bool open = edges == n - 1;
    const size_t joints = open ? edges - 1 : edges;
    for (size_t i = 0; i < joints; ++i) {
        const size_t j = (i + 1) % edges;
        // Signed angle from one edge to the next, from their cross and dot products; positive is a
        // left turn.
        const float turn = std::atan2(dir[i].x * dir[j].y - dir[i].y * dir[j].x, dir[i].x * dir[j].x + dir[i].y * dir[j].y);
        // On a straight joint the two quads already meet along their whole side.
        if (std::fabs(turn) < 1e-5f) continue;
        // The gap opens on the outer side of the turn. Heading 0 degrees and then 90, the turn is
        // left and the wedge runs from -90 to 0 degrees, from the right side of the first edge to
        // that of the second.
        const float from = std::atan2(dir[i].y, dir[i].x) + (turn > 0 ? -kPi / 2 : kPi / 2);
        // The small subtraction keeps rounding from adding a step to an exact multiple. At
        // half-width 4 a half disc has 6 steps of 30 degrees, so a 90-degree turn takes 3.
        const int wedge_steps = std::max(1, static_cast<int>(std::ceil(std::fabs(turn) / step_angle - 1e-4f)));
        Add_Arc(list, points[(i + 1) % n], true, r, from, turn, wedge_steps, c);
    }
    if (!open) return;
    // The first cap sweeps from the left side round behind the start; the last one sweeps from the
    // right side round the front of the end.
    Add_Arc(list, points[0], false, r, std::atan2(dir[0].y, dir[0].x) + kPi / 2, kPi, steps, c);
    const size_t last = edges - 1;
    Add_Arc(list, points[n - 1], false, r, std::atan2(dir[last].y, dir[last].x) - kPi / 2, kPi, steps, c);
}

// Percentage of judged regions painted in their reference colour, rounded to the nearest whole
// number: 3 of 7 gives 43.
int Page_Score(const std::vector<ColRegion>& regions, const std::vector<int>& ref_colours) {
    int n = 0, m = 0;
    for (size_t k = 0; k < regions.size() && k < ref_colours.size(); ++k) {
        const int r = ref_colours[k];
        // Regions without a palette reference in 0..129 count neither for nor against the score.
        if (regions[k].Not_Colourable || r < 0 || r > 129) continue;
        ++n;
        const Color4F want = Palette(r), got = regions[k].Applied;
        if (regions[k].Coloured && std::fabs(got.r - want.r) < 0.02f && std::fabs(got.g - want.g) < 0.02f &&
            std::fabs(got.b - want.b) < 0.02f)
            ++m;
    }
    // A page with nothing to judge scores full marks, which also avoids dividing by zero.
    if (n == 0) return 100;
    const int score = static_cast<int>(std::floor(100.0f * m / n + 0.5f));
    // A zero is replaced by a random score from 15 to 25, so the result can differ between two
    // calls.
    return score == 0 ? 15 + static_cast<int>(snug::arc4Random() % 11) : score;
}

// Copies the geometry into drawing types, puts the pen at rest and fills the lists once, so there
// is a picture before the first Step.
Model::Model(ColorPage_Geometry geometry, float max_gap_height, Scene_Nodes nodes, int enter_count, Effects* effects)
    : Geo(std::move(geometry)), nodes_(nodes), enter_count_(enter_count), gap_(max_gap_height), effects_(effects) {
    Parts = From(Geo.Parts);
    Extra_Parts = From(Geo.Extra_Parts);
    Ref_Colours = Geo.Ref_Colours;
    Part_Triangles = From(Geo.Part_Triangles);
    Extra_Triangles = From(Geo.Extra_Triangles);
    for (const auto& path : Geo.Paths) Paths.push_back({From(path.Points), path.Progress, path.Count, path.Drawn});
    Path_Order = Geo.Path_Order;
    Part_Min_X = From(Geo.Part_Min_X);
    Part_Max_X = From(Geo.Part_Max_X);
    Part_Min_Y = From(Geo.Part_Min_Y);
    Part_Max_Y = From(Geo.Part_Max_Y);
    // An index equal to the number of paths means that no path is left to trace.
    Current_Path = Path_Order.empty() ? static_cast<int>(Paths.size()) : Path_Order[0];
    // All three positions start equal, so the first Step sees no pen movement.
    Pen_Rest = Pen_Pos = Pen_Prev = Vec2(285, -550 - gap_);
    DrawShape();
    DrawGuide();
    DrawPenGfx();
}

// Looping effects would otherwise play on after the model is gone.
Model::~Model() { StopColorSfx(); }

int Model::Detail_Opacity() const { return static_cast<int>(std::floor(255 * std::clamp(Extras_Alpha, 0.0f, 1.0f))); }

// Chosen so that Camera_Centre, once scaled, lands on the page centre: with scale 2 and the camera
// at (100, 50) the root sits (200, 100) below and left of it.
Vec2 Model::Root_Position() const { return kPageCentre - Camera_Centre * Root_Scale(); }

// An index out of range contains nothing, so callers may pass one past the last region.
bool Model::Inside(Vec2 p, int k) const {
    return k >= 0 && k < static_cast<int>(Geo.Parts.size()) && Point_In_Polygon(To(p), Geo.Parts[k]);
}

float Model::Edge_Distance(Vec2 p, int k) const {
    // A missing part counts as very far away, which leaves a minimum of distances unchanged.
    if (k < 0 || k >= static_cast<int>(Geo.Parts.size())) return 1e9f;
    return static_cast<float>(Distance_To_Polygon(To(p), Geo.Parts[k]));
}

// Undoes the root's offset and scale, turning a touch in the layer into page units.
Vec2 Model::To_Page(Vec2 layer) const {
    float s = Root_Scale();
    // A scale near zero is taken as 1 to avoid dividing by it.
    if (std::fabs(s) < 1e-4f) s = 1;
    return (layer - Root_Position()) / s;
}

// ---------------------------------------------------------------- frame

void Model::Step(float dt) {
    // A long frame counts as a twentieth of a second at most, so that pen, dabs and timers don't
    // leap after a stall. The clock advances by the capped value too.
    dt = std::min(dt, 0.05f);
    Clock += dt;
    UpdateCamera(dt);
    if (Colour_Phase) {
        UpdateColor(dt);
    } else {
        RunStateMachine(dt);
        // The state machine may just have started the colour phase, which completes the grid
        // itself, so the phase is tested again.
        if (!Colour_Phase) Prepare_Color_Grid();
    }
    Loop_Sounds();
    // The extra parts fade in over one second once the last path is traced, and the picture is
    // rebuilt on each of those frames.
    const bool traced = Current_Path >= static_cast<int>(Paths.size());
    if ((traced || Colour_Phase) && Extras_Alpha < 1) {
        Redraw = true;
        Extras_Alpha = std::min(Extras_Alpha + dt, 1.0f);
    }
    // Shape and guide are rebuilt only when something flagged a change; pen and effects are
    // rebuilt each frame.
    if (Redraw) {
        DrawShape();
        DrawGuide();
        Redraw = false;
    }
    // A movement above 0.8 units refreshes the direction. The timer then holds it for 0.2 seconds,
    // so the pen doesn't swing back at each short pause.
    const Vec2 v = Pen_Pos - Pen_Prev;
    if (v.length() > 0.8f) {
        Move_Timer = 0.2f;
        Move_Dir = v / v.length();
    } else if (Move_Timer > 0) {
        Move_Timer -= dt;
    }
    // Must come after the movement is measured and before the next Step moves the pen again.
    Pen_Prev = Pen_Pos;
    UpdatePenDir(dt);
    DrawPenGfx();
    DrawFx();
}

// Glides towards the part being traced or painted, or back to the whole page when there is none.
void Model::UpdateCamera(float dt) {
    int focus = -1;
    const int parts = static_cast<int>(Parts.size());
    // A path shares its index with its part. Later paths have no part box to zoom to, so the whole
    // page is shown for them.
    if (!Finished && !Colour_Phase && Trace_State != 0 && Current_Path < parts) focus = Current_Path;
    if (!Finished && Colour_Phase && Current_Region >= 0 && Current_Region < parts) focus = Current_Region;
    float zoom = 1;
    Vec2 centre;
    if (focus >= 0) {
        zoom = Focus_Zoom(focus);
        centre = Vec2((Part_Min_X[focus] + Part_Max_X[focus]) / 2, (Part_Min_Y[focus] + Part_Max_Y[focus]) / 2);
    }
    const float k = Ease_Towards(2.8f, dt);
    Zoom += (zoom - Zoom) * k;
    Camera_Centre += (centre - Camera_Centre) * k;
}

// Largest zoom at which the part fits 580 by 660 units, held within 1..2. A part 400 wide and 300
// high allows 1.45 and 2.2, so it gets 1.45.
float Model::Focus_Zoom(int part) const {
    if (part < 0 || part >= static_cast<int>(Part_Min_X.size())) return 1;
    // Flat parts count as one unit wide, so the division below stays finite.
    const float w = std::max(Part_Max_X[part] - Part_Min_X[part], 1.0f);
    const float h = std::max(Part_Max_Y[part] - Part_Min_Y[part], 1.0f);
    return std::clamp(std::min(660 / h, 580 / w), 1.0f, 2.0f);
}

void Model::Loop_Sounds() {
    // Acts only when the wish changes: a loop starts once, and its id is used to stop it while the
    // flag is set.
    auto loop = [](bool wanted, bool& on, unsigned& id, const char* file) {
        if (wanted && !on) {
            id = snug::audio().playEffect(file, true);
            on = true;
        } else if (!wanted && on) {
            snug::audio().stopEffect(id);
            on = false;
        }
    };
    loop(!Colour_Phase && !Finished && Trace_State == 2 && Touching, Pencil_Sfx_On, Pencil_Sfx_ID, Sound_Pencil);
    loop(Colour_Phase && !Finished && Finger_Down && Colour_Chosen, Fill_Sfx_On, Fill_Sfx_ID, Sound_Fill);
}

// Clears the flags along with the sounds, so a second call, or the destructor after FinishAll,
// stops nothing twice.
void Model::StopColorSfx() {
    if (Pencil_Sfx_On) snug::audio().stopEffect(Pencil_Sfx_ID);
    if (Fill_Sfx_On) snug::audio().stopEffect(Fill_Sfx_ID);
    Pencil_Sfx_On = Fill_Sfx_On = false;
}

// ---------------------------------------------------------------- touches

void Model::Touch_Began(Vec2 layer) {
    Touch_Pos = layer;
    // Until a colour is chosen a touch can only pick a swatch; it returns early so that this
    // finger doesn't paint as well.
    if (Colour_Phase) {
        if (!Colour_Chosen) {
            Swatch_Tap();
            return;
        }
        Brush_Touch_Began();
    }
    Touching = true;
}

void Model::Touch_Moved(Vec2 layer) {
    Touch_Pos = layer;
    if (!Colour_Phase || !Finger_Down) return;
    const Vec2 f = To_Page(layer);
    // The target moves by the finger's travel, not to the finger, so the brush needn't sit under
    // it. A finger going from x 10 to 14 in page units pushes the target 4 to the right, within
    // the region.
    Pen_Target = ClampToRegion(Pen_Target + (f - Finger_Anchor), Current_Region);
    // The next move is measured from here; without this the same travel would be added again.
    Finger_Anchor = f;
}

void Model::Touch_Ended() {
    Touching = false;
    Finger_Down = false;
}

// Treats a return to the app as a lifted finger, so a touch whose end never arrived doesn't keep
// drawing.
void Model::Come_To_Foreground() { Touch_Ended(); }

void Model::Brush_Touch_Began() {
    // Anchoring at the touch itself means that putting the finger down moves nothing yet.
    Finger_Anchor = To_Page(Touch_Pos);
    Finger_Down = true;
}

void Model::Swatch_Tap() {
    // Taps are ignored until the panel has come in far enough to be seen.
    if (Swatch_Show <= 0.3f || Colour_Chosen) return;
    for (const Swatch& swatch : Swatches) {
        // Eight units of tolerance around the disc: a radius of 64 accepts taps up to 72 from the
        // centre.
        if (swatch.Centre.distance(Touch_Pos) > swatch.Radius + 8) continue;
        Swatch_Show_Target = 0;
        Current_Colour = swatch.Colour;
        Colour_Chosen = true;
        // The pen flies to a point inside the region by itself. Last_Paint goes there too, so no
        // line is painted from the pen's old place.
        Auto_Target = RegionInteriorPoint(Current_Region);
        Auto_Move = true;
        Pen_Target = Last_Paint = Auto_Target;
        snug::audio().playEffect(Sound_Swatch);
        // A tap before the hint is due must keep it from ever showing, so the pending call goes
        // and the hint counts as over whether or not it was on screen.
        if (effects_) effects_->Cancel_Hint();
        if (Hint_Tag == 1 && effects_) effects_->Hide_Hint();
        Hint_Tag = 2;
        return;
    }
}

// Shows the hint on the first page entered and only with swatch nodes. Hint_Tag goes from -1 to 1
// here and to 2 once a swatch is tapped, which shuts the hint out for good.
void Model::Hint_show_method() {
    if (enter_count_ != 1 || Hint_Tag != -1 || !nodes_.Swatch_Nodes) return;
    if (effects_) effects_->Show_Hint();
    Hint_Tag = 1;
}

// ---------------------------------------------------------------- tracing

bool Model::Marked(const OutlinePath& path, int i) const {
    // Indexes outside the list count as not yet drawn, so a path with a short or empty Drawn list
    // is traced in full.
    return i >= 0 && i < static_cast<int>(path.Drawn.size()) && path.Drawn[i];
}

// Position between two outline points: progress 2.25 is a quarter of the way from point 2 to point
// 3. An empty path gives the rest place.
Vec2 Model::Point_At(const OutlinePath& path, float progress) const {
    if (path.Count == 0) return Pen_Rest;
    const int n = static_cast<int>(std::floor(progress));
    const float f = progress - n;
    // The double modulo wraps negative indexes as well: -1 on a path of 10 points reads point 9.
    const Vec2 a = path.Points[((n % path.Count) + path.Count) % path.Count];
    const Vec2 b = path.Points[(((n + 1) % path.Count) + path.Count) % path.Count];
    return a + (b - a) * f;
}

// Snaps the pen onto a target closer than 2.5 units. Approach only shrinks the gap and would not
// land exactly.
bool Model::Reach(Vec2 target) {
    if (Pen_Pos.distance(target) >= 2.5f) return false;
    Pen_Pos = target;
    return true;
}

// Closes 28 percent of the gap per call; from 100 units away the pen is within Reach's 2.5 after
// 12 calls.
void Model::Approach(Vec2 target) { Pen_Pos += (target - Pen_Pos) * 0.28f; }

void Model::Path_Done(OutlinePath& path) {
    // Set to the exact count, because DrawShape takes that as a finished outline and strokes it
    // whole.
    path.Progress = static_cast<float>(path.Count);
    AdvanceTrace();
    Trace_State = Current_Path < static_cast<int>(Paths.size()) ? 1 : 3;
}

// State 0 waits at rest for a touch, 1 brings the pen to the next undrawn point, 2 traces, and 3
// returns the pen to rest and then starts colouring.
void Model::RunStateMachine(float dt) {
    if (Paths.empty()) return;
    const int paths = static_cast<int>(Paths.size());
    switch (Trace_State) {
        case 0:
            Pen_Pos += (Pen_Rest - Pen_Pos) * Ease_Towards(8, dt);
            if (Touching) Trace_State = 1;
            break;
        case 1: {
            if (Current_Path >= paths) {
                Trace_State = 3;
                break;
            }
            OutlinePath& path = Paths[Current_Path];
            if (path.Count > 0) {
                int i = std::max(static_cast<int>(std::floor(path.Progress)), 0);
                // Points that an earlier path drew are skipped: with 0 to 4 marked, tracing starts
                // at point 5.
                if (Marked(path, i)) {
                    while (i < path.Count && Marked(path, i)) ++i;
                    path.Progress = static_cast<float>(i);
                }
            }
            // Catches a path that is already drawn from end to end, and an empty one, before the
            // remainder by Count below.
            if (path.Progress >= path.Count) {
                Path_Done(path);
                break;
            }
            const Vec2 target = path.Points[static_cast<int>(std::floor(path.Progress)) % path.Count];
            if (Reach(target))
                Trace_State = 2;
            else
                Approach(target);
            break;
        }
        case 2: {
            if (Current_Path >= paths) break;
            OutlinePath& path = Paths[Current_Path];
            if (path.Count == 0) {
                AdvanceTrace();
                Trace_State = Current_Path < paths ? 1 : 3;
                break;
            }
            StepTrace(dt);
            Pen_Pos = Point_At(path, path.Progress);
            Redraw = true;
            const int i = static_cast<int>(std::floor(path.Progress));
            // The pen has run into a stretch drawn earlier, so progress jumps past it. State 1
            // then carries the pen across without drawing.
            if (Marked(path, i) && path.Progress < path.Count) {
                int j = i + 1;
                while (j < path.Count && Marked(path, j)) ++j;
                path.Progress = static_cast<float>(j);
                if (j >= path.Count)
                    Path_Done(path);
                else
                    Trace_State = 1;
            } else if (path.Progress >= path.Count) {
                Path_Done(path);
            }
            break;
        }
        default:
            if (!Reach(Pen_Rest)) {
                Approach(Pen_Rest);
                break;
            }
            // The pen rests for 0.8 seconds before the swatches come, leaving the finished outline
            // in view.
            Rest_Timer += dt;
            if (Rest_Timer >= 0.8f) StartColorPhase();
            break;
    }
}

// Advances the current path while the finger is down; lifting it leaves the progress where it is.
void Model::StepTrace(float dt) {
    if (!Valid_Path(Current_Path) || !Touching) return;
    OutlinePath& path = Paths[Current_Path];
    if (path.Progress >= path.Count) return;
    // Points this frame may cover, at most about 2.7 with the frame time capped in Step.
    float budget = dt * kTracePointsPerSecond;
    for (int steps = 0; steps < 8192; ++steps) {
        const float whole = std::floor(path.Progress);
        if (Marked(path, std::max(static_cast<int>(whole), 0))) break;
        // Stops at each whole point so that its mark is checked before going on. From 3.8 with a
        // budget of 1, the pen goes 0.2 to point 4, tests it, and then goes on to 4.8.
        float step = std::min(budget, whole + 1 - path.Progress);
        // If rounding leaves no step, a tiny one keeps the loop moving.
        if (step <= 0) step = 1e-4f;
        path.Progress += step;
        if (path.Progress >= path.Count) break;
        budget -= step;
        if (budget <= 0) break;
    }
    path.Progress = std::min(path.Progress, static_cast<float>(path.Count));
}

// The position stops at the end of the order, so further calls keep reporting that no path is
// left.
void Model::AdvanceTrace() {
    if (Order_Pos < static_cast<int>(Path_Order.size())) ++Order_Pos;
    Current_Path = Order_Pos < static_cast<int>(Path_Order.size()) ? Path_Order[Order_Pos] : static_cast<int>(Paths.size());
}

// ---------------------------------------------------------------- colour choice

int Model::Next_Colourable(int after) const {
    for (int k = after + 1; k < static_cast<int>(Regions.size()); ++k)
        if (!Regions[k].Not_Colourable) return k;
    return static_cast<int>(Regions.size());
}

// Switches from tracing to painting. Regions are built before the grid, whose cell counts are
// sized by them, and both before the first region is offered.
void Model::StartColorPhase() {
    Touching = Finger_Down = Auto_Move = false;
    Colour_Phase = true;
    Colour_Chosen = false;
    // The camera returns to the whole page at once instead of gliding there.
    Zoom = 1;
    Camera_Centre = Vec2();
    Guide_List.clear();
    Picture_Changed = true;
    BuildColorRegions();
    BuildColorGrid();
    Current_Region = Next_Colourable(-1);
    Clear_Dabs();
    // A page with no colourable region is already finished at this point, so no sound or hint
    // follows.
    if (!Offer_Current_Region()) return;
    snug::audio().playEffect(Sound_Choose);
    Pen_Target = Last_Paint = Pen_Pos;
    Redraw = true;
    if (effects_) effects_->Schedule_Hint(1.0f);
}

// Picks three distinct palette colours that lie well apart from each other and from the reference
// colour, then puts the reference in place of one of them.
void Model::Draw_Options(ColRegion& region, int ref) {
    const bool has_target = ref >= 0 && ref <= 129;
    const Color4F target = has_target ? Palette(ref) : Color4F();
    float limit = 190;
    int tries = 0;
    std::vector<int> kept;
    while (kept.size() < 3) {
        // Each long run of failed picks lowers the required distance by a fifth, from 190 to 152
        // and so on, so that a crowded palette can't hold the loop for ever.
        if (tries == 400) limit *= 0.8f;
        const int i = std::min(static_cast<int>(std::floor(Unit_Rand() * 130)), 129);
        const Color4F c = Palette(i);
        bool ok = std::find(kept.begin(), kept.end(), i) == kept.end();
        if (ok && has_target && Colour_Distance(c, target) < limit) ok = false;
        for (int other : kept)
            if (ok && Colour_Distance(c, Palette(other)) < limit) ok = false;
        if (ok) kept.push_back(i);
        tries = tries == 400 ? 0 : tries + 1;
    }
    region.Options.clear();
    for (int i : kept) region.Options.push_back(Palette(i));
    if (!has_target) return;
    for (const Color4F& o : region.Options)
        if (o.r == target.r && o.g == target.g && o.b == target.b) return;
    // A random slot, so the right answer has no fixed place: a draw of 0.5 gives 1.5, the middle
    // one.
    region.Options[std::min(static_cast<int>(std::floor(Unit_Rand() * 3)), 2)] = target;
}

// Makes one region per part with the same index, including parts that can't be coloured, since the
// rest of the code uses one index for both.
void Model::BuildColorRegions() {
    Regions.clear();
    for (size_t k = 0; k < Parts.size(); ++k) {
        ColRegion region;
        region.Polygon = Parts[k];
        const bool listed = k < Ref_Colours.size();
        region.Not_Colourable = Part_Not_Colourable(static_cast<int>(k));
        // A part without a listed reference gets three free colours and no right answer.
        Draw_Options(region, listed ? Ref_Colours[k] : -1);
        Regions.push_back(std::move(region));
    }
}

void Model::SetupSwatches() {
    Swatches.clear();
    if (!Valid_Region(Current_Region)) return;
    const auto& options = Regions[Current_Region].Options;
    for (size_t i = 0; i < 3 && i < options.size(); ++i)
        Swatches.push_back({Vec2(CP_Swatch_X[i], 87 - gap_), 64, options[i]});
}

void Model::DrawSwatches() {
    Swatch_List.clear();
    const bool shown = !Finished && Swatch_Show > 0.02f && !Colour_Chosen;
    // Everything is hidden first, so an early return leaves no swatch or panel behind.
    for (auto& look : Swatch_Look) look.Visible = false;
    Panel_Look.Visible = false;
    if (!shown) return;
    float c = std::clamp(Swatch_Show, 0.0f, 1.0f);
    // Slow start and slow end: a quarter of the way in time gives 0.0625, three quarters gives
    // 0.9375.
    c = c < 0.5f ? 4 * c * c * c : 1 - std::pow(2 - 2 * c, 3.0f) / 2;
    const float f = -48 * (1 - c);
    // Discs grow from 0.82 to full size, swell a little midway, and then pulse gently with the
    // clock.
    const float d = 0.82f + 0.18f * c + 0.08f * std::sin(kPi * c) + 0.05f * c * std::sin(3.6f * Clock);
    const int opacity = static_cast<int>(std::floor(255 * c));
    Panel_Look = {true, Vec2(320, 80 - gap_ + f), 0.576f, 0, opacity, {255, 255, 255}};
    for (size_t i = 0; i < Swatches.size(); ++i) {
        const Swatch& s = Swatches[i];
        const Vec2 p(s.Centre.x, s.Centre.y - 10 + f);
        // With swatch nodes the looks are enough; without them each disc is drawn as shadow, white
        // rim and colour.
        if (nodes_.Swatch_Nodes) {
            Swatch_Look[i] = {true, p, 0.6f * d, 0, opacity, Bytes(s.Colour)};
            continue;
        }
        Add_Circle(Swatch_List, p - Vec2(0, 5), 64 * d + 6, 28, Color4F(0, 0, 0, 0.16f * c));
        Add_Circle(Swatch_List, p, 64 * d + 5, 28, Color4F(1, 1, 1, c));
        Add_Circle(Swatch_List, p, 64 * d, 30, Color4F(s.Colour.r, s.Colour.g, s.Colour.b, c));
    }
}

// ---------------------------------------------------------------- painting

bool Model::Part_Not_Colourable(int k) const { return k < static_cast<int>(Ref_Colours.size()) && Ref_Colours[k] < 0; }

// Lays 8-unit cells over the box of all parts with 14 units to spare on each side. Parts from 0 to
// 100 give an origin of -14 and 16 columns.
void Model::Shape_Color_Grid() {
    float ax = 1e9f, ay = 1e9f, bx = -1e9f, by = -1e9f;
    for (const auto& part : Parts)
        for (Vec2 p : part) ax = std::min(ax, p.x), bx = std::max(bx, p.x), ay = std::min(ay, p.y), by = std::max(by, p.y);
    // Without any outline point the box is still inside out, so it shrinks to the origin and a
    // small empty grid remains.
    if (ax > bx) ax = bx = ay = by = 0;
    Grid_Origin[0] = static_cast<int>(std::floor(ax - 14));
    Grid_Origin[1] = static_cast<int>(std::floor(ay - 14));
    Grid_Cols = std::max(static_cast<int>(std::ceil((bx - ax + 28) / kCell)), 1);
    Grid_Rows = std::max(static_cast<int>(std::ceil((by - ay + 28) / kCell)), 1);
    const size_t cells = static_cast<size_t>(Grid_Cols) * Grid_Rows;
    Cell_Owner.assign(cells, -1);
    Cell_Edge.assign(cells, -1);
    Grid_Rows_Ready = 0;
    Grid_Shaped = true;
}

void Model::Fill_Grid_Rows(int rows) {
    auto contains = [this](int k, Vec2 c) {
        // The box test only skips work: a point outside the part's box is never inside it.
        if (c.x < Part_Min_X[k] || c.x > Part_Max_X[k] || c.y < Part_Min_Y[k] || c.y > Part_Max_Y[k]) return false;
        return Inside(c, k);
    };
    const int parts = static_cast<int>(Parts.size());
    // The loop variable is the stored row count itself, so the next call carries on where this one
    // stopped.
    for (int &i = Grid_Rows_Ready; i < std::min(rows, Grid_Rows); ++i)
        for (int j = 0; j < Grid_Cols; ++j) {
            const Vec2 c(Grid_Origin[0] + (j + 0.5f) * kCell, Grid_Origin[1] + (i + 0.5f) * kCell);
            // Parts that can't be coloured claim a cell first, then the highest index wins.
            // DrawShape lays the same parts over the current region, so hidden cells aren't asked
            // of the region below.
            int owner = -1;
            for (int k = parts - 1; k >= 0 && owner < 0; --k)
                if (Part_Not_Colourable(k) && contains(k, c)) owner = k;
            for (int k = parts - 1; k >= 0 && owner < 0; --k)
                if (contains(k, c)) owner = k;
            const size_t cell = j + static_cast<size_t>(i) * Grid_Cols;
            Cell_Owner[cell] = owner;
            if (owner >= 0) Cell_Edge[cell] = Edge_Distance(c, owner);
        }
}

void Model::Prepare_Color_Grid() {
    if (!Grid_Shaped) Shape_Color_Grid();
    Fill_Grid_Rows(Grid_Rows_Ready + kGridRowsPerStep);
}

// Finishes any rows left over and counts, for each region, the cells that must be painted to
// complete it.
void Model::BuildColorGrid() {
    // Who owns each cell and how far it is from its part's edge depend on the outlines alone, so
    // most of it is worked out a few rows a frame while the page is traced.
    if (!Grid_Shaped) Shape_Color_Grid();
    Fill_Grid_Rows(Grid_Rows);
    const size_t cells = static_cast<size_t>(Grid_Cols) * Grid_Rows;
    Cell_Done.assign(cells, 0);
    Region_Cells.assign(std::max(Regions.size(), Parts.size()), 0);
    auto centre = [this](int i, int j) {
        return Vec2(Grid_Origin[0] + (j + 0.5f) * kCell, Grid_Origin[1] + (i + 0.5f) * kCell);
    };
    const std::vector<float>& edge = Cell_Edge;
    for (int i = 0; i < Grid_Rows; ++i)
        for (int j = 0; j < Grid_Cols; ++j) {
            const size_t cell = j + static_cast<size_t>(i) * Grid_Cols;
            const int owner = Cell_Owner[cell];
            if (owner < 0) continue;
            // A cell counts when its centre is over 2.5 units from the edge, or when a circle
            // around a better placed cell of the same part can cover it.
            bool counts = edge[cell] > 2.5f;
            for (int di = -10; di <= 10 && !counts; ++di)
                for (int dj = -10; dj <= 10 && !counts; ++dj) {
                    const int ni = i + di, nj = j + dj;
                    if (ni < 0 || nj < 0 || ni >= Grid_Rows || nj >= Grid_Cols) continue;
                    const size_t other = nj + static_cast<size_t>(ni) * Grid_Cols;
                    const float o = edge[other];
                    if (Cell_Owner[other] != owner || o <= 2.5f) continue;
                    // The circle must stay within that part and within 65 units; ten cells each
                    // way span 80, so none is missed. A cell 1 unit from the edge counts if its
                    // neighbour 8 units away has 9 units of room.
                    if (centre(ni, nj).distance(centre(i, j)) <= std::min(o, 65.0f)) counts = true;
                }
            // Cells in corners too tight for the brush are marked done at once, so they neither
            // raise the total nor get counted as covered.
            if (counts)
                ++Region_Cells[owner];
            else
                Cell_Done[cell] = 1;
        }
}

// Runs the swatch panel, moves the pen, paints along its way, grows the dabs, and then checks
// whether the region is complete.
void Model::UpdateColor(float dt) {
    if (Finished) return;
    Swatch_Show += (Swatch_Show_Target - Swatch_Show) * Ease_Towards(7.5f, dt);
    // Easing never quite arrives, so the last hundredth is closed at once and the later tests see
    // exact ends.
    if (std::fabs(Swatch_Show_Target - Swatch_Show) < 0.01f) Swatch_Show = Swatch_Show_Target;
    DrawSwatches();

    if (Swatch_Show > 0.02f && !Colour_Chosen) {
        Pen_Pos += (kPenParking - Pen_Pos) * Ease_Towards(6, dt);
        Pen_Target = Pen_Pos;
    } else if (Auto_Move) {
        Pen_Pos += (Auto_Target - Pen_Pos) * Ease_Towards(9, dt);
        if (Pen_Pos.distance(Auto_Target) < 3) Auto_Move = false;
        Pen_Target = Auto_Target;
    } else if (Finger_Down) {
        const Vec2 from = Pen_Pos;
        Vec2 to = ClampToRegion(Pen_Pos + (Pen_Target - Pen_Pos) * Ease_Towards(30, dt), Current_Region);
        // The brush is held to 1100 units a second, about 18 in a frame of a sixtieth.
        const float moved = to.distance(from), cap = 1100 * dt;
        if (moved > cap && moved >= 1e-4f && Valid_Region(Current_Region)) {
            const Vec2 capped = from + (to - from) * (cap / moved);
            // A shortened step can fall outside a concave shape although both ends are inside;
            // then the full step, already clamped into the region, is used.
            if (Inside(capped, Current_Region)) to = capped;
        }
        Pen_Pos = to;
    } else {
        Pen_Pos += (Pen_Target - Pen_Pos) * Ease_Towards(18, dt);
    }

    if (Finger_Down && Colour_Chosen) {
        const Vec2 v = Pen_Pos - Last_Paint;
        // Dabs sit at most 6 units apart until the limit of 40: a move of 20 units makes 4, spaced
        // 5 apart. At least one is made, so a resting finger paints too.
        const int n = std::clamp(static_cast<int>(std::ceil(v.length() / 6)), 1, 40);
        for (int i = 1; i <= n; ++i) {
            const Vec2 p = Last_Paint + v * (static_cast<float>(i) / n);
            PaintAt(p.x, p.y);
        }
    }
    // Updated even with the finger up, so the next stroke doesn't start with a line from the old
    // place.
    Last_Paint = Pen_Pos;

    if (!Colour_Chosen) return;
    // Dabs go on growing after the finger lifts and can still complete the region.
    if (Finger_Down || !Dabs_Idle) UpdateDabs();
    if (Finger_Down || !Valid_Region(Current_Region)) return;
    const int t = Region_Cells[Current_Region];
    // Complete at 96 percent: of 200 cells, 191 are too few and 192 enough. A region with no
    // countable cell completes at once, and nothing completes under a held finger.
    if (t > 0 && static_cast<float>(Covered_Cells) / t < 0.96f) return;
    CompleteRegion();
}

void Model::PaintAt(float x, float y) {
    if (!Valid_Region(Current_Region)) return;
    const Vec2 p(x, y);
    if (!Inside(p, Current_Region)) return;
    // The outline is stroked with a half-width of 4, so paint may reach that far past the edge and
    // end beneath the ink.
    const float reach = Edge_Distance(p, Current_Region) + 4;
    // A dab starts at 45 percent of its full radius; UpdateDabs grows it to the rest.
    const float radius = 0.45f * std::min(reach, Dab_Max_Radius);
    MarkCoverageCircle(x, y, radius);
    if (nodes_.Dab_Texture && Dabs.size() < kMaxDabRecords && Dab_Sprites.size() < kMaxDabSprites) {
        Dab_Sprites.push_back({p, radius / kDabTextureRadius, Bytes(Current_Colour)});
        Dabs.push_back({p, Clock, reach, static_cast<int>(Dab_Sprites.size()) - 1});
    }
    Dabs_Idle = false;
}

// Grows each dab and marks the cells it newly covers. Dabs at full size leave the list, but their
// sprites stay.
void Model::UpdateDabs() {
    std::vector<Dab> growing;
    growing.reserve(Dabs.size());
    for (const Dab& dab : Dabs) {
        // Growth runs at 80 a second up to 50, so a dab is full after 0.625 seconds; one with a
        // full radius of 20 goes from 9 to 20.
        const float g = std::min((Clock - dab.Born) * 80, 50.0f);
        const float radius = std::min(dab.Reach, Dab_Max_Radius) * (0.45f + 0.55f * g / 50);
        MarkCoverageCircle(dab.At.x, dab.At.y, radius);
        if (dab.Sprite >= 0) {
            Dab_Sprites[dab.Sprite].Scale = radius / kDabTextureRadius;
            Dab_Sprites_Changed.push_back(dab.Sprite);
        }
        if (g >= 50)
            ++Finished_Dabs;
        else
            growing.push_back(dab);
    }
    Dabs.swap(growing);
    if (!Finger_Down && Dabs.empty()) Dabs_Idle = true;
}

// Ticks off the current region's cells whose centres lie in the circle. The row and column ranges
// are cut to the grid, so circles may overhang it.
void Model::MarkCoverageCircle(float x, float y, float r) {
    const int r0 = std::max(static_cast<int>(std::floor((y - r - Grid_Origin[1]) / kCell)), 0);
    const int r1 = std::min(static_cast<int>(std::ceil((y + r - Grid_Origin[1]) / kCell)) + 1, Grid_Rows);
    const int c0 = std::max(static_cast<int>(std::floor((x - r - Grid_Origin[0]) / kCell)), 0);
    const int c1 = std::min(static_cast<int>(std::ceil((x + r - Grid_Origin[0]) / kCell)) + 1, Grid_Cols);
    if (Cell_Owner.empty()) return;
    const float r2 = r * r;
    for (int i = r0; i < r1; ++i)
        for (int j = c0; j < c1; ++j) {
            const size_t cell = j + static_cast<size_t>(i) * Grid_Cols;
            // A cell already done is passed over, so overlapping dabs count it once.
            if (Cell_Owner[cell] != Current_Region || Cell_Done[cell]) continue;
            const float dx = Grid_Origin[0] + (j + 0.5f) * kCell - x, dy = Grid_Origin[1] + (i + 0.5f) * kCell - y;
            if (dx * dx + dy * dy > r2) continue;
            Cell_Done[cell] = 1;
            ++Covered_Cells;
        }
}

void Model::Clear_Dabs() {
    Dabs.clear();
    Dab_Sprites.clear();
    Dab_Sprites_Changed.clear();
    // Sprite indexes start again from 0 here, and the changed number tells an old list from the
    // new one.
    ++Dab_Generation;
    // Cell_Done needs no reset, because each cell has one owner and the next region's cells are
    // still unpainted.
    Covered_Cells = 0;
    Finished_Dabs = 0;
    Dabs_Idle = true;
}

// ---------------------------------------------------------------- finishing

void Model::CompleteRegion() {
    if (!Valid_Region(Current_Region)) return;
    snug::audio().playEffect(Sound_Complete);
    if (Fill_Sfx_On) snug::audio().stopEffect(Fill_Sfx_ID);
    Fill_Sfx_On = false;
    // The result must be stored before Current_Region moves on, or the next region would get this
    // colour.
    Regions[Current_Region].Applied = Current_Colour;
    Regions[Current_Region].Coloured = true;
    Current_Region = Next_Colourable(Current_Region);
    Colour_Chosen = Finger_Down = Auto_Move = false;
    Pen_Target = Pen_Rest;
    Clear_Dabs();
    Redraw = true;
    Offer_Current_Region();
}

// Readies hatch, swatches and panel for the current region, or finishes the page and returns false
// when no region is left.
bool Model::Offer_Current_Region() {
    if (!Valid_Region(Current_Region)) {
        FinishAll();
        return false;
    }
    BuildHatch(Current_Region);
    SetupSwatches();
    Swatch_Show = 0.001f;  // the swatch panel slides in
    Swatch_Show_Target = 1;
    return true;
}

void Model::FinishAll() {
    StopColorSfx();
    Finished = true;  // the thumbnail is the finished picture
    Colour_Chosen = false;
    Redraw = true;
    if (effects_) effects_->Save_Thumbnail();
    Swatch_List.clear();
    Finger_Down = false;
    Swatch_Show = Swatch_Show_Target = 0;
    for (auto& look : Swatch_Look) look.Visible = false;
    Panel_Look.Visible = false;
    // Needs the final Applied and Coloured values, so it runs after the last region is stored.
    Score = Page_Score(Regions, Ref_Colours);
    if (effects_) effects_->Page_Finished(Score);
}

// ---------------------------------------------------------------- geometry on the page

Vec2 Model::RegionInteriorPoint(int k) { return From(Geo.RegionInteriorPoint(k)); }

Vec2 Model::ClampToRegion(Vec2 p, int k) { return From(Geo.ClampToRegion(To(p), k)); }

void Model::BuildHatch(int k) {
    Geo.BuildHatch(k);
    Hatch.clear();
    for (const auto& line : Geo.Hatch) Hatch.push_back({From(line.first), From(line.second)});
}

// ---------------------------------------------------------------- drawing

void Model::Stroke_Edges(Draw_List& list, const OutlinePath& path, int from, int to, float r, const Color4F& c,
                         Point_List& run) const {
    // Strokes unbroken runs of undrawn edges, where edge i joins points i and i+1. The last run is
    // left unstroked for the caller to extend or draw: with point 3 marked, edges 0 to 5 stroke
    // points 0 to 3 and hand back 4 to 6.
    run.clear();
    for (int i = from; i < to; ++i) {
        if (Marked(path, i % path.Count)) {
            Add_Stroke(list, run, false, r, c);
            run.clear();
            continue;
        }
        if (run.empty()) run.push_back(path.Points[i % path.Count]);
        run.push_back(path.Points[(i + 1) % path.Count]);
    }
}

// Rebuilds fills and outlines from scratch for the current phase.
void Model::DrawShape() {
    Fill_List.clear();
    Outline_List.clear();
    Upper_Fill_List.clear();
    Picture_Changed = true;
    const Color4F white(1, 1, 1, 1);
    for (int i = 0; i < static_cast<int>(Paths.size()) && i < static_cast<int>(Parts.size()); ++i) {
        if (!Counts(i)) continue;
        const OutlinePath& path = Paths[i];
        // While tracing, a part stays hidden until its path is current or begun.
        if (!Colour_Phase && path.Progress == 0 && i != Current_Path) continue;
        const bool coloured = Colour_Phase && Valid_Region(i) && Regions[i].Coloured;
        const Color4F fill = coloured ? Regions[i].Applied : white;
        const auto& tris = Part_Triangles[i];
        for (size_t t = 0; t + 2 < tris.size(); t += 3) Add_Triangle(Fill_List, tris[t], tris[t + 1], tris[t + 2], fill);
        if (Colour_Phase && i == Current_Region && !coloured)
            for (const auto& line : Hatch) Add_Segment(Fill_List, line.first, line.second, 1.7f, Hatch_Grey);
        const auto& part = Parts[i];
        // A finished path gets its whole outline, including stretches that other paths drew.
        if (Colour_Phase || path.Progress >= path.Count) {
            Add_Stroke(Outline_List, part, true, 4, Ink);
        } else if (path.Count > 1) {
            // The traced edges up to the pen.
            const int n = static_cast<int>(std::floor(path.Progress));
            Point_List run;
            Stroke_Edges(Outline_List, path, 0, n, 4, Ink, run);
            // The part of the edge under the pen: progress 4.3 adds 30 percent of edge 4 to the
            // run.
            const float f = path.Progress - n;
            if (f > 0.001f && n < path.Count && !Marked(path, n)) {
                const Vec2 a = path.Points[n], b = path.Points[(n + 1) % path.Count];
                if (run.empty()) run.push_back(a);
                run.push_back(a + (b - a) * f);
            }
            Add_Stroke(Outline_List, run, false, 4, Ink);
        }
    }
    if (Colour_Phase) {
        for (int i = 0; i < static_cast<int>(Regions.size()); ++i) {
            if (!Counts(i) || i == Current_Region) continue;
            // Parts above the current region go in a list of their own, so that they can cover
            // paint spilling over them.
            if (!(i > Current_Region || Regions[i].Not_Colourable)) continue;
            const Color4F fill = Regions[i].Coloured ? Regions[i].Applied : white;
            const auto& tris = Part_Triangles[i];
            for (size_t t = 0; t + 2 < tris.size(); t += 3)
                Add_Triangle(Upper_Fill_List, tris[t], tris[t + 1], tris[t + 2], fill);
        }
    }
    if (Extras_Alpha > 0.001f) {
        const Color4F ink(Ink.r, Ink.g, Ink.b, Extras_Alpha);
        for (const auto& tris : Extra_Triangles)
            for (size_t t = 0; t + 2 < tris.size(); t += 3) Add_Triangle(Outline_List, tris[t], tris[t + 1], tris[t + 2], ink);
    }
}

// Marks what is left of the current path: a white band from the pen onwards, with a grey dot at
// every fourth point unless that one is already drawn.
void Model::DrawGuide() {
    Guide_List.clear();
    Picture_Changed = true;
    if (Finished || Colour_Phase || !Valid_Path(Current_Path) || !Counts(Current_Path)) return;
    const OutlinePath& path = Paths[Current_Path];
    if (path.Count < 2) return;
    const int s = static_cast<int>(std::floor(std::max(path.Progress, 0.0f)));
    if (s >= path.Count) return;
    Point_List run;
    Stroke_Edges(Guide_List, path, s, path.Count, 10, Color4F(1, 1, 1, 1), run);
    Add_Stroke(Guide_List, run, false, 10, Color4F(1, 1, 1, 1));
    for (int i = s; i < path.Count; i += 4)
        if (!Marked(path, i % path.Count)) Add_Dot(Guide_List, path.Points[i % path.Count], 2.5f, Guide_Grey);
}

void Model::DrawFx() {
    Fx_List.clear();
    if (Finished) return;
    if (!Colour_Phase && Trace_State == 2 && Valid_Path(Current_Path) && Paths[Current_Path].Count > 1) {
        const OutlinePath& path = Paths[Current_Path];
        // A tail of up to nine dots behind the pen, from radius 11 at the tip through 7.5 to 4,
        // cut short at the start of the path.
        for (int k = 0; k <= 8 && path.Progress - k >= 0; ++k)
            Add_Dot(Fx_List, Point_At(path, path.Progress - k), 4 + 7 * std::max(1 - k / 8.0f, 0.0f), Ink);
        Add_Dot(Fx_List, Point_At(path, std::max(path.Progress - 1.5f, 0.0f)) + Vec2(-1.4f, 1.4f), 2.2f,
                Color4F(0.3529412f, 0.36078432f, 0.4f, 0.47f));
    }
    if (!Colour_Phase || !Finger_Down || !Colour_Chosen || !Valid_Region(Current_Region)) return;
    const Vec2 p = Pen_Pos;
    if (!Inside(p, Current_Region)) return;
    float r = Edge_Distance(p, Current_Region) + 4;
    for (int k = 0; k < static_cast<int>(Regions.size()) && k < static_cast<int>(Parts.size()); ++k) {
        if (k == Current_Region || !(k > Current_Region || Regions[k].Not_Colourable)) continue;
        // Over a part that covers the region the wet blob is hidden; near one it shrinks so as not
        // to touch it.
        if (Inside(p, k)) return;
        r = std::min(r, Edge_Distance(p, k));
    }
    r = std::min(r, 16.8f);
    if (r <= 2) return;
    Add_Dot(Fx_List, p, r, Current_Colour);
    const Vec2 h = p + Vec2(-0.3f * r, 0.32f * r);
    // The highlight sits up and left in the blob and shrinks near the outline; at 1 unit or less
    // it is left out.
    const float g = std::min(Edge_Distance(h, Current_Region), 0.4f * r);
    if (g > 1) {
        const Color4F c = Current_Colour;
        Add_Dot(Fx_List, h, g, Color4F(std::min(c.r + 0.27f, 1.0f), std::min(c.g + 0.27f, 1.0f), std::min(c.b + 0.27f, 1.0f), 0.78f));
    }
}

// Direction of the path at the pen, taken from 3 points behind to 3 ahead so that small kinks
// don't shake it. On failure the output is untouched.
bool Model::HeadTangent(Vec2& out) const {
    if (!Valid_Path(Current_Path) || Paths[Current_Path].Count <= 1) return false;
    const OutlinePath& path = Paths[Current_Path];
    const Vec2 d = Point_At(path, std::max(path.Progress + 3, 0.0f)) - Point_At(path, std::max(path.Progress - 3, 0.0f));
    if (d.length() <= 0.001f) return false;
    out = d / d.length();
    return true;
}

void Model::UpdatePenDir(float dt) {
    float target = kPi;
    if (Colour_Phase) {
        if (Move_Timer > 0) target = std::atan2(0.8f * 0.7071f - 0.2f * Move_Dir.y, 0.8f * -0.7071f - 0.2f * Move_Dir.x);
    } else {
        Vec2 t;
        // Mixes a fixed lean up and left with the reverse of the travel, so the pen trails its
        // tip. Tracing to the right gives about 155 degrees.
        if (Trace_State != 0 && HeadTangent(t)) target = std::atan2(0.55f * 0.7071f - 0.45f * t.y, 0.55f * -0.7071f - 0.45f * t.x);
    }
    const float k = Colour_Phase ? 4.5f : 10;
    // Turning by the wrapped difference avoids a full spin when the angle passes pi.
    Pen_Angle += Wrap_Angle(target - Pen_Angle) * Ease_Towards(k, dt);
    Pen_Dir = Vec2(std::cos(Pen_Angle), std::sin(Pen_Angle));
    // The pen fades out while swatches are offered and once the page is finished.
    const float visible = (Finished || (Colour_Phase && !Colour_Chosen && Swatch_Show > 0.02f)) ? 0.0f : 1.0f;
    Pen_Alpha += (visible - Pen_Alpha) * Ease_Towards(8, dt);
}

// Sets the look of the chosen pen's sprite, or draws a simple pen from two segments and a dot when
// that sprite is missing.
void Model::DrawPenGfx() {
    Pen_List.clear();
    const Vec2 s = Pen_Layer_Position();
    // A selection outside 1..6 falls back to pen 1.
    const int n = (Selected_pen >= 1 && Selected_pen <= 6) ? Selected_pen : 1;
    if (nodes_.Pen_Sprites[n]) {
        // Between colours the sprite keeps the last ink colour.
        if (Colour_Phase && Colour_Chosen) Pen_Ink_Colour = Bytes(Current_Colour);
        const float a = std::atan2(Pen_Dir.y, Pen_Dir.x);
        // An upright pen, at 90 degrees, needs no rotation; one pointing left, at 180, gets -90.
        Pen_Look = {Pen_Alpha > 0.01f, s, 1, 90 - a * 180 / kPi,
                    static_cast<int>(std::floor(255 * std::clamp(Pen_Alpha, 0.0f, 1.0f))), Pen_Ink_Colour};
        return;
    }
    Pen_Look.Visible = false;
    if (Finished || Pen_Alpha < 0.01f) return;
    Add_Segment(Pen_List, s + Pen_Dir * 10, s + Pen_Dir * 70, 11, Color4F(0.3f, 0.55f, 0.92f, 1));
    Add_Segment(Pen_List, s + Pen_Dir * 10, s, 7, Color4F(0.75f, 0.85f, 0.95f, 1));
    Add_Dot(Pen_List, s, 6, Ink);
}

}  // namespace colour_page
