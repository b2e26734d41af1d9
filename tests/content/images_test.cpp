// The generated images: every manifest entry exists at its size, the deliberate misses are missing,
// and the sizes serve the scenes' geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <vector>

#include "engine/image_sizes.h"
#include "tests/content/content_files.h"

namespace snug::content::testing {
namespace {

TEST(ContentManifest, ParsesWithoutErrors) {
  for (const auto& e : manifest().errors) ADD_FAILURE() << e;
  EXPECT_FALSE(manifest().images.empty());
}

TEST(ContentImages, EveryEntryIsAnRgbaPngOfItsSize) {
  std::vector<std::string> bad;
  size_t checked = 0;
  for (const auto& img : manifest().images)
    for (const auto& e : expand(img.pattern)) {
      std::string rel = imagePath(img, e);
      auto h = readPngHeader(asset(rel));
      ++checked;
      if (!h) bad.push_back(rel + ": missing or not a PNG");
      else if (h->width != img.width || h->height != img.height)
        bad.push_back(rel + ": " + std::to_string(h->width) + "x" + std::to_string(h->height) + ", manifest says " +
                      std::to_string(img.width) + "x" + std::to_string(img.height));
      else if (h->bitDepth != 8 || h->colourType != 6)
        bad.push_back(rel + ": not RGBA8");
    }
  EXPECT_GT(checked, 300u);
  for (const auto& b : bad) ADD_FAILURE() << b;
}

// The size list the game makes sprites from says what each file's header says, names every PNG of
// the tree once, and is newer than all of them (the game trusts no line of a file changed after it).
TEST(ContentImages, TheSizeListStatesEveryPngAsItsHeaderDoes) {
  namespace fs = std::filesystem;
  const std::string listPath = asset(std::string(snug::kImageSizesFile));
  auto text = readFile(listPath);
  ASSERT_TRUE(text) << listPath;
  std::istringstream in(*text);
  std::string header;
  std::getline(in, header);
  EXPECT_EQ(header, snug::kImageSizesHeader);
  const auto listWritten = fs::last_write_time(listPath);
  std::set<std::string> listed;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    int w = 0, h = 0;
    uintmax_t bytes = 0;
    std::string rel;
    ASSERT_TRUE(fields >> w >> h >> bytes) << line;
    std::getline(fields >> std::ws, rel);
    EXPECT_TRUE(listed.insert(rel).second) << rel << " is listed twice";
    auto png = readPngHeader(asset(rel));
    ASSERT_TRUE(png) << rel;
    EXPECT_EQ(w, png->width) << rel;
    EXPECT_EQ(h, png->height) << rel;
    EXPECT_EQ(bytes, fs::file_size(asset(rel))) << rel;
    EXPECT_LE(fs::last_write_time(asset(rel)), listWritten) << rel;
  }
  size_t pngs = 0;
  for (const auto& f : fs::recursive_directory_iterator(assetsDir()))
    if (f.is_regular_file() && f.path().extension() == ".png") {
      ++pngs;
      EXPECT_TRUE(listed.count(f.path().lexically_relative(assetsDir()).generic_string())) << f.path();
    }
  EXPECT_EQ(listed.size(), pngs);
}

TEST(ContentImages, DeliberatelyAbsentFilesAreMissing) {
  ASSERT_FALSE(manifest().absent.empty());
  for (const auto& a : manifest().absent)
    for (const auto& e : expand(a.pattern))
      EXPECT_FALSE(std::filesystem::exists(asset(e.name))) << e.name << " must not exist (" << a.where << ")";
  // The cross-promotion strip tests for these exact numbers.
  for (int n : {0, 5, 6, 9, 10, 42})
    EXPECT_FALSE(std::filesystem::exists(asset("More_Icon_Thumb_" + std::to_string(n) + ".png"))) << n;
  for (int n : {1, 2, 3, 4, 7, 8})
    EXPECT_TRUE(std::filesystem::exists(asset("More_Icon_Thumb_" + std::to_string(n) + ".png"))) << n;
}

// Sizes derived from where the scenes put things. `approx` allows 3 % either way.
struct SizeRule {
  const char* image;
  int w, h;
  enum Kind { Exact, Approx, AtLeast, AtMost } kind;
};

bool holds(const SizeRule& r, int w, int h) {
  auto near = [](int v, int want) { return std::abs(v - want) <= std::max(1.0, want * 0.03); };
  switch (r.kind) {
    case SizeRule::Exact: return (!r.w || w == r.w) && (!r.h || h == r.h);
    case SizeRule::Approx: return (!r.w || near(w, r.w)) && (!r.h || near(h, r.h));
    case SizeRule::AtLeast: return w >= r.w && h >= r.h;
    case SizeRule::AtMost: return w <= r.w && h <= r.h;
  }
  return false;
}

TEST(ContentImages, SizesServeTheSceneGeometry) {
  const SizeRule rules[] = {
      // Backgrounds reach the edge gaps of tall and wide windows (visible area about 852x1387).
      {"LD_BG.png", 852, 1387, SizeRule::AtLeast},
      {"MS_BG.png", 852, 1387, SizeRule::AtLeast},
      {"LS_BG.png", 852, 1387, SizeRule::AtLeast},
      {"AdsLoadingBg.png", 852, 1387, SizeRule::AtLeast},
      {"RV_BG.png", 852, 1387, SizeRule::AtLeast},
      {"PSV_BG.png", 852, 1387, SizeRule::AtLeast},
      // Dimmers are shown at scale 2.
      {"Black_Screen.png", 426, 694, SizeRule::AtLeast},
      {"Setting_Backbg.png", 426, 694, SizeRule::AtLeast},
      // Shell and panel boards and buttons.
      {"BT_Language_POPUP.png", 942, 1450, SizeRule::Approx},
      {"BT_EXIT_POPUP.png", 926, 880, SizeRule::Approx},
      {"BT_Setting_Popup.png", 940, 880, SizeRule::Approx},
      {"BT_LCPopup.png", 930, 800, SizeRule::Approx},
      {"ST_Deeplink_1.png", 980, 1230, SizeRule::Approx},
      {"CS_WatchAD.png", 268, 128, SizeRule::Exact},
      {"BT_Language_Privacy.png", 426, 132, SizeRule::Exact},
      {"LS_Level_Thumb_1_1.png", 300, 0, SizeRule::AtLeast},
      {"BT_CLOSE.png", 100, 100, SizeRule::Approx},
      {"CH_Character_1.png", 460, 540, SizeRule::AtMost},
      {"Arrow_Indication.png", 100, 170, SizeRule::Approx},
      {"Hand_indication.png", 150, 200, SizeRule::Approx},
      // Rescue and surgery.
      {"RV_Nail_Popup.png", 1593, 1833, SizeRule::Approx},
      {"RV_Ear_Popup.png", 1593, 1833, SizeRule::Approx},
      {"PSV_Xray_Popup.png", 1072, 1470, SizeRule::Approx},
      {"PSV_Xray_Machine.png", 470, 610, SizeRule::Approx},
      {"PSV_Machine_1.png", 500, 670, SizeRule::Approx},
      {"MDV_Watch.png", 314, 308, SizeRule::Exact},
      {"RV_Dustbin_Back.png", 409, 0, SizeRule::Exact},
      {"RV_Use_Food_bowl.png", 468, 413, SizeRule::Approx},
      {"RV_Use_roomfrshner.png", 0, 560, SizeRule::AtLeast},
      {"RV_Use_thrmometer.png", 320, 0, SizeRule::AtLeast},
      {"PSV_Use_icecube.png", 240, 242, SizeRule::Exact},
      {"RV_Use_sponge.png", 416, 0, SizeRule::Approx},
      // The rake reaches leaf 11 (x 486) with the finger on the screen; both mop frames line up.
      {"HM_LeafTool.png", 500, 2000, SizeRule::AtMost},
      {"HM_Mob_1.png", 300, 400, SizeRule::Exact},
      {"HM_Mob_2.png", 300, 400, SizeRule::Exact},
      {"BG_HomeMaking.png", 852, 1387, SizeRule::AtLeast},
      // The cross-promotion strip spans the screen's width at 0.6.
      {"More_Panel_Horizontal.png", 1000, 0, SizeRule::AtLeast},
      {"More_Panel_Horizontal.png", 1100, 1000, SizeRule::AtMost},
  };
  for (const auto& r : rules) {
    auto h = readPngHeader(asset(r.image));
    ASSERT_TRUE(h) << r.image;
    EXPECT_TRUE(holds(r, h->width, h->height)) << r.image << " is " << h->width << "x" << h->height;
  }
}

// A parent image must contain the points (its pixels, y up from the bottom) where the scenes put
// its children and emitters.
TEST(ContentImages, ParentsContainTheirChildrensPoints) {
  struct Case {
    const char* parent;
    std::vector<std::pair<double, double>> points;
  };
  const Case cases[] = {
      {"BT_Language_POPUP.png", {{910, 1358}, {471, 1360}, {725, 1130}, {725, 150}}},
      {"BT_Language_Privacy.png", {{213, 66}}},
      {"BT_Language_Box.png", {{78, 63}}},
      {"BT_EXIT_POPUP.png", {{463, 792}, {463, 453}, {290, 150}, {635, 150}}},
      {"CS_WatchAD.png", {{134, 64}}},
      {"LS_Level_Thumb_4_12.png", {{183, 348}}},
      {"BT_Setting_Popup.png", {{470, 803}, {345, 560}, {340, 320}, {640, 560}, {640, 320}, {290, 150}, {635, 150}, {900, 800}}},
      {"BT_LCPopup.png", {{465, 530}, {125, 170}, {750, 170}, {238.67, 189.33}, {685.33, 189.33}}},
      {"ST_Deeplink_8.png", {{490, 128}, {933, 1152}}},
      {"More_Panel_Horizontal.png", {{50, 350}, {130 + 230 * 3, 210}}},
      {"RV_Dustbin_Back.png", {{204.33, 468}, {204.33, 268}}},
      {"RV_Use_Food_bowl.png", {{233, 206.66}, {234.67, 196.66}}},
      {"RV_Nail_Popup_2.png", {{431.5, 1033.16}, {756.5, 1008.16}, {779.83, 1029.83}}},
      {"RV_Ear_Popup_3.png", {{259, 1384}, {888, 1116}, {624, 1576}, {234, 1093}, {374, 1514}}},
      {"MDV_Watch.png", {{157.01, 154.13}}},
      {"RV_Use_roomfrshner.png", {{92.5, 551.33}}},
      {"RV_Use_sponge.png", {{207.83, 76.5}}},
      {"RV_Use_thrmometer.png", {{306, 44.5}}},
      {"PSV_Machine_1.png", {{290.67, 67.16}}},
      {"PSV_Xray_Machine.png", {{282.5, 367.83}, {62.5, 359.5}}},
      {"PSV_Xray_Popup.png", {{574.5, 1097.83}, {591.17, 787.83}, {554.5, 971.16}, {607.83, 857.83}}},
  };
  for (const auto& c : cases) {
    auto h = readPngHeader(asset(c.parent));
    ASSERT_TRUE(h) << c.parent;
    for (auto [x, y] : c.points)
      EXPECT_TRUE(x >= 0 && y >= 0 && x <= h->width && y <= h->height)
          << c.parent << " (" << h->width << "x" << h->height << ") does not contain (" << x << ", " << y << ")";
  }
}

// The monitor's switch is tapped through a fixed rectangle, so the monitor's size decides
// whether the switch lies inside it once the monitor has slid in to (381, 240) at 0.6.
TEST(ContentImages, MonitorSwitchLiesInItsTapRectangle) {
  auto h = readPngHeader(asset("PSV_Machine_1.png"));
  ASSERT_TRUE(h);
  double x = 381 + (290.67 - h->width / 2.0) * 0.6, y = 240 + (67.16 - h->height / 2.0) * 0.6;
  EXPECT_TRUE(x >= 373 && x <= 423 && y >= 55 && y <= 105) << "switch at (" << x << ", " << y << ")";
}

// The rescue's tail hair hangs on the puppy at (417, 269) in skeleton space (anchor centre); for
// the scissors the puppy zooms to scale 1.33 at (265, 280) and the cut rectangle is fixed at
// (420, 397, 150, 150). The tuft must be there to be cut.
TEST(ContentImages, TailTuftLiesInTheZoomedCutRectangle) {
  for (int puppy = 1; puppy <= 4; ++puppy) {
    Pixels px = decodePng(asset("Char_Tail_Hair_" + std::to_string(puppy) + ".png"));
    ASSERT_GT(px.width, 0) << puppy;
    int inside = 0;
    for (int X = 420; X < 570; ++X)
      for (int Y = 397; Y < 547; ++Y) {
        double sx = (X - 265) / 1.33, sy = (Y - 280) / 1.33;
        int ix = int(sx - (417 - px.width / 2.0)), iy = int((269 + px.height / 2.0) - sy);
        if (ix >= 0 && iy >= 0 && ix < px.width && iy < px.height && px.alpha(ix, iy) > 128) ++inside;
      }
    EXPECT_GT(inside, 1000) << "puppy " << puppy << ": too little of the tuft inside the cut rectangle";
  }
}

// A carried tool works through a rectangle built from its box (its image at the pick's scale and
// anchor, at the finger); its image size decides whether that rectangle can meet the target from a
// finger on the screen, close to the target.
struct R {
  double x, y, w, h;  // lower-left corner, y up
};

bool meets(const R& a, const R& b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }

// A node's box: its image at `scale` centred on (x, y).
R boxOf(const char* image, double x, double y, double scale) {
  auto h = readPngHeader(asset(image));
  if (!h) return {0, 0, 0, 0};
  return {x - h->width * scale / 2, y - h->height * scale / 2, h->width * scale, h->height * scale};
}

enum End { Strip, StripToMid, Whole, Box };  // strips run from minX as wide as maxX (or midX)
struct CarriedTool {
  const char* what;
  const char* image;
  double scale, ax, ay, lift;  // pick scale, anchor, units above the finger
  End end;
  double ex, ey, ew, eh;       // Box: offsets from (minX|maxX|midX, minY|midY) chosen by `from`
  const char* from;            // "min", "maxmid", "minmid", "midmid"
  R target;
};

// The carried tools, how the scenes hold them and what their working ends must meet.
std::vector<CarriedTool> carriedTools() {
  R nail = boxOf("RV_Cut_Nail_1.png", 238, 468, 1);  // unscaled content size inside the popup
  R skin = boxOf("RV_Nail_Extraskin.png", 251, 478, 1);
  // The x-ray popup opens at 0.6 around (320, 568); its first screw hole sits at (576.17, 1081.16).
  auto popup = readPngHeader(asset("PSV_Xray_Popup.png"));
  if (!popup) return {};
  R hole = boxOf("PSV_XP_Screw1.png", 320 + (576.17 - popup->width / 2.0) * 0.6, 568 + (1081.16 - popup->height / 2.0) * 0.6, 1);
  return {
      {"rescue scissors", "RV_Use_Scissor_1.png", 0.6, 0.5, 0.5, 0, Box, -60, -60, 120, 120, "maxmid", {420, 397, 150, 150}},
      {"rescue thermometer", "RV_Use_thrmometer.png", 0.6, 0.8, 0.5, 0, Strip, 0, 0, 0, 0, "", {241, 421, 125, 138}},
      {"rescue dog food", "RV_Use_DogFood.png", 0.6, 0.5, 0.5, 0, Strip, 0, 0, 0, 0, "", {53, 165, 220, 86}},
      {"rescue water jug", "RV_Use_Waterjug_1.png", 0.6, 0.95, 0.8, 0, Whole, 0, 0, 0, 0, "", {53, 165, 220, 86}},
      {"rescue sponge", "RV_Use_sponge.png", 0.6, 0.5, 0.5, 0, Strip, 0, 0, 0, 0, "", {226, 337, 263, 407}},
      {"rescue ear drop", "RV_Use_Ear_drop1.png", 0.6, 0.5, 0.5, 0, Strip, 0, 0, 0, 0, "", {208, 514, 208, 300}},
      {"rescue tweezers to the tray", "RV_Use_Pluker2.png", 0.6, 0.7, 0.7, 0, Box, 0, 0, 100, 50, "min", {265, 48, 100, 100}},
      {"rescue clipper on a nail", "RV_Use_Nail_Cutter1.png", 0.6, 0.7, 0.5, 0, Box, 0, -30, 80, 70, "minmid", nail},
      {"rescue file on a nail", "RV_Use_trimnail.png", 0.6, 0.5, 0.3, 0, Box, 0, 0, 20, 70, "minmid", nail},
      {"rescue skin cutter", "RV_Use_Cutskin1.png", 0.6, 0.5, 0.5, 0, Box, 0, 50, 50, 70, "minmid", skin},
      {"rescue bandage", "RCV_Use_bandage.png", 0.8, 0.5, 0.5, 35, Strip, 0, 0, 0, 0, "", boxOf("RCV_Use_bandage.png", 301, 793, 0.6)},
      {"rescue cream", "RCV_Use_antisepticcream.png", 0.6, 0.5, 0.5, 0, Strip, 0, 0, 0, 0, "", boxOf("RV_Char_wound.png", 457, 723, 0.6)},
      {"rescue tissue", "RV_Use_tissue.png", 0.6, 0.5, 0.5, 0, Strip, 0, 0, 0, 0, "", boxOf("RV_Char_nosedrop.png", 290, 554, 0.6)},
      {"surgery stethoscope", "PSV_Use_heartbeat.png", 0.6, 0.05, 0.5, 0, Strip, 0, 0, 0, 0, "", {382, 437, 67, 58}},
      {"surgery tweezers on a splinter", "PSV_Use_Plukar1.png", 0.6, 0.75, 0.9, 0, Box, 0, 0, 100, 50, "min", boxOf("PSV_WoodStucks.png", 240, 402, 0.6)},
      {"surgery tweezers to the tray", "PSV_Use_Plukar2.png", 0.6, 0.75, 0.9, 0, Box, 0, 0, 100, 50, "min", {265, 48, 100, 100}},
      {"surgery cream", "PSV_Use_cream.png", 0.6, 0.5, 0.1, 0, Box, 0, 40, 100, 100, "midmid", boxOf("PSV_Wounds.png", 261, 400, 0.6)},
      {"surgery bandage", "PSV_Use_bandage.png", 1, 0.5, 0, 40, Strip, 0, 0, 0, 0, "", boxOf("PSV_Use_bandage.png", 260, 397, 0.55)},
      {"surgery injection", "PSV_Use_Injection_1_1.png", 0.6, 0.5, 0.4, 0, StripToMid, 0, 0, 0, 100, "", {352, 300, 130, 175}},
      {"surgery bone", "PSV_XP_Move_Bone1.png", 0.6, 0.5, 0.5, 0, StripToMid, 0, 0, 0, 70, "", {366, 533, 50, 332}},
      {"surgery plate", "PSV_XP_Plate.png", 0.6, 0.5, 0.5, 0, StripToMid, 0, 0, 0, 70, "", {366, 533, 50, 332}},
      {"surgery screw", "PSV_XP_Screw_Thumb.png", 0.6, 0.5, 0, 40, Box, 0, 0, 50, 50, "minmid", hole},
      {"surgery screwdriver", "PSV_XP_Screwdriver_1.png", 0.6, 0.9, 0.2, 0, Box, 0, 30, 70, 70, "minmid", hole},
      {"surgery cloth", "PSV_SerCloth_1.png", 0.6, 0.5, 0.3, 0, StripToMid, 0, 0, 0, 70, "", {303, 293, 100, 95}},
  };
}

TEST(ContentImages, CarriedToolsReachTheirTargetsFromAFingerNearby) {
  const auto cases = carriedTools();
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) {
    auto h = readPngHeader(asset(c.image));
    ASSERT_TRUE(h) << c.image;
    ASSERT_GT(c.target.w, 0) << c.what;
    double W = h->width * c.scale, H = h->height * c.scale;
    double tx = c.target.x + c.target.w / 2, ty = c.target.y + c.target.h / 2;
    bool reached = false;
    for (double fx = 0; fx <= 640 && !reached; fx += 4)
      for (double fy = 0; fy <= 1136 && !reached; fy += 4) {
        if (std::hypot(fx - tx, fy - ty) > 300) continue;
        double minX = fx - c.ax * W, minY = fy + c.lift - c.ay * H, maxX = minX + W, midX = minX + W / 2,
               midY = minY + H / 2;
        R end{};
        switch (c.end) {
          case Strip: end = {minX, minY, maxX, 70}; break;
          case StripToMid: end = {minX, minY, midX, c.eh}; break;
          case Whole: end = {minX, minY, W, H}; break;
          case Box: {
            std::string f = c.from;
            double bx = f == "maxmid" ? maxX : f == "midmid" ? midX : minX;
            double by = f == "min" ? minY : midY;
            end = {bx + c.ex, by + c.ey, c.ew, c.eh};
            break;
          }
        }
        reached = meets(end, c.target);
      }
    EXPECT_TRUE(reached) << c.what << ": " << c.image << " cannot reach its target from a finger within 300 units";
  }
}

// The part of a tool that acts is drawn where the scene tests it: the hit box, taken into the
// image's pixels, holds a good share of the drawing, and a tool with a tip (a working box rather
// than a band) has its far end, away from the finger, inside that box.
TEST(ContentImages, EveryToolsDrawnWorkingEndOverlapsItsHitBox) {
  const auto cases = carriedTools();
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) {
    Pixels px = decodePng(asset(c.image));
    ASSERT_GT(px.width, 0) << c.image;
    double W = px.width, H = px.height, Wu = W * c.scale, Hu = H * c.scale;
    R end{0, 0, Wu, Hu};  // units from the carried box's lower-left corner, y up
    if (c.end == Strip) end = {0, 0, Wu, 70};
    if (c.end == StripToMid) end = {0, 0, Wu, c.eh};
    if (c.end == Box) {
      std::string f = c.from;
      double bx = f == "maxmid" ? Wu : f == "midmid" ? Wu / 2 : 0, by = f == "min" ? 0 : Hu / 2;
      end = {bx + c.ex, by + c.ey, c.ew, c.eh};
    }
    int x0 = std::max(0, int(end.x / c.scale)), x1 = std::min(px.width, int((end.x + end.w) / c.scale));
    int y0 = std::max(0, int(H - (end.y + end.h) / c.scale)), y1 = std::min(px.height, int(H - end.y / c.scale));
    ASSERT_TRUE(x1 > x0 && y1 > y0) << c.what << ": the hit box misses the image";
    int inked = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) inked += px.alpha(x, y) > 128;
    double share = double(inked) / ((x1 - x0) * (y1 - y0));
    EXPECT_GT(share, 0.08) << c.what << ": only " << share * 100 << " % of the hit box (" << x0 << ", " << y0
                           << ")-(" << x1 << ", " << y1 << ") of " << c.image << " is drawn";
    if (c.end != Box) continue;
    // The tip: the drawn pixels farthest from where the finger holds the tool (the outer 15 % of
    // the reach) lie in the hit box, so a child sees which end acts.
    double gx = c.ax * W, gy = (1 - c.ay) * H, reach = 0;
    for (int y = 0; y < px.height; ++y)
      for (int x = 0; x < px.width; ++x)
        if (px.alpha(x, y) > 128) reach = std::max(reach, std::hypot(x - gx, y - gy));
    const int slack = 6;
    int far = 0, farInside = 0;
    for (int y = 0; y < px.height; ++y)
      for (int x = 0; x < px.width; ++x)
        if (px.alpha(x, y) > 128 && std::hypot(x - gx, y - gy) >= reach * 0.85) {
          ++far;
          farInside += x >= x0 - slack && x <= x1 + slack && y >= y0 - slack && y <= y1 + slack;
        }
    EXPECT_GT(farInside, far * 0.7) << c.what << ": " << far - farInside << " of the " << far
                                    << " pixels at the far end of " << c.image << " lie outside its hit box ("
                                    << x0 << ", " << y0 << ")-(" << x1 << ", " << y1 << ")";
  }
}

// Images that replace each other on one sprite keep one size, so hit boxes and children stay put.
TEST(ContentImages, ReTexturedImagesShareTheirSize) {
  const std::vector<std::vector<std::string>> groups = {
      {"BT_LCPopup", "You_Won_<L>", "LC_Loser_<L>"},
      {"BT_ON", "BT_OFF"},
      {"MS_Character", "MS_Character_Blink"},
      {"CH_Character_<P>", "CH_EyeBlink_<P>"},
      {"AdsLoadingCh", "AdsLoadingChBlink"},
      {"RV_Nail_Popup", "RV_Nail_Popup_<P>"},
      {"RV_Ear_Popup", "RV_Ear_Popup_<P>"},
      {"RV_Use_Nail_Cutter{1,2}"},
      {"RV_Use_Cutskin{1,2}"},
      {"RV_Use_Pluker{1,2}"},
      {"RV_Use_Waterjug_{1..3}"},
      {"RV_Use_Scissor_{1,2}"},
      {"RV_Cut_Nail_{1..4}"},
      {"RV_Food_Anim_{1..3}"},
      {"PSV_Use_Plukar{1,2}"},
      {"PSV_Machine_{1,2}"},
      {"PSV_Machine_{on,off}"},
      {"PSV_Xray_bone{1,2}"},
      {"PSV_Xray_{red,green}"},
      {"PSV_XP_Bone", "PSV_XP_Bone1"},
      {"PSV_Use_Injection_1_{1..5}"},
  };
  for (const auto& g : groups) {
    std::optional<PngHeader> first;
    std::string firstName;
    for (const auto& pattern : g)
      for (const auto& e : expand(pattern)) {
        auto h = readPngHeader(asset(e.name + ".png"));
        ASSERT_TRUE(h) << e.name;
        if (!first) {
          first = h;
          firstName = e.name;
        }
        EXPECT_TRUE(h->width == first->width && h->height == first->height)
            << e.name << " differs in size from " << firstName;
      }
  }
}


// The dress-ups' bars, lists, rope and offer: every category thumb lies on its bar and on the
// screen, the lists are tall enough for their items, Done reaches the screen on its rope, and the
// offer in the corner stays clear of the thumbs and of the open list (design units, y up).
TEST(ContentImages, DressupBarsListsAndOfferFitTheirPlaces) {
  auto size = [](const std::string& image) {
    auto h = readPngHeader(asset(image));
    EXPECT_TRUE(h) << image;
    return h ? std::pair<double, double>(h->width, h->height) : std::pair<double, double>(0, 0);
  };
  EXPECT_GE(size("DV_Side_Panel_Thumb_1_1.png").second, 230);
  EXPECT_NEAR(size("BT_DoneRope.png").second, 1000, 30);

  struct Bar {
    const char* image;
    const char* thumb;
    int categories;
    double x, x0, step, thumbScale;
  } bars[] = {{"DV_Bottom_Panel.png", "DV_Main_Panel_Thumb_1.png", 6, 366.08, 163, 178, 0.81},
              {"New_DV_Bottom_Panel.png", "New_DV_Main_Panel_Thumb_1.png", 4, 320, 200, 220, 1.0}};
  for (const auto& bar : bars) {
    SCOPED_TRACE(bar.image);
    const auto [w, h] = size(bar.image);
    const double half = size(bar.thumb).first * bar.thumbScale / 2;
    for (int c = 1; c <= bar.categories; ++c) {
      const double px = bar.x0 + bar.step * (c - 1);
      EXPECT_TRUE(px - half >= 0 && px + half <= w) << "thumb " << c << " off its bar";
      const double x = bar.x + 0.6 * (px - w / 2);
      EXPECT_TRUE(x - 0.6 * half >= 0 && x + 0.6 * half <= 640) << "thumb " << c << " off the screen at " << x;
    }
    EXPECT_LE(120 + half, h) << "the thumbs stand out above their bar";
  }

  EXPECT_GE(0.95 * size("New_DV_Side_Panel.png").second, 4.0 * size("New_DV_Side_Panel_Thumb_1_1.png").second + 125);

  // Level 3's corner: the bar's thumb tops, the offer, and the open list's bottom edge.
  const double barH = size("DV_Bottom_Panel.png").second;
  const double thumbTop = 75.79 + 0.6 * (120 - barH / 2) + 0.6 * 0.81 * size("DV_Main_Panel_Thumb_1.png").second / 2;
  const double cueBottom = 180 - 0.4 * size("CS_WatchAD.png").second / 2;
  const double circleH = size("DV_Watch_Ad_Circle.png").second;
  const double circleBottom = 265 - 0.82 * circleH / 2;
  const double circleTop = 265 + 0.82 * circleH / 2;
  const double listBottom = 617.39 - 0.6 * size("DV_Side_Panel.png").second / 2 + 0.6 * 27.31;
  EXPECT_GT(cueBottom, thumbTop);
  EXPECT_GT(circleBottom, thumbTop);
  EXPECT_LT(circleTop, listBottom);
}

}  // namespace
}  // namespace snug::content::testing
