// The generated tree read the way the game reads it: through the engine's search paths, image
// headers, property lists, sound name fallback and skeleton loader.
#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/bmfont.h"
#include "engine/files.h"
#include "engine/image.h"
#include "engine/plist.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/testing/test_engine.h"
#include "tests/content/content_files.h"

namespace snug::content::testing {
namespace {

// Loads the generated assets through the engine's own readers and compares them with the manifest.
// The fixture sets the asset root before each of its tests and resets audio and files afterwards,
// since that state belongs to the engine and not to one test. Its tests walk the manifest's
// entries, expand patterns where there are any, and look each file up by name. The last test
// stands outside the fixture: it runs a TestEngine, plays the puppies' animations and then
// searches the trace for missing items.
class EngineReadsContent : public ::testing::Test {
 protected:
  void SetUp() override { snug::setAssetRoot(assetsDir()); }
  void TearDown() override {
    snug::resetAudio();
    snug::resetFiles();
  }
};

TEST_F(EngineReadsContent, EveryImageResolvesAtItsSize) {
  std::vector<std::string> bad;
  for (const auto& img : manifest().images) {
    // Images are looked up below by bare name, so their folder must be a search path first.
    if (!img.dir.empty()) snug::addSearchPath(img.dir);
    for (const auto& e : expand(img.pattern)) {
      auto info = snug::readPngInfo(e.name + ".png");
      // A missing file and a wrong size are both collected, so one run lists all the bad images.
      if (!info || info->width != img.width || info->height != img.height) bad.push_back(e.name);
    }
  }
  for (const auto& b : bad) ADD_FAILURE() << b << ".png does not resolve at its manifest size";
}

TEST_F(EngineReadsContent, EverySoundNameResolvesThroughTheFallback) {
  for (const auto& s : manifest().sounds)
    for (const auto& e : expand(s.name)) EXPECT_FALSE(snug::AudioPlayer::shared().resolve(e.name).empty()) << e.name;
}

TEST_F(EngineReadsContent, EveryParticleFileReadsAsADictWithItsTexture) {
  for (const auto& p : manifest().particles) {
    snug::PlistValue v = snug::loadPlist(p.name + ".plist");
    ASSERT_TRUE(v.isDict()) << p.name;
    EXPECT_DOUBLE_EQ(v["duration"].asReal(0), p.duration) << p.name;
    // The texture's name is taken from the loaded file, which checks the reference the game would
    // follow.
    EXPECT_TRUE(snug::fileExists(v["textureFileName"].asString())) << p.name;
  }
}

TEST_F(EngineReadsContent, EverySkeletonLoadsWithItsSlotsAndAnimations) {
  for (const auto& s : manifest().skeletons)
    for (const auto& e : expand(s.pattern)) {
      SCOPED_TRACE(e.name);
      auto data = snug::loadSkeleton(e.name + ".json", e.name + ".atlas", 1.0);
      ASSERT_TRUE(data);
      EXPECT_EQ(data->slots().size(), s.slots.size());
      for (const auto& slot : s.slots) {
        int i = data->findSlot(slot.name);
        // The result is used as an index below, so a negative one has to stop the test here.
        ASSERT_GE(i, 0) << slot.name;
        EXPECT_GE(data->slots()[size_t(i)].region, 0) << slot.name << " has no region";
        EXPECT_EQ(data->slots()[size_t(i)].color.a, 1.0f) << slot.name;
      }
      for (const auto& a : s.animations) {
        const snug::Animation* anim = data->animation(a.name);
        ASSERT_TRUE(anim) << a.name;
        EXPECT_DOUBLE_EQ(anim->duration, a.duration) << a.name;
        // The generated animations must not swap a slot's region.
        EXPECT_TRUE(anim->regions.empty()) << a.name;
      }
    }
}

TEST_F(EngineReadsContent, BitmapFontHasItsDigitsAndLineHeight) {
  for (const auto& b : manifest().bitmapFonts) {
    auto font = snug::loadBitmapFont(b.name + ".fnt");
    ASSERT_TRUE(font) << b.name;
    EXPECT_EQ(font->lineHeight, 40);
    ASSERT_EQ(font->pages.size(), 1u);
    EXPECT_FALSE(font->pages[0].empty()) << "page image does not resolve";
    for (char c = '0'; c <= '9'; ++c) EXPECT_TRUE(font->glyph(uint32_t(c))) << c;
  }
}

// A puppy as the rescue builds it: every animation plays to its end and it draws, with nothing
// missing on the way.
TEST(EngineShowsPuppies, EveryAnimationPlaysAndDrawsWithNothingMissing) {
  snug::testing::TestEngine engine;
  snug::setAssetRoot(assetsDir());
  for (int p = 1; p <= 4; ++p) {
    SCOPED_TRACE(p);
    auto data = snug::loadSkeleton("Common_Puppy_Anim_" + std::to_string(p) + ".json",
                                   "Common_Puppy_Anim_" + std::to_string(p) + ".atlas");
    ASSERT_TRUE(data);
    snug::Scene* scene = snug::Scene::create();
    engine.runScene(scene);
    snug::SkeletonNode* puppy = snug::SkeletonNode::createWithData(data);
    ASSERT_TRUE(puppy);
    puppy->setPosition(365, 180);
    puppy->setScale(0.95f);
    scene->addChild(puppy);
    // Slots that a puppy lacks are passed over; those it has are made invisible.
    for (const char* slot : {"L_Back_Nail_2", "L_front_Nail_2", "R_Back_Nail_2", "R_Front_Nail_2", "Cap_1", "Dress_1"})
      if (auto* s = puppy->findSlot(slot)) s->setAlpha(0);
    // The first skeleton in the manifest supplies the animation list for all four puppies, so it
    // must name animations that they all have.
    for (const auto& a : manifest().skeletons.front().animations) {
      snug::TrackEntry* entry = puppy->setAnimation(0, a.name, false);
      ASSERT_TRUE(entry) << a.name;
      EXPECT_DOUBLE_EQ(entry->getAnimationEnd(), a.duration);
      // Running slightly past the end, 2.05 seconds for an animation of 2, makes sure the last
      // moment is played.
      engine.advance(a.duration + 0.05);
    }
    EXPECT_FALSE(engine.drawList().vertices().empty());
  }
  // Asked once after the loop, so it covers loading, playing and drawing of all four.
  EXPECT_EQ(engine.trace().count("missing"), 0u);
}

}  // namespace
}  // namespace snug::content::testing
