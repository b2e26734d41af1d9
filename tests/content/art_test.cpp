// What the generated art says and shows: real words in every language with no missing glyph,
// no asset name on any image unless the debug labels are asked for, opaque backgrounds.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "content/gen/art.h"
#include "content/gen/text.h"
#include "content/gen/things.h"
#include "tests/content/content_files.h"

namespace snug::content::testing {
namespace {

TextRenderer& renderer() {
  static TextRenderer text(std::string(SNUG_FONT_DIR) + "/DejaVuSans-Bold.ttf", SNUG_ARABIC_FONT);
  return text;
}

TEST(ContentPhrases, EveryPhraseRendersInEveryLanguageWithoutAMissingGlyph) {
  ASSERT_FALSE(manifest().phrases.empty());
  for (const auto& [key, phrase] : manifest().phrases) {
    ASSERT_EQ(phrase.texts.size(), languageCodes().size()) << key;
    for (size_t lang = 0; lang < phrase.texts.size(); ++lang) {
      const std::string& words = phrase.texts[lang];
      std::string where = key + " in " + languageCodes()[lang] + " (\"" + words + "\")";
      EXPECT_FALSE(words.empty()) << where;
      for (uint32_t cp : renderer().missingGlyphs(words)) ADD_FAILURE() << where << ": no glyph for U+" << std::hex << cp;
      Canvas c(600, 120);
      renderer().drawCentred(c, words, 300, 60, 580, 40, Rgba{0, 0, 0, 255});
      size_t inked = 0;
      for (size_t i = 3; i < c.pixels().size(); i += 4) inked += c.pixels()[i] > 128;
      EXPECT_GT(inked, 50u) << where << " drew nothing";
    }
  }
}

TEST(ContentPhrases, ArabicIsShapedRightToLeftInItsOwnFace) {
  // Shaping joins the letters, so the joined word is narrower than its letters set apart.
  std::string joined = "الموسيقى", apart = "ا ل م و س ي ق ى";
  auto a = renderer().measure(joined, 40), b = renderer().measure(apart, 40);
  EXPECT_TRUE(isArabic(joined));
  EXPECT_LT(a.width, b.width * 0.8);
  EXPECT_TRUE(renderer().missingGlyphs(joined).empty());
  // A code point that no face has is reported, not drawn as a box in silence.
  auto missing = renderer().missingGlyphs("a\xEE\x80\x80" "b");
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0], 0xE000u);
}

TEST(ContentPhrases, EveryLanguageImageShowsAPhraseOfTheTable) {
  for (const auto& img : manifest().images) {
    if (img.pattern.find("<L>") == std::string::npos) continue;
    Expansion e = expand(img.pattern).front();
    std::string key = phraseKeyOf(img, e, manifest());
    EXPECT_FALSE(key.empty()) << img.where << ": " << img.pattern << " changes with the language but shows no phrase";
    EXPECT_TRUE(key.empty() || manifest().phrases.count(key)) << img.where << ": no phrase '" << key << "'";
  }
}

// The strings an image may say: its phrase (whole, with the loading dots, or one wrapped line of
// it) and the names of its rows.
bool allowed(const std::string& said, const ImageEntry& img, const Expansion& e) {
  std::string phrase = phraseOf(img, e, manifest()) + "....";
  if (phrase.find(said) != std::string::npos) return true;
  auto rows = img.options.find("rows");
  return rows != img.options.end() && rows->second.find(said) != std::string::npos;
}

TEST(ContentArt, NoImageCarriesItsNameUnlessDebugLabelsAreOn) {
  std::vector<std::string> said;
  renderer().recordInto(&said);
  size_t labelled = 0;
  for (const auto& img : manifest().images) {
    auto all = expand(img.pattern);
    // Every language of a language image, the first expansion of any other.
    // Drawn small: what an image says does not depend on its size, and big boards are slow.
    ImageEntry small = img;
    double shrink = std::min(1.0, 240.0 / std::max(img.width, img.height));
    small.width = std::max(8, int(img.width * shrink));
    small.height = std::max(8, int(img.height * shrink));
    for (const auto& e : all) {
      if (&e != &all.front() && e.language == 0) break;
      said.clear();
      ArtContext plain{renderer(), manifest(), false};
      drawImage(small, e, plain);
      for (const auto& s : said)
        EXPECT_TRUE(allowed(s, img, e)) << img.where << ": " << e.name << " says \"" << s << "\"";
      if (e.language > 1) continue;
      said.clear();
      ArtContext debug{renderer(), manifest(), true};
      drawImage(small, e, debug);
      for (const auto& s : said) labelled += s.find(e.shortName) != std::string::npos;
    }
  }
  renderer().recordInto(nullptr);
  // The debug switch does label: nearly every image carries its short name then.
  EXPECT_GT(labelled, manifest().images.size() / 2);
}

TEST(ContentArt, BackgroundsAreFullyOpaque) {
  size_t checked = 0;
  for (const auto& img : manifest().images) {
    if (img.recipe != "bg") continue;
    for (const auto& e : expand(img.pattern)) {
      Pixels px = decodePng(asset(imagePath(img, e)));
      ASSERT_GT(px.width, 0) << e.name;
      size_t clear = 0;
      for (size_t i = 3; i < px.rgba.size(); i += 4) clear += px.rgba[i] != 255;
      EXPECT_EQ(clear, 0u) << e.name << ": " << clear << " pixels are not opaque";
      ++checked;
    }
  }
  EXPECT_GT(checked, 3u);
}

// An image cut with window= from a picture is, pixel for pixel, that part of the whole picture
// drawn by the row with the same recipe and options at the window's size (the sliding puzzle's
// pieces line up with its full picture).
TEST(ContentArt, WindowCutsMatchTheirWholePicture) {
  size_t checked = 0;
  for (const auto& img : manifest().images) {
    auto win = img.options.find("window");
    if (win == img.options.end()) continue;
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(std::sscanf(win->second.c_str(), "%d,%d,%d,%d", &x, &y, &w, &h), 4) << img.where;
    Options rest = img.options;
    rest.erase("window");
    const ImageEntry* whole = nullptr;
    for (const auto& other : manifest().images) {
      if (other.recipe == img.recipe && other.options == rest && other.width == w && other.height == h) whole = &other;
    }
    if (!whole) continue;
    const Pixels part = decodePng(asset(imagePath(img, expand(img.pattern).front())));
    const Pixels full = decodePng(asset(imagePath(*whole, expand(whole->pattern).front())));
    ASSERT_EQ(full.width, w) << whole->where;
    size_t differ = 0;
    for (int py = 0; py < part.height; ++py) {
      for (int px = 0; px < part.width; ++px) {
        const size_t a = (size_t(py) * part.width + px) * 4, b = (size_t(py + y) * full.width + px + x) * 4;
        for (int k = 0; k < 4; ++k) differ += part.rgba[a + k] != full.rgba[b + k];
      }
    }
    EXPECT_EQ(differ, 0u) << img.where;
    ++checked;
  }
  EXPECT_GE(checked, 36u);
}

// Activity rows name things by kind=: every thing the generator knows is listed for them.
TEST(ContentArt, EveryThingIsDocumentedForTheManifestWriters) {
  auto readme = readFile(std::string(SNUG_SOURCE_DIR) + "/content/README.md");
  ASSERT_TRUE(readme);
  for (const auto& name : thingNames()) EXPECT_NE(readme->find("`" + name + "`"), std::string::npos) << name;
  EXPECT_EQ(guessThing("RV_Side_Panel"), nullptr);
  EXPECT_STREQ(guessThing("RV_Use_DogFood")->name, "foodbag");
  EXPECT_STREQ(guessThing("BT_Replay")->name, "replay");
  EXPECT_STREQ(guessThing("PSV_XP_Screwdriver_2")->name, "screwdriver");
}

}  // namespace
}  // namespace snug::content::testing
