// The generated skeletons: the JSON and atlas follow the runtime's format, every region exists on
// its page, and the puppies carry every animation and slot the scenes use, laid out where the
// scenes place their sprites.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "tests/content/content_files.h"

namespace snug::content::testing {
namespace {

using nlohmann::json;

// Pixel rectangle on the atlas page: x and y give one corner, w and h the size.
struct Region {
  int x, y, w, h;
};

// One parsed atlas file. Bad lines are collected in errors instead of stopping the parse, so one
// run reports them together.
struct Atlas {
  std::string page;
  std::map<std::string, Region> regions;
  std::vector<std::string> errors;
};

// Handles one line at a time, choosing by its first word. Words after the expected fields are
// ignored, and a later page line replaces an earlier one.
Atlas readAtlas(const std::string& text) {
  Atlas a;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // A '#' starts a comment only in the first column. An indented one, or a line of blanks, ends
    // up in errors as an unknown line.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ls(line);
    std::string kind;
    ls >> kind;
    if (kind == "page") {
      ls >> a.page;
    } else if (kind == "region") {
      std::string name;
      Region r{};
      // A failed read takes the first branch, so a broken region is reported and not stored:
      // "region ear 0 0 64" lacks its height. For a repeated name emplace keeps the first
      // rectangle and the repeat is reported.
      if (!(ls >> name >> r.x >> r.y >> r.w >> r.h)) a.errors.push_back("bad region line: " + line);
      else if (!a.regions.emplace(name, r).second) a.errors.push_back("duplicate region " + name);
    } else {
      a.errors.push_back("unknown line: " + line);
    }
  }
  return a;
}

// Expands the manifest's skeleton patterns into file stems; the callers add ".json" or ".atlas".
std::vector<std::string> skeletonStems() {
  std::vector<std::string> out;
  for (const auto& s : manifest().skeletons)
    for (const auto& e : expand(s.pattern)) out.push_back(e.name);
  return out;
}

// A missing file gives a null value and unparsable text a discarded one. Neither is an object, so
// callers test is_object() before reading any field.
json loadJson(const std::string& stem) {
  auto text = readFile(asset(stem + ".json"));
  if (!text) return json();
  return json::parse(*text, nullptr, false);
}

TEST(ContentSkeletons, JsonAndAtlasFollowTheRuntimeFormat) {
  // Without this check an empty manifest would let the loop below pass having tested nothing.
  ASSERT_FALSE(skeletonStems().empty());
  for (const auto& stem : skeletonStems()) {
    SCOPED_TRACE(stem);
    json j = loadJson(stem);
    // The ASSERT checks leave the whole test, so after one fails the remaining stems are not
    // examined. The EXPECT checks record a failure and carry on.
    ASSERT_TRUE(j.is_object()) << "missing or unparsable JSON";
    EXPECT_EQ(j.value("format", ""), "snug-skeleton 1");

    auto atlasText = readFile(asset(stem + ".atlas"));
    ASSERT_TRUE(atlasText);
    Atlas atlas = readAtlas(*atlasText);
    for (const auto& e : atlas.errors) ADD_FAILURE() << e;
    auto page = readPngHeader(asset(atlas.page));
    ASSERT_TRUE(page) << "atlas page " << atlas.page;
    // The far edges may touch the page border but not cross it: on a page 512 wide, x 500 with w
    // 12 passes and w 13 fails.
    for (const auto& [name, r] : atlas.regions)
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= page->width && r.y + r.h <= page->height)
          << "region " << name << " outside its page";

    std::set<std::string> bones;
    ASSERT_TRUE(j["bones"].is_array() && !j["bones"].empty());
    // Bones are checked in file order against the names seen so far. slotBoxes depends on that
    // order, because it looks up the parent's transform while handling the child.
    for (const auto& b : j["bones"]) {
      std::string name = b.value("name", "");
      if (bones.empty()) EXPECT_FALSE(b.contains("parent")) << "the first bone is the root";
      else EXPECT_TRUE(bones.count(b.value("parent", ""))) << name << ": parent must come first";
      EXPECT_TRUE(bones.insert(name).second) << "duplicate bone " << name;
      for (const char* k : {"x", "y", "rotation", "scale_x", "scale_y"}) EXPECT_TRUE(b[k].is_number()) << name << "." << k;
    }
    std::set<std::string> slots;
    for (const auto& s : j["slots"]) {
      std::string name = s.value("name", "");
      EXPECT_TRUE(slots.insert(name).second) << "duplicate slot " << name;
      EXPECT_TRUE(bones.count(s.value("bone", ""))) << name << " on an unknown bone";
      // A null region is a slot that starts without an attachment, which the format allows. The
      // tests below are stricter for the slots that scenes use.
      EXPECT_TRUE(s["region"].is_null() || atlas.regions.count(s["region"].get<std::string>())) << name << ": no region";
      EXPECT_TRUE(s["width"].get<double>() > 0 && s["height"].get<double>() > 0) << name;
      // Four components, of which the dress-up test reads index 3 as the opacity.
      ASSERT_TRUE(s["colour"].is_array() && s["colour"].size() == 4) << name;
    }
    for (const auto& [name, a] : j["animations"].items()) {
      // last gathers the latest key time over all bones and properties of this animation, for
      // comparison with duration below.
      double duration = a.value("duration", 0.0), last = 0;
      EXPECT_GT(duration, 0) << name;
      for (const auto& [bone, props] : a["bones"].items()) {
        EXPECT_TRUE(bones.count(bone)) << name << " keys unknown bone " << bone;
        for (const auto& [prop, keys] : props.items()) {
          // These are the same five channels each bone must give as numbers in its setup pose.
          EXPECT_TRUE(std::set<std::string>({"rotation", "x", "y", "scale_x", "scale_y"}).count(prop)) << prop;
          // The first element of a key is its time.
          for (const auto& k : keys) last = std::max(last, k[0].get<double>());
        }
      }
      // The game schedules by end times: a key must sit at the end.
      EXPECT_NEAR(last, duration, 1e-9) << name;
      // Slot colours and attachments belong to the game: no animation keys them.
      EXPECT_TRUE(a["regions"].empty()) << name << " keys regions";
      EXPECT_FALSE(a.contains("slots") || a.contains("colour") || a.contains("color")) << name;
    }
  }
}

// Axis-aligned bounds, with the lower corner in x0, y0 and the upper one in x1, y1.
struct Box {
  double x0, y0, x1, y1;
};

struct Vec {
  double x, y;
};

// Setup-pose boxes of every slot in skeleton space (bones compose rotation clockwise and scale).
std::map<std::string, Box> slotBoxes(const json& j) {
  // Maps bone space to skeleton space: a to d hold rotation and scale together, x and y the
  // translation.
  struct World {
    double a, b, c, d, x, y;  // x' = a*x + b*y + x0, y' = c*x + d*y + y0
  };
  std::map<std::string, World> world;
  for (const auto& bone : j["bones"]) {
    // The minus sign turns clockwise degrees into the counter-clockwise angle that cos and sin
    // expect. With rotation 90 the point (1, 0) lands on (0, -1).
    double r = -bone["rotation"].get<double>() * M_PI / 180;  // clockwise degrees
    double sx = bone["scale_x"].get<double>(), sy = bone["scale_y"].get<double>();
    // Scale comes before rotation, so sx multiplies the first column (a, c) and sy the second (b,
    // d).
    World local{std::cos(r) * sx, -std::sin(r) * sy, std::sin(r) * sx, std::cos(r) * sy, bone["x"].get<double>(),
                bone["y"].get<double>()};
    World w = local;
    if (bone.contains("parent")) {
      // Parent times local: the child's offset also passes through the parent's rotation and
      // scale. With a parent at (10, 0) scaled by 2, a child at (5, 0) ends at 2 * 5 + 10 = 20.
      // at() throws if the parent has not been handled yet.
      const World& p = world.at(bone["parent"].get<std::string>());
      w = {p.a * local.a + p.b * local.c, p.a * local.b + p.b * local.d, p.c * local.a + p.d * local.c,
           p.c * local.b + p.d * local.d, p.a * local.x + p.b * local.y + p.x, p.c * local.x + p.d * local.y + p.y};
    }
    world[bone["name"].get<std::string>()] = w;
  }
  std::map<std::string, Box> out;
  for (const auto& s : j["slots"]) {
    const World& w = world.at(s["bone"].get<std::string>());
    // The slot's own x and y mark its centre, so its corners lie half a width and half a height
    // away. Its rotation is clockwise too.
    double r = -s["rotation"].get<double>() * M_PI / 180, hw = s["width"].get<double>() / 2, hh = s["height"].get<double>() / 2;
    // Starts inside out, so the first corner replaces all four limits.
    Box b{1e9, 1e9, -1e9, -1e9};
    for (double cx : {-hw, hw})
      for (double cy : {-hh, hh}) {
        // Each corner is turned about the slot's centre and then sent through the bone. A 40 by 20
        // slot turned by 90 degrees gets a box 20 wide and 40 high.
        double lx = s["x"].get<double>() + cx * std::cos(r) - cy * std::sin(r);
        double ly = s["y"].get<double>() + cx * std::sin(r) + cy * std::cos(r);
        double X = w.a * lx + w.b * ly + w.x, Y = w.c * lx + w.d * ly + w.y;
        b = {std::min(b.x0, X), std::min(b.y0, Y), std::max(b.x1, X), std::max(b.y1, Y)};
      }
    out[s["name"].get<std::string>()] = b;
  }
  return out;
}

// Loads one puppy's JSON per test; the parameter is the number at the end of its file name.
class PuppySkeleton : public ::testing::TestWithParam<int> {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so the tests can treat j as an
  // object.
  void SetUp() override {
    j = loadJson("Common_Puppy_Anim_" + std::to_string(GetParam()));
    ASSERT_TRUE(j.is_object());
  }
  // This lookup inserts null for an unknown name, and value() throws on null, so check contains()
  // first as the animation test does.
  double duration(const std::string& name) { return j["animations"][name].value("duration", 0.0); }
  json j;
};

TEST_P(PuppySkeleton, HasEveryAnimationTheScenesPlay) {
  // name, shortest and longest end time the scenes allow
  struct Rule {
    const char* name;
    double lo, hi;
  };
  // Both limits are inclusive. Ranges may coincide but durations may not: the six Watching
  // animations need six different lengths between 0.6 and 0.9.
  const Rule rules[] = {
      {"Idle", 0.5, 2.5}, {"Idle_Static", 0.5, 3}, {"Happy_Static", 0.5, 3}, {"Sad_Static", 0.5, 3},
      {"Happy", 0.5, 2.5}, {"Funny", 1.3, 1.8}, {"Sad", 0.5, 3}, {"Sleeping_1", 0.5, 3}, {"Sleeping_2", 0.5, 3},
      // The rescue sets the next animation 2.7 s after eating starts, the duel needs < 2.2 s.
      {"Eating", 0.5, 2.19},
      // The rescue's next set comes 3.65 s after drinking starts.
      {"Drinking", 0.5, 3.64},
      {"Eye_Moving", 1.3, 1.8}, {"Jumping", 1.3, 1.8}, {"Jumping_2", 1.3, 1.8}, {"Cloth_Watching", 1.3, 1.8},
      {"Cap_Watching", 1.3, 1.8}, {"Star_Eyes", 1.3, 1.8},
      {"Watching_Left_1", 0.6, 0.9}, {"Watching_Left_2", 0.6, 0.9}, {"Watching_Left_3", 0.6, 0.9},
      {"Watching_Right_1", 0.6, 0.9}, {"Watching_Right_2", 0.6, 0.9}, {"Watching_Right_3", 0.6, 0.9},
      // Above about 2.2 s the computer would sit out a duel round.
      {"Bad_Food_Face", 1.4, 1.6}, {"Spicy_Face", 1.4, 1.6}, {"Sour_Face", 1.4, 1.6},
  };
  // Keyed by the exact duration. Equal decimals in the JSON parse to the same double, so they
  // collide here.
  std::map<double, std::string> seen;
  for (const auto& r : rules) {
    ASSERT_TRUE(j["animations"].contains(r.name)) << r.name;
    double d = duration(r.name);
    EXPECT_TRUE(d >= r.lo && d <= r.hi) << r.name << " lasts " << d;
    // Distinct end times: the scenes tell animations apart by when they end.
    auto [it, fresh] = seen.emplace(d, r.name);
    EXPECT_TRUE(fresh) << r.name << " and " << it->second << " both last " << d;
  }
  // Puppy 1 is the reference: the others must match its durations exactly, so one scene timing
  // fits whichever puppy is shown.
  json first = loadJson("Common_Puppy_Anim_1");
  for (const auto& r : rules) EXPECT_EQ(duration(r.name), first["animations"][r.name].value("duration", 0.0)) << r.name;
}

TEST_P(PuppySkeleton, HasTheSlotsScenesToggleAndNoForbiddenOnes) {
  std::map<std::string, json> slots;
  for (const auto& s : j["slots"]) slots[s["name"].get<std::string>()] = s;
  // Names are matched exactly, including case: the left front nails have a small f, the right ones
  // a capital F.
  const char* required[] = {"L_Ear", "R_Ear", "L_Back_Nail_1", "L_Back_Nail_2", "L_front_Nail_1", "L_front_Nail_2",
                            "R_Back_Nail_1", "R_Back_Nail_2", "R_Front_Nail_1", "R_Front_Nail_2", "Face_Hair",
                            "Body_Hair", "L_Ear_Hair", "R_Ear_Hair", "Trimmer_Hair", "Bubble_Foam", "Sticker"};
  for (const char* name : required) {
    ASSERT_TRUE(slots.count(name)) << name;
    const json& s = slots[name];
    EXPECT_FALSE(s["region"].is_null()) << name << " needs a visible attachment";
    // JSON numbers compare by value, so a colour written as 1 equals 1.0 here.
    EXPECT_EQ(s["colour"], json({1.0, 1.0, 1.0, 1.0})) << name << " must start white and opaque";
  }
  // No scene hides these, so they must not exist at all.
  for (int i = 2; i <= 6; ++i) EXPECT_FALSE(slots.count("R_Back_Sleeve_" + std::to_string(i))) << i;
  // The front sleeves are barred from 1 but the back ones only from 2, so R_Back_Sleeve_1 is not
  // checked.
  for (int i = 1; i <= 6; ++i) EXPECT_FALSE(slots.count("R_Front_Sleeve_" + std::to_string(i))) << i;
}

TEST_P(PuppySkeleton, LiesWhereTheScenesPlaceTheirSprites) {
  auto boxes = slotBoxes(j);
  // Only the setup pose is measured, so an animation may move a slot beyond these limits. The 1e-6
  // absorbs rounding from the rotations.
  for (const auto& [name, b] : boxes)
    EXPECT_TRUE(b.x0 >= -330 - 1e-6 && b.x1 <= 240 + 1e-6 && b.y0 >= -1e-6 && b.y1 <= 700 + 1e-6)
        << name << " spans x " << b.x0 << ".." << b.x1 << ", y " << b.y0 << ".." << b.y1;
  // The rescue taps the paws and the ear through fixed rectangles of its layer, with the puppy at
  // (365, 180) and scale 0.95; in skeleton space they are:
  auto toSkeleton = [](double x, double y, double w, double h) {
    // Inverts layer = position + 0.95 * skeleton. The right paw's left edge at 299 becomes (299 -
    // 365) / 0.95, about -69.5.
    return Box{(x - 365) / 0.95, (y - 180) / 0.95, (x + w - 365) / 0.95, (y + h - 180) / 0.95};
  };
  // The ear rectangle comes out at about x 79 to 195 and y 326 to 589, so R_Ear belongs at
  // positive x although the right paw is centred near x -25.
  Box rightPaw = toSkeleton(299, 195, 84, 100), leftPaw = toSkeleton(404, 195, 84, 100), ear = toSkeleton(440, 490, 110, 250);
  // The ASSERT leaves only this lambda, so the other slots are still checked. Only the centre of
  // the box must be inside; the slot may stick out.
  auto centreIn = [&](const std::string& slot, const Box& r) {
    ASSERT_TRUE(boxes.count(slot)) << slot;
    const Box& b = boxes[slot];
    double cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
    EXPECT_TRUE(cx >= r.x0 && cx <= r.x1 && cy >= r.y0 && cy <= r.y1) << slot << " centre (" << cx << ", " << cy << ")";
  };
  for (const char* n : {"R_Back_Nail_1", "R_Back_Nail_2", "R_Front_Nail_1", "R_Front_Nail_2"}) centreIn(n, rightPaw);
  for (const char* n : {"L_Back_Nail_1", "L_Back_Nail_2", "L_front_Nail_1", "L_front_Nail_2"}) centreIn(n, leftPaw);
  centreIn("R_Ear", ear);
}

// The dress-up skeletons: the 15 idle names, the slots the scenes show with items or hide, visible
// in the setup pose, and each item group near the point where its praise bursts.
struct DressupSkeletonCase {
  // Null for the numbered skeletons, whose names the test builds itself, as a raw pointer could
  // not own a composed string.
  const char* stem;
  Vec puppyAt;
  std::vector<std::string> slots;
  // group slot, praise point in the scene layer
  std::vector<std::pair<std::string, Vec>> praise;
};

// Both ends are included, and from greater than to gives an empty list.
std::vector<std::string> numbered(const std::string& prefix, int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i <= to; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

std::vector<DressupSkeletonCase> dressupSkeletons() {
  std::vector<std::string> first;
  // Taking a vector lets the same helper accept numbered() results and braced lists of irregular
  // names.
  auto add = [&first](std::vector<std::string> names) { first.insert(first.end(), names.begin(), names.end()); };
  add(numbered("Dress_", 1, 14));
  add(numbered("R_Back_Sleeve_", 7, 14));
  add(numbered("R_Front_Sleeve_", 7, 14));
  add(numbered("Necklace_", 1, 9));
  add(numbered("Goggles_", 1, 14));
  add(numbered("Cap_", 1, 18));
  add({"R_Back_Sleeve_1", "R_Front_Sleeve_1_New", "Dress_4_Ribbon", "Dress_5_Coller"});
  std::vector<std::string> second = numbered("head_accessories_", 1, 7);
  auto more = [&second](std::vector<std::string> names) { second.insert(second.end(), names.begin(), names.end()); };
  more(numbered("Dress_", 1, 5));
  more(numbered("Necklace_", 1, 5));
  for (int i = 1; i <= 5; ++i) {
    std::string name = "Shoes_" + std::to_string(i);
    // The name is stored before it grows, so i = 1 gives Shoes_1, Shoes_1_1, Shoes_1_1_1 and
    // Shoes_1_1_1_1.
    for (int k = 0; k < 4; ++k, name += "_" + std::to_string(i)) second.push_back(name);
  }
  more({"Dress_2_back_sleeve", "Dress_2_front_sleeve", "Dress_3_back_sleeve", "Dress_3_front_sleeve", "Dress_4_back",
        "Dress_5_sleeve", "Dress_5_back", "Sticker", "R_Back_Nail_2", "L_front_Nail_2", "L_Back_Nail_2",
        "R_Front_Nail_2"});
  std::vector<DressupSkeletonCase> out;
  for (int p = 1; p <= 4; ++p)
    out.push_back({nullptr, {315.73, 190}, first,
                   {{"Dress_8", {296.96, 393.42}}, {"Necklace_3", {247.47, 425.78}}, {"Goggles_9", {238.08, 602.91}},
                    {"Cap_13", {247.47, 734.91}}}});
  out.push_back({"New_Dressup_Anim_1", {305.73, 110}, second,
                 {{"Dress_1", {296.96, 393.42}}, {"head_accessories_1", {340, 820}}, {"Necklace_1", {247.47, 350.78}},
                  {"Shoes_1", {294, 266}}}});
  return out;
}

TEST(ContentSkeletons, DressupSkeletonsCarryTheirIdlesAndItemSlotsNearThePraise) {
  const char* idles[] = {"Funny", "Idle", "Happy", "Eye_Moving", "Jumping", "Jumping_2", "Cloth_Watching",
                         "Cap_Watching", "Star_Eyes", "Watching_Left_1", "Watching_Left_2", "Watching_Left_3",
                         "Watching_Right_1", "Watching_Right_2", "Watching_Right_3"};
  int puppy = 0;
  for (const auto& c : dressupSkeletons()) {
    // The counter advances only for cases without a stem, so the named skeleton uses up no number.
    const std::string stem = c.stem ? c.stem : "Dressup_Anim_" + std::to_string(++puppy);
    SCOPED_TRACE(stem);
    json j = loadJson(stem);
    ASSERT_TRUE(j.is_object());
    for (const char* name : idles) EXPECT_GE(j["animations"][name].value("duration", 0.0), 0.5) << name;
    std::map<std::string, json> slots;
    for (const auto& s : j["slots"]) slots[s["name"].get<std::string>()] = s;
    for (const auto& name : c.slots) {
      ASSERT_TRUE(slots.count(name)) << name;
      EXPECT_FALSE(slots[name]["region"].is_null()) << name;
      EXPECT_EQ(slots[name]["colour"][3].get<double>(), 1.0) << name;
    }
    auto boxes = slotBoxes(j);
    for (const auto& [slot, point] : c.praise) {
      // Each praise slot must also be listed in c.slots, whose presence was asserted above;
      // otherwise at() could throw.
      const Box& b = boxes.at(slot);
      // The praise point in skeleton space (the node stands at puppyAt, scale 0.9).
      const double px = (point.x - c.puppyAt.x) / 0.9, py = (point.y - c.puppyAt.y) / 0.9;
      const double cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
      // The limit is in skeleton units; 130 of them are 117 units in the layer.
      EXPECT_LT(std::hypot(cx - px, cy - py), 130) << slot << " centre (" << cx << ", " << cy << ")";
    }
  }
}

// These numbers reach the fixture through GetParam(). The dress-up skeletons are counted
// separately, in dressupSkeletons().
INSTANTIATE_TEST_SUITE_P(Puppies, PuppySkeleton, ::testing::Values(1, 2, 3, 4));

}  // namespace
}  // namespace snug::content::testing
