/*
 * Reads the text manifests that list the assets to generate and works out which files they call
 * for. A folder's .txt files go in name order into one shared Manifest; each line is cut into
 * tokens and its first word decides what entry it becomes. Two things carry over between lines:
 * the current image folder and the skeleton block still open. Mistakes are gathered as messages
 * instead of stopping the read, so the error list has to be looked at before the entries are used.
 * Names are stored as patterns and expanded into concrete names when needed.
 */
#include "content/gen/manifest.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace snug::content {

namespace {

// One placeholder of a pattern: its values and how each value reads on a label.
struct Placeholder {
  size_t begin = 0, end = 0;          // span in the pattern
  char kind = 'r';                    // 'L', 'P', 'N', 'r' (range), 'l' (list)
  // Never empty and as long as `labels`: both are filled together, and an empty list or a reversed
  // range throws. Expansion indexes them without a check.
  std::vector<std::string> values;    // text substituted into the name
  std::vector<std::string> labels;    // text written on the image
};

std::vector<Placeholder> findPlaceholders(const std::string& p) {
  std::vector<Placeholder> out;
  for (size_t i = 0; i < p.size(); ++i) {
    if (p.compare(i, 3, "<L>") == 0 || p.compare(i, 3, "<P>") == 0 || p.compare(i, 3, "<N>") == 0) {
      Placeholder ph;
      ph.begin = i;
      ph.end = i + 3;
      ph.kind = p[i + 1];
      // The 8 must equal the number of language codes, which supply the labels by index.
      int count = ph.kind == 'L' ? 8 : ph.kind == 'P' ? 4 : 12;
      for (int v = 1; v <= count; ++v) {
        ph.values.push_back(std::to_string(v));
        if (ph.kind == 'L') ph.labels.push_back(languageCodes()[v - 1]);
        else if (ph.kind == 'P') ph.labels.push_back("P" + std::to_string(v));
        else ph.labels.push_back("N" + std::to_string(v));
      }
      out.push_back(ph);
      i += 2;
    } else if (p[i] == '{') {
      size_t close = p.find('}', i);
      if (close == std::string::npos) throw std::runtime_error("unclosed '{' in " + p);
      std::string body = p.substr(i + 1, close - i - 1);
      Placeholder ph;
      ph.begin = i;
      ph.end = close + 1;
      // Two dots anywhere make the body a range: {1..3} yields 1, 2, 3 labelled 1/3, 2/3, 3/3,
      // while {a,b} is a list. Numbers are printed back without leading zeros, so {01..03} gives
      // the same names.
      size_t dots = body.find("..");
      if (dots != std::string::npos) {
        char* endA = nullptr;
        char* endB = nullptr;
        std::string a = body.substr(0, dots), b = body.substr(dots + 2);
        long lo = std::strtol(a.c_str(), &endA, 10), hi = std::strtol(b.c_str(), &endB, 10);
        if (a.empty() || b.empty() || *endA || *endB || lo > hi)
          throw std::runtime_error("bad range {" + body + "} in " + p);
        ph.kind = 'r';
        for (long v = lo; v <= hi; ++v) {
          ph.values.push_back(std::to_string(v));
          ph.labels.push_back(std::to_string(v) + "/" + std::to_string(hi));
        }
      } else {
        ph.kind = 'l';
        std::stringstream ss(body);
        std::string item;
        while (std::getline(ss, item, ',')) {
          ph.values.push_back(item);
          ph.labels.push_back(item);
        }
        if (ph.values.empty()) throw std::runtime_error("empty list {} in " + p);
      }
      out.push_back(ph);
      i = close;
    }
  }
  return out;
}

// The literal part of a pattern without its first prefix ("RV_Use_<P>" -> "Use").
std::string shortNameOf(const std::string& pattern, const std::vector<Placeholder>& phs) {
  // An underscore stands in for each placeholder so the text around it does not run together;
  // doubled and outer underscores are then dropped. "A<N>_Bone" becomes "A__Bone", then "A_Bone",
  // and without its prefix "Bone".
  std::string lit;
  size_t at = 0;
  for (const auto& ph : phs) {
    lit += pattern.substr(at, ph.begin - at);
    lit += '_';
    at = ph.end;
  }
  lit += pattern.substr(at);
  std::string clean;
  for (char c : lit) {
    if (c == '_' && (clean.empty() || clean.back() == '_')) continue;
    clean += c;
  }
  while (!clean.empty() && clean.back() == '_') clean.pop_back();
  size_t us = clean.find('_');
  if (us != std::string::npos && us + 1 < clean.size()) clean = clean.substr(us + 1);
  return clean;
}

// Succeeds only if the whole string reads as a number: "12" passes, "12px" and "" do not.
bool parseDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end && *end == 0;
}

// The range test is negated so that "nan", which strtod accepts, fails it too. Fractions are
// caught last: "64x32.5" sets h to 32, which differs from 32.5, so the result is false although w
// and h have been written.
bool parseSize(const std::string& s, int& w, int& h) {
  size_t x = s.find('x');
  if (x == std::string::npos) return false;
  double a = 0, b = 0;
  if (!parseDouble(s.substr(0, x), a) || !parseDouble(s.substr(x + 1), b)) return false;
  // Whole pixels, and no larger than any texture the game could use.
  if (!(a >= 1 && a <= 8192 && b >= 1 && b <= 8192)) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return w == a && h == b;
}

// Splits "k=v" tokens from position `from` on; a token without '=' is an error.
bool parseOptions(const std::vector<std::string>& t, size_t from, Options& out, std::string& err) {
  for (size_t i = from; i < t.size(); ++i) {
    // Only the first '=' splits, so a value may hold more of them or be empty. A repeated key
    // keeps its last value, and options read before a bad token stay in `out`.
    size_t eq = t[i].find('=');
    if (eq == std::string::npos || eq == 0) {
      err = "expected key=value, got '" + t[i] + "'";
      return false;
    }
    out[t[i].substr(0, eq)] = t[i].substr(eq + 1);
  }
  return true;
}

// Every file stays inside the asset folder: names are plain file names, folders one plain name.
bool plainName(const std::string& n) {
  return !n.empty() && n != "." && n != ".." && n.find('/') == std::string::npos && n.find('\\') == std::string::npos;
}

}  // namespace

// The order is the numbering: position plus one is the value of <L> and the language number. A
// phrase line must have one text per code, so adding a code affects the existing phrase lines too.
const std::vector<std::string>& languageCodes() {
  static const std::vector<std::string> codes = {"en", "fr", "de", "pl", "es", "pt", "ro", "ar"};
  return codes;
}

// Builds one expansion per combination of placeholder values. "A_<P>_{1..3}" gives 12 names
// starting A_1_1, A_1_2; the second has puppy 1, item 1 and numbers "P1 2/3". A pattern without
// placeholders gives just itself. Throws std::runtime_error on a malformed brace.
std::vector<Expansion> expand(const std::string& pattern) {
  auto phs = findPlaceholders(pattern);
  std::string shortName = shortNameOf(pattern, phs);
  std::vector<Expansion> out;
  std::vector<size_t> idx(phs.size(), 0);
  while (true) {
    Expansion e;
    e.shortName = shortName;
    size_t at = 0;
    for (size_t k = 0; k < phs.size(); ++k) {
      const auto& ph = phs[k];
      e.name += pattern.substr(at, ph.begin - at);
      e.name += ph.values[idx[k]];
      if (!e.numbers.empty()) e.numbers += ' ';
      e.numbers += ph.labels[idx[k]];
      if (ph.kind == 'L') e.language = static_cast<int>(idx[k]) + 1;
      if (ph.kind == 'P') e.puppy = static_cast<int>(idx[k]) + 1;
      if (ph.kind == 'N') e.level = static_cast<int>(idx[k]) + 1;
      // Counted from zero, unlike the three above; with several ranges or lists the rightmost one
      // wins.
      if (ph.kind == 'r' || ph.kind == 'l') e.item = static_cast<int>(idx[k]);
      at = ph.end;
    }
    e.name += pattern.substr(at);
    out.push_back(e);
    // Odometer with the rightmost placeholder turning fastest.
    size_t k = phs.size();
    while (k > 0) {
      --k;
      // A placeholder with values left stops the carry; one that runs out resets and carries to
      // its left. When the leftmost runs out, the combinations are complete.
      if (++idx[k] < phs[k].values.size()) break;
      idx[k] = 0;
      if (k == 0) return out;
    }
    if (phs.empty()) return out;
  }
}

std::vector<std::string> tokenize(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    // A '#' starts a comment only where a token would begin, so "tint=#abc" is kept whole.
    if (i >= line.size() || line[i] == '#') break;
    std::string tok;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
      // Quotes may open in the middle of a token and are dropped, so text="good night" is one
      // token and "" alone gives an empty one. An unclosed quote takes the rest of the line.
      if (line[i] == '"') {
        size_t close = line.find('"', i + 1);
        if (close == std::string::npos) close = line.size();
        tok += line.substr(i + 1, close - i - 1);
        i = close + 1;
      } else {
        tok += line[i++];
      }
    }
    out.push_back(tok);
  }
  return out;
}

// Adds one file's entries to m, which may already hold those of other files. Several checks record
// an error and still store the entry with the values read so far, so an entry in m does not prove
// its line was good.
void parseManifest(const std::string& text, const std::string& file, Manifest& m) {
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  std::string dir;
  SkeletonEntry* skel = nullptr;
  auto fail = [&](const std::string& msg) {
    m.errors.push_back(file + ":" + std::to_string(lineNo) + ": " + msg);
  };
  while (std::getline(in, line)) {
    ++lineNo;
    std::vector<std::string> t;
    t = tokenize(line);
    if (t.empty()) continue;
    std::string where = file + ":" + std::to_string(lineNo);
    const std::string& kind = t[0];
    std::string err;
    // A malformed pattern throws from expand; catching it per line lets the rest of the file be
    // read.
    try {
      // While a skeleton is open only its own words are known, so a `dir` or `image` line is an
      // error until `end`.
      if (skel) {
        if (kind == "end") {
          skel = nullptr;
        } else if (kind == "bone" && t.size() >= 5) {
          Bone b;
          b.name = t[1];
          b.parent = t[2] == "-" ? "" : t[2];
          Options o;
          if (!parseDouble(t[3], b.x) || !parseDouble(t[4], b.y)) fail("bad bone position");
          if (!parseOptions(t, 5, o, err)) fail(err);
          if (o.count("rotation")) parseDouble(o["rotation"], b.rotation);
          if (o.count("scale_x")) parseDouble(o["scale_x"], b.scaleX);
          if (o.count("scale_y")) parseDouble(o["scale_y"], b.scaleY);
          skel->bones.push_back(b);
        } else if (kind == "slot" && t.size() >= 7) {
          Slot s;
          s.name = t[1];
          s.bone = t[2];
          int w = 0, h = 0;
          if (!parseDouble(t[3], s.x) || !parseDouble(t[4], s.y) || !parseSize(t[5], w, h))
            fail("bad slot placement");
          s.width = w;
          s.height = h;
          s.recipe = t[6];
          if (!parseOptions(t, 7, s.options, err)) fail(err);
          if (s.options.count("rotation")) parseDouble(s.options["rotation"], s.rotation);
          skel->slots.push_back(s);
        } else if (kind == "anim" && t.size() == 3) {
          Animation a;
          a.name = t[1];
          if (!parseDouble(t[2], a.duration) || a.duration <= 0) fail("bad animation duration");
          skel->animations.push_back(a);
        } else if (kind == "key" && t.size() >= 4) {
          // Keys attach to the latest animation, so an `anim` line must come first.
          if (skel->animations.empty()) {
            fail("key before any anim");
            continue;
          }
          Key k;
          k.bone = t[1];
          k.property = t[2];
          for (size_t i = 3; i < t.size(); ++i) {
            size_t colon = t[i].find(':');
            double tm = 0, v = 0;
            if (colon == std::string::npos || !parseDouble(t[i].substr(0, colon), tm) ||
                !parseDouble(t[i].substr(colon + 1), v)) {
              fail("bad key point '" + t[i] + "'");
              // Skips this point only; the line's other points are kept. "0.5:10" would be stored
              // as time 0.5, value 10.
              continue;
            }
            k.points.push_back({tm, v});
          }
          skel->animations.back().keys.push_back(k);
        } else {
          fail("unknown or short line inside skeleton: " + kind);
        }
        continue;
      }
      // One check for the other kinds, phrase keys included; `dir` and `skeleton` have their own
      // below, because `dir` also accepts ".".
      if (kind.size() && kind != "dir" && kind != "skeleton" && t.size() >= 2 && !plainName(t[1])) {
        fail("'" + t[1] + "' is not a plain file name");
      } else if (kind == "dir" && t.size() == 2) {
        if (t[1] != "." && !plainName(t[1])) fail("'" + t[1] + "' is not a plain folder name");
        else dir = t[1] == "." ? "" : t[1];
      } else if (kind == "image" && t.size() >= 4) {
        ImageEntry e;
        e.pattern = t[1];
        e.dir = dir;
        e.where = where;
        if (!parseSize(t[2], e.width, e.height)) fail("bad size '" + t[2] + "'");
        e.recipe = t[3];
        if (!parseOptions(t, 4, e.options, err)) fail(err);
        expand(e.pattern);  // reports a malformed pattern here, with its line
        // Reached only if the pattern expanded without throwing, so a stored pattern can be
        // expanded again later.
        m.images.push_back(e);
      } else if (kind == "phrase") {
        if (t.size() != 2 + languageCodes().size()) {
          fail("a phrase has a key and one text per language (" + std::to_string(languageCodes().size()) + ")");
        } else if (m.phrases.count(t[1])) {
          // The first definition stays, even when it came from another file.
          fail("phrase '" + t[1] + "' is also defined at " + m.phrases[t[1]].where);
        } else {
          m.phrases[t[1]] = Phrase{t[1], std::vector<std::string>(t.begin() + 2, t.end()), where};
        }
      } else if (kind == "absent" && t.size() == 2) {
        expand(t[1]);
        m.absent.push_back({t[1], where});
      } else if (kind == "particle" && t.size() >= 3) {
        ParticleEntry p;
        p.name = t[1];
        p.where = where;
        if (!parseDouble(t[2], p.duration) || (p.duration <= 0 && p.duration != -1))
          fail("particle duration must be positive or -1");
        if (!parseOptions(t, 3, p.options, err)) fail(err);
        expand(p.name);
        m.particles.push_back(p);
      } else if (kind == "sound" && t.size() >= 2 && t.size() <= 4) {
        SoundEntry s;
        s.name = t[1];
        s.where = where;
        s.kind = t.size() >= 3 ? t[2] : "tone";
        if (t.size() == 4 && !parseDouble(t[3], s.seconds)) fail("bad sound length");
        if (s.kind != "tone" && s.kind != "jingle" && s.kind != "loop") fail("unknown sound kind");
        if (s.name.find('.') == std::string::npos) fail("sound names carry their extension");
        expand(s.name);
        m.sounds.push_back(s);
      } else if (kind == "font" && t.size() == 3) {
        m.fonts.push_back({t[1], t[2], where});
      } else if (kind == "bmfont" && t.size() >= 3) {
        BitmapFontEntry b;
        b.name = t[1];
        b.source = t[2];
        b.where = where;
        if (!parseOptions(t, 3, b.options, err)) fail(err);
        m.bitmapFonts.push_back(b);
      } else if (kind == "skeleton" && t.size() >= 2 && !plainName(t[1])) {
        fail("'" + t[1] + "' is not a plain file name");
      } else if (kind == "skeleton" && t.size() >= 2) {
        SkeletonEntry s;
        s.pattern = t[1];
        s.where = where;
        if (!parseOptions(t, 2, s.options, err)) fail(err);
        expand(s.pattern);
        m.skeletons.push_back(s);
        // This pointer into the vector would dangle if the vector grew. It holds because another
        // skeleton can be added only after `end` has cleared it.
        skel = &m.skeletons.back();
      } else {
        fail("unknown or malformed line: " + kind);
      }
    } catch (const std::exception& ex) {
      fail(ex.what());
    }
  }
  if (skel) m.errors.push_back(file + ": skeleton " + skel->pattern + " has no 'end'");
}

Manifest loadManifestDir(const std::string& dir) {
  Manifest m;
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  if (ec) m.errors.push_back(dir + ": " + ec.message());
  // Directory order is unspecified; sorting fixes the order of entries and errors, and which of
  // two duplicate phrases is kept.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    parseManifest(ss.str(), f.filename().string(), m);
  }
  return m;
}

std::string imagePath(const ImageEntry& entry, const Expansion& e) {
  return (entry.dir.empty() ? "" : entry.dir + "/") + e.name + ".png";
}

// Whatever ending is requested, the file is a .wav: "bell.mp3" gives "bell.wav". A name without a
// dot just gains the ending.
std::string soundFileFor(const std::string& requested) {
  size_t dot = requested.rfind('.');
  return requested.substr(0, dot) + ".wav";
}

// The set sorts the names and merges duplicates, as when "a.mp3" and "a.ogg" both become "a.wav".
// Only images carry a folder, and entries marked absent are not listed.
std::vector<std::string> expectedFiles(const Manifest& m) {
  std::set<std::string> files;
  for (const auto& img : m.images)
    for (const auto& e : expand(img.pattern)) files.insert(imagePath(img, e));
  for (const auto& p : m.particles)
    for (const auto& e : expand(p.name)) files.insert(e.name + ".plist");
  for (const auto& s : m.sounds)
    for (const auto& e : expand(s.name)) files.insert(soundFileFor(e.name));
  for (const auto& f : m.fonts) files.insert(f.name);
  for (const auto& b : m.bitmapFonts) {
    files.insert(b.name + ".fnt");
    files.insert(b.name + ".png");
  }
  for (const auto& s : m.skeletons)
    for (const auto& e : expand(s.pattern)) {
      files.insert(e.name + ".json");
      files.insert(e.name + ".atlas");
      files.insert(e.name + ".png");
    }
  return {files.begin(), files.end()};
}

}  // namespace snug::content
