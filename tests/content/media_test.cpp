// Particles, fonts, the bitmap font and sounds in the generated tree.
#include <gtest/gtest.h>
#include <tinyxml2.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "tests/content/content_files.h"

namespace snug::content::testing {
namespace {

// Reads a property-list dict of numbers and strings; empty on any structural fault.
std::map<std::string, std::string> readPlistDict(const std::string& path, std::string& error) {
  // Each exit on a fault sets error, and success leaves it untouched, so callers pass in an empty
  // string and judge the result by whether it is still empty.
  std::map<std::string, std::string> out;
  tinyxml2::XMLDocument doc;
  if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
    error = "does not parse";
    return out;
  }
  auto* plist = doc.FirstChildElement("plist");
  auto* dict = plist ? plist->FirstChildElement("dict") : nullptr;
  if (!dict) {
    error = "no plist dict";
    return out;
  }
  // Keys and values are siblings, so the loop takes them in pairs: k sits on a key, v is the
  // element after it, and k = v at the end lets the loop's own step land on the next key.
  for (auto* k = dict->FirstChildElement(); k; k = k->NextSiblingElement()) {
    auto* v = k->NextSiblingElement();
    if (std::strcmp(k->Name(), "key") != 0 || !v || !k->GetText()) {
      error = "keys and values do not alternate";
      // Pairs already gathered are dropped here, so a caller never works with half a dict.
      return {};
    }
    // A value element without text is stored as an empty string, so the key still counts as
    // present. A repeated key keeps its last value.
    out[k->GetText()] = v->GetText() ? v->GetText() : "";
    k = v;
  }
  return out;
}

TEST(ContentParticles, EachFileParsesAndIsInItsDurationClass) {
  ASSERT_FALSE(manifest().particles.empty());
  for (const auto& p : manifest().particles) {
    SCOPED_TRACE(p.name);
    std::string err;
    auto d = readPlistDict(asset(p.name + ".plist"), err);
    ASSERT_TRUE(err.empty()) << err;
    for (const char* key : {"duration", "maxParticles", "particleLifespan", "angle", "speed", "gravityx", "gravityy",
                            "emitterType", "sourcePositionVariancex", "startParticleSize", "finishParticleSize",
                            "startColorRed", "blendFuncSource", "blendFuncDestination", "textureFileName"})
      EXPECT_TRUE(d.count(key)) << key;
    // The presence checks above don't stop the test. A missing key therefore reads as an empty
    // string here, atof turns that into 0, and the range checks below fail too.
    double duration = std::atof(d["duration"].c_str());
    EXPECT_TRUE(duration == -1 || duration > 0) << duration;
    EXPECT_DOUBLE_EQ(duration, p.duration);
    EXPECT_GE(std::atof(d["maxParticles"].c_str()), 1);
    EXPECT_GT(std::atof(d["particleLifespan"].c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(asset(d["textureFileName"]))) << d["textureFileName"];
  }
}

TEST(ContentParticles, BurstsTheGameNeverStopsAreFiniteAndStreamsEndless) {
  // name, expected duration (-1 endless, 0 any finite), tolerance
  struct Rule {
    const char* name;
    // The tolerance matters only for a positive duration: 0.6 with 0.15 accepts 0.45 to 0.75,
    // while -1 is compared exactly and 0 accepts any positive value.
    double duration, tolerance;
  };
  const Rule rules[] = {
      {"Complete_Shine_Particle", 0.6, 0.15},
      // Emitters 2 and 3 stop at this one's end + 1 s: endless here would stop them at once.
      {"View_Completed_Par_1", 2.5, 0.5},
      {"PlayParticle", 0, 0},
      {"Level_Click_Particle", 0, 0},
      {"RV_roomfreshner_particl", 0.25, 0.1},
      {"Ice_Cube_Particle", -1, 0},
  };
  for (const auto& r : rules) {
    std::string err;
    auto d = readPlistDict(asset(std::string(r.name) + ".plist"), err);
    ASSERT_TRUE(err.empty()) << r.name << ": " << err;
    double v = std::atof(d["duration"].c_str());
    if (r.duration == -1) EXPECT_EQ(v, -1) << r.name;
    else if (r.duration == 0) EXPECT_GT(v, 0) << r.name;
    else EXPECT_NEAR(v, r.duration, r.tolerance) << r.name;
  }
}

// SDL_ttf must be initialised before a font is opened. A fatal failure in SetUp makes GoogleTest
// skip the test body.
class TtfSession : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(TTF_Init(), 0); }
  void TearDown() override { TTF_Quit(); }
};

TEST_F(TtfSession, TrueTypeNamesLoadWithTheGlyphsShown) {
  // name the game asks for, text it draws with it
  const std::pair<const char*, const char*> fonts[] = {
      {"ARLRDBD_0.TTF", "0123456789%+-"},
      {"digital-7 (italic).ttf", "0123456789"},
      {"Apple Days.ttf", "Level 12 Colour"},
  };
  for (auto [name, text] : fonts) {
    auto bytes = readFile(asset(name));
    // This check is fatal because the signature comparison below dereferences bytes and reads its
    // first four characters.
    ASSERT_TRUE(bytes && bytes->size() > 12) << name;
    // The explicit length 4 is needed because the signature starts with a zero byte; built from
    // the bare literal, the string would end there and be empty.
    EXPECT_TRUE(bytes->compare(0, 4, std::string("\0\1\0\0", 4)) == 0 || bytes->compare(0, 4, "true") == 0)
        << name << " is not a TrueType file";
    TTF_Font* f = TTF_OpenFont(asset(name).c_str(), 30);
    ASSERT_TRUE(f) << name << ": " << TTF_GetError();
    for (const char* c = text; *c; ++c) EXPECT_TRUE(TTF_GlyphIsProvided(f, Uint16(*c))) << name << " lacks '" << *c << "'";
    // The font has to be closed before TearDown shuts the library down.
    TTF_CloseFont(f);
  }
}

// Reads "key=value" fields of a .fnt line (values may be quoted).
std::map<std::string, std::string> fntFields(const std::string& line) {
  std::map<std::string, std::string> out;
  std::istringstream in(line);
  std::string tok;
  in >> tok;
  // The line's first word, its kind, has already been consumed, so only the fields after it reach
  // the map.
  while (in >> tok) {
    size_t eq = tok.find('=');
    if (eq == std::string::npos) continue;
    std::string v = tok.substr(eq + 1);
    if (!v.empty() && v[0] == '"') {
      // Splitting on whitespace also cuts quoted values apart, so tokens are joined until the
      // closing quote. For example, file="my font.png" arrives as two tokens and is stored as my
      // font.png. The size test stops a lone opening quote from passing as the closing one.
      while (v.size() < 2 || v.back() != '"') {
        std::string more;
        if (!(in >> more)) break;
        v += " " + more;
      }
      v = v.substr(1, v.size() - 2);
    }
    out[tok.substr(0, eq)] = v;
  }
  return out;
}

TEST(ContentBitmapFont, ParsesWithItsPageAndLineHeight40) {
  ASSERT_FALSE(manifest().bitmapFonts.empty());
  for (const auto& b : manifest().bitmapFonts) {
    auto text = readFile(asset(b.name + ".fnt"));
    ASSERT_TRUE(text) << b.name;
    std::istringstream in(*text);
    std::string line;
    std::map<std::string, std::string> common, page;
    std::set<int> ids;
    std::vector<std::map<std::string, std::string>> chars;
    bool info = false;
    while (std::getline(in, line)) {
      // Comparing the whole first word keeps a "chars" count line from being taken for a "char"
      // entry. Without a space, find returns npos and the whole line is the kind.
      std::string kind = line.substr(0, line.find(' '));
      if (kind == "info") info = true;
      else if (kind == "common") common = fntFields(line);
      else if (kind == "page") page = fntFields(line);
      else if (kind == "char") chars.push_back(fntFields(line));
    }
    EXPECT_TRUE(info);
    EXPECT_EQ(common["lineHeight"], "40");
    auto png = readPngHeader(asset(page["file"]));
    ASSERT_TRUE(png) << "page " << page["file"];
    // Compared as text, so a field absent from the common line reads as an empty string and fails.
    EXPECT_EQ(std::to_string(png->width), common["scaleW"]);
    EXPECT_EQ(std::to_string(png->height), common["scaleH"]);
    for (auto& c : chars) {
      // std::stoi throws on an empty string, so a char line lacking one of these fields ends the
      // test as a failure.
      int id = std::stoi(c["id"]), x = std::stoi(c["x"]), y = std::stoi(c["y"]);
      int w = std::stoi(c["width"]), h = std::stoi(c["height"]);
      ids.insert(id);
      EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= png->width && y + h <= png->height) << "char " << id;
      EXPECT_LE(h, 40) << "char " << id;
    }
    // These are the printable ASCII characters, from space to tilde.
    for (int id = 32; id <= 126; ++id) EXPECT_TRUE(ids.count(id)) << "char " << id;
  }
}

struct Wav {
  int format = 0, channels = 0, rate = 0, bits = 0;
  std::vector<int16_t> samples;
};

std::optional<Wav> readWav(const std::string& path) {
  auto bytes = readFile(path);
  if (!bytes || bytes->size() < 44 || bytes->compare(0, 4, "RIFF") || bytes->compare(8, 4, "WAVE")) return std::nullopt;
  const std::string& b = *bytes;
  // The bytes are little-endian, and the uint8_t casts stop values above 127 from sign-extending.
  // Bytes 0x22 0x56 give 34 + 86 * 256 = 22050.
  auto u16 = [&](size_t at) { return int(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); };
  auto u32 = [&](size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
  Wav w;
  // Chunks start after the 12-byte RIFF/WAVE header, and each has an 8-byte header of id and size.
  // Unknown chunks are stepped over.
  for (size_t at = 12; at + 8 <= b.size();) {
    std::string id = b.substr(at, 4);
    uint32_t size = u32(at + 4);
    if (at + 8 + size > b.size()) return std::nullopt;
    if (id == "fmt ") {
      w.format = u16(at + 8);
      w.channels = u16(at + 10);
      w.rate = int(u32(at + 12));
      w.bits = u16(at + 22);
    } else if (id == "data") {
      // Samples are taken as 16-bit whatever the fmt chunk says, so they mean something only once
      // the caller has checked bits.
      w.samples.resize(size / 2);
      std::memcpy(w.samples.data(), b.data() + at + 8, w.samples.size() * 2);
    }
    // RIFF pads odd-sized chunks to an even length: a size of 5 advances 8 + 5 + 1 = 14 bytes.
    at += 8 + size + (size & 1);
  }
  // A file without a fmt or data chunk still gets here, with zero fields or no samples, and is
  // left for the caller's checks to reject.
  return w;
}

// The audio layer tries the exact name, then the stem with the other extensions.
std::string resolveSound(const std::string& name) {
  if (std::filesystem::exists(asset(name))) return asset(name);
  std::string stem = name.substr(0, name.rfind('.'));
  // The order decides which file wins when several share a stem.
  for (const char* ext : {".ogg", ".wav", ".mp3"})
    if (std::filesystem::exists(asset(stem + ext))) return asset(stem + ext);
  return "";
}

TEST(ContentSounds, EveryNameResolvesToLoopCleanPcm) {
  ASSERT_FALSE(manifest().sounds.empty());
  for (const auto& s : manifest().sounds)
    for (const auto& e : expand(s.name)) {
      SCOPED_TRACE(e.name);
      std::string path = resolveSound(e.name);
      ASSERT_FALSE(path.empty()) << "does not resolve";
      // The content is what counts: a file resolved under .ogg or .mp3 must also hold RIFF WAVE
      // data.
      auto w = readWav(path);
      ASSERT_TRUE(w) << "not a RIFF WAVE file";
      EXPECT_EQ(w->format, 1);
      EXPECT_EQ(w->channels, 1);
      EXPECT_EQ(w->rate, 22050);
      EXPECT_EQ(w->bits, 16);
      // With one channel, samples equal frames, so the limits of 0.1 and 8 seconds are 2205 and
      // 176400 samples. The 1e-9 absorbs rounding at those ends.
      double seconds = double(w->samples.size()) / 22050;
      EXPECT_TRUE(seconds >= 0.1 - 1e-9 && seconds <= 8 + 1e-9) << seconds << " s";
      // Fatal, since front and back must not be called on an empty vector.
      ASSERT_FALSE(w->samples.empty());
      // Faded ends: a loop of it does not click.
      EXPECT_LT(std::abs(w->samples.front()), 64);
      EXPECT_LT(std::abs(w->samples.back()), 64);
    }
  // Names with other extensions than the written one still resolve.
  for (const char* name : {"cheer sound.ogg", "scissor cut.mp3", "Tap_Button.mp3"}) EXPECT_FALSE(resolveSound(name).empty()) << name;
}

}  // namespace
}  // namespace snug::content::testing
