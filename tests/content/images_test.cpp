// The generated images: every manifest entry exists at its size, the deliberate misses are missing,
// and the sizes serve the scenes' geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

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

}  // namespace
}  // namespace snug::content::testing
