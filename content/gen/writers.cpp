/*
 * Turns manifest entries into asset files under a root directory: PNG images, skeletons with their
 * atlases, particle property lists, WAV sounds and fonts. The writers do not call each other; they
 * build their output in memory, as a Canvas, a string or a JSON tree, and then save it through
 * writeFile or savePng. Failures leave as std::runtime_error. A colour or pitch that an entry
 * leaves open is derived from its name, so repeated runs agree. writeImageSizes differs in reading
 * finished PNGs back from disk, so it has to run after the writers that produce them.
 */
#include "content/gen/writers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "content/gen/art.h"
#include "engine/image_sizes.h"

namespace snug::content {

namespace fs = std::filesystem;

namespace {

// The default stands in for an absent key only. A key that is present with empty text returns that
// empty text.
std::string opt(const Options& o, const std::string& key, const std::string& def = "") {
  auto it = o.find(key);
  return it == o.end() ? def : it->second;
}

// A present key wins over def even when its text is not a number, in which case atof gives 0.
double optNum(const Options& o, const std::string& key, double def) {
  auto it = o.find(key);
  return it == o.end() ? def : std::atof(it->second.c_str());
}

// 32-bit FNV-1a, where the unsigned multiplication wraps by design. std::hash makes no promise of
// equal results across libraries, and these values choose colours and pitches that have to stay
// the same. Reading the text as unsigned char keeps bytes above 127 from being sign-extended.
uint32_t hashOf(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// Formats a number the same way on every run and machine.
std::string num(double v) {
  char buf[64];
  // Six significant digits drop the noise of binary fractions: 128/255 becomes 0.501961 and 66.0
  // becomes 66.
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

}  // namespace

void writeFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  // Closing before the test flushes the buffer, so a failure in that last write also sets the
  // stream state and is reported.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

void writeImageSizes(const std::string& root) {
  std::vector<std::string> pngs;
  for (const auto& f : fs::recursive_directory_iterator(root))
    if (f.is_regular_file() && f.path().extension() == ".png")
      pngs.push_back(f.path().lexically_relative(root).generic_string());
  // Directory iteration comes in an unspecified order, so without the sort the list could differ
  // between machines that hold the same files.
  std::sort(pngs.begin(), pngs.end());
  std::ostringstream list;
  list << kImageSizesHeader << "\n";
  for (const std::string& rel : pngs) {
    const std::string path = root + "/" + rel;
    std::ifstream in(path, std::ios::binary);
    // A PNG starts with an 8-byte signature, then the header chunk's 4-byte length and its type at
    // offset 12, then width at 16 and height at 20. These 24 bytes are therefore enough, and no
    // pixels are decoded.
    unsigned char head[24] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head) || std::memcmp(head + 12, "IHDR", 4) != 0)
      throw std::runtime_error("cannot read the size of " + path);
    // PNG stores numbers with the high byte first: 00 00 04 00 reads as 1024. The casts come
    // before the shifts because a byte promoted to int could overflow when shifted by 24.
    auto be32 = [&](int at) {
      return uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 | head[at + 3];
    };
    list << be32(16) << ' ' << be32(20) << ' ' << fs::file_size(path) << ' ' << rel << "\n";
  }
  writeFile(root + "/" + std::string(kImageSizesFile), list.str());
}

void writeImage(const ImageEntry& entry, const Expansion& e, const std::string& root, ArtContext& ctx) {
  Canvas c = drawImage(entry, e, ctx);
  std::string path = root + "/" + imagePath(entry, e);
  // savePng reports failure by its return value, which is turned into an exception here so that
  // the build step cannot go on without the image.
  if (!c.savePng(path)) throw std::runtime_error(entry.where + ": cannot write " + path);
}

// ---------------------------------------------------------------------------------------------
// Skeletons

void writeSkeletons(const SkeletonEntry& entry, const std::string& root, ArtContext& ctx) {
  // The set holds just the bones seen so far, so the parent test enforces parent-first order and
  // rules out cycles and a bone that is its own parent. It also means that the first bone must be
  // a root.
  std::set<std::string> bones;
  for (const auto& b : entry.bones) {
    if (!b.parent.empty() && !bones.count(b.parent))
      throw std::runtime_error(entry.where + ": bone " + b.name + " before its parent " + b.parent);
    if (!bones.insert(b.name).second) throw std::runtime_error(entry.where + ": duplicate bone " + b.name);
  }
  std::set<std::string> slotNames;
  // Slot names have to be unique because they serve as region names in the atlas, where the JSON
  // slots refer to them.
  for (const auto& s : entry.slots) {
    if (!bones.count(s.bone)) throw std::runtime_error(entry.where + ": slot " + s.name + " on unknown bone " + s.bone);
    if (!slotNames.insert(s.name).second) throw std::runtime_error(entry.where + ": duplicate slot " + s.name);
  }
  // Keys are checked before any file is written, so a bad animation leaves no half-finished set of
  // files. The 1e-9 margin accepts a key meant for the very end whose time was rounded slightly
  // upward.
  for (const auto& a : entry.animations)
    for (const auto& k : a.keys) {
      if (!bones.count(k.bone)) throw std::runtime_error(entry.where + ": " + a.name + " keys unknown bone " + k.bone);
      static const std::set<std::string> props = {"rotation", "x", "y", "scale_x", "scale_y"};
      if (!props.count(k.property)) throw std::runtime_error(entry.where + ": bad property " + k.property);
      for (const auto& [t, v] : k.points)
        if (t < 0 || t > a.duration + 1e-9)
          throw std::runtime_error(entry.where + ": " + a.name + " key outside 0.." + num(a.duration));
    }

  // Shelf packing in slot order, 2 px apart so that sampling never bleeds between regions.
  const int pad = 2;
  // The page widens when a slot would not fit with padding on both sides: a slot 1100 wide gives a
  // page of 1104. The wrap below can then rely on a slot fitting in an empty row.
  int pageW = 1024;
  for (const auto& s : entry.slots) pageW = std::max(pageW, int(s.width) + 2 * pad);
  struct Place { int x, y, w, h; };
  std::vector<Place> places;
  int x = pad, y = pad, rowH = 0;
  // On a page 1024 wide, widths 500, 500 and 300 go to x = 2, x = 504 and then a new row, since
  // 1006 + 300 + 2 exceeds 1024. The new row starts below the tallest slot of the row before it.
  for (const auto& s : entry.slots) {
    int w = int(s.width), h = int(s.height);
    if (x + w + pad > pageW) {
      x = pad;
      y += rowH + pad;
      rowH = 0;
    }
    places.push_back({x, y, w, h});
    x += w + pad;
    rowH = std::max(rowH, h);
  }
  // The last row has not been added to y yet, so its height is added here, with padding below it.
  int pageH = y + rowH + pad;

  // The packing is done once and shared: all expansions get the same regions and bones, and they
  // differ in file name and base colour. places[i] belongs to entry.slots[i], so the two must keep
  // the same order.
  for (const auto& e : expand(entry.pattern)) {
    // A non-zero puppy number picks that puppy's colour. Otherwise the hue comes from the
    // expansion's name.
    Rgba base = e.puppy ? puppyColour(e.puppy) : hsl(hueOf(e.name), 0.5, 0.6);
    Canvas page(pageW, pageH);
    for (size_t i = 0; i < entry.slots.size(); ++i)
      drawRegion(page, places[i].x, places[i].y, places[i].w, places[i].h, entry.slots[i], base, ctx);
    std::string pageName = e.name + ".png";
    if (!page.savePng(root + "/" + pageName)) throw std::runtime_error(entry.where + ": cannot write " + pageName);

    std::ostringstream atlas;
    atlas << "# " << e.name << ": one page, regions in pixels from the page's top-left corner\n";
    atlas << "page " << pageName << "\n";
    for (size_t i = 0; i < entry.slots.size(); ++i)
      atlas << "region " << entry.slots[i].name << " " << places[i].x << " " << places[i].y << " " << places[i].w
            << " " << places[i].h << "\n";
    writeFile(root + "/" + e.name + ".atlas", atlas.str());

    // ordered_json keeps keys in the order they are set, while the plain json type would sort them
    // by name.
    nlohmann::ordered_json j;
    j["format"] = "snug-skeleton 1";
    j["bones"] = nlohmann::ordered_json::array();
    for (const auto& b : entry.bones) {
      nlohmann::ordered_json jb;
      jb["name"] = b.name;
      // A root bone has no parent key at all, not an empty one.
      if (!b.parent.empty()) jb["parent"] = b.parent;
      jb["x"] = b.x;
      jb["y"] = b.y;
      jb["rotation"] = b.rotation;
      jb["scale_x"] = b.scaleX;
      jb["scale_y"] = b.scaleY;
      j["bones"].push_back(jb);
    }
    j["slots"] = nlohmann::ordered_json::array();
    for (const auto& s : entry.slots) {
      nlohmann::ordered_json js;
      js["name"] = s.name;
      js["bone"] = s.bone;
      // The region carries the slot's own name, matching the region lines of the atlas written
      // above.
      js["region"] = s.name;
      js["x"] = s.x;
      js["y"] = s.y;
      js["rotation"] = s.rotation;
      js["width"] = s.width;
      js["height"] = s.height;
      js["colour"] = {1.0, 1.0, 1.0, 1.0};
      j["slots"].push_back(js);
    }
    // Starting from an explicit object makes an entry without animations write {} and not null.
    j["animations"] = nlohmann::ordered_json::object();
    for (const auto& a : entry.animations) {
      nlohmann::ordered_json ja;
      ja["duration"] = a.duration;
      nlohmann::ordered_json jbones = nlohmann::ordered_json::object();
      double lastKey = 0;
      for (const auto& k : a.keys) {
        nlohmann::ordered_json pts = nlohmann::ordered_json::array();
        for (const auto& [t, v] : k.points) {
          pts.push_back({t, v});
          lastKey = std::max(lastKey, t);
        }
        // Indexing a missing name creates it, so the bone's object appears when its first property
        // is stored.
        jbones[k.bone][k.property] = pts;
      }
      // The end time is the last key: the game schedules by it, so one must sit at the end.
      if (lastKey < a.duration - 1e-9) {
        // Holds the root bone's x at its last value until the end. With a duration of 2 and a last
        // key at 1.5, a key at 2 repeats the final x. When the root has no x keys, a pair of zeros
        // at time 0 and at the end is made, which adds no movement. The first bone is a root
        // because of the ordering check above.
        auto& rootKeys = jbones[entry.bones.front().name]["x"];
        if (rootKeys.is_null()) rootKeys = nlohmann::ordered_json::array({{0.0, 0.0}});
        rootKeys.push_back({a.duration, rootKeys.back()[1]});
      }
      ja["bones"] = jbones;
      ja["regions"] = nlohmann::ordered_json::object();
      j["animations"][a.name] = ja;
    }
    writeFile(root + "/" + e.name + ".json", j.dump(1) + "\n");
  }
}

// ---------------------------------------------------------------------------------------------
// Particles

void writeParticle(const ParticleEntry& p, const std::string& root) {
  const Options& o = p.options;
  std::string style = opt(o, "style", "burst");
  // Emitter defaults per style; options override single values.
  struct Style {
    double count, life, speed, angle, spread, gravityY, size, endSize, varX, varY;
  };
  // The columns follow the field order of Style, so a field added or moved there has to be matched
  // in each row.
  static const std::map<std::string, Style> styles = {
      {"burst", {60, 0.8, 220, 90, 360, 0, 28, 6, 10, 10}},
      {"sparkle", {40, 1.0, 120, 90, 360, -40, 24, 4, 60, 60}},
      {"stream", {120, 0.9, 260, 270, 20, -300, 20, 30, 8, 8}},
      {"puff", {30, 0.6, 90, 90, 60, 40, 40, 70, 20, 20}},
      {"dust", {40, 0.7, 80, 90, 360, -120, 22, 10, 30, 12}},
      {"music", {10, 2.0, 60, 90, 30, 20, 40, 40, 20, 10}},
  };
  auto st = styles.find(style);
  if (st == styles.end()) throw std::runtime_error(p.where + ": unknown particle style " + style);
  Style s = st->second;
  uint32_t h = hashOf(p.name);
  std::string colour = opt(o, "colour", "");
  // Without a colour option, three bytes of the name's hash become red, green and blue, so an
  // emitter keeps its colour from run to run.
  double r = ((h >> 16) & 255) / 255.0, g = ((h >> 8) & 255) / 255.0, b = (h & 255) / 255.0;
  if (!colour.empty()) {
    // The option is read as hex RRGGBB: ff8000 gives red 1, green 128/255 and blue 0.
    unsigned long v = std::strtoul(colour.c_str(), nullptr, 16);
    r = ((v >> 16) & 255) / 255.0, g = ((v >> 8) & 255) / 255.0, b = (v & 255) / 255.0;
  }
  // A vector of pairs keeps the written order equal to the order here. The spread option is a full
  // arc and is halved for the variance, so 360 becomes 180. Variances of life, speed and size are
  // fractions of the value after overrides: a life of 2 gives 0.5, and the burst speed of 220
  // gives 66. Alpha runs from 1 to 0, so particles fade out as they age.
  std::vector<std::pair<std::string, std::string>> keys = {
      {"angle", num(optNum(o, "angle", s.angle))},
      {"angleVariance", num(optNum(o, "spread", s.spread) / 2)},
      {"blendFuncDestination", "771"},
      {"blendFuncSource", "770"},
      {"duration", num(p.duration)},
      {"emitterType", "0"},
      {"finishColorAlpha", "0"},
      {"finishColorBlue", num(b)},
      {"finishColorGreen", num(g)},
      {"finishColorRed", num(r)},
      {"finishColorVarianceAlpha", "0"},
      {"finishColorVarianceBlue", "0"},
      {"finishColorVarianceGreen", "0"},
      {"finishColorVarianceRed", "0"},
      {"finishParticleSize", num(optNum(o, "end_size", s.endSize))},
      {"finishParticleSizeVariance", "0"},
      {"gravityx", "0"},
      {"gravityy", num(optNum(o, "gravity", s.gravityY))},
      {"maxParticles", num(optNum(o, "count", s.count))},
      {"maxRadius", "0"},
      {"maxRadiusVariance", "0"},
      {"minRadius", "0"},
      {"particleLifespan", num(optNum(o, "life", s.life))},
      {"particleLifespanVariance", num(optNum(o, "life", s.life) * 0.25)},
      {"radialAccelVariance", "0"},
      {"radialAcceleration", "0"},
      {"rotatePerSecond", "0"},
      {"rotatePerSecondVariance", "0"},
      {"rotationEnd", "0"},
      {"rotationEndVariance", "0"},
      {"rotationStart", "0"},
      {"rotationStartVariance", "0"},
      {"sourcePositionVariancex", num(optNum(o, "var_x", s.varX))},
      {"sourcePositionVariancey", num(optNum(o, "var_y", s.varY))},
      {"sourcePositionx", "0"},
      {"sourcePositiony", "0"},
      {"speed", num(optNum(o, "speed", s.speed))},
      {"speedVariance", num(optNum(o, "speed", s.speed) * 0.3)},
      {"startColorAlpha", "1"},
      {"startColorBlue", num(b)},
      {"startColorGreen", num(g)},
      {"startColorRed", num(r)},
      {"startColorVarianceAlpha", "0"},
      {"startColorVarianceBlue", "0.1"},
      {"startColorVarianceGreen", "0.1"},
      {"startColorVarianceRed", "0.1"},
      {"startParticleSize", num(optNum(o, "size", s.size))},
      {"startParticleSizeVariance", num(optNum(o, "size", s.size) * 0.3)},
      {"tangentialAccelVariance", "0"},
      {"tangentialAcceleration", "0"},
  };
  std::ostringstream x;
  x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
  for (const auto& [k, v] : keys) {
    // The values are already text, so the element type is chosen by key. rfind with position 0
    // tests for a prefix and catches both blend function keys.
    bool integer = k == "maxParticles" || k == "emitterType" || k.rfind("blendFunc", 0) == 0;
    x << "  <key>" << k << "</key>\n  <" << (integer ? "integer" : "real") << ">" << v << "</"
      << (integer ? "integer" : "real") << ">\n";
  }
  // The texture is written apart from the loop because it needs a string element, while the loop
  // writes numbers.
  x << "  <key>textureFileName</key>\n  <string>" << opt(o, "texture", "particle_dot.png") << "</string>\n";
  x << "</dict>\n</plist>\n";
  writeFile(root + "/" + p.name + ".plist", x.str());
}

// ---------------------------------------------------------------------------------------------
// Sounds

namespace {

const int kRate = 22050;

void appendTone(std::vector<double>& out, double freq, int samples) {
  // Whole cycles: the wave ends where it started, so a loop has no click.
  double cycles = std::max(1.0, std::round(freq * samples / kRate));
  // The pitch is bent to suit the whole cycles. A tone of 333 Hz over 11025 samples would have
  // 166.5 cycles, which rounds to 167 and gives 334 Hz.
  double f = cycles * kRate / samples;
  for (int n = 0; n < samples; ++n) {
    double ph = 2 * M_PI * f * n / kRate;
    // The overtones at two and three times the frequency also complete whole cycles. The weights
    // add up to 0.95, so a sample stays within -1..1.
    out.push_back(0.6 * std::sin(ph) + 0.25 * std::sin(2 * ph) + 0.1 * std::sin(3 * ph));
  }
}

std::string wavBytes(const std::vector<double>& samples) {
  std::vector<int16_t> pcm(samples.size());
  // Integer arithmetic gives 22050 * 5 / 1000 = 110 samples.
  const int fade = kRate * 5 / 1000;  // 5 ms
  for (size_t n = 0; n < samples.size(); ++n) {
    double g = 0.35;
    // The gain climbs from 0 at the first sample to 0.35 and falls back to 0 at the last. In a
    // clip shorter than two fades both factors apply to the samples in the middle.
    if (int(n) < fade) g *= double(n) / fade;
    if (int(samples.size() - 1 - n) < fade) g *= double(samples.size() - 1 - n) / fade;
    pcm[n] = int16_t(std::lround(std::clamp(samples[n] * g, -1.0, 1.0) * 32767));
  }
  // WAV fields are little-endian. Shifting the bytes out one by one gives that order on any host.
  auto u32 = [](std::string& s, uint32_t v) { for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 255); };
  auto u16 = [](std::string& s, uint16_t v) { s += char(v & 255); s += char(v >> 8); };
  uint32_t dataBytes = uint32_t(pcm.size() * 2);
  std::string w = "RIFF";
  // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the format chunk and
  // 8 for the data chunk's header make 36, and the samples follow.
  u32(w, 36 + dataBytes);
  w += "WAVEfmt ";
  u32(w, 16);
  u16(w, 1);  // PCM
  u16(w, 1);  // mono
  u32(w, kRate);
  // Bytes per second: 22050 samples of 2 bytes make 44100. The next two fields, bytes per frame
  // and bits per sample, have to agree with it.
  u32(w, kRate * 2);
  u16(w, 2);
  u16(w, 16);
  w += "data";
  u32(w, dataBytes);
  // The samples are copied as they lie in memory, which is the order WAV expects when the host is
  // little-endian.
  w.append(reinterpret_cast<const char*>(pcm.data()), dataBytes);
  return w;
}

}  // namespace

void writeSound(const SoundEntry& s, const std::string& root) {
  uint32_t h = hashOf(s.name);
  // The base pitch falls between 330 and 929 Hz and is fixed by the name.
  double f0 = 330 + (h % 600);
  std::vector<double> samples;
  if (s.kind == "loop") {
    // A slow arpeggio of one chord: whole cycles per note keep every note boundary clean.
    static const double steps[] = {1.0, 1.25, 1.5, 2.0, 1.5, 1.25, 1.0, 0.75};
    // About two notes per second, and at least one. Four seconds give 8 notes of 11025 samples,
    // one pass through the steps.
    int notes = std::max(1, int(s.seconds * 2));
    for (int i = 0; i < notes; ++i) appendTone(samples, f0 * 0.5 * steps[i % 8], int(std::lround(s.seconds * kRate / notes)));
  } else if (s.kind == "jingle") {
    int half = int(std::lround(s.seconds * kRate / 2));
    appendTone(samples, f0, half);
    // The second half sounds a fifth above the first, at 1.5 times its frequency.
    appendTone(samples, f0 * 1.5, half);
  } else {
    appendTone(samples, f0, int(std::lround(s.seconds * kRate)));
  }
  writeFile(root + "/" + soundFileFor(s.name), wavBytes(samples));
}

// ---------------------------------------------------------------------------------------------
// Fonts

namespace {

std::string readSource(const std::string& path, const std::string& where) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(where + ": free font missing: " + path + " (install fonts-dejavu-core)");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

void writeFont(const FontEntry& f, const std::string& root, const std::string& fontDir) {
  // The source is read in full before writeFile is entered, so a missing font creates no output
  // file.
  writeFile(root + "/" + f.name, readSource(fontDir + "/" + f.source, f.where));
}

void writeBitmapFont(const BitmapFontEntry& b, const std::string& root, const std::string& fontDir) {
  std::string src = fontDir + "/" + b.source;
  // The bytes are dropped. The call is made for its exception, which names the manifest entry if
  // the font cannot be opened, before TextRenderer is given the path.
  readSource(src, b.where);
  TextRenderer text(src);
  const int lineHeight = int(optNum(b.options, "line_height", 40));
  const int outline = int(optNum(b.options, "outline", 2));
  // The default 3cc83c splits into 60, 200 and 60. Despite its name, green holds whatever colour
  // the option asks for.
  unsigned long fill = std::strtoul(opt(b.options, "colour", "3cc83c").c_str(), nullptr, 16);
  Rgba green{uint8_t(fill >> 16), uint8_t(fill >> 8), uint8_t(fill), 255};
  Rgba edge{20, 70, 20, 255};
  // The largest size whose outlined line fits the line height.
  int size = lineHeight;
  while (size > 8 && text.measure("Ag", size, outline).height > lineHeight) --size;
  // "Ag" has both a tall letter and a descender, so its measured height serves as the row height
  // of the page.
  auto lineM = text.measure("Ag", size, outline);

  struct Glyph { int id, x, y, w, h, advance; };
  std::vector<Glyph> glyphs;
  const int pageW = 512;
  int x = 1, y = 1;
  for (int id = 32; id <= 126; ++id) {
    std::string ch(1, char(id));
    auto m = text.measure(ch, size, outline);
    // The advance comes from the width without outline, so a thicker outline does not push the
    // letters apart.
    auto plain = text.measure(ch, size, 0);
    // A glyph with no ink, such as the space, may measure 0. One pixel keeps its rectangle from
    // being empty.
    int w = std::max(1, m.width), h = std::max(1, m.height);
    if (x + w + 1 > pageW) {
      x = 1;
      y += lineM.height + 1;
    }
    glyphs.push_back({id, x, y, w, h, plain.width});
    x += w + 1;
  }
  int pageH = y + lineM.height + 1;
  Canvas page(pageW, pageH);
  // The space keeps its record, which carries its advance, but has nothing to draw.
  for (const auto& g : glyphs)
    if (g.id != 32) text.drawAt(page, std::string(1, char(g.id)), g.x, g.y, size, green, outline, edge);
  if (!page.savePng(root + "/" + b.name + ".png")) throw std::runtime_error(b.where + ": cannot write the font page");

  std::ostringstream f;
  f << "info face=\"" << fs::path(b.source).stem().string() << "\" size=" << size
    << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1 outline="
    << outline << "\n";
  f << "common lineHeight=" << lineHeight << " base=" << lineM.ascent + outline << " scaleW=" << pageW
    << " scaleH=" << pageH << " pages=1 packed=0\n";
  f << "page id=0 file=\"" << b.name << ".png\"\n";
  f << "chars count=" << glyphs.size() << "\n";
  // The negative xoffset moves the image left by the outline width, so that the letter itself and
  // not its edge starts at the pen position.
  for (const auto& g : glyphs)
    f << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.w << " height=" << g.h
      << " xoffset=" << -outline << " yoffset=0 xadvance=" << g.advance << " page=0 chnl=15\n";
  writeFile(root + "/" + b.name + ".fnt", f.str());
}

}  // namespace snug::content
