#include "content/gen/art.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>

#include "content/gen/pen.h"
#include "content/gen/things.h"

namespace snug::content {

namespace {

const Rgba kInk{58, 48, 62, 255};
const Rgba kWhite{255, 255, 255, 255};
const Rgba kRed{230, 30, 30, 255};

Rgba parseHex(const std::string& s) {
  unsigned long v = std::strtoul(s.c_str(), nullptr, 16);
  return {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255};
}

std::string prefixOf(const std::string& name) {
  size_t us = name.find('_');
  return us == std::string::npos ? name : name.substr(0, us);
}

// Saturation and lightness per kind, in a soft palette, so a tool never looks like a button of
// the same area.
struct Tone {
  double hueShift, s, l;
};
const std::map<std::string, Tone>& tones() {
  static const std::map<std::string, Tone> t = {
      {"bg", {0, 0.45, 0.86}},     {"popup", {25, 0.55, 0.86}},  {"button", {60, 0.55, 0.58}},
      {"round", {60, 0.55, 0.58}}, {"thumb", {120, 0.45, 0.80}}, {"tool", {180, 0.45, 0.62}},
      {"frames", {180, 0.50, 0.60}}, {"mark", {240, 0.50, 0.55}}, {"text", {300, 0.35, 0.95}},
      {"panel", {150, 0.40, 0.72}}, {"front", {150, 0.40, 0.60}}, {"machine", {200, 0.25, 0.70}},
      {"bar", {90, 0.5, 0.5}},     {"barfill", {90, 0.6, 0.55}}, {"clock", {0, 0.2, 0.94}},
      {"needle", {0, 0.0, 0.2}},   {"ring", {30, 0.8, 0.6}},     {"arrow", {0, 0.8, 0.58}},
      {"hand", {30, 0.5, 0.84}},   {"puppy", {0, 0, 0}},         {"eyes", {0, 0, 0}},
      {"overlay", {0, 0, 0}},      {"inset", {150, 0.30, 0.70}},      {"face", {0, 0, 0}},          {"disc", {0, 0, 1}},          {"dimmer", {0, 0, 0}},
      {"ground", {0, 0, 0}},
      {"item", {0, 0.5, 0.6}},     {"icon", {0, 0.5, 0.6}},     {"shape", {0, 0.5, 0.6}},
      {"pipe", {200, 0.18, 0.62}},
      {"puff", {0, 0.0, 0.92}},
  };
  return t;
}

bool optNumbers(const Options& o, const std::string& key, double* out, int count) {
  auto it = o.find(key);
  if (it == o.end()) return false;
  std::stringstream ss(it->second);
  std::string part;
  for (int i = 0; i < count; ++i) {
    if (!std::getline(ss, part, ',')) return false;
    out[i] = std::atof(part.c_str());
  }
  return true;
}

std::string opt(const Options& o, const std::string& key, const std::string& def = "") {
  auto it = o.find(key);
  return it == o.end() ? def : it->second;
}

// Fills <N>, <P> and <L> of an option value with the expansion's numbers.
std::string fill(std::string v, const Expansion& e) {
  auto put = [&](const std::string& ph, int n) {
    for (size_t at; n > 0 && (at = v.find(ph)) != std::string::npos;) v.replace(at, ph.size(), std::to_string(n));
  };
  put("<N>", e.level);
  put("<P>", e.puppy);
  put("<L>", e.language);
  return v;
}

// Frame i of n from the numbers text ("3/6" -> 3, 6); 1 of 1 when there is none.
void frameOf(const Expansion& e, int& i, int& n) {
  i = n = 1;
  size_t slash = e.numbers.rfind('/');
  if (slash == std::string::npos) return;
  size_t start = e.numbers.rfind(' ', slash);
  start = start == std::string::npos ? 0 : start + 1;
  i = std::atoi(e.numbers.substr(start, slash - start).c_str());
  n = std::atoi(e.numbers.substr(slash + 1).c_str());
}

// Recipes that show a named thing guess it from the image's name when no kind= is given.
const Thing* thingFor(const ImageEntry& entry, const Expansion& e, const char* key = "kind", bool guess = true) {
  std::string k = fill(opt(entry.options, key), e);
  // kinds=A|B|C: the i-th value of the last {a..b} or {x,y} placeholder shows the i-th thing
  // (round again past the end).
  std::string list = opt(entry.options, std::string(key) + "s");
  if (k.empty() && !list.empty()) {
    std::vector<std::string> names;
    std::stringstream ss(list);
    for (std::string part; std::getline(ss, part, '|');) names.push_back(part);
    if (!names.empty()) k = names[size_t(e.item) % names.size()];
  }
  if (k == "none") return nullptr;
  if (!k.empty()) {
    const Thing* t = findThing(k);
    if (!t) throw std::runtime_error(entry.where + ": unknown thing '" + k + "'");
    return t;
  }
  return guess ? guessThing(e.name) : nullptr;
}

struct Painter {
  Canvas& c;
  ArtContext& ctx;
  const ImageEntry& entry;
  const Expansion& e;
  Rgba base;
  bool coloured;    // the manifest (or the puppy) gave the colour
  double w, h, m;   // width, height, smaller side

  TextRenderer& text() { return ctx.text; }
  std::string words() const { return phraseOf(entry, e, ctx.manifest); }

  // The debug label: the short name and the placeholders' values, only when asked for.
  void label(double cy, double maxW, int size, Rgba colour = kInk) {
    if (!ctx.labels) return;
    std::string line = e.shortName + (e.numbers.empty() ? "" : " " + e.numbers);
    text().drawCentred(c, line, w / 2, cy, maxW, size, colour, 2, kWhite);
  }
  int textSize(double frac = 0.22) const { return std::clamp(int(m * frac), 10, 96); }

  // Draws a thing upright in a box (pixels), keeping its proportions square.
  void thingIn(const Thing* t, double cx, double cy, double half, Rgba colour, double turn = 0) {
    if (!t) return;
    Pen pen(c, {cx, cy}, half, half, turn);
    t->draw(pen, colour);
  }
  // Draws a thing stretched over the box, turned by turn=DEG (clockwise) when the entry says so.
  void thingOver(const Thing* t, double x, double y, double bw, double bh, Rgba colour) {
    if (!t) return;
    double turn = std::atof(opt(entry.options, "turn", "0").c_str()) * M_PI / 180;
    Pen pen(c, {x + bw / 2, y + bh / 2}, bw / 2, bh / 2, turn);
    t->draw(pen, colour);
  }
  Rgba thingColour(const Thing* t) const { return coloured || !t ? base : t->colour; }

  void bg();
  void sky(double horizon, bool night);
  void grass(double from);
  void wall(double to, Rgba colour, const std::string& pattern);
  void floor(double from, Rgba colour, const std::string& pattern);

  void popup() {
    double r = m * 0.08, o = std::max(6.0, m * 0.012);
    // banner=F: only a title banner over the top F of the height, the rest clear, so what the
    // game stands behind the board (a puppy, balloons) shows below the title.
    double bh = h * std::clamp(std::atof(opt(entry.options, "banner", "1").c_str()), 0.05, 1.0);
    r = std::min(r, bh * 0.3);
    c.roundRect(4, 4, w - 8, bh - 8, r, base, o, darker(base, 0.55));
    c.roundRect(w * 0.05, bh * 0.05, w * 0.9, bh * 0.9, r * 0.7, lighter(base, 0.45), 3, darker(base, 0.7));
    double f[4];
    if (optNumbers(entry.options, "paw", f, 4)) paw(f[0], f[1], f[2], f[3]);
    if (optNumbers(entry.options, "ear", f, 4)) ear(f[0], f[1], f[2], f[3]);
    rowNames();
    std::string say = words();
    // title=Y: where the phrase's line centre sits, as a fraction of the height from the top.
    double ty = std::atof(opt(entry.options, "title", "0.16").c_str());
    if (!say.empty())
      text().drawWrapped(c, say, w / 2, h * ty, w * 0.8, h * 0.2, textSize(0.1), darker(base, 0.35), 3, kWhite);
    if (const Thing* t = thingFor(entry, e, "icon", false)) thingIn(t, w / 2, h * 0.5, m * 0.22, thingColour(t));
    label(h * 0.93, w * 0.6, textSize(0.05), darker(base, 0.4));
  }
  // rows=X,Y,STEP,A|B|C: names written down the board (pixels from the top-left), so rows whose
  // buttons share one image can still be told apart, e.g. the language list.
  void rowNames() {
    std::string rowsText = opt(entry.options, "rows");
    if (rowsText.empty()) return;
    std::stringstream ss(rowsText);
    std::string part;
    double v[3];
    for (double& x : v) {
      if (!std::getline(ss, part, ',')) return;
      x = std::atof(part.c_str());
    }
    std::string names;
    std::getline(ss, names);
    std::stringstream list(names);
    int k = 0;
    for (std::string name; std::getline(list, name, '|'); ++k)
      text().drawCentred(c, name, v[0], v[1] + v[2] * k, w * 0.45, textSize(0.065), darker(base, 0.45));
  }
  // A paw seen from above: toes at y, spread `span` wide, the pad below them.
  void paw(double cx, double y, double span, double r) {
    Rgba fur = e.puppy ? puppyColour(e.puppy) : base, edge = darker(fur, 0.5);
    c.capsule({cx, y + r * 2.2}, {cx, h - 10}, span * 0.9, edge);
    c.capsule({cx, y + r * 2.2}, {cx, h - 10}, span * 0.9 - 12, fur);
    c.ellipse(cx, y + r * 2.4, span * 0.55, r * 1.5, fur, 6, edge);
    c.ellipse(cx, y + r * 2.5, span * 0.3, r * 0.9, Rgba{240, 170, 180, 255}, 4, edge);
    for (int k = 0; k < 3; ++k)
      c.ellipse(cx - span / 2 + k * span / 2, y + r * 0.9 - (k == 1 ? r * 0.2 : 0), r, r * 1.1, fur, 5, edge);
  }
  // An ear seen up close: the flap and its darker inside.
  void ear(double cx, double cy, double rx, double ry) {
    Rgba fur = e.puppy ? puppyColour(e.puppy) : base, edge = darker(fur, 0.5);
    c.ellipse(cx, cy, rx, ry, darker(fur, 0.85), 8, edge);
    c.ellipse(cx, cy + ry * 0.1, rx * 0.6, ry * 0.7, Rgba{240, 170, 175, 255}, 5, edge);
    c.ellipse(cx, cy + ry * 0.2, rx * 0.2, ry * 0.25, Rgba{120, 70, 70, 255});
  }
  void button(bool round) {
    double o = std::max(3.0, m * 0.05);
    Rgba edge = darker(base, 0.55);
    if (round) {
      c.ellipse(w / 2, h / 2 + m * 0.03, w / 2 - 2, h / 2 - 2 - m * 0.03, edge);
      c.ellipse(w / 2, h / 2 - m * 0.02, w / 2 - 3, h / 2 - 3 - m * 0.03, base, o, edge);
      c.softDisc(w * 0.35, h * 0.3, m * 0.25, Rgba{255, 255, 255, 120});
    } else {
      c.roundRect(2, 6, w - 4, h - 8, m * 0.3, edge);
      c.roundRect(2, 2, w - 4, h - 8, m * 0.3, base, o, edge);
      c.roundRect(w * 0.12, h * 0.1, w * 0.76, h * 0.14, h * 0.07, lighter(base, 0.45));
    }
    const Thing* icon = thingFor(entry, e, "icon");
    std::string say = words();
    Rgba ink = opt(entry.options, "ink").empty() ? kWhite : parseHex(opt(entry.options, "ink"));
    if (!say.empty()) {
      double textX = w / 2, textW = w * 0.82;
      if (icon && w > h * 1.6) {
        // The icon leads the words: on their left, or on their right for right-to-left script.
        bool rtl = isArabic(say);
        thingIn(icon, rtl ? w - h * 0.55 : h * 0.55, h * 0.47, h * 0.3, ink);
        textX = rtl ? (w - h * 0.95) / 2 : (h * 0.95 + w) / 2;
        textW = w - h * 1.1;
      }
      text().drawCentred(c, say, textX, h * 0.47, textW, textSize(0.36), ink, 3, darker(base, 0.45));
    } else if (icon) {
      thingIn(icon, w / 2, h / 2 - m * 0.02, m * 0.3, ink);
    }
    label(h / 2, w * 0.8, textSize(0.2));
  }
  void thumb() {
    c.roundRect(3, 3, w - 6, h - 6, m * 0.2, lighter(base, 0.55), std::max(3.0, m * 0.03), darker(base, 0.6));
    c.roundRect(w * 0.08, h * 0.08, w * 0.84, h * 0.84, m * 0.16, lighter(base, 0.75));
    const Thing* t = thingFor(entry, e);
    // iconY=F: the icon's centre as a fraction of the height, clear of a child drawn over it.
    double iy = std::atof(opt(entry.options, "icon_y", "0.5").c_str());
    double half = std::min(w, h) * 0.36;
    if (t) {
      c.ellipse(w / 2, h * iy, half * 1.12, half * 1.12, lighter(base, 0.3), 3, darker(base, 0.75));
      thingIn(t, w / 2, h * iy, half * 0.92, coloured && !e.puppy ? base : t->colour);
    }
    label(h * 0.85, w * 0.9, textSize(0.12));
  }
  void tool();
  void frames() {
    int i = 1, n = 1;
    frameOf(e, i, n);
    c.roundRect(w * 0.06, h * 0.06, w * 0.88, h * 0.88, m * 0.15, Rgba{255, 255, 255, 110}, 4, darker(base, 0.5));
    double level = h * 0.82 * i / std::max(1, n);
    c.roundRect(w * 0.1, h * 0.9 - level, w * 0.8, level, m * 0.1, base);
    c.softDisc(w * 0.3, h * 0.9 - level * 0.7, m * 0.12, Rgba{255, 255, 255, 90});
    label(h / 2, w * 0.8, textSize(0.2));
  }
  void mark() {
    if (const Thing* t = thingFor(entry, e)) {
      thingOver(t, 0, 0, w, h, thingColour(t));
    } else {
      uint32_t seed = uint32_t(hueOf(e.name) * 1000);
      auto pts = starPoints(w / 2, h / 2, m * 0.47, m * 0.36, 9, (seed % 100) / 100.0);
      c.polygon(pts, base, std::max(2.0, m * 0.03), darker(base, 0.6));
      c.softDisc(w * 0.4, h * 0.38, m * 0.2, Rgba{255, 255, 255, 80});
    }
    label(h / 2, w * 0.85, textSize(0.16));
  }
  void item() {
    const Thing* t = thingFor(entry, e);
    if (!t) throw std::runtime_error(entry.where + ": an item needs kind=THING");
    thingOver(t, 0, 0, w, h, thingColour(t));
    label(h / 2, w * 0.85, textSize(0.16));
  }
  void icon() {
    const Thing* t = thingFor(entry, e);
    if (!t) throw std::runtime_error(entry.where + ": an icon needs kind=THING");
    thingIn(t, w / 2, h / 2, m / 2, thingColour(t));
    label(h / 2, w * 0.85, textSize(0.16));
  }
  void textImage() {
    std::string say = words();
    int dots = 0;
    if (opt(entry.options, "dots") == "frame") {
      int i = 1, n = 1;
      frameOf(e, i, n);
      dots = i - 1;
    }
    if (opt(entry.options, "style") == "title") {
      // Big friendly letters, no pill: the game's name.
      text().drawWrapped(c, say, w / 2, h / 2, w * 0.94, h * 0.9, int(h * 0.6), base, 8, darker(base, 0.45));
    } else {
      c.roundRect(3, 3, w - 6, h - 6, std::min(h, w) * 0.3, base, 3, darker(base, 0.6));
      for (int k = 0; k < dots; ++k) say += ".";
      // icon=THING stands before the words, e.g. a speaker before "Sound".
      double textX = w / 2, textW = w * 0.88;
      if (const Thing* icon = thingFor(entry, e, "icon", false)) {
        bool rtl = isArabic(say);
        thingIn(icon, rtl ? w - h * 0.55 : h * 0.55, h / 2, h * 0.32, darker(base, 0.45));
        textX = rtl ? (w - h * 1.0) / 2 : (h * 1.0 + w) / 2;
        textW = w - h * 1.2;
      }
      text().drawWrapped(c, say, textX, h / 2, textW, h * 0.82, textSize(0.42), kInk);
    }
    label(h * 0.8, w * 0.9, textSize(0.2));
  }
  void panel() {
    if (const Thing* t = thingFor(entry, e)) {
      thingOver(t, 0, 0, w, h, thingColour(t));
    } else {
      c.roundRect(2, 2, w - 4, h - 4, m * 0.1, base, std::max(4.0, m * 0.02), darker(base, 0.55));
      c.roundRect(w * 0.06, h * 0.06, w * 0.88, h * 0.88, m * 0.07, lighter(base, 0.3));
    }
    label(h * 0.12, w * 0.8, textSize(0.1), darker(base, 0.35));
  }
  void front() {
    // The front of a container: only its lower part (from top=, a fraction of the height, default
    // 0.45) is opaque, so what drops in sinks behind it.
    const double top = std::clamp(std::atof(opt(entry.options, "top", "0.45").c_str()), 0.05, 0.95);
    c.roundRect(3, h * top, w - 6, h * (1 - top) - 3, m * 0.08, base, std::max(4.0, m * 0.015), darker(base, 0.5));
    for (int k = 1; k < 4; ++k)
      c.roundRect(w * k / 4.0 - 4, h * (top + 0.07), 8, h * (1 - top) * 0.73, 4, darker(base, 0.85));
    label(h * 0.72, w * 0.8, textSize(0.1));
  }
  void machine() {
    c.roundRect(3, 3, w - 6, h - 6, m * 0.08, base, std::max(4.0, m * 0.015), darker(base, 0.5));
    c.roundRect(w * 0.12, h * 0.12, w * 0.76, h * 0.5, m * 0.04, Rgba{30, 60, 50, 255}, 3, kInk);
    // A heartbeat trace on the screen.
    std::vector<Pt> beat;
    double y0 = h * 0.37;
    const double shape[] = {0, 0, 0, -0.6, 0.8, -0.2, 0, 0, 0};
    for (int k = 0; k < 9; ++k) beat.push_back({w * (0.16 + k * 0.085), y0 + shape[k] * h * 0.15});
    for (size_t k = 1; k < beat.size(); ++k) c.capsule(beat[k - 1], beat[k], std::max(3.0, m * 0.015), Rgba{90, 230, 130, 255});
    for (int k = 0; k < 3; ++k) c.ellipse(w * (0.3 + k * 0.2), h * 0.8, m * 0.05, m * 0.05, darker(base, 0.7));
    double y = std::atof(opt(entry.options, "label_y", "0.78").c_str());
    label(h * y, w * 0.8, textSize(y < 0.12 ? 0.06 : 0.1), kWhite);
  }
  void bar(bool filled) {
    if (filled) {
      c.roundRect(0, 0, w, h, h * 0.45, base);
      c.roundRect(h * 0.3, h * 0.15, w - h * 0.6, h * 0.22, h * 0.1, Rgba{255, 255, 255, 110});
    } else {
      c.roundRect(1, 1, w - 2, h - 2, h * 0.45, Rgba{255, 255, 255, 150}, std::max(3.0, h * 0.12), darker(base, 0.5));
    }
  }
  void clock() {
    c.ellipse(w / 2, h / 2, w / 2 - 3, h / 2 - 3, base, std::max(6.0, m * 0.04), darker(base, 0.4));
    for (int k = 0; k < 12; ++k) {
      double a = k * M_PI / 6;
      Pt p{w / 2 + std::sin(a) * w * 0.38, h / 2 - std::cos(a) * h * 0.38};
      Pt q{w / 2 + std::sin(a) * w * 0.44, h / 2 - std::cos(a) * h * 0.44};
      c.capsule(p, q, 6, kInk);
    }
    label(h * 0.72, w * 0.5, textSize(0.08));
  }
  void needle() {
    double t = std::max(4.0, std::min(w, h) * 0.5);
    if (opt(entry.options, "dir", "up") == "right") c.capsule({t / 2, h / 2}, {w - t / 2, h / 2}, t, base);
    else c.capsule({w / 2, h - t / 2}, {w / 2, t / 2}, t, base);
  }
  void ring() { c.ellipse(w / 2, h / 2, w / 2 - 5, h / 2 - 5, Rgba{0, 0, 0, 0}, std::max(4.0, m * 0.08), base); }
  void arrow() {
    // Points up: the tip is the top centre.
    std::vector<Pt> p = {{w / 2, 2},          {w - 3, h * 0.45}, {w * 0.68, h * 0.45}, {w * 0.68, h - 3},
                         {w * 0.32, h - 3},   {w * 0.32, h * 0.45}, {3, h * 0.45}};
    c.polygon(p, base, 4, darker(base, 0.5));
  }
  void hand() {
    // The fingertip is the top-left corner; the palm sits down and to the right.
    Rgba skin = base, edge = darker(base, 0.6);
    c.ellipse(w * 0.62, h * 0.68, w * 0.34, h * 0.28, skin, 4, edge);
    c.capsule({w * 0.08, h * 0.06}, {w * 0.45, h * 0.55}, w * 0.2, edge);
    c.capsule({w * 0.08, h * 0.06}, {w * 0.45, h * 0.55}, w * 0.2 - 8, skin);
    c.ellipse(w * 0.08, h * 0.07, 6, 6, lighter(skin, 0.6));
  }
  void dimmer() {
    int a = std::atoi(opt(entry.options, "alpha", "255").c_str());
    c.fill(Rgba{0, 0, 0, uint8_t(std::clamp(a, 0, 255))});
  }
  void disc() { c.softDisc(w / 2, h / 2, m / 2, kWhite); }
  // Outdoor ground from top= (a fraction of the height, default 0.45) down, clear above: a
  // foreground layer that trees and the horizon stand behind.
  void ground() { grass(h * std::clamp(std::atof(opt(entry.options, "top", "0.45").c_str()), 0.0, 0.95)); }
  // Frame i of n of a puff (smoke, dust, steam): a ring of billows that spreads from the centre
  // and thins out towards the last frame.
  void puff() {
    int i = 1, n = 1;
    frameOf(e, i, n);
    const double t = double(i) / std::max(1, n);
    const double spread = m * (0.08 + 0.3 * t), r = m * (0.12 + 0.08 * t);
    const auto alpha = uint8_t(std::clamp(255.0 * (1.15 - t), 40.0, 255.0));
    Rgba fill = base, edge = darker(base, 0.7);
    fill.a = edge.a = alpha;
    c.ellipse(w / 2, h / 2, r * 1.2, r * 1.2, fill, 3, edge);
    for (int k = 0; k < 7; ++k) {
      const double a = k * 2 * M_PI / 7 + t;
      c.ellipse(w / 2 + spread * std::cos(a), h / 2 + spread * std::sin(a), r, r, fill, 3, edge);
    }
    label(h / 2, w * 0.8, textSize(0.14));
  }
  // A filled, outlined figure through points=X,Y;X,Y;... (pixels from the top-left, in order).
  void figure() {
    std::vector<Pt> pts;
    std::stringstream ss(opt(entry.options, "points"));
    for (std::string pair; std::getline(ss, pair, ';');) {
      size_t comma = pair.find(',');
      if (comma == std::string::npos) throw std::runtime_error(entry.where + ": a point needs X,Y: '" + pair + "'");
      pts.push_back({std::atof(pair.substr(0, comma).c_str()), std::atof(pair.substr(comma + 1).c_str())});
    }
    if (pts.size() < 3) throw std::runtime_error(entry.where + ": shape needs three points or more");
    c.polygon(pts, base, std::max(3.0, m * 0.012), darker(base, 0.55));
  }
  // A pipe piece: a thick pipe from the centre to the middle of each edge named in
  // ends=left|right|up|down (any of them), with a collar where it leaves the image and a joint at
  // the centre; valve=yes puts a tap wheel on the joint; water=yes pours a stream from
  // spout=X (a fraction of the width) at the top edge down to a splash, its drops moving with the
  // frame of a {a..b} sequence.
  void pipe() {
    Rgba edge = darker(base, 0.5), light = lighter(base, 0.45);
    double thick = m * 0.34, cx = w / 2, cy = h / 2;
    std::stringstream ends(opt(entry.options, "ends"));
    for (std::string side; std::getline(ends, side, '|');) {
      Pt to = side == "left" ? Pt{0, cy} : side == "right" ? Pt{w, cy} : side == "up" ? Pt{cx, 0} : Pt{cx, h};
      if (side != "left" && side != "right" && side != "up" && side != "down")
        throw std::runtime_error(entry.where + ": a pipe end is left, right, up or down: '" + side + "'");
      c.capsule({cx, cy}, to, thick + 8, edge);
      c.capsule({cx, cy}, to, thick, base);
      bool across = side == "left" || side == "right";
      Pt shine = across ? Pt{to.x, cy - thick * 0.22} : Pt{cx - thick * 0.22, to.y};
      c.capsule({across ? cx : cx - thick * 0.22, across ? cy - thick * 0.22 : cy}, shine, thick * 0.18, light);
      double cw = across ? thick * 0.32 : thick * 1.3, ch = across ? thick * 1.3 : thick * 0.32;
      double ox = side == "left" ? 0 : side == "right" ? w - cw : cx - cw / 2;
      double oy = side == "up" ? 0 : side == "down" ? h - ch : cy - ch / 2;
      c.roundRect(ox, oy, cw, ch, thick * 0.1, darker(base, 0.85), 3, edge);
    }
    if (!opt(entry.options, "ends").empty()) c.ellipse(cx, cy, thick * 0.62, thick * 0.62, base, 4, edge);
    if (opt(entry.options, "valve") == "yes") {
      Rgba red{214, 64, 60, 255};
      // Without arms the valve is a wheel on a hub that stands in the run, so that turning it
      // turns only the wheel.
      if (opt(entry.options, "ends").empty()) c.ellipse(cx, cy, m * 0.42, m * 0.42, base, 4, edge);
      c.ellipse(cx, cy, m * 0.3, m * 0.3, Rgba{0, 0, 0, 0}, m * 0.07, red);
      c.capsule({cx - m * 0.3, cy}, {cx + m * 0.3, cy}, m * 0.06, red);
      c.capsule({cx, cy - m * 0.3}, {cx, cy + m * 0.3}, m * 0.06, red);
      c.ellipse(cx, cy, m * 0.08, m * 0.08, darker(red, 0.7));
    }
    if (opt(entry.options, "water") == "yes") {
      int i = 1, n = 1;
      frameOf(e, i, n);
      double sx = w * std::atof(opt(entry.options, "spout", "0.5").c_str());
      Rgba water{90, 170, 236, 220}, foam{220, 240, 255, 235};
      c.capsule({sx, 0}, {sx, h * 0.8}, m * 0.16, water);
      c.capsule({sx - m * 0.03, 0}, {sx - m * 0.03, h * 0.78}, m * 0.04, foam);
      c.ellipse(sx, h * 0.86, m * 0.3, m * 0.1, water);
      for (int k = 0; k < 6; ++k) {
        double phase = std::fmod(k / 6.0 + double(i) / std::max(1, n), 1.0);
        double dx = (k % 2 ? 1 : -1) * m * (0.1 + 0.3 * phase), dy = h * (0.86 - 0.16 * std::sin(phase * M_PI));
        c.ellipse(sx + dx, dy, m * 0.035, m * 0.045, foam);
      }
    }
    label(h / 2, w * 0.85, textSize(0.14));
  }
  void fence(double from);
  void puppy(bool eyesOnly);
  void face();
  void overlay() {
    double r[3] = {w / 2, h / 2, m * 0.2};
    optNumbers(entry.options, "tuft", r, 3);
    auto pts = starPoints(r[0], r[1], r[2], r[2] * 0.55, 7);
    c.polygon(pts, base, 3, darker(base, 0.55));
    if (ctx.labels) {
      std::string lab = e.shortName + " " + e.numbers;
      double lx = r[0] < w / 2 ? std::min(w - 1.0, r[0] + r[2] + w * 0.2) : std::max(1.0, r[0] - r[2] - w * 0.2);
      text().drawCentred(c, lab, lx, r[1], w * 0.38, textSize(0.08), kInk);
    }
  }
  // The kind= thing (or a framed plate) stretched over at=X,Y,W,H (pixels from the top-left), the
  // rest of the image clear: overlays the same size as the thing they lie on (doors, switches).
  void inset() {
    double r[4] = {0, 0, w, h};
    optNumbers(entry.options, "at", r, 4);
    if (const Thing* t = thingFor(entry, e)) {
      thingOver(t, r[0], r[1], r[2], r[3], thingColour(t));
    } else {
      double rm = std::min(r[2], r[3]);
      c.roundRect(r[0] + 2, r[1] + 2, r[2] - 4, r[3] - 4, rm * 0.1, base, std::max(3.0, rm * 0.03), darker(base, 0.55));
      c.roundRect(r[0] + r[2] * 0.12, r[1] + r[3] * 0.12, r[2] * 0.76, r[3] * 0.5, rm * 0.06, Rgba{60, 50, 60, 150}, 3,
                  darker(base, 0.5));
    }
  }
  // Debug only: the rectangles that the game tests, outlined in red.
  void workEnds() {
    if (!ctx.labels) return;
    for (const char* key : {"work", "work2"}) {
      double r[4];
      if (optNumbers(entry.options, key, r, 4)) c.roundRect(r[0], r[1], r[2], r[3], 4, Rgba{230, 30, 30, 60}, 3, kRed);
    }
  }
};

// ---- backgrounds ---------------------------------------------------------------------------

void Painter::sky(double horizon, bool night) {
  Rgba top = night ? Rgba{40, 48, 100, 255} : Rgba{150, 206, 246, 255};
  Rgba low = night ? Rgba{90, 86, 150, 255} : Rgba{214, 238, 252, 255};
  int rows = int(std::ceil(horizon));
  for (int y = 0; y < rows; ++y) {
    double t = double(y) / std::max(1, rows);
    Rgba col{uint8_t(top.r + (low.r - top.r) * t), uint8_t(top.g + (low.g - top.g) * t),
             uint8_t(top.b + (low.b - top.b) * t), 255};
    c.roundRect(0, y, w, 1.0, 0, col);
  }
  if (night) {
    uint32_t s = 1234567;
    for (int k = 0; k < 40; ++k) {
      s = s * 1103515245u + 12345u;
      double x = (s >> 8) % int(w), y = ((s >> 3) % 1000) / 1000.0 * horizon * 0.9;
      c.polygon(starPoints(x, y, 7, 3, 4), Rgba{255, 246, 200, 230});
    }
    c.ellipse(w * 0.78, horizon * 0.18, m * 0.08, m * 0.08, Rgba{255, 244, 200, 255});
    c.ellipse(w * 0.80, horizon * 0.16, m * 0.07, m * 0.07, top);
  } else {
    c.softDisc(w * 0.82, horizon * 0.16, m * 0.2, Rgba{255, 250, 210, 200});
    c.ellipse(w * 0.82, horizon * 0.16, m * 0.07, m * 0.07, Rgba{255, 226, 110, 255});
    for (int k = 0; k < 3; ++k) {
      double cx = w * (0.15 + k * 0.3), cy = horizon * (0.22 + 0.12 * (k % 2));
      for (int b = 0; b < 4; ++b)
        c.ellipse(cx + (b - 1.5) * m * 0.05, cy - (b % 2) * m * 0.03, m * 0.05, m * 0.04, Rgba{255, 255, 255, 235});
    }
  }
}

void Painter::grass(double from) {
  c.roundRect(0, from, w, h - from, 0, Rgba{150, 208, 120, 255});
  c.roundRect(0, from, w, 14, 0, Rgba{126, 190, 100, 255});
  for (int k = 0; k < 40; ++k) {
    double x = std::fmod(k * 97.31, w), y = from + 30 + std::fmod(k * 53.7, h - from - 40);
    c.capsule({x, y}, {x - 5, y - 14}, 3, Rgba{136, 198, 108, 255});
    c.capsule({x, y}, {x + 5, y - 12}, 3, Rgba{136, 198, 108, 255});
  }
  for (int k = 0; k < 8; ++k) {
    double x = std::fmod(k * 211.7 + 60, w), y = from + 60 + std::fmod(k * 131.3, h - from - 90);
    for (int p = 0; p < 5; ++p)
      c.ellipse(x + std::cos(p * 1.2566) * 9, y + std::sin(p * 1.2566) * 9, 7, 7, Rgba{255, 250, 250, 255});
    c.ellipse(x, y, 6, 6, Rgba{250, 210, 80, 255});
  }
}

void Painter::wall(double to, Rgba colour, const std::string& pattern) {
  c.roundRect(0, 0, w, to, 0, colour);
  Rgba mark = darker(colour, 0.94);
  if (pattern == "tiles") {
    for (double y = 0; y < to; y += 70) c.roundRect(0, y, w, 3, 0, mark);
    for (double x = 0; x < w; x += 70) c.roundRect(x, 0, 3, to, 0, mark);
  } else if (pattern == "stripes") {
    for (double x = 0; x < w; x += 80) c.roundRect(x, 0, 36, to, 0, mark);
  } else {
    for (double y = 40; y < to - 20; y += 90)
      for (double x = std::fmod(y, 180.0) < 90 ? 40 : 85; x < w; x += 90) c.ellipse(x, y, 8, 8, mark);
  }
  c.roundRect(0, to - 26, w, 26, 0, lighter(colour, 0.5));
  c.roundRect(0, to - 6, w, 6, 0, darker(colour, 0.8));
}

void Painter::floor(double from, Rgba colour, const std::string& pattern) {
  c.roundRect(0, from, w, h - from, 0, colour);
  Rgba line = darker(colour, 0.88);
  if (pattern == "checks") {
    for (double y = from; y < h; y += 80)
      for (double x = std::fmod((y - from) / 80, 2.0) < 1 ? 0 : 80; x < w; x += 160) c.roundRect(x, y, 80, 80, 0, line);
  } else if (pattern == "tiles") {
    for (double y = from; y < h; y += 90) c.roundRect(0, y, w, 3, 0, line);
    for (double x = 0; x < w; x += 90) c.roundRect(x, from, 3, h - from, 0, line);
  } else if (pattern == "carpet") {
    c.roundRect(w * 0.08, from + (h - from) * 0.2, w * 0.84, (h - from) * 0.6, 60, lighter(colour, 0.25), 8,
                darker(colour, 0.85));
  } else {
    for (double y = from + 45; y < h; y += 45) c.roundRect(0, y, w, 3, 0, line);
    for (double y = from, row = 0; y < h; y += 45, ++row)
      for (double x = std::fmod(row * 130, 260.0); x < w; x += 260) c.roundRect(x, y, 3, 45, 0, line);
  }
}

// scene=NAME picks the setting; a room is a wall over a floor, outdoors is sky over grass.
// horizon=F puts the line between them at that fraction of the height from the top.
void Painter::bg() {
  std::string scene = opt(entry.options, "scene", "room");
  Rgba wallColour = coloured ? base : Rgba{250, 232, 214, 255};
  double horizon = h * std::atof(opt(entry.options, "horizon", "0.62").c_str());
  c.fill(Rgba{250, 240, 228, 255});  // fully opaque underneath: backgrounds draw unblended
  if (scene == "sky") {
    sky(h, false);
  } else if (scene == "night") {
    sky(h, true);
  } else if (scene == "yard" || scene == "park" || scene == "garden" || scene == "meadow") {
    sky(horizon, false);
    grass(horizon);
    if (scene == "yard")
      for (double x = 10; x < w; x += 70) {
        c.roundRect(x, horizon - 110, 40, 130, 12, Rgba{250, 246, 236, 255}, 4, Rgba{200, 186, 170, 255});
      }
    if (scene == "yard") c.roundRect(0, horizon - 80, w, 18, 6, Rgba{240, 232, 220, 255}, 3, Rgba{200, 186, 170, 255});
  } else if (scene == "fence") {
    sky(horizon * 0.7, false);
    grass(horizon * 0.7);
    fence(horizon * 0.7);
  } else if (scene == "bathroom") {
    wall(horizon, coloured ? base : Rgba{206, 236, 244, 255}, "tiles");
    floor(horizon, Rgba{232, 240, 246, 255}, "tiles");
  } else if (scene == "bedroom") {
    wall(horizon, coloured ? base : Rgba{214, 206, 240, 255}, "stripes");
    c.roundRect(w * 0.6, h * 0.12, w * 0.26, h * 0.2, 20, Rgba{60, 70, 130, 255}, 10, Rgba{250, 246, 236, 255});
    c.ellipse(w * 0.7, h * 0.18, m * 0.04, m * 0.04, Rgba{255, 244, 200, 255});
    floor(horizon, Rgba{196, 150, 190, 255}, "carpet");
  } else if (scene == "kitchen") {
    wall(horizon, coloured ? base : Rgba{252, 236, 200, 255}, "tiles");
    floor(horizon, Rgba{236, 226, 214, 255}, "checks");
  } else if (scene == "clinic") {
    wall(horizon, coloured ? base : Rgba{214, 240, 226, 255}, "stripes");
    c.roundRect(w * 0.12, h * 0.1, w * 0.2, w * 0.2, 16, kWhite, 6, Rgba{200, 210, 210, 255});
    c.roundRect(w * 0.2, h * 0.1 + w * 0.04, w * 0.04, w * 0.12, 4, Rgba{230, 80, 80, 255});
    c.roundRect(w * 0.16, h * 0.1 + w * 0.08, w * 0.12, w * 0.04, 4, Rgba{230, 80, 80, 255});
    floor(horizon, Rgba{226, 232, 236, 255}, "tiles");
  } else {
    wall(horizon, wallColour, "dots");
    c.roundRect(w * 0.1, h * 0.12, w * 0.28, h * 0.2, 20, Rgba{186, 224, 250, 255}, 10, Rgba{250, 246, 236, 255});
    c.roundRect(w * 0.24 - 5, h * 0.12, 10, h * 0.2, 0, Rgba{250, 246, 236, 255});
    floor(horizon, Rgba{222, 178, 130, 255}, "planks");
  }
  if (ctx.labels) {
    // Debug: a faint grid on whole hundreds of design units, for a background centred on (320, 568).
    Rgba grid{0, 0, 0, 28};
    double gx = std::fmod((w - 640) / 2, 100.0), gy = std::fmod(568 + h / 2, 100.0);
    for (double x = gx; x < w; x += 100) c.roundRect(x - 1, 0, 2, h, 0, grid);
    for (double y = gy; y < h; y += 100) c.roundRect(0, y - 1, w, 2, 0, grid);
    text().drawCentred(c, e.name, w / 2, h * 0.08, w * 0.8, 56, darker(base, 0.4));
  }
}

// A close-up wooden fence: two rails and a row of boards, boards=X,STEP,W,TOP,BOTTOM (pixels: the
// first board's centre, the distance between centres, the width, the top and bottom edges;
// default a row across the image), gaps=I|J the board numbers (from 0) left open, where the
// garden behind shows through.
void Painter::fence(double from) {
  double b[5] = {w * 0.06, w * 0.13, w * 0.1, from - h * 0.2, from + h * 0.08};
  optNumbers(entry.options, "boards", b, 5);
  std::vector<int> gaps;
  std::stringstream ss(opt(entry.options, "gaps"));
  for (std::string part; std::getline(ss, part, '|');) gaps.push_back(std::atoi(part.c_str()));
  Rgba wood{196, 150, 98, 255}, edge = darker(wood, 0.6);
  double span = b[4] - b[3];
  for (double y : {b[3] + span * 0.22, b[3] + span * 0.72})
    c.roundRect(0, y, w, span * 0.1, 6, darker(wood, 0.85), 4, edge);
  for (int k = 0; b[0] - b[2] / 2 + k * b[1] < w; ++k) {
    if (std::find(gaps.begin(), gaps.end(), k) != gaps.end()) continue;
    double x = b[0] + k * b[1] - b[2] / 2;
    c.polygon({{x, b[3] + b[2] * 0.3}, {x + b[2] / 2, b[3]}, {x + b[2], b[3] + b[2] * 0.3}, {x + b[2], b[4]}, {x, b[4]}}, wood,
              4, edge);
    c.roundRect(x + b[2] * 0.2, b[3] + b[2] * 0.4, b[2] * 0.12, span * 0.8, 4, lighter(wood, 0.25));
  }
}

// ---- carried tools -------------------------------------------------------------------------

// A tool is drawn along the line from where the finger holds it (grip=X,Y, default the centre) to
// its working end (work=X,Y,W,H): the thing's top reaches the far side of the working rectangle
// and its handle runs back through the grip towards the image's edge. Without work= the tool
// stands in the image, turned by point=up|down|left|right towards the side that acts (default:
// down, the band a carried tool rubs with); turns=A,B,... tilts the frames of a sequence by
// those degrees (clockwise), e.g. a jug that pours.
void Painter::tool() {
  const Thing* t = thingFor(entry, e);
  if (!t) t = findThing("brush");
  Rgba col = thingColour(t);
  double work[4], grip[2] = {w / 2, h / 2};
  optNumbers(entry.options, "grip", grip, 2);
  // How far a ray from p along d runs inside the image.
  auto inside = [&](Pt p, Pt d) {
    double t = 1e9;
    if (d.x > 1e-9) t = std::min(t, (w - p.x) / d.x);
    if (d.x < -1e-9) t = std::min(t, -p.x / d.x);
    if (d.y > 1e-9) t = std::min(t, (h - p.y) / d.y);
    if (d.y < -1e-9) t = std::min(t, -p.y / d.y);
    return std::max(0.0, t);
  };
  if (optNumbers(entry.options, "work", work, 4)) {
    Pt mid{work[0] + work[2] / 2, work[1] + work[3] / 2};
    double dx = mid.x - grip[0], dy = mid.y - grip[1], len = std::max(1.0, std::hypot(dx, dy));
    Pt d{dx / len, dy / len};
    double reach = std::min(std::fabs(d.x) * work[2] / 2 + std::fabs(d.y) * work[3] / 2, inside(mid, d)) * 0.9;
    Pt tip{mid.x + d.x * reach, mid.y + d.y * reach};
    double back = inside({grip[0], grip[1]}, {-d.x, -d.y}) * 0.85;
    Pt end{grip[0] - d.x * back, grip[1] - d.y * back};
    double half = std::hypot(tip.x - end.x, tip.y - end.y) / 2;
    double across = std::min(half * 0.75, m * 0.45);
    Pen pen(c, {(tip.x + end.x) / 2, (tip.y + end.y) / 2}, across, half, std::atan2(d.x, -d.y));
    t->draw(pen, col);
  } else {
    std::string point = opt(entry.options, "point", "down");
    double turn = point == "up" ? 0 : point == "left" ? -M_PI / 2 : point == "right" ? M_PI / 2 : M_PI;
    std::string turns = opt(entry.options, "turns");
    if (!turns.empty()) {
      int i = 1, n = 1;
      frameOf(e, i, n);
      std::stringstream ss(turns);
      std::string part;
      for (int k = 1; std::getline(ss, part, ','); ++k)
        if (k == i) turn += std::atof(part.c_str()) * M_PI / 180;
    }
    bool side = point == "left" || point == "right";
    double sx = (side ? h : w) / 2 * 0.96, sy = (side ? w : h) / 2 * 0.96;
    Pen pen(c, {w / 2, h / 2}, sx, sy, turn);
    t->draw(pen, col);
  }
  workEnds();
  label(h * 0.5, w * 0.75, textSize(0.12));
}

// ---- puppies -------------------------------------------------------------------------------

// A friendly face: round eyes with a highlight, a nose, a smile and rosy cheeks.
void drawFace(Canvas& c, double cx, double cy, double size, Rgba fur) {
  for (double s : {-1.0, 1.0}) {
    double ex = cx + s * size * 0.3, ey = cy - size * 0.08;
    c.ellipse(ex, ey, size * 0.13, size * 0.15, kInk);
    c.ellipse(ex + size * 0.04, ey - size * 0.05, size * 0.045, size * 0.045, kWhite);
    c.ellipse(ex - size * 0.03, ey + size * 0.05, size * 0.02, size * 0.02, kWhite);
    c.softDisc(cx + s * size * 0.5, cy + size * 0.2, size * 0.13, Rgba{255, 120, 140, 120});
  }
  c.ellipse(cx, cy + size * 0.26, size * 0.3, size * 0.22, lighter(fur, 0.55));
  c.ellipse(cx, cy + size * 0.15, size * 0.1, size * 0.07, kInk);
  c.ellipse(cx - size * 0.03, cy + size * 0.13, size * 0.03, size * 0.02, Rgba{255, 255, 255, 200});
  double lw = std::max(2.0, size * 0.035);
  for (int k = 0; k < 8; ++k) {
    double a0 = M_PI * (0.15 + 0.7 * k / 8), a1 = M_PI * (0.15 + 0.7 * (k + 1) / 8);
    for (double s : {-1.0, 1.0}) {
      double ox = cx + s * size * 0.08;
      c.capsule({ox + std::cos(a0) * size * 0.09, cy + size * 0.24 + std::sin(a0) * size * 0.08},
                {ox + std::cos(a1) * size * 0.09, cy + size * 0.24 + std::sin(a1) * size * 0.08}, lw, kInk);
    }
  }
}

void Painter::puppy(bool eyesOnly) {
  Rgba fur = base, dark = darker(base, 0.78), edge = darker(base, 0.55);
  auto E = [&](double x, double y, double rx, double ry, Rgba col) {
    c.ellipse(w * x, h * y, w * rx, h * ry, col, std::max(2.0, m * 0.012), edge);
  };
  double headX = 0.46, headY = 0.31, size = w * 0.33;
  double eyeY = h * headY - size * 0.08;
  if (eyesOnly) {
    // Closed lids over the open eyes of the same-size puppy image: happy curved lines.
    for (double s : {-1.0, 1.0}) {
      double ex = w * headX + s * size * 0.3;
      c.ellipse(ex, eyeY, size * 0.16, size * 0.18, fur);
      for (int k = 0; k < 6; ++k) {
        double a0 = M_PI * (1.1 + 0.8 * k / 6), a1 = M_PI * (1.1 + 0.8 * (k + 1) / 6);
        c.capsule({ex + std::cos(a0) * size * 0.12, eyeY + size * 0.06 + std::sin(a0) * size * 0.08},
                  {ex + std::cos(a1) * size * 0.12, eyeY + size * 0.06 + std::sin(a1) * size * 0.08},
                  std::max(3.0, size * 0.04), kInk);
      }
    }
    return;
  }
  for (double x : {0.3, 0.7}) c.capsule({w * x, h * 0.62}, {w * x, h * 0.94}, w * 0.11, edge);
  c.capsule({w * 0.76, h * 0.58}, {w * 0.93, h * 0.4}, w * 0.075, edge);
  c.capsule({w * 0.76, h * 0.58}, {w * 0.93, h * 0.4}, w * 0.05, dark);
  E(0.52, 0.62, 0.3, 0.19, fur);
  c.softDisc(w * 0.45, h * 0.56, w * 0.18, Rgba{255, 255, 255, 70});
  E(0.52, 0.68, 0.16, 0.1, lighter(fur, 0.45));
  for (double x : {0.38, 0.6}) {
    c.capsule({w * x, h * 0.66}, {w * x, h * 0.95}, w * 0.1, edge);
    c.capsule({w * x, h * 0.66}, {w * x, h * 0.95}, w * 0.1 - 6, fur);
    c.ellipse(w * x, h * 0.95, w * 0.065, h * 0.03, lighter(fur, 0.4), 3, edge);
  }
  E(0.22, 0.35, 0.08, 0.16, dark);
  E(0.70, 0.35, 0.08, 0.16, dark);
  E(headX, headY, 0.25, 0.21, fur);
  c.softDisc(w * 0.38, h * 0.24, w * 0.14, Rgba{255, 255, 255, 80});
  drawFace(c, w * headX, h * headY, size, fur);
  label(h * 0.63, w * 0.5, textSize(0.08));
}

// A puppy's head close up: the head centred at `head=X,Y,R` (pixels from the top-left, radius),
// ears beside it, eyes high, the nose above a wide muzzle where a mouth can open; `eyes=closed`
// draws the same head with its eyes shut (a blink frame of the same size).
void Painter::face() {
  double r[3] = {w / 2, h / 2, m * 0.35};
  optNumbers(entry.options, "head", r, 3);
  const double hx = r[0], hy = r[1], R = r[2];
  const bool closed = opt(entry.options, "eyes") == "closed";
  Rgba fur = base, dark = darker(base, 0.78), edge = darker(base, 0.55);
  const double lw = std::max(2.0, m * 0.012);
  for (double s : {-1.0, 1.0}) c.ellipse(hx + s * R * 0.92, hy - R * 0.05, R * 0.3, R * 0.62, dark, lw, edge);
  c.ellipse(hx, hy, R, R * 0.95, fur, lw, edge);
  c.softDisc(hx - R * 0.35, hy - R * 0.5, R * 0.35, Rgba{255, 255, 255, 70});
  c.ellipse(hx, hy + R * 0.22, R * 0.74, R * 0.52, lighter(fur, 0.5));
  c.ellipse(hx, hy - R * 0.32, R * 0.15, R * 0.1, kInk);
  c.ellipse(hx - R * 0.04, hy - R * 0.35, R * 0.045, R * 0.03, Rgba{255, 255, 255, 200});
  for (double s : {-1.0, 1.0}) {
    const double ex = hx + s * R * 0.4, ey = hy - R * 0.58;
    if (closed) {
      for (int k = 0; k < 6; ++k) {
        double a0 = M_PI * (1.1 + 0.8 * k / 6), a1 = M_PI * (1.1 + 0.8 * (k + 1) / 6);
        c.capsule({ex + std::cos(a0) * R * 0.13, ey + R * 0.06 + std::sin(a0) * R * 0.08},
                  {ex + std::cos(a1) * R * 0.13, ey + R * 0.06 + std::sin(a1) * R * 0.08}, std::max(3.0, R * 0.04),
                  kInk);
      }
    } else {
      c.ellipse(ex, ey, R * 0.12, R * 0.14, kInk);
      c.ellipse(ex + R * 0.04, ey - R * 0.05, R * 0.04, R * 0.04, kWhite);
    }
    c.softDisc(hx + s * R * 0.66, hy - R * 0.2, R * 0.12, Rgba{255, 120, 140, 120});
  }
  label(hy + R * 0.8, R, textSize(0.06));
}

}  // namespace

Rgba puppyColour(int puppy) {
  static const Rgba colours[] = {{236, 188, 104, 255}, {168, 116, 80, 255}, {170, 180, 198, 255}, {246, 238, 222, 255}};
  return colours[(puppy >= 1 && puppy <= 4) ? puppy - 1 : 0];
}

Rgba hsl(double hue, double s, double l, uint8_t alpha) {
  hue = std::fmod(std::fmod(hue, 360) + 360, 360);
  double cc = (1 - std::fabs(2 * l - 1)) * s, x = cc * (1 - std::fabs(std::fmod(hue / 60, 2) - 1)), mm = l - cc / 2;
  double r = 0, g = 0, b = 0;
  int seg = int(hue / 60);
  switch (seg) {
    case 0: r = cc, g = x; break;
    case 1: r = x, g = cc; break;
    case 2: g = cc, b = x; break;
    case 3: g = x, b = cc; break;
    case 4: r = x, b = cc; break;
    default: r = cc, b = x; break;
  }
  return {uint8_t(std::lround((r + mm) * 255)), uint8_t(std::lround((g + mm) * 255)), uint8_t(std::lround((b + mm) * 255)),
          alpha};
}

double hueOf(const std::string& text) {
  uint32_t h = 2166136261u;
  for (unsigned char ch : text) h = (h ^ ch) * 16777619u;
  return (h % 3600) / 10.0;
}

std::string phraseKeyOf(const ImageEntry& entry, const Expansion& e, const Manifest& m) {
  std::string key = fill(opt(entry.options, "text"), e);
  if (!key.empty()) return key == "none" ? "" : key;
  if (e.language > 0 && m.phrases.count(e.shortName)) return e.shortName;
  return "";
}

std::string phraseOf(const ImageEntry& entry, const Expansion& e, const Manifest& m) {
  std::string key = phraseKeyOf(entry, e, m);
  if (key.empty()) return "";
  auto it = m.phrases.find(key);
  if (it == m.phrases.end()) throw std::runtime_error(entry.where + ": no phrase '" + key + "' in the phrase table");
  int lang = std::clamp(e.language, 1, int(it->second.texts.size()));
  return it->second.texts[lang - 1];
}

bool toolWorkingEnd(const ImageEntry& entry, double r[4]) {
  if (entry.recipe != "tool") return false;
  if (optNumbers(entry.options, "work", r, 4)) return true;
  std::string point = opt(entry.options, "point", "down");
  double w = entry.width, h = entry.height, band = std::min(h, w) * 0.39;
  if (point == "up") r[0] = 0, r[1] = 0, r[2] = w, r[3] = band;
  else if (point == "left") r[0] = 0, r[1] = 0, r[2] = band, r[3] = h;
  else if (point == "right") r[0] = w - band, r[1] = 0, r[2] = band, r[3] = h;
  else r[0] = 0, r[1] = h - band, r[2] = w, r[3] = band;
  return true;
}

Canvas drawImage(const ImageEntry& entry, const Expansion& e, ArtContext& ctx) {
  // window=X,Y,W,H: the picture is drawn at W x H and this image is its part at (X, Y), so that
  // the pieces of one picture line up exactly.
  double win[4];
  if (optNumbers(entry.options, "window", win, 4)) {
    ImageEntry whole = entry;
    whole.width = int(win[2]);
    whole.height = int(win[3]);
    whole.options.erase("window");
    Canvas full = drawImage(whole, e, ctx);
    Canvas part(entry.width, entry.height);
    const int ox = int(win[0]), oy = int(win[1]);
    for (int y = 0; y < entry.height; ++y) {
      for (int x = 0; x < entry.width; ++x) {
        const int sx = ox + x, sy = oy + y;
        if (sx < 0 || sy < 0 || sx >= full.width() || sy >= full.height()) continue;
        const uint8_t* px = &full.pixels()[(size_t(sy) * full.width() + sx) * 4];
        part.blend(x, y, Rgba{px[0], px[1], px[2], px[3]}, 1);
      }
    }
    return part;
  }
  Canvas c(entry.width, entry.height);
  auto it = tones().find(entry.recipe);
  if (it == tones().end()) throw std::runtime_error(entry.where + ": unknown recipe '" + entry.recipe + "'");
  Tone t = it->second;
  Rgba base = hsl(hueOf(prefixOf(e.name)) + t.hueShift, t.s, t.l);
  std::string colour = opt(entry.options, "colour");
  bool coloured = !colour.empty();
  if (coloured) base = parseHex(colour);
  bool puppyArt = entry.recipe == "puppy" || entry.recipe == "eyes" || entry.recipe == "overlay" || entry.recipe == "face";
  if (e.puppy > 0 || puppyArt) {
    base = puppyColour(e.puppy);
    coloured = true;
  }
  Painter p{c, ctx, entry, e, base, coloured, double(entry.width), double(entry.height),
            double(std::min(entry.width, entry.height))};
  const std::map<std::string, std::function<void()>> recipes = {
      {"bg", [&] { p.bg(); }},           {"popup", [&] { p.popup(); }},     {"button", [&] { p.button(false); }},
      {"round", [&] { p.button(true); }}, {"thumb", [&] { p.thumb(); }},     {"tool", [&] { p.tool(); }},
      {"frames", [&] { p.frames(); }},    {"mark", [&] { p.mark(); }},       {"text", [&] { p.textImage(); }},
      {"panel", [&] { p.panel(); }},      {"front", [&] { p.front(); }},     {"machine", [&] { p.machine(); }},
      {"bar", [&] { p.bar(false); }},     {"barfill", [&] { p.bar(true); }}, {"clock", [&] { p.clock(); }},
      {"needle", [&] { p.needle(); }},    {"ring", [&] { p.ring(); }},       {"arrow", [&] { p.arrow(); }},
      {"hand", [&] { p.hand(); }},        {"puppy", [&] { p.puppy(false); }}, {"eyes", [&] { p.puppy(true); }},
      {"overlay", [&] { p.overlay(); }},  {"face", [&] { p.face(); }},       {"disc", [&] { p.disc(); }},       {"dimmer", [&] { p.dimmer(); }},
      {"item", [&] { p.item(); }},        {"icon", [&] { p.icon(); }},       {"shape", [&] { p.figure(); }},
      {"pipe", [&] { p.pipe(); }},       {"inset", [&] { p.inset(); }},
      {"ground", [&] { p.ground(); }},
      {"puff", [&] { p.puff(); }},
  };
  recipes.at(entry.recipe)();
  return c;
}

void drawRegion(Canvas& c, int x, int y, int w, int h, const Slot& slot, Rgba base, ArtContext& ctx) {
  std::string col = opt(slot.options, "colour", "puppy");
  Rgba fill = base;
  if (col == "puppy_dark") fill = darker(base, 0.78);
  else if (col == "puppy_light") fill = lighter(base, 0.45);
  else if (col != "puppy") fill = parseHex(col);
  Rgba edge = darker(fill, 0.55);
  double fx = x, fy = y, fw = w, fh = h, m = std::min(w, h);
  double o = std::max(2.0, m * 0.04);
  const std::string& r = slot.recipe;
  if (r == "ellipse") {
    c.ellipse(fx + fw / 2, fy + fh / 2, fw / 2 - 1, fh / 2 - 1, fill, o, edge);
    c.softDisc(fx + fw * 0.38, fy + fh * 0.35, m * 0.3, Rgba{255, 255, 255, 60});
  } else if (r == "rect") {
    c.roundRect(fx + 1, fy + 1, fw - 2, fh - 2, m * 0.3, fill, o, edge);
    c.roundRect(fx + fw * 0.2, fy + fh * 0.1, fw * 0.2, fh * 0.6, m * 0.1, Rgba{255, 255, 255, 50});
  } else if (r == "head") {
    c.ellipse(fx + fw / 2, fy + fh / 2, fw / 2 - 1, fh / 2 - 1, fill, o, edge);
    c.softDisc(fx + fw * 0.36, fy + fh * 0.3, m * 0.3, Rgba{255, 255, 255, 70});
    drawFace(c, fx + fw / 2, fy + fh * 0.45, fw * 0.68, fill);
  } else if (r == "star") {
    c.polygon(starPoints(fx + fw / 2, fy + fh / 2, m / 2 - 1, m * 0.22, 5), fill, o, edge);
  } else if (r == "tuft") {
    c.polygon(starPoints(fx + fw / 2, fy + fh / 2, m / 2 - 1, m * 0.3, 8), fill, o, edge);
  } else if (r == "bubbles") {
    for (int k = 0; k < 7; ++k) {
      double a = k * 2.4;
      c.ellipse(fx + fw / 2 + std::cos(a) * fw * 0.28, fy + fh / 2 + std::sin(a) * fh * 0.28, m * 0.18, m * 0.18,
                Rgba{250, 252, 255, 230}, 2, Rgba{160, 190, 220, 255});
    }
  } else if (r == "nail") {
    c.polygon({{fx + fw * 0.1, fy + 1}, {fx + fw * 0.9, fy + 1}, {fx + fw / 2, fy + fh - 1}}, fill, 2, edge);
  } else {
    throw std::runtime_error("unknown slot recipe '" + r + "' for slot " + slot.name);
  }
  std::string lab = opt(slot.options, "label");
  if (ctx.labels && !lab.empty())
    ctx.text.drawCentred(c, lab, fx + fw / 2, fy + fh / 2, fw * 0.9, std::clamp(int(m * 0.3), 8, 40), kInk);
}

}  // namespace snug::content
