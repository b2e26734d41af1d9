#include "content/gen/art.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>

namespace snug::content {

namespace {

const Rgba kInk{40, 36, 48, 255};
const Rgba kWhite{255, 255, 255, 255};
const Rgba kRed{230, 30, 30, 255};

Rgba darker(Rgba c, double f) {
  return {uint8_t(c.r * f), uint8_t(c.g * f), uint8_t(c.b * f), c.a};
}

Rgba lighter(Rgba c, double f) {
  return {uint8_t(c.r + (255 - c.r) * f), uint8_t(c.g + (255 - c.g) * f), uint8_t(c.b + (255 - c.b) * f), c.a};
}

Rgba parseHex(const std::string& s) {
  unsigned long v = std::strtoul(s.c_str(), nullptr, 16);
  return {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255};
}

std::string prefixOf(const std::string& name) {
  size_t us = name.find('_');
  return us == std::string::npos ? name : name.substr(0, us);
}

// Saturation and lightness per kind, so a tool never looks like a button of the same area.
struct Tone {
  double hueShift, s, l;
};
const std::map<std::string, Tone>& tones() {
  static const std::map<std::string, Tone> t = {
      {"bg", {0, 0.35, 0.82}},     {"popup", {25, 0.45, 0.78}},  {"button", {60, 0.70, 0.50}},
      {"round", {60, 0.70, 0.50}}, {"thumb", {120, 0.50, 0.68}}, {"tool", {180, 0.60, 0.55}},
      {"frames", {180, 0.60, 0.55}}, {"mark", {240, 0.65, 0.42}}, {"text", {300, 0.25, 0.93}},
      {"panel", {150, 0.40, 0.62}}, {"front", {150, 0.40, 0.50}}, {"machine", {200, 0.30, 0.55}}, {"bar", {90, 0.5, 0.5}},
      {"barfill", {90, 0.7, 0.55}}, {"clock", {0, 0.2, 0.92}},   {"needle", {0, 0.0, 0.2}},
      {"ring", {30, 0.8, 0.55}},   {"arrow", {0, 0.85, 0.5}},    {"hand", {30, 0.5, 0.8}},
      {"puppy", {0, 0, 0}},        {"eyes", {0, 0, 0}},          {"overlay", {0, 0, 0}},
      {"disc", {0, 0, 1}},         {"dimmer", {0, 0, 0}},
  };
  return t;
}

bool optRect(const Options& o, const std::string& key, double r[4]) {
  auto it = o.find(key);
  if (it == o.end()) return false;
  std::stringstream ss(it->second);
  std::string part;
  for (int i = 0; i < 4; ++i) {
    if (!std::getline(ss, part, ',')) return false;
    r[i] = std::atof(part.c_str());
  }
  return true;
}

std::string opt(const Options& o, const std::string& key, const std::string& def = "") {
  auto it = o.find(key);
  return it == o.end() ? def : it->second;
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

struct Painter {
  Canvas& c;
  TextRenderer& text;
  const ImageEntry& entry;
  const Expansion& e;
  Rgba base;
  double w, h, m;  // width, height, smaller side

  void label(double cy, double maxW, int size, Rgba colour = kInk, int outline = 0, Rgba edge = kWhite) {
    std::string line1 = opt(entry.options, "label", e.shortName);
    bool big = e.language > 0;
    if (e.numbers.empty() || big) {
      text.drawCentred(c, line1, w / 2, cy - (big ? size * 0.45 : 0), maxW, big ? size * 2 / 3 : size, colour,
                       outline, edge);
      if (big) {
        text.drawCentred(c, e.numbers, w / 2, cy + size * 0.55, maxW, size, colour, outline, edge);
      }
    } else {
      text.drawCentred(c, line1, w / 2, cy - size * 0.4, maxW, size * 3 / 4, colour, outline, edge);
      text.drawCentred(c, e.numbers, w / 2, cy + size * 0.5, maxW, size, colour, outline, edge);
    }
  }
  int textSize(double frac = 0.22) const { return std::clamp(int(m * frac), 10, 72); }

  void bg() {
    c.fill(base);
    Rgba floor = darker(base, 0.9);
    c.roundRect(0, h * 0.66, w, h * 0.34, 0, floor);
    // Grid lines on whole hundreds of design units, for a background centred on (320, 568).
    Rgba grid{0, 0, 0, 28};
    double gx = std::fmod((w - 640) / 2, 100.0), gy = std::fmod(568 + h / 2, 100.0);
    for (double x = gx; x < w; x += 100) c.roundRect(x - 1, 0, 2, h, 0, grid);
    for (double y = gy; y < h; y += 100) c.roundRect(0, y - 1, w, 2, 0, grid);
    text.drawCentred(c, e.name, w / 2, h * 0.08, w * 0.8, 56, darker(base, 0.4));
  }
  void popup() {
    double r = m * 0.08, o = std::max(6.0, m * 0.012);
    c.roundRect(4, 4, w - 8, h - 8, r, base, o, darker(base, 0.45));
    c.roundRect(w * 0.05, h * 0.05, w * 0.9, h * 0.9, r * 0.7, lighter(base, 0.35), 3, darker(base, 0.6));
    double f[4];
    if (optRect(entry.options, "paw", f)) paw(f[0], f[1], f[2], f[3]);
    if (optRect(entry.options, "ear", f)) ear(f[0], f[1], f[2], f[3]);
    rowNames();
    label(h * 0.93, w * 0.6, textSize(0.05), darker(base, 0.4), 2, kWhite);
  }
  // rows=X,Y,STEP,A|B|C: names written down the board (pixels from the top-left), so rows whose
  // buttons share one image can still be told apart, e.g. the language list.
  void rowNames() {
    std::string spec = opt(entry.options, "rows");
    if (spec.empty()) return;
    std::stringstream ss(spec);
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
      text.drawCentred(c, name, v[0], v[1] + v[2] * k, w * 0.45, textSize(0.05), darker(base, 0.55));
  }
  // A paw seen from above: toes at y, spread `span` wide, the pad below them.
  void paw(double cx, double y, double span, double r) {
    Rgba fur = e.puppy ? puppyColour(e.puppy) : base, edge = darker(fur, 0.5);
    c.capsule({cx, y + r * 2.2}, {cx, h - 10}, span * 0.9, edge);
    c.capsule({cx, y + r * 2.2}, {cx, h - 10}, span * 0.9 - 12, fur);
    c.ellipse(cx, y + r * 2.4, span * 0.55, r * 1.5, fur, 6, edge);
    c.ellipse(cx, y + r * 2.5, span * 0.3, r * 0.9, lighter(fur, 0.5), 4, edge);
    for (int k = 0; k < 3; ++k)
      c.ellipse(cx - span / 2 + k * span / 2, y + r * 0.9 - (k == 1 ? r * 0.2 : 0), r, r * 1.1, fur, 5, edge);
  }
  // An ear seen up close: the flap and its darker inside.
  void ear(double cx, double cy, double rx, double ry) {
    Rgba fur = e.puppy ? puppyColour(e.puppy) : base, edge = darker(fur, 0.5);
    c.ellipse(cx, cy, rx, ry, darker(fur, 0.8), 8, edge);
    c.ellipse(cx, cy + ry * 0.1, rx * 0.6, ry * 0.7, Rgba{220, 150, 150, 255}, 5, edge);
    c.ellipse(cx, cy + ry * 0.2, rx * 0.2, ry * 0.25, Rgba{90, 50, 50, 255});
  }
  void button(bool round) {
    double o = std::max(3.0, m * 0.04);
    if (round) c.ellipse(w / 2, h / 2, w / 2 - 2, h / 2 - 2, base, o, darker(base, 0.45));
    else c.roundRect(2, 2, w - 4, h - 4, m * 0.25, base, o, darker(base, 0.45));
    c.roundRect(w * 0.15, h * 0.1, w * 0.7, h * 0.12, h * 0.06, lighter(base, 0.45));
    label(h / 2, w * 0.8, textSize(0.26), kWhite, 2, darker(base, 0.3));
  }
  void thumb() {
    c.roundRect(3, 3, w - 6, h - 6, m * 0.2, lighter(base, 0.5), std::max(3.0, m * 0.03), darker(base, 0.5));
    c.ellipse(w / 2, h * 0.4, w * 0.28, h * 0.22, base, 3, darker(base, 0.5));
    label(h * 0.78, w * 0.9, textSize(0.14));
  }
  void tool() {
    Rgba handle = darker(base, 0.6);
    c.capsule({w / 2, h * 0.96}, {w / 2, h * 0.45}, std::max(8.0, w * 0.16), handle);
    c.roundRect(w * 0.1, h * 0.04, w * 0.8, h * 0.5, m * 0.12, base, std::max(3.0, m * 0.02), darker(base, 0.4));
    label(h * 0.29, w * 0.75, textSize(0.12), kWhite, 2, darker(base, 0.3));
  }
  void frames() {
    int i = 1, n = 1;
    frameOf(e, i, n);
    c.roundRect(w * 0.06, h * 0.06, w * 0.88, h * 0.88, m * 0.15, Rgba{base.r, base.g, base.b, 90}, 4, darker(base, 0.4));
    double level = h * 0.82 * i / std::max(1, n);
    c.roundRect(w * 0.1, h * 0.9 - level, w * 0.8, level, m * 0.1, base);
    label(h / 2, w * 0.8, textSize(0.2), kWhite, 2, darker(base, 0.3));
  }
  void mark() {
    uint32_t seed = uint32_t(hueOf(e.name) * 1000);
    auto pts = starPoints(w / 2, h / 2, m * 0.47, m * 0.36, 9, (seed % 100) / 100.0);
    c.polygon(pts, base, std::max(2.0, m * 0.03), darker(base, 0.5));
    label(h / 2, w * 0.85, textSize(0.16), kWhite, 1, darker(base, 0.3));
  }
  void textImage() {
    c.roundRect(3, 3, w - 6, h - 6, std::min(h, w) * 0.3, base, 3, darker(base, 0.5));
    label(h / 2, w * 0.9, textSize(0.45), kInk);
  }
  void panel() {
    c.roundRect(2, 2, w - 4, h - 4, m * 0.1, base, std::max(4.0, m * 0.02), darker(base, 0.45));
    c.roundRect(w * 0.06, h * 0.06, w * 0.88, h * 0.88, m * 0.07, lighter(base, 0.2));
    label(h * 0.12, w * 0.8, textSize(0.1), darker(base, 0.35));
  }
  void front() {
    // The front of a container: only its lower part is opaque, so what drops in sinks behind it.
    c.roundRect(3, h * 0.45, w - 6, h * 0.55 - 3, m * 0.08, base, std::max(4.0, m * 0.015), darker(base, 0.4));
    text.drawCentred(c, opt(entry.options, "label", e.shortName), w / 2, h * 0.72, w * 0.8, textSize(0.1), kWhite, 2,
                     darker(base, 0.3));
  }
  void machine() {
    c.roundRect(3, 3, w - 6, h - 6, m * 0.08, base, std::max(4.0, m * 0.015), darker(base, 0.4));
    c.roundRect(w * 0.12, h * 0.12, w * 0.76, h * 0.5, m * 0.04, Rgba{30, 60, 50, 255}, 3, kInk);
    // label_y= moves the name (a fraction of the height from the top) off a readout drawn over it.
    double y = std::atof(opt(entry.options, "label_y", "0.78").c_str());
    label(h * y, w * 0.8, textSize(y < 0.12 ? 0.06 : 0.1), kWhite, 2, darker(base, 0.3));
  }
  void bar(bool filled) {
    if (filled) c.roundRect(0, 0, w, h, h * 0.45, base);
    else c.roundRect(1, 1, w - 2, h - 2, h * 0.45, Rgba{255, 255, 255, 120}, std::max(3.0, h * 0.12), darker(base, 0.4));
  }
  void clock() {
    c.ellipse(w / 2, h / 2, w / 2 - 3, h / 2 - 3, base, std::max(6.0, m * 0.04), darker(base, 0.3));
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
    c.polygon(p, base, 4, darker(base, 0.45));
  }
  void hand() {
    // The fingertip is the top-left corner; the palm sits down and to the right.
    Rgba skin = base, edge = darker(base, 0.55);
    c.ellipse(w * 0.62, h * 0.68, w * 0.34, h * 0.28, skin, 4, edge);
    c.capsule({w * 0.08, h * 0.06}, {w * 0.45, h * 0.55}, w * 0.2, edge);
    c.capsule({w * 0.08, h * 0.06}, {w * 0.45, h * 0.55}, w * 0.2 - 8, skin);
    c.ellipse(w * 0.06, h * 0.05, 5, 5, kRed);
  }
  void dimmer() {
    int a = std::atoi(opt(entry.options, "alpha", "255").c_str());
    c.fill(Rgba{0, 0, 0, uint8_t(std::clamp(a, 0, 255))});
  }
  void disc() { c.softDisc(w / 2, h / 2, m / 2, kWhite); }

  void puppy(bool eyesOnly) {
    Rgba fur = base, dark = darker(base, 0.7), edge = darker(base, 0.45);
    auto E = [&](double x, double y, double rx, double ry, Rgba col) {
      c.ellipse(w * x, h * y, w * rx, h * ry, col, std::max(2.0, m * 0.012), edge);
    };
    double ex1 = 0.37, ex2 = 0.55, ey = 0.30, er = 0.035;
    if (eyesOnly) {
      // Closed lids over the open eyes of the same-size puppy image.
      for (double ex : {ex1, ex2}) {
        c.ellipse(w * ex, h * ey, w * er * 1.4, w * er * 1.4, fur);
        c.capsule({w * (ex - er), h * ey}, {w * (ex + er), h * ey}, std::max(3.0, m * 0.015), kInk);
      }
      return;
    }
    for (double x : {0.3, 0.7}) c.capsule({w * x, h * 0.62}, {w * x, h * 0.94}, w * 0.1, edge);
    c.capsule({w * 0.76, h * 0.58}, {w * 0.93, h * 0.4}, w * 0.07, dark);
    E(0.52, 0.62, 0.3, 0.19, fur);
    for (double x : {0.38, 0.6}) {
      c.capsule({w * x, h * 0.66}, {w * x, h * 0.95}, w * 0.1, edge);
      c.capsule({w * x, h * 0.66}, {w * x, h * 0.95}, w * 0.1 - 6, fur);
    }
    E(0.22, 0.33, 0.08, 0.16, dark);
    E(0.70, 0.33, 0.08, 0.16, dark);
    E(0.46, 0.31, 0.25, 0.21, fur);
    E(0.46, 0.4, 0.1, 0.07, lighter(fur, 0.4));
    for (double ex : {ex1, ex2}) c.ellipse(w * ex, h * ey, w * er, w * er, kInk);
    c.ellipse(w * 0.46, h * 0.37, w * 0.03, h * 0.018, kInk);
    text.drawCentred(c, opt(entry.options, "label", e.shortName) + (e.puppy ? " P" + std::to_string(e.puppy) : ""),
                     w * 0.52, h * 0.63, w * 0.5, textSize(0.08), kInk);
  }
  void overlay() {
    double r[4] = {w / 2, h / 2, m * 0.2, 0};
    optRect(entry.options, "tuft", r);  // x, y, radius, unused
    auto pts = starPoints(r[0], r[1], r[2], r[2] * 0.55, 7);
    c.polygon(pts, base, 3, darker(base, 0.45));
    // The label goes beside the tuft, which may sit close to the image's edge.
    std::string lab = e.shortName + " " + e.numbers;
    double lx = r[0] < w / 2 ? std::min(w - 1.0, r[0] + r[2] + w * 0.2) : std::max(1.0, r[0] - r[2] - w * 0.2);
    text.drawCentred(c, lab, lx, r[1], w * 0.38, textSize(0.08), kInk);
  }

  void workEnds() {
    for (const char* key : {"work", "work2"}) {
      double r[4];
      if (optRect(entry.options, key, r)) c.roundRect(r[0], r[1], r[2], r[3], 4, Rgba{230, 30, 30, 110}, 3, kRed);
    }
  }
};

}  // namespace

Rgba puppyColour(int puppy) {
  static const Rgba colours[] = {{226, 178, 92, 255}, {140, 92, 58, 255}, {150, 160, 178, 255}, {244, 236, 218, 255}};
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

Canvas drawImage(const ImageEntry& entry, const Expansion& e, TextRenderer& text) {
  Canvas c(entry.width, entry.height);
  auto it = tones().find(entry.recipe);
  if (it == tones().end()) throw std::runtime_error(entry.where + ": unknown recipe '" + entry.recipe + "'");
  Tone t = it->second;
  Rgba base = hsl(hueOf(prefixOf(e.name)) + t.hueShift, t.s, t.l);
  std::string colour = opt(entry.options, "colour");
  if (!colour.empty()) base = parseHex(colour);
  bool puppyArt = entry.recipe == "puppy" || entry.recipe == "eyes" || entry.recipe == "overlay";
  if (e.puppy > 0 || puppyArt) base = puppyColour(e.puppy);
  Painter p{c, text, entry, e, base, double(entry.width), double(entry.height),
            double(std::min(entry.width, entry.height))};
  const std::map<std::string, std::function<void()>> recipes = {
      {"bg", [&] { p.bg(); }},           {"popup", [&] { p.popup(); }},     {"button", [&] { p.button(false); }},
      {"round", [&] { p.button(true); }}, {"thumb", [&] { p.thumb(); }},     {"tool", [&] { p.tool(); }},
      {"frames", [&] { p.frames(); }},    {"mark", [&] { p.mark(); }},       {"text", [&] { p.textImage(); }},
      {"panel", [&] { p.panel(); }},      {"front", [&] { p.front(); }},      {"machine", [&] { p.machine(); }}, {"bar", [&] { p.bar(false); }},
      {"barfill", [&] { p.bar(true); }},  {"clock", [&] { p.clock(); }},     {"needle", [&] { p.needle(); }},
      {"ring", [&] { p.ring(); }},        {"arrow", [&] { p.arrow(); }},     {"hand", [&] { p.hand(); }},
      {"puppy", [&] { p.puppy(false); }}, {"eyes", [&] { p.puppy(true); }},  {"overlay", [&] { p.overlay(); }},
      {"disc", [&] { p.disc(); }},        {"dimmer", [&] { p.dimmer(); }},
  };
  recipes.at(entry.recipe)();
  p.workEnds();
  return c;
}

void drawRegion(Canvas& c, int x, int y, int w, int h, const Slot& slot, Rgba base, TextRenderer& text) {
  std::string col = opt(slot.options, "colour", "puppy");
  Rgba fill = base;
  if (col == "puppy_dark") fill = darker(base, 0.7);
  else if (col == "puppy_light") fill = lighter(base, 0.45);
  else if (col != "puppy") fill = parseHex(col);
  Rgba edge = darker(fill, 0.5);
  double fx = x, fy = y, fw = w, fh = h, m = std::min(w, h);
  double o = std::max(2.0, m * 0.04);
  const std::string& r = slot.recipe;
  if (r == "ellipse") {
    c.ellipse(fx + fw / 2, fy + fh / 2, fw / 2 - 1, fh / 2 - 1, fill, o, edge);
  } else if (r == "rect") {
    c.roundRect(fx + 1, fy + 1, fw - 2, fh - 2, m * 0.3, fill, o, edge);
  } else if (r == "head") {
    c.ellipse(fx + fw / 2, fy + fh / 2, fw / 2 - 1, fh / 2 - 1, fill, o, edge);
    c.ellipse(fx + fw * 0.5, fy + fh * 0.66, fw * 0.2, fh * 0.15, lighter(fill, 0.45));
    for (double ex : {0.35, 0.65}) {
      c.ellipse(fx + fw * ex, fy + fh * 0.42, fw * 0.06, fw * 0.06, kInk);
      c.ellipse(fx + fw * ex + fw * 0.02, fy + fh * 0.40, fw * 0.018, fw * 0.018, kWhite);
    }
    c.ellipse(fx + fw * 0.5, fy + fh * 0.6, fw * 0.06, fh * 0.04, kInk);
    c.capsule({fx + fw * 0.44, fy + fh * 0.72}, {fx + fw * 0.56, fy + fh * 0.72}, 5, kInk);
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
  if (!lab.empty()) text.drawCentred(c, lab, fx + fw / 2, fy + fh / 2, fw * 0.9, std::clamp(int(m * 0.3), 8, 40), kInk);
}

}  // namespace snug::content
