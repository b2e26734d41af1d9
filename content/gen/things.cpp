/*
 * Draws small pictures such as icons, tools, food and furniture from Pen shapes in the -1..1
 * frame, and finds them by name. A drawing function takes the pen and a main colour and paints
 * back to front, so the order of its calls decides what hides what. registry() ties each name to a
 * colour and a function on first use; findThing looks a name up exactly, and guessThing searches
 * an image name for registered names and aliases. A new picture needs a function and a registry
 * row, after which guessing and thingNames pick it up too.
 */
#include "content/gen/things.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

namespace snug::content {

namespace {

const Rgba kInk{58, 48, 62, 255};
const Rgba kWhite{255, 255, 255, 255};
const Rgba kMetal{192, 198, 210, 255};
const Rgba kWood{184, 128, 76, 255};
const Rgba kRed{226, 70, 70, 255};
const Rgba kPink{244, 160, 178, 255};
const Rgba kGreen{96, 186, 96, 255};
const Rgba kYellow{250, 214, 84, 255};
const Rgba kBlue{96, 160, 230, 255};
// The alpha of 220 lets what lies beneath show through. darker and lighter keep it, while the
// outline of a filled shape is forced opaque.
const Rgba kWater{130, 196, 246, 220};

using P = Pen&;

// ---- icons: drawn white-on-button by default (the button is the colour) -------------------------

void play(P p, Rgba c) { p.poly({{-0.45, -0.6}, {0.65, 0}, {-0.45, 0.6}}, c, 0.06); }
void next(P p, Rgba c) {
  p.poly({{-0.6, -0.22}, {0.05, -0.22}, {0.05, -0.6}, {0.7, 0}, {0.05, 0.6}, {0.05, 0.22}, {-0.6, 0.22}}, c, 0.06);
}
// The mirror image of next, with every x negated; change both together so that the pair keeps
// matching.
void previous(P p, Rgba c) {
  p.poly({{0.6, -0.22}, {-0.05, -0.22}, {-0.05, -0.6}, {-0.7, 0}, {-0.05, 0.6}, {-0.05, 0.22}, {0.6, 0.22}}, c, 0.06);
}
void back(P p, Rgba c) {
  // A bent arrow: up from below, then back to the left (the way you came).
  std::vector<Pt> bend = {{0.5, 0.6}, {0.5, -0.05}, {-0.2, -0.05}};
  // Strokes have no outline of their own, so the bend is drawn twice: the darker one is 0.3 wide
  // and the top one 0.22, which leaves a rim of 0.04 on each side. The head then covers the end of
  // the shaft.
  p.path(bend, 0.3, darker(c, 0.75));
  p.path(bend, 0.22, c);
  p.poly({{-0.15, -0.45}, {-0.7, -0.05}, {-0.15, 0.35}}, c, 0.05);
}
void home(P p, Rgba c) {
  p.poly({{0, -0.72}, {0.72, -0.05}, {0.5, -0.05}, {0.5, 0.62}, {-0.5, 0.62}, {-0.5, -0.05}, {-0.72, -0.05}}, c, 0.06);
  // The door ends at 0.2 + 0.42 = 0.62, flush with the bottom of the walls.
  p.rect(-0.14, 0.2, 0.28, 0.42, 0.06, darker(c, 0.7), 0, false);
}
void replay(P p, Rgba c) {
  std::vector<Pt> arc;
  for (int k = 0; k <= 20; ++k) {
    // The arc runs from -63 to 207 degrees. With y down that is clockwise on the image, and a gap
    // of 90 degrees stays open at the upper left.
    double a = -M_PI * 0.35 + k * M_PI * 1.5 / 20;
    arc.push_back({std::cos(a) * 0.5, std::sin(a) * 0.5});
  }
  p.path(arc, 0.22, darker(c, 0.75));
  p.path(arc, 0.15, c);
  // The head sits on the first point of the arc, about (0.23, -0.45), and points left into the
  // gap, so the arrow reads as turning anticlockwise.
  Pt e = arc.front();
  p.poly({{e.x - 0.3, e.y - 0.05}, {e.x + 0.2, e.y - 0.32}, {e.x + 0.22, e.y + 0.22}}, c, 0.05);
}
void settings(P p, Rgba c) {
  // The inner radius is close to the outer one, so the eight tips read as the teeth of a gear
  // rather than as a star.
  p.star(0, 0, 0.7, 0.5, 8, c, 0.06);
  p.ellipse(0, 0, 0.22, 0.22, darker(c, 0.7), 0.04, false);
}
void sound(P p, Rgba c) {
  p.poly({{-0.65, -0.2}, {-0.35, -0.2}, {0.05, -0.55}, {0.05, 0.55}, {-0.35, 0.2}, {-0.65, 0.2}}, c, 0.06);
  for (double r : {0.3, 0.55}) {
    std::vector<Pt> arc;
    for (int k = 0; k <= 8; ++k) {
      // Nine points from -45 to 45 degrees make a wave that opens to the right. The larger wave
      // reaches x = 0.12 + 0.55 = 0.67, inside the frame.
      double a = -M_PI / 4 + k * M_PI / 16;
      arc.push_back({0.12 + std::cos(a) * r, std::sin(a) * r});
    }
    p.path(arc, 0.1, c);
  }
}
void music(P p, Rgba c) {
  p.line({-0.2, 0.4}, {-0.2, -0.55}, 0.12, c);
  p.line({0.45, 0.25}, {0.45, -0.7}, 0.12, c);
  // The beam ends at x = -0.26 and 0.51, the outer edges of the two stems (-0.2 and 0.45, each
  // 0.12 wide), so it covers their round tops without a step.
  p.poly({{-0.26, -0.62}, {0.51, -0.77}, {0.51, -0.5}, {-0.26, -0.35}}, c, 0);
  p.ellipse(-0.36, 0.42, 0.2, 0.15, c, 0.04, false);
  p.ellipse(0.29, 0.27, 0.2, 0.15, c, 0.04, false);
}
void language(P p, Rgba c) {
  p.ellipse(0, 0, 0.66, 0.66, c, 0.06, false);
  Rgba line = darker(c, 0.65);
  // A clear fill leaves only the ring, which makes the meridian without hiding the globe under it.
  p.ellipse(0, 0, 0.28, 0.64, withAlpha(c, 0), 0.07, false);
  p.line({-0.64, 0}, {0.64, 0}, 0.07, line);
  // At a height of 0.33 the globe is about 0.57 wide on each side, so ends at 0.55 stay just
  // inside its edge.
  p.line({-0.55, -0.33}, {0.55, -0.33}, 0.06, line);
  p.line({-0.55, 0.33}, {0.55, 0.33}, 0.06, line);
}
void privacy(P p, Rgba c) {
  p.poly({{0, -0.72}, {0.6, -0.48}, {0.52, 0.15}, {0, 0.72}, {-0.52, 0.15}, {-0.6, -0.48}}, c, 0.06);
  p.path({{-0.25, 0}, {-0.05, 0.22}, {0.3, -0.25}}, 0.13, darker(c, 0.6));
}
void close(P p, Rgba c) {
  p.line({-0.45, -0.45}, {0.45, 0.45}, 0.26, c);
  p.line({-0.45, 0.45}, {0.45, -0.45}, 0.26, c);
}
void yes(P p, Rgba c) { p.path({{-0.55, 0}, {-0.15, 0.42}, {0.6, -0.45}}, 0.26, c); }
void levels(P p, Rgba c) {
  // Squares of 0.38 on a pitch of 0.46 leave gaps of 0.08, and the grid spans -0.66 to 0.64,
  // nearly centred.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) p.rect(-0.66 + i * 0.46, -0.66 + j * 0.46, 0.38, 0.38, 0.08, c, 0.04, false);
}
void lock(P p, Rgba c) {
  // The shackle is a full ring drawn first. The body starts at y = -0.15 and hides its lower part,
  // which leaves an arch.
  p.ellipse(0, -0.2, 0.36, 0.42, withAlpha(c, 0), 0.14, false);
  p.rect(-0.5, -0.15, 1.0, 0.8, 0.12, c, 0.05);
  p.ellipse(0, 0.2, 0.1, 0.1, darker(c, 0.5), 0, false);
}
void video(P p, Rgba c) {
  p.rect(-0.75, -0.45, 1.1, 0.9, 0.15, c, 0.05);
  p.poly({{0.35, -0.1}, {0.75, -0.4}, {0.75, 0.4}, {0.35, 0.1}}, c, 0.05);
  p.poly({{-0.4, -0.22}, {0.05, 0}, {-0.4, 0.22}}, darker(c, 0.6), 0);
}
void pause(P p, Rgba c) {
  p.rect(-0.45, -0.55, 0.3, 1.1, 0.08, c, 0.05, false);
  p.rect(0.15, -0.55, 0.3, 1.1, 0.08, c, 0.05, false);
}
void more(P p, Rgba c) {
  for (double x : {-0.5, 0.0, 0.5}) p.ellipse(x, 0, 0.16, 0.16, c, 0.04, false);
}
void star(P p, Rgba c) { p.star(0, 0.05, 0.9, 0.4, 5, c, 0.05); }
void heart(P p, Rgba c) {
  std::vector<Pt> pts;
  for (int k = 0; k < 48; ++k) {
    // The well-known heart curve, with y up. Dividing by 18 brings x to about 0.89 on each side,
    // and the minus sign turns y down: at t = pi, y is -17, so the bottom tip lands at 17 / 18 -
    // 0.05, about 0.89.
    double t = k * 2 * M_PI / 48, x = 16 * std::pow(std::sin(t), 3),
           y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
    pts.push_back({x / 18, -y / 18 - 0.05});
  }
  p.poly(pts, c, 0.05);
}

void cloud(P p, Rgba c) {
  p.ellipse(-0.45, 0.2, 0.42, 0.45, c, 0.03, false);
  p.ellipse(0.45, 0.2, 0.45, 0.45, c, 0.03, false);
  p.ellipse(0, -0.15, 0.55, 0.6, c, 0.03, false);
  // Drawn last and without an outline, so that it paints over the edges of the three lobes where
  // they cross and the cloud reads as one shape.
  p.rect(-0.8, 0.1, 1.6, 0.55, 0.25, c, 0, false);
}
// A leafy tree: a wooden trunk under a round crown of three lobes.
void tree(P p, Rgba c) {
  p.rect(-0.12, 0.05, 0.24, 0.95, 0.05, kWood, 0.03);
  p.ellipse(-0.42, -0.2, 0.5, 0.42, c, 0.03, false);
  p.ellipse(0.42, -0.2, 0.5, 0.42, c, 0.03, false);
  p.ellipse(0, -0.5, 0.62, 0.48, c, 0.04);
}
void balloon(P p, Rgba c) {
  p.path({{0, 0.5}, {-0.08, 0.7}, {0.06, 0.85}, {0, 0.98}}, 0.04, darker(c, 0.6));
  p.poly({{0, 0.5}, {-0.12, 0.6}, {0.12, 0.6}}, darker(c, 0.85), 0.02);
  // The body reaches down to 0.52 and so covers the tip of the knot and the start of the string at
  // 0.5. It must come after both.
  p.ellipse(0, -0.2, 0.85, 0.72, c, 0.04);
}

// ---- tools: working end at the top (y = -1), handle at the bottom --------------------------------

void handle(P p, double from, double to, double width, Rgba c) {
  // The shared handle of many tools, along x = 0 between two heights. The darker stroke is 0.05
  // wider and shows as a rim of 0.025 on each side. Its round ends reach past from and to, so most
  // tools draw the handle first and let the head cover the upper end.
  p.line({0, from}, {0, to}, width + 0.05, darker(c, 0.6));
  p.line({0, from}, {0, to}, width, c);
}
void sponge(P p, Rgba c) {
  p.rect(-0.9, -0.75, 1.8, 1.5, 0.35, c, 0.05);
  // The remainder picks the column and the quotient the row: k = 0..3 fill the upper row, k = 4..6
  // the first three places of the lower one.
  for (int k = 0; k < 7; ++k) p.ellipse(-0.55 + (k % 4) * 0.35, -0.35 + (k / 4) * 0.55, 0.08, 0.07, darker(c, 0.8), 0, false);
}
void brush(P p, Rgba c) {
  // The handle stays wooden whatever the colour; c tints the head, and the bristles take a pale
  // tone of it.
  handle(p, -0.3, 0.95, 0.22, kWood);
  p.rect(-0.5, -0.5, 1.0, 0.35, 0.1, c, 0.05);
  for (int k = 0; k < 7; ++k) p.line({-0.42 + k * 0.14, -0.52}, {-0.42 + k * 0.14, -0.95}, 0.08, lighter(c, 0.6));
}
void comb(P p, Rgba c) {
  p.rect(-0.25, -0.2, 0.5, 1.15, 0.2, c, 0.05);
  // Teeth 0.05 wide on a pitch of 0.08 leave gaps of 0.03. The six of them run from x = -0.2 to
  // 0.2, inside the back's width of 0.5.
  for (int k = 0; k < 6; ++k) p.line({-0.2 + k * 0.08, -0.2}, {-0.2 + k * 0.08, -0.95}, 0.05, darker(c, 0.85));
}
void dryer(P p, Rgba c) {
  handle(p, 0.1, 0.95, 0.3, darker(c, 0.8));
  p.ellipse(0, 0, 0.45, 0.4, c, 0.05);
  // The nozzle comes after the round body so that it covers the body's upper edge, and it points
  // up because that is the working end.
  p.rect(-0.22, -0.95, 0.44, 0.8, 0.1, c, 0.05);
  p.ellipse(0, 0, 0.15, 0.15, lighter(c, 0.5), 0.03, false);
}
void shower(P p, Rgba c) {
  handle(p, -0.4, 0.95, 0.2, kMetal);
  p.ellipse(0, -0.65, 0.45, 0.3, kMetal, 0.05);
  for (int k = 0; k < 5; ++k) p.ellipse(-0.26 + k * 0.13, -0.72, 0.04, 0.04, kBlue, 0, false);
}
void scissors(P p, Rgba c) {
  p.poly({{-0.1, 0.1}, {-0.32, -0.95}, {0.14, -0.1}}, kMetal, 0.04);
  p.poly({{0.1, 0.1}, {0.32, -0.95}, {-0.14, -0.1}}, lighter(kMetal, 0.2), 0.04);
  p.ellipse(0, 0.05, 0.07, 0.07, darker(kMetal, 0.6), 0, false);
  // The clear fill keeps the finger holes open. The ring still takes its tone from c, because the
  // edge is worked out from the fill's channels even at alpha 0.
  p.ellipse(-0.28, 0.6, 0.22, 0.3, withAlpha(c, 0), 0.14, false);
  p.ellipse(0.28, 0.6, 0.22, 0.3, withAlpha(c, 0), 0.14, false);
  p.line({-0.05, 0.1}, {-0.2, 0.32}, 0.12, c);
  p.line({0.05, 0.1}, {0.2, 0.32}, 0.12, c);
  // A thinner copy of the left ring goes over the end of the shank that was drawn across it.
  p.ellipse(-0.28, 0.6, 0.22, 0.3, withAlpha(c, 0), 0.1, false);
}
void trimmer(P p, Rgba c) {
  p.rect(-0.35, -0.6, 0.7, 1.55, 0.3, c, 0.05);
  p.rect(-0.4, -0.95, 0.8, 0.35, 0.05, kMetal, 0.04, false);
  // The teeth must follow the metal plate, which would hide them. They run from x = -0.33 to 0.32
  // on a plate that spans -0.4 to 0.4.
  for (int k = 0; k < 6; ++k) p.line({-0.33 + k * 0.13, -0.95}, {-0.33 + k * 0.13, -0.75}, 0.05, darker(kMetal, 0.7));
}
void spray(P p, Rgba c) {
  p.rect(-0.5, -0.45, 1.0, 1.4, 0.2, c, 0.05);
  p.rect(-0.25, -0.75, 0.5, 0.3, 0.08, kMetal, 0.04, false);
  // The nozzle runs from x = -0.12 to 0.38 and so sticks out past the cap's right edge at 0.25,
  // which gives the can a side it sprays to.
  p.rect(-0.12, -0.95, 0.5, 0.2, 0.06, darker(c, 0.8), 0.03, false);
  p.rect(-0.4, 0.0, 0.8, 0.5, 0.1, lighter(c, 0.6), 0, false);
}
void bottle(P p, Rgba c) {
  p.rect(-0.5, -0.35, 1.0, 1.3, 0.3, c, 0.05);
  p.rect(-0.2, -0.75, 0.4, 0.45, 0.08, lighter(c, 0.3), 0.04, false);
  p.rect(-0.25, -0.95, 0.5, 0.22, 0.08, darker(c, 0.75), 0.03, false);
  p.rect(-0.35, 0.05, 0.7, 0.5, 0.1, kWhite, 0, false);
}
void tube(P p, Rgba c) {
  // The body narrows towards the opening at the top, and the bar at the bottom covers its wide end
  // like a crimp.
  p.poly({{-0.45, 0.9}, {0.45, 0.9}, {0.3, -0.55}, {-0.3, -0.55}}, c, 0.05);
  p.rect(-0.5, 0.78, 1.0, 0.17, 0.04, darker(c, 0.8), 0.03, false);
  p.rect(-0.18, -0.95, 0.36, 0.42, 0.08, kWhite, 0.04, false);
  p.rect(-0.25, 0.0, 0.5, 0.4, 0.1, lighter(c, 0.6), 0, false);
}
void towel(P p, Rgba c) {
  p.rect(-0.85, -0.8, 1.7, 1.6, 0.15, c, 0.05);
  for (double y : {-0.45, 0.45}) p.rect(-0.85, y, 1.7, 0.14, 0, lighter(c, 0.55), 0, false);
}
void syringe(P p, Rgba c) {
  p.line({0, -0.98}, {0, -0.55}, 0.05, darker(kMetal, 0.7));
  p.rect(-0.22, -0.6, 0.44, 1.1, 0.06, Rgba{235, 245, 250, 255}, 0.04, false);
  // The liquid is inset by 0.04 on both sides and so leaves the barrel's wall visible. It ends at
  // 0.46, just above the plunger, which starts at 0.5.
  p.rect(-0.18, -0.2, 0.36, 0.66, 0.04, c, 0, false);
  handle(p, 0.5, 0.85, 0.1, kMetal);
  p.rect(-0.35, 0.82, 0.7, 0.12, 0.05, kMetal, 0.03, false);
  // The flange spans 0.42 to 0.52. It is drawn last because it covers both the barrel's end at 0.5
  // and the round top of the plunger rod.
  p.rect(-0.4, 0.42, 0.8, 0.1, 0.04, kMetal, 0.03, false);
}
void toothbrush(P p, Rgba c) {
  handle(p, -0.5, 0.95, 0.2, c);
  p.rect(-0.16, -0.95, 0.32, 0.5, 0.08, c, 0.04, false);
  // The bristles stick out to the left of the head, from x = -0.34 to -0.14. They overlap the
  // head's edge at -0.16 by 0.02, so no gap shows between them.
  for (int k = 0; k < 4; ++k) p.rect(-0.34, -0.9 + k * 0.11, 0.2, 0.07, 0.03, kWhite, 0.02, false);
}
void magnifier(P p, Rgba c) {
  handle(p, 0.05, 0.95, 0.2, c);
  // The metal disc lies under a smaller glass disc, which leaves a rim of 0.1. The disc ends at y
  // = 0.05, where the handle starts, and hides the handle's round end. The glass is opaque, so
  // nothing beneath shows through it.
  p.ellipse(0, -0.45, 0.5, 0.5, kMetal, 0.05, false);
  p.ellipse(0, -0.45, 0.4, 0.4, Rgba{200, 232, 250, 255}, 0.02);
}
void rake(P p, Rgba c) {
  handle(p, -0.7, 0.95, 0.12, kWood);
  p.rect(-0.6, -0.78, 1.2, 0.12, 0.05, c, 0.03, false);
  for (int k = 0; k < 7; ++k) p.line({-0.54 + k * 0.18, -0.72}, {-0.54 + k * 0.18, -0.98}, 0.06, c);
}
void broom(P p, Rgba c) {
  handle(p, -0.4, 0.95, 0.12, kWood);
  p.poly({{-0.15, -0.4}, {0.15, -0.4}, {0.5, -0.98}, {-0.5, -0.98}}, c, 0.04);
  // The band lies over the joint at y = -0.4, where the narrow end of the bristles meets the
  // handle.
  p.rect(-0.2, -0.48, 0.4, 0.12, 0.04, darker(c, 0.7), 0, false);
}
void dustpan(P p, Rgba c) {
  handle(p, 0.1, 0.95, 0.16, darker(c, 0.8));
  // The wide edge is at the top, where the dirt enters. The pan reaches down to 0.15 and covers
  // the upper end of the handle at 0.1.
  p.poly({{-0.7, -0.95}, {0.7, -0.95}, {0.5, 0.15}, {-0.5, 0.15}}, c, 0.05);
}
void mop(P p, Rgba c) {
  handle(p, -0.5, 0.95, 0.12, kWood);
  // The strands start close together, from -0.1 to 0.08, and end spread from -0.5 to 0.4, so they
  // fan out from the handle's tip.
  for (int k = 0; k < 7; ++k) p.line({-0.1 + k * 0.03, -0.5}, {-0.5 + k * 0.15, -0.95}, 0.1, lighter(c, 0.5));
}
void wateringcan(P p, Rgba c) {
  p.rect(-0.5, -0.2, 1.0, 1.0, 0.15, c, 0.05);
  // The spout leans upwards so that the rose at its end sits near y = -0.92, the working end that
  // the tools have in common.
  p.line({-0.4, 0.0}, {-0.15, -0.9}, 0.12, c);
  p.ellipse(-0.15, -0.92, 0.15, 0.07, darker(c, 0.8), 0.03, false);
  p.ellipse(0.55, 0.25, 0.2, 0.3, withAlpha(c, 0), 0.1, false);
}
void mower(P p, Rgba c) {
  // Unlike most tools, the mower stands upright: its handle is at the top, and the deck and wheels
  // are at the bottom.
  handle(p, -0.95, 0.0, 0.1, darker(kMetal, 0.8));
  p.rect(-0.7, 0.0, 1.4, 0.6, 0.15, c, 0.05);
  for (double x : {-0.5, 0.5}) p.ellipse(x, 0.7, 0.2, 0.2, kInk, 0.03, false);
}
void leafblower(P p, Rgba c) {
  p.rect(-0.18, -0.98, 0.36, 1.0, 0.08, darker(c, 0.8), 0.04, false);
  p.ellipse(0, 0.35, 0.55, 0.45, c, 0.05);
  handle(p, 0.5, 0.95, 0.18, kInk);
}
void hammer(P p, Rgba c) {
  handle(p, -0.5, 0.95, 0.2, kWood);
  p.rect(-0.6, -0.95, 1.2, 0.42, 0.08, kMetal, 0.05);
}
void screwdriver(P p, Rgba c) {
  p.line({0, -0.98}, {0, 0}, 0.14, kMetal);
  p.rect(-0.3, 0.0, 0.6, 0.95, 0.2, c, 0.05);
}
void tweezers(P p, Rgba c) {
  // The arms bow out to x = 0.4 on each side and come back to tips that start 0.03 from the
  // middle, which leaves an opening of 0.06. The second arm is the first with x negated, in a
  // lighter tone so that the two stay apart where they overlap.
  p.poly({{-0.06, 0.95}, {-0.4, 0.2}, {-0.14, -0.98}, {-0.03, -0.98}, {-0.22, 0.2}, {0.02, 0.9}}, c, 0.04);
  p.poly({{0.06, 0.95}, {0.4, 0.2}, {0.14, -0.98}, {0.03, -0.98}, {0.22, 0.2}, {-0.02, 0.9}}, lighter(c, 0.2), 0.04);
}
void nailclipper(P p, Rgba c) {
  p.rect(-0.35, -0.2, 0.7, 1.15, 0.3, c, 0.05);
  p.poly({{-0.35, -0.2}, {0.35, -0.2}, {0.28, -0.98}, {-0.28, -0.98}}, kMetal, 0.04);
  p.line({-0.26, -0.88}, {0.26, -0.88}, 0.06, darker(kMetal, 0.6));
}
void nailfile(P p, Rgba c) {
  p.rect(-0.14, -0.98, 0.28, 1.2, 0.14, c, 0.04);
  for (int k = 0; k < 8; ++k) p.line({-0.1, -0.9 + k * 0.13}, {0.1, -0.86 + k * 0.13}, 0.03, darker(c, 0.7));
  // The grip is pink for every colour. It starts at 0.2 and hides the blade's lower end at 0.22,
  // so it has to come after the grooves and the blade.
  p.rect(-0.2, 0.2, 0.4, 0.75, 0.15, kPink, 0.04);
}
void skincutter(P p, Rgba c) {
  p.poly({{-0.4, 0.95}, {-0.1, -0.1}, {-0.12, -0.98}, {0.12, -0.98}, {0.1, -0.1}, {0.4, 0.95}}, kMetal, 0.04);
  p.ellipse(0, -0.1, 0.08, 0.08, darker(kMetal, 0.6), 0, false);
  // Only the two grips take the colour; the legs under them stay metal.
  p.line({-0.2, 0.5}, {-0.26, 0.92}, 0.14, c);
  p.line({0.2, 0.5}, {0.26, 0.92}, 0.14, c);
}
void dropper(P p, Rgba c) {
  p.poly({{-0.12, -0.4}, {0.12, -0.4}, {0.03, -0.98}, {-0.03, -0.98}}, Rgba{225, 240, 250, 255}, 0.03);
  p.rect(-0.18, -0.45, 0.36, 0.55, 0.06, Rgba{225, 240, 250, 255}, 0.03, false);
  // The bulb reaches up to y = 0.05 and covers the lower end of the glass at 0.1, so the two look
  // joined.
  p.ellipse(0, 0.5, 0.3, 0.45, c, 0.05);
}
void tissue(P p, Rgba c) {
  // A soft sheet, folded: any side of it wipes.
  p.poly({{-0.8, -0.7}, {-0.2, -0.85}, {0.5, -0.75}, {0.85, -0.2}, {0.75, 0.6}, {0.2, 0.85}, {-0.6, 0.75}, {-0.85, 0.1}},
         c, 0.05);
  p.path({{-0.6, -0.3}, {0.0, -0.1}, {0.55, -0.35}}, 0.05, darker(c, 0.85));
  p.path({{-0.5, 0.35}, {0.1, 0.5}, {0.5, 0.3}}, 0.05, darker(c, 0.85));
}
void thermometer(P p, Rgba c) {
  // The colours here are fixed, and c is present for the signature that the registry's drawing
  // functions share. The red bulb is at the top because that end touches the puppy.
  p.rect(-0.32, -0.85, 0.64, 1.8, 0.3, kWhite, 0.05);
  p.ellipse(0, -0.72, 0.26, 0.2, kRed, 0.03, false);
  p.line({0, -0.7}, {0, 0.1}, 0.14, kRed);
  p.rect(-0.26, 0.3, 0.52, 0.5, 0.08, Rgba{200, 240, 210, 255}, 0.03, false);
}
void foodbag(P p, Rgba c) {
  p.poly({{-0.6, -0.6}, {0.6, -0.6}, {0.7, 0.9}, {-0.7, 0.9}}, c, 0.05);
  p.rect(-0.6, -0.7, 1.2, 0.15, 0.04, darker(c, 0.8), 0.03, false);
  p.ellipse(0, 0.2, 0.3, 0.3, kWhite, 0.03, false);
  p.ellipse(0, 0.25, 0.12, 0.1, kWood, 0, false);
  // Three pieces peep out above the fold at y = -0.7, so the bag reads as open and full.
  for (double x : {-0.3, 0.0, 0.3}) p.ellipse(x, -0.85, 0.09, 0.08, kWood, 0.02, false);
}
void jug(P p, Rgba c) {
  p.poly({{-0.5, -0.6}, {0.45, -0.6}, {0.55, 0.9}, {-0.55, 0.9}}, Rgba{210, 236, 250, 230}, 0.05);
  p.poly({{-0.5, -0.6}, {-0.2, -0.98}, {-0.05, -0.6}}, Rgba{210, 236, 250, 230}, 0.04);
  // The liquid takes the colour and is painted over the glass, which has a fixed tint. Its top at
  // y = -0.1 is the fill level.
  p.rect(-0.48, -0.1, 0.98, 0.95, 0.08, c, 0, false);
  p.ellipse(0.62, 0.1, 0.18, 0.35, withAlpha(c, 0), 0.1, false);
}
// The same drawing as the tube; the registry gives it a green tone to tell them apart.
void cream(P p, Rgba c) { tube(p, c); }
void cotton(P p, Rgba c) {
  handle(p, -0.4, 0.95, 0.1, kWhite);
  p.ellipse(0, -0.7, 0.3, 0.3, kWhite, 0.04);
  p.ellipse(0, 0.8, 0.2, 0.2, kWhite, 0.04, false);
}
void bandage(P p, Rgba c) {
  p.rect(-0.95, -0.4, 1.9, 0.8, 0.35, c, 0.05);
  p.rect(-0.35, -0.3, 0.7, 0.6, 0.1, lighter(c, 0.5), 0.02, false);
  for (int k = 0; k < 3; ++k) p.ellipse(-0.7 + k * 0.05, -0.15 + k * 0.15, 0.03, 0.03, darker(c, 0.8), 0, false);
}
void stethoscope(P p, Rgba c) {
  p.path({{0, -0.7}, {0, -0.2}, {-0.4, 0.2}, {-0.4, 0.9}}, 0.08, c);
  // The second branch starts at the fork (0, -0.2), a point of the first path, so the two strokes
  // join. The chest piece is at the top as the working end, and the ear tips cap both branches.
  p.path({{0, -0.2}, {0.4, 0.2}, {0.4, 0.9}}, 0.08, c);
  p.ellipse(0, -0.8, 0.22, 0.2, kMetal, 0.04);
  for (double x : {-0.4, 0.4}) p.ellipse(x, 0.92, 0.08, 0.08, kInk, 0, false);
}
void icecube(P p, Rgba c) {
  p.rect(-0.8, -0.8, 1.6, 1.6, 0.25, c, 0.05);
  p.poly({{-0.5, -0.5}, {-0.1, -0.6}, {-0.5, -0.1}}, Rgba{255, 255, 255, 180}, 0);
}
void screw(P p, Rgba c) {
  p.ellipse(0, -0.7, 0.45, 0.25, kMetal, 0.04);
  p.poly({{-0.2, -0.6}, {0.2, -0.6}, {0.05, 0.95}, {-0.05, 0.95}}, kMetal, 0.04);
  // Each stroke drops by 0.1 from left to right, and this slant is what makes the marks read as a
  // thread rather than as rings.
  for (int k = 0; k < 5; ++k) p.line({-0.18, -0.4 + k * 0.25}, {0.18, -0.3 + k * 0.25}, 0.05, darker(kMetal, 0.7));
}
void boneplate(P p, Rgba c) {
  p.rect(-0.35, -0.95, 0.7, 1.9, 0.3, c, 0.05);
  for (int k = 0; k < 4; ++k) p.ellipse(0, -0.65 + k * 0.43, 0.12, 0.12, darker(c, 0.6), 0.02, false);
}
// A shaft with two knobs at each end. The knobs follow the shaft so that they cover its corners.
// xraybone draws this same shape in a smaller frame.
void bone(P p, Rgba c) {
  p.rect(-0.2, -0.75, 0.4, 1.5, 0.1, c, 0.04, false);
  for (double x : {-0.18, 0.18})
    for (double y : {-0.78, 0.78}) p.ellipse(x, y, 0.2, 0.18, c, 0.04, false);
}
void cloth(P p, Rgba c) {
  p.poly({{-0.8, -0.7}, {0.8, -0.8}, {0.75, 0.75}, {-0.85, 0.8}}, c, 0.05);
  p.line({-0.7, -0.2}, {0.7, -0.25}, 0.05, lighter(c, 0.4));
  p.line({-0.7, 0.3}, {0.7, 0.25}, 0.05, lighter(c, 0.4));
}
void bucket(P p, Rgba c) {
  std::vector<Pt> arc;
  // Angles from pi to 2 pi have a negative sine, and with y down that bends the handle upwards:
  // its top is at -0.45 - 0.5 = -0.95. The body drawn next covers both ends at y = -0.45.
  for (int k = 0; k <= 12; ++k) arc.push_back({std::cos(M_PI + k * M_PI / 12) * 0.7, -0.45 + std::sin(M_PI + k * M_PI / 12) * 0.5});
  p.path(arc, 0.06, darker(kMetal, 0.8));
  p.poly({{-0.8, -0.5}, {0.8, -0.5}, {0.6, 0.95}, {-0.6, 0.95}}, c, 0.05);
  p.ellipse(0, -0.5, 0.8, 0.16, lighter(c, 0.2), 0.04, false);
  // The water is 0.1 narrower than the rim on each side, which leaves the rim showing around it.
  p.ellipse(0, -0.5, 0.7, 0.11, kWater, 0, false);
}
void bin(P p, Rgba c) {
  p.rect(-0.8, -0.85, 1.6, 0.22, 0.08, darker(c, 0.8), 0.04, false);
  p.poly({{-0.7, -0.65}, {0.7, -0.65}, {0.58, 0.95}, {-0.58, 0.95}}, c, 0.05);
  // Scaling x by 0.85 towards the bottom leans the outer ribs inwards, close to the taper of the
  // sides, which go from 0.7 to 0.58.
  for (double x : {-0.3, 0.0, 0.3}) p.line({x, -0.45}, {x * 0.85, 0.75}, 0.08, darker(c, 0.85));
}

// ---- kitchen -------------------------------------------------------------------------------
void bowl(P p, Rgba c) {
  p.poly({{-0.95, -0.2}, {0.95, -0.2}, {0.6, 0.75}, {-0.6, 0.75}}, c, 0.05);
  // The rim hides the straight top edge of the body, and the smaller dark ellipse on it makes the
  // hollow. soup and foodbowl place their contents by these numbers.
  p.ellipse(0, -0.2, 0.95, 0.22, lighter(c, 0.3), 0.04, false);
  p.ellipse(0, -0.2, 0.8, 0.15, darker(c, 0.75), 0, false);
}
void pan(P p, Rgba c) {
  p.line({0.5, 0}, {0.98, 0}, 0.16, kInk);
  // The metal disc is the pan's wall, and the smaller disc in c is its inner floor. Both cover the
  // round inner end of the handle, which is why the handle comes first.
  p.ellipse(-0.15, 0, 0.75, 0.6, darker(kMetal, 0.6), 0.05);
  p.ellipse(-0.15, 0, 0.62, 0.48, c, 0.02);
}
void pot(P p, Rgba c) {
  p.rect(-0.75, -0.45, 1.5, 1.3, 0.15, c, 0.05);
  p.rect(-0.85, -0.6, 1.7, 0.2, 0.08, darker(c, 0.8), 0.04, false);
  for (double x : {-0.9, 0.9}) p.ellipse(x, -0.2, 0.12, 0.1, darker(c, 0.7), 0.03, false);
}
void spoon(P p, Rgba c) {
  handle(p, -0.3, 0.95, 0.14, c);
  p.ellipse(0, -0.6, 0.3, 0.38, c, 0.05);
}
void knife(P p, Rgba c) {
  p.poly({{-0.12, -0.98}, {0.14, -0.1}, {-0.12, -0.1}}, kMetal, 0.04);
  p.rect(-0.15, -0.1, 0.3, 1.05, 0.12, c, 0.05);
}
void plate(P p, Rgba c) {
  p.ellipse(0, 0, 0.95, 0.6, c, 0.04);
  p.ellipse(0, 0, 0.65, 0.4, darker(c, 0.95), 0.02, false);
}
void cup(P p, Rgba c) {
  // The ring for the handle reaches in to x = 0.4. The body, whose side is at 0.6, covers that
  // part and leaves a loop attached to the side.
  p.ellipse(0.65, 0.05, 0.25, 0.3, withAlpha(c, 0), 0.12, false);
  p.rect(-0.6, -0.6, 1.2, 1.4, 0.2, c, 0.05);
  p.ellipse(0, -0.6, 0.6, 0.12, darker(c, 0.7), 0.03, false);
}
// Food
void apple(P p, Rgba c) {
  p.ellipse(0, 0.1, 0.8, 0.75, c, 0.05);
  p.line({0, -0.6}, {0.1, -0.9}, 0.1, kWood);
  p.ellipse(0.3, -0.75, 0.25, 0.12, kGreen, 0.03, false);
}
void banana(P p, Rgba c) {
  std::vector<Pt> a;
  for (int k = 0; k <= 16; ++k) { double t = M_PI * (0.15 + 0.7 * k / 16); a.push_back({std::cos(t) * 0.8, -0.5 + std::sin(t) * 0.9}); }
  // The inner arc is walked backwards so that the outline returns along it and closes without
  // crossing itself. Both arcs run from 27 to 153 degrees; the inner one is flatter, which makes
  // the middle thick and the ends thin.
  for (int k = 16; k >= 0; --k) { double t = M_PI * (0.15 + 0.7 * k / 16); a.push_back({std::cos(t) * 0.7, -0.55 + std::sin(t) * 0.65}); }
  p.poly(a, c, 0.05);
}
void carrot(P p, Rgba c) {
  p.poly({{-0.35, -0.5}, {0.35, -0.5}, {0, 0.95}}, c, 0.05);
  for (double x : {-0.15, 0.0, 0.15}) p.line({0, -0.5}, {x * 2, -0.95}, 0.1, kGreen);
}
void bread(P p, Rgba c) {
  p.rect(-0.85, -0.3, 1.7, 1.0, 0.2, c, 0.05);
  p.ellipse(0, -0.35, 0.85, 0.45, c, 0.05);
  // The pale crumb has no outline and hides most of the dome's lower edge, so the loaf and the
  // dome read as one slice with a crust.
  p.rect(-0.7, -0.25, 1.4, 0.8, 0.15, lighter(c, 0.55), 0, false);
}
void cheese(P p, Rgba c) {
  p.poly({{-0.9, 0.6}, {0.9, 0.6}, {0.9, -0.1}, {-0.9, -0.6}}, c, 0.05);
  for (int k = 0; k < 3; ++k) p.ellipse(-0.4 + k * 0.45, 0.25 - k * 0.05, 0.12, 0.1, darker(c, 0.85), 0, false);
}
void cake(P p, Rgba c) {
  p.rect(-0.8, -0.2, 1.6, 1.0, 0.1, c, 0.05);
  p.rect(-0.85, -0.35, 1.7, 0.3, 0.12, kWhite, 0.04, false);
  p.ellipse(0, -0.55, 0.16, 0.16, kRed, 0.03, false);
}
void cookie(P p, Rgba c) {
  p.ellipse(0, 0, 0.9, 0.9, c, 0.05);
  // Steps of 1.1 radians, about 63 degrees, spread the six chips nearly once around: the last one
  // is at 5.5 of the full 6.28.
  for (int k = 0; k < 6; ++k) p.ellipse(std::cos(k * 1.1) * 0.5, std::sin(k * 1.1) * 0.45, 0.1, 0.1, darker(kWood, 0.5), 0, false);
}
void pizza(P p, Rgba c) {
  p.poly({{-0.85, -0.7}, {0.85, -0.7}, {0, 0.95}}, c, 0.05);
  p.rect(-0.9, -0.85, 1.8, 0.2, 0.1, kWood, 0.04, false);
  // A topping further from the middle lies lower. The slice narrows downwards, but at y = 0 it is
  // still about 0.49 wide on each side, enough for the piece that ends at x = -0.47.
  for (double x : {-0.35, 0.3, 0.0}) p.ellipse(x, -0.35 + std::fabs(x), 0.12, 0.12, kRed, 0.02, false);
}
void sandwich(P p, Rgba c) {
  p.poly({{-0.9, 0.5}, {0.9, 0.5}, {0, -0.8}}, lighter(kWood, 0.5), 0.05);
  p.line({-0.8, 0.35}, {0.8, 0.35}, 0.12, kGreen);
  p.line({-0.7, 0.2}, {0.7, 0.2}, 0.1, c);
}
void soup(P p, Rgba c) {
  bowl(p, kWhite);
  // This ellipse has exactly the centre and radii of the hollow in bowl, so the soup fills it to
  // the edge. Moving one means moving the other.
  p.ellipse(0, -0.2, 0.8, 0.15, c, 0, false);
}
void milk(P p, Rgba c) {
  p.rect(-0.45, -0.8, 0.9, 1.7, 0.1, Rgba{220, 236, 248, 200}, 0.05, false);
  p.rect(-0.4, -0.5, 0.8, 1.35, 0.06, c, 0, false);
}
void egg(P p, Rgba c) {
  p.ellipse(0, 0, 0.95, 0.7, c, 0.04);
  p.ellipse(0, 0.05, 0.35, 0.3, kYellow, 0.02);
}
void kibble(P p, Rgba c) {
  for (int k = 0; k < 7; ++k) p.ellipse(std::cos(k * 0.9) * 0.5, std::sin(k * 0.9) * 0.45, 0.28, 0.22, c, 0.04);
}
void icecream(P p, Rgba c) {
  p.poly({{-0.4, -0.1}, {0.4, -0.1}, {0, 0.95}}, lighter(kWood, 0.3), 0.05);
  // The scoop comes after the cone and hides its straight top edge at y = -0.1.
  p.ellipse(0, -0.4, 0.5, 0.45, c, 0.05);
}
void watermelon(P p, Rgba c) {
  p.poly({{-0.95, -0.3}, {0.95, -0.3}, {0.6, 0.5}, {0, 0.7}, {-0.6, 0.5}}, kGreen, 0.05);
  // The flesh shares the rind's top edge at y = -0.3 and is smaller below, so green remains only
  // along the sides and the bottom.
  p.poly({{-0.85, -0.3}, {0.85, -0.3}, {0.5, 0.4}, {0, 0.55}, {-0.5, 0.4}}, c, 0);
  for (double x : {-0.4, 0.0, 0.4}) p.ellipse(x, 0.05, 0.05, 0.08, kInk, 0, false);
}
void sausage(P p, Rgba c) { p.line({-0.75, 0.2}, {0.75, -0.2}, 0.5, c); }

// ---- furniture ----------------------------------------------------------------------------
void bed(P p, Rgba c) {
  p.rect(-0.95, -0.5, 0.2, 1.4, 0.06, kWood, 0.04, false);
  p.rect(-0.85, 0.1, 1.8, 0.5, 0.1, c, 0.05);
  p.rect(-0.75, -0.05, 0.45, 0.25, 0.1, kWhite, 0.03, false);
  p.rect(-0.2, 0.0, 1.1, 0.25, 0.1, lighter(c, 0.4), 0.03, false);
  // Here x is the middle of a leg, and subtracting half its width of 0.1 gives the left edge that
  // rect wants. table, sofa and bathtub place their legs the same way.
  for (double x : {-0.85, 0.85}) p.rect(x - 0.05, 0.6, 0.1, 0.3, 0.03, kWood, 0.02, false);
}
void lamp(P p, Rgba c) {
  p.line({0, -0.2}, {0, 0.8}, 0.1, kMetal);
  p.ellipse(0, 0.85, 0.45, 0.12, darker(kMetal, 0.8), 0.03, false);
  p.poly({{-0.3, -0.9}, {0.3, -0.9}, {0.55, -0.2}, {-0.55, -0.2}}, c, 0.05);
}
void radio(P p, Rgba c) {
  p.line({0.4, -0.45}, {0.7, -0.95}, 0.06, kMetal);
  p.rect(-0.9, -0.45, 1.8, 1.1, 0.15, c, 0.05);
  p.ellipse(-0.4, 0.1, 0.3, 0.3, darker(c, 0.6), 0.03, false);
  p.rect(0.1, -0.2, 0.6, 0.25, 0.05, lighter(c, 0.6), 0.02, false);
}
void sofa(P p, Rgba c) {
  p.rect(-0.8, -0.5, 1.6, 0.7, 0.15, darker(c, 0.9), 0.05);
  p.rect(-0.85, 0.05, 1.7, 0.5, 0.12, c, 0.05);
  // These are left edges, not middles: with a width of 0.2 the arms span -0.95 to -0.75 and 0.75
  // to 0.95, which is symmetric. They come after the seat and cover its ends.
  for (double x : {-0.95, 0.75}) p.rect(x, -0.15, 0.2, 0.75, 0.1, c, 0.04, false);
  for (double x : {-0.7, 0.7}) p.rect(x - 0.05, 0.55, 0.1, 0.2, 0.03, kWood, 0, false);
}
void table(P p, Rgba c) {
  p.rect(-0.95, -0.3, 1.9, 0.2, 0.06, c, 0.05);
  for (double x : {-0.75, 0.75}) p.rect(x - 0.07, -0.1, 0.14, 0.95, 0.04, darker(c, 0.85), 0.03, false);
}
void shelf(P p, Rgba c) {
  p.rect(-0.8, -0.9, 1.6, 1.8, 0.06, c, 0.05);
  for (double y : {-0.3, 0.3}) p.rect(-0.75, y, 1.5, 0.08, 0, darker(c, 0.7), 0, false);
  const Rgba books[4] = {kRed, kBlue, kGreen, kYellow};
  // The books end at y = -0.33, just above the board at -0.3, so they seem to stand on it. Their
  // colours are fixed; c is the wood of the shelf.
  for (int k = 0; k < 4; ++k) p.rect(-0.6 + k * 0.3, -0.75, 0.2, 0.42, 0.04, books[k], 0.02, false);
}
void kennel(P p, Rgba c) {
  p.poly({{0, -0.95}, {0.95, -0.2}, {-0.95, -0.2}}, kRed, 0.05);
  p.rect(-0.75, -0.25, 1.5, 1.15, 0.05, c, 0.05);
  p.ellipse(0, 0.45, 0.35, 0.42, kInk, 0, false);
  // The rectangle is as wide as the ellipse and starts at its middle. In the same ink and without
  // outlines, the two form one doorway with a round top.
  p.rect(-0.35, 0.45, 0.7, 0.45, 0, kInk, 0, false);
}
void chair(P p, Rgba c) {
  p.rect(-0.5, -0.9, 0.2, 1.8, 0.05, c, 0.04, false);
  p.rect(-0.5, 0.0, 1.0, 0.18, 0.05, c, 0.04, false);
  p.rect(0.35, 0.1, 0.15, 0.8, 0.04, darker(c, 0.85), 0.03, false);
}
void bathtub(P p, Rgba c) {
  p.rect(-0.95, -0.2, 1.9, 0.85, 0.35, c, 0.05);
  p.rect(-0.95, -0.3, 1.9, 0.18, 0.08, lighter(c, 0.3), 0.04, false);
  // Odd bubbles sit 0.15 higher, which gives an uneven line of foam. They follow the rim so that
  // they overlap it instead of vanishing behind it.
  for (int k = 0; k < 5; ++k) p.ellipse(-0.6 + k * 0.3, -0.4 - (k % 2) * 0.15, 0.16, 0.16, kWhite, 0.02);
  for (double x : {-0.6, 0.6}) p.rect(x - 0.08, 0.6, 0.16, 0.25, 0.05, kMetal, 0.02, false);
}

// ---- garments and accessories ----------------------------------------------------------------
void shirt(P p, Rgba c) {
  p.poly({{-0.35, -0.85}, {0.35, -0.85}, {0.95, -0.45}, {0.7, -0.1}, {0.5, -0.25}, {0.5, 0.9}, {-0.5, 0.9}, {-0.5, -0.25}, {-0.7, -0.1}, {-0.95, -0.45}}, c, 0.05);
  p.ellipse(0, -0.82, 0.2, 0.1, darker(c, 0.7), 0, false);
}
void dress(P p, Rgba c) {
  p.poly({{-0.3, -0.9}, {0.3, -0.9}, {0.35, -0.2}, {0.85, 0.9}, {-0.85, 0.9}, {-0.35, -0.2}}, c, 0.05);
  p.line({-0.35, -0.2}, {0.35, -0.2}, 0.1, lighter(c, 0.5));
}
void hat(P p, Rgba c) {
  p.ellipse(0, 0.15, 0.6, 0.6, c, 0.05);
  // The brim runs from -0.95 to 0.45 and so reaches further to the left: the cap faces that way.
  p.rect(-0.95, 0.2, 1.4, 0.25, 0.12, darker(c, 0.85), 0.04, false);
  p.ellipse(0, -0.45, 0.12, 0.12, kWhite, 0.02, false);
}
void glasses(P p, Rgba c) {
  for (double x : {-0.45, 0.45}) p.ellipse(x, 0, 0.38, 0.32, Rgba{200, 230, 250, 160}, 0.1, false);
  p.line({-0.1, -0.05}, {0.1, -0.05}, 0.08, c);
  // The first pass tints the lenses but edges them in a tone of the tint. This pass lays frames in
  // a tone of c over those edges, and its clear fill keeps the tint visible.
  for (double x : {-0.45, 0.45}) p.ellipse(x, 0, 0.38, 0.32, withAlpha(c, 0), 0.09, false);
}
void bow(P p, Rgba c) {
  p.poly({{0, 0}, {-0.9, -0.6}, {-0.9, 0.6}}, c, 0.05);
  p.poly({{0, 0}, {0.9, -0.6}, {0.9, 0.6}}, c, 0.05);
  p.ellipse(0, 0, 0.2, 0.25, darker(c, 0.8), 0.03, false);
}
void shoe(P p, Rgba c) {
  p.poly({{-0.85, 0.5}, {-0.85, -0.5}, {-0.3, -0.5}, {-0.2, 0.0}, {0.7, 0.1}, {0.95, 0.5}}, c, 0.05);
  p.rect(-0.9, 0.45, 1.9, 0.15, 0.05, kWhite, 0.03, false);
}
void scarf(P p, Rgba c) {
  p.rect(-0.9, -0.6, 1.8, 0.4, 0.2, c, 0.05);
  p.rect(0.2, -0.3, 0.35, 1.2, 0.1, c, 0.05);
  for (double y : {0.5, 0.7}) p.line({0.25, y}, {0.5, y}, 0.06, lighter(c, 0.5));
}

// ---- bugs, dirt, marks on the puppy ------------------------------------------------------------
void bug(P p, Rgba c) {
  for (int k = -1; k <= 1; ++k) {
    // The three pairs of legs spread as they leave the body: for k = 1 the height goes from 0.3 to
    // 0.45. They come first so that the body covers their inner ends at x = 0.2.
    p.line({-0.2, k * 0.3}, {-0.8, k * 0.45}, 0.08, kInk);
    p.line({0.2, k * 0.3}, {0.8, k * 0.45}, 0.08, kInk);
  }
  p.ellipse(0, 0.1, 0.5, 0.65, c, 0.05);
  p.line({0, -0.5}, {0, 0.75}, 0.05, darker(c, 0.5));
  p.ellipse(0, -0.62, 0.3, 0.25, kInk, 0.03, false);
  for (double x : {-0.1, 0.1}) p.ellipse(x, -0.66, 0.06, 0.06, kWhite, 0, false);
}
void fly(P p, Rgba c) {
  for (double s : {-1.0, 1.0}) p.ellipse(s * 0.45, -0.3, 0.45, 0.3, Rgba{220, 236, 250, 180}, 0.03, false);
  p.ellipse(0, 0.1, 0.35, 0.55, c, 0.05);
  p.ellipse(0, -0.45, 0.25, 0.2, kRed, 0.03, false);
}
void dirt(P p, Rgba c) {
  // Nine shallow tips and a turn of 0.3 radians make an uneven splat; an upright star with deep
  // notches would look like a badge.
  p.star(0, 0, 0.95, 0.7, 9, c, 0.04, 0.3);
  p.ellipse(-0.3, -0.25, 0.2, 0.15, darker(c, 0.8), 0, false);
  p.ellipse(0.35, 0.3, 0.15, 0.12, darker(c, 0.8), 0, false);
  p.ellipse(0.5, -0.6, 0.1, 0.1, c, 0, false);
}
void puddle(P p, Rgba c) {
  p.ellipse(-0.2, 0.1, 0.75, 0.45, c, 0.03);
  p.ellipse(0.45, -0.1, 0.45, 0.35, c, 0.03);
}
void leaf(P p, Rgba c) {
  p.poly({{0, -0.95}, {0.55, -0.4}, {0.5, 0.3}, {0, 0.8}, {-0.5, 0.3}, {-0.55, -0.4}}, c, 0.05);
  p.line({0, -0.8}, {0, 0.95}, 0.06, darker(c, 0.6));
}
// A tuft of long grass: blades of two shades fanning up from a mound (lawn patches, clumps).
void grass(P p, Rgba c) {
  p.ellipse(0, 0.7, 0.95, 0.28, darker(c, 0.8), 0.04);
  for (int k = 0; k < 9; ++k) {
    // The lean cycles through -0.18, 0 and 0.18, and the height alternates between -0.95 and
    // -0.65. Blade k = 4 stands at x = 0, upright and tall. The two cycles have lengths 3 and 2,
    // so the pattern repeats only after six blades.
    double x = -0.8 + k * 0.2, lean = (k % 3 - 1) * 0.18, top = -0.95 + (k % 2) * 0.3;
    p.poly({{x - 0.1, 0.7}, {x + lean, top}, {x + 0.1, 0.7}}, k % 2 ? c : lighter(c, 0.25), 0.03);
  }
}
void trash(P p, Rgba c) {
  p.poly({{-0.7, -0.5}, {-0.2, -0.85}, {0.5, -0.7}, {0.85, -0.1}, {0.6, 0.6}, {0, 0.85}, {-0.65, 0.55}, {-0.85, 0.0}}, c, 0.05);
  p.path({{-0.5, -0.2}, {0.0, 0.1}, {0.4, -0.3}}, 0.05, darker(c, 0.7));
  p.path({{-0.3, 0.4}, {0.2, 0.3}}, 0.05, darker(c, 0.7));
}
void wound(P p, Rgba c) {
  // A pale halo without an outline goes under the cut, so the mark fades into its surroundings
  // instead of looking like a sticker.
  p.ellipse(0, 0, 0.9, 0.65, lighter(c, 0.55), 0, false);
  p.line({-0.55, -0.15}, {0.55, 0.15}, 0.22, c);
}
void swelling(P p, Rgba c) {
  // The outer part is translucent so that what is beneath shows through, while the core on top
  // keeps the alpha of c and gets a highlight that makes it bulge.
  p.ellipse(0, 0, 0.95, 0.85, withAlpha(c, 170), 0, false);
  p.ellipse(0, 0, 0.6, 0.55, c, 0, true);
}
void splinter(P p, Rgba c) { p.poly({{-0.12, -0.95}, {0.12, -0.9}, {0.05, 0.95}, {-0.05, 0.95}}, c, 0.05); }
void drop(P p, Rgba c) {
  p.poly({{0, -0.95}, {0.55, 0.1}, {0.4, 0.75}, {0, 0.95}, {-0.4, 0.75}, {-0.55, 0.1}}, c, 0.04);
  p.ellipse(-0.2, 0.3, 0.12, 0.2, Rgba{255, 255, 255, 150}, 0, false);
}
void blob(P p, Rgba c) {
  p.ellipse(0, 0.1, 0.85, 0.7, c, 0.04);
  // This lobe has no outline and covers part of the larger one's edge, so both merge into one
  // lump.
  p.ellipse(-0.3, -0.4, 0.4, 0.35, c, 0, false);
}
void foam(P p, Rgba c) {
  // Steps of 2.4 radians, about 137 degrees, put each puff nearly opposite the one before. The
  // overlaps are therefore mixed around the circle rather than stacked like a fan.
  for (int k = 0; k < 7; ++k) p.ellipse(std::cos(k * 2.4) * 0.5, std::sin(k * 2.4) * 0.5, 0.4, 0.4, c, 0.03);
}
void nail(P p, Rgba c) { p.poly({{-0.7, -0.9}, {0.7, -0.9}, {0.5, 0.4}, {0, 0.95}, {-0.5, 0.4}}, c, 0.06); }
void xraybone(P p, Rgba c) {
  p.rect(-0.9, -0.9, 1.8, 1.8, 0.1, Rgba{30, 44, 70, 255}, 0.04, false);
  // The pen must be a named variable: the drawing functions take it by non-const reference, which
  // cannot bind to a temporary. At 0.8 the bone reaches about 0.77 and stays on the plate, whose
  // edge is at 0.9.
  Pen inner = p.inner(0, 0, 0.8);
  bone(inner, c);
}
void flower(P p, Rgba c) {
  // The step of 1.2566 is a fifth of a full turn, so the petals are evenly spaced. Their
  // overlapping inner ends are hidden by the yellow centre drawn last.
  for (int k = 0; k < 5; ++k) p.ellipse(std::cos(k * 1.2566) * 0.5, std::sin(k * 1.2566) * 0.5, 0.38, 0.38, c, 0.04);
  p.ellipse(0, 0, 0.3, 0.3, kYellow, 0.04);
}
void ball(P p, Rgba c) {
  p.ellipse(0, 0, 0.9, 0.9, c, 0.05);
  p.path({{-0.9, 0}, {-0.3, -0.25}, {0.3, 0.25}, {0.9, 0}}, 0.12, kWhite);
}
void sun(P p, Rgba c) {
  p.star(0, 0, 0.98, 0.7, 12, lighter(c, 0.3), 0.0);
  p.ellipse(0, 0, 0.62, 0.62, c, 0.04);
}
void moon(P p, Rgba c) {
  std::vector<Pt> pts;
  for (int k = 0; k <= 24; ++k) { double a = M_PI * 0.25 + k * M_PI * 1.5 / 24; pts.push_back({std::cos(a) * 0.85, std::sin(a) * 0.85}); }
  // As in banana, the second arc runs backwards to close the outline. Its circle is smaller and
  // shifted by (0.3, -0.1), so the sickle is thickest on the left, 0.85 - 0.3 = 0.55, and opens to
  // the right.
  for (int k = 24; k >= 0; --k) { double a = M_PI * 0.25 + k * M_PI * 1.5 / 24; pts.push_back({0.3 + std::cos(a) * 0.6, -0.1 + std::sin(a) * 0.6}); }
  p.poly(pts, c, 0.04);
}
void basket(P p, Rgba c) {
  std::vector<Pt> arc;
  for (int k = 0; k <= 12; ++k) arc.push_back({std::cos(M_PI + k * M_PI / 12) * 0.6, -0.1 + std::sin(M_PI + k * M_PI / 12) * 0.75});
  p.path(arc, 0.12, darker(c, 0.8));
  p.poly({{-0.9, -0.1}, {0.9, -0.1}, {0.7, 0.9}, {-0.7, 0.9}}, c, 0.05);
  for (double y : {0.2, 0.5}) p.line({-0.8, y}, {0.8, y}, 0.06, darker(c, 0.8));
  // The cloth spans y = -0.2 to 0 and hides both ends of the handle and the basket's top edge, so
  // it has to stay last.
  p.rect(-0.9, -0.2, 1.8, 0.2, 0.05, Rgba{230, 80, 80, 255}, 0.03, false);
}
void crayon(P p, Rgba c) {
  p.poly({{-0.2, -0.6}, {0.2, -0.6}, {0, -0.98}}, c, 0.04);
  p.rect(-0.2, -0.6, 0.4, 1.55, 0.05, c, 0.05);
  p.rect(-0.2, -0.3, 0.4, 0.2, 0, darker(c, 0.8), 0, false);
}
void firstaid(P p, Rgba c) {
  // The case stays white, and c colours only the cross, whose two bars have no outline so that no
  // line shows where they meet.
  p.rect(-0.85, -0.6, 1.7, 1.4, 0.2, kWhite, 0.05);
  p.rect(-0.3, -0.8, 0.6, 0.25, 0.08, darker(kWhite, 0.8), 0.03, false);
  p.rect(-0.12, -0.35, 0.24, 0.85, 0.04, c, 0, false);
  p.rect(-0.42, -0.05, 0.84, 0.24, 0.04, c, 0, false);
}
void house(P p, Rgba c) {
  p.poly({{0, -0.95}, {0.95, -0.1}, {-0.95, -0.1}}, kRed, 0.05);
  p.rect(-0.7, -0.15, 1.4, 1.05, 0.05, c, 0.05);
  p.rect(-0.15, 0.35, 0.3, 0.55, 0.05, kWood, 0.03, false);
  p.rect(0.3, 0.05, 0.25, 0.25, 0.03, kBlue, 0.03, false);
}
void dreamcloud(P p, Rgba c) {
  // The cloud is white whatever the colour passed; c goes to the two stars, which must follow the
  // cloud to be seen.
  cloud(p, kWhite);
  p.star(-0.2, 0.1, 0.3, 0.13, 5, c, 0.03);
  p.star(0.35, -0.05, 0.2, 0.09, 5, c, 0.03);
}
void playground(P p, Rgba c) {
  p.line({-0.8, 0.9}, {-0.5, -0.7}, 0.1, kMetal);
  p.line({-0.2, 0.9}, {-0.5, -0.7}, 0.1, kMetal);
  p.path({{-0.5, -0.6}, {0.2, 0.2}, {0.9, 0.85}}, 0.18, c);
  // A named pen again, as drawing functions need one. Its frame is centred at (0.45, 0.5) and is
  // 0.4 as big, so the ball has a radius of 0.9 * 0.4 = 0.36 here.
  Pen small = p.inner(0.45, 0.5, 0.4);
  ball(small, kRed);
}
void foodbowl(P p, Rgba c) {
  bowl(p, c);
  // The pieces lie along the rim of bowl, which is centred at y = -0.2. Odd ones are 0.1 higher,
  // so the row looks heaped.
  for (int k = 0; k < 7; ++k) p.ellipse(-0.55 + k * 0.18, -0.28 - (k % 2) * 0.1, 0.13, 0.1, kWood, 0.03, false);
}
void plank(P p, Rgba c) {
  p.rect(-0.95, -0.3, 1.9, 0.6, 0.06, c, 0.05);
  for (double y : {-0.1, 0.1}) p.line({-0.8, y}, {0.8, y + 0.03}, 0.03, darker(c, 0.8));
  for (double x : {-0.8, 0.8}) p.ellipse(x, 0, 0.05, 0.05, kMetal, 0, false);
}
// ---- kitchen appliances and vegetables ----------------------------------------------------------
void oven(P p, Rgba c) {
  // The front is open: the door is a thing of its own, ovendoor, so it can be drawn apart from the
  // cavity.
  p.rect(-0.97, -0.97, 1.94, 1.9, 0.06, c, 0.03);
  p.rect(-0.86, -0.9, 1.36, 1.45, 0.04, Rgba{70, 52, 48, 255}, 0.02, false);  // the cavity
  p.rect(-0.8, 0.2, 1.24, 0.05, 0.01, kMetal, 0, false);                      // the shelf
  p.rect(0.56, -0.9, 0.36, 1.45, 0.04, darker(c, 0.85), 0.02, false);         // the controls
  for (double x : {-0.7, 0.7}) p.rect(x - 0.08, 0.93, 0.16, 0.05, 0.02, kInk, 0, false);
}
void ovendoor(P p, Rgba c) {
  p.rect(-0.97, -0.97, 1.94, 1.94, 0.08, c, 0.04);
  // The translucent glass is painted on the opaque door, so it darkens the door's colour and does
  // not show what lies behind the door.
  p.rect(-0.8, -0.7, 1.6, 1.2, 0.08, Rgba{90, 70, 70, 150}, 0.03, false);  // the glass
  p.rect(-0.6, -0.9, 1.2, 0.1, 0.05, kMetal, 0.02, false);                   // the handle
}
void toggle(P p, Rgba c) {
  p.rect(-0.8, -0.95, 1.6, 1.9, 0.3, darker(kMetal, 0.8), 0.05);
  p.ellipse(0, 0, 0.6, 0.45, c, 0.05);
  p.rect(-0.1, -0.6, 0.2, 0.6, 0.08, lighter(c, 0.5), 0.02, false);
}
void knob(P p, Rgba c) {
  p.ellipse(0, 0, 0.92, 0.92, darker(kMetal, 0.8), 0.05);
  p.ellipse(0, 0, 0.7, 0.7, c, 0.04);
  // The mark runs only from the centre to the top. This makes the round knob's direction visible
  // when the pen is turned.
  p.rect(-0.12, -0.7, 0.24, 0.7, 0.08, kWhite, 0.02, false);
}
void stove(P p, Rgba c) {
  p.rect(-0.97, -0.5, 1.94, 1.45, 0.06, c, 0.03);
  p.rect(-0.97, -0.62, 1.94, 0.2, 0.04, darker(c, 0.7), 0.03);                // the hob
  p.ellipse(0.35, -0.6, 0.4, 0.09, Rgba{60, 60, 70, 255}, 0.02, false);       // the burner
  p.rect(-0.8, 0.05, 1.6, 0.75, 0.05, lighter(c, 0.2), 0.02, false);          // the door
}
void flame(P p, Rgba c) {
  p.poly({{-0.6, 0.9}, {-0.7, 0.1}, {-0.35, -0.5}, {-0.2, 0.0}, {0, -0.95}, {0.25, -0.1}, {0.4, -0.55}, {0.7, 0.15}, {0.6, 0.9}},
         c, 0.04);
  p.poly({{-0.3, 0.9}, {-0.35, 0.35}, {0, -0.2}, {0.3, 0.35}, {0.3, 0.9}}, kYellow, 0);
}
void fan(P p, Rgba c) {
  p.rect(-0.35, -0.1, 0.1, 0.6, 0.03, kMetal, 0.02);          // the pole
  p.rect(-0.95, 0.42, 1.3, 0.5, 0.1, darker(c, 0.8), 0.04);   // the base, its switch on it
  p.ellipse(-0.3, -0.45, 0.68, 0.4, Rgba{230, 236, 244, 200}, 0.04);
  for (int k = 0; k < 3; ++k) {
    double a = k * 2 * M_PI / 3;
    // The offsets 0.3 and 0.18 have about the same ratio as the guard's radii 0.68 and 0.4, so the
    // three blades appear to lie in the same tilted disc.
    p.ellipse(-0.3 + std::cos(a) * 0.3, -0.45 + std::sin(a) * 0.18, 0.26, 0.12, c, 0.02, false);
  }
  p.ellipse(-0.3, -0.45, 0.1, 0.06, darker(c, 0.6), 0, false);
}
void shaker(P p, Rgba c) {
  p.rect(-0.5, -0.55, 1.0, 1.45, 0.25, c, 0.05);
  p.rect(-0.45, -0.92, 0.9, 0.42, 0.2, kMetal, 0.04);
  for (double x : {-0.2, 0.0, 0.2}) p.ellipse(x, -0.75, 0.05, 0.05, kInk, 0, false);
}
void tomato(P p, Rgba c) {
  p.ellipse(0, 0.1, 0.9, 0.8, c, 0.05);
  p.ellipse(0, 0.1, 0.55, 0.45, lighter(c, 0.3), 0.02, false);
  p.star(0, -0.65, 0.3, 0.1, 5, kGreen, 0.02);
}
void onion(P p, Rgba c) {
  p.ellipse(0, 0.1, 0.85, 0.8, c, 0.05);
  for (double r : {0.6, 0.35}) p.ellipse(0, 0.1, r, r * 0.9, lighter(c, 0.35), 0.02, false);
}
void garlic(P p, Rgba c) {
  for (double x : {-0.45, 0.45}) p.ellipse(x, 0.2, 0.4, 0.6, c, 0.04);
  p.ellipse(0, 0.15, 0.45, 0.75, lighter(c, 0.2), 0.04);
}

void pipe(P p, Rgba c) {
  p.rect(-0.2, -0.95, 0.4, 1.9, 0.05, c, 0.05);
  // Here y is the top of each collar. With a height of 0.2 they span -0.95 to -0.75 and 0.75 to
  // 0.95, flush with both ends of the pipe.
  for (double y : {-0.95, 0.75}) p.rect(-0.3, y, 0.6, 0.2, 0.05, darker(c, 0.85), 0.03, false);
}

}  // namespace

namespace {

// Aliases: words found in image names (lower case) that stand for a thing.
const std::vector<std::pair<const char*, const char*>>& aliases() {
  // The words are compared with a lower-case name, so they must be lower case, and misspellings
  // are entries like any other. Underscores count: "cutnail" stands for the clipper but "cut_nail"
  // for the nail. The second string must be a registered name, or the entry has no effect.
  static const std::vector<std::pair<const char*, const char*>> a = {
      {"setting", "settings"},      {"spounge", "sponge"},          {"roomfrshner", "spray"},
      {"freshner", "spray"},        {"freshener", "spray"},         {"cutnail", "nailclipper"},
      {"nail_cutter", "nailclipper"}, {"clipper", "nailclipper"},   {"trimnail", "nailfile"},
      {"cutskin", "skincutter"},    {"bugstool", "tweezers"},       {"pluker", "tweezers"},
      {"plukar", "tweezers"},       {"eardrop", "dropper"},         {"ear_drop", "dropper"},
      {"temprature", "thermometer"}, {"thrmometer", "thermometer"}, {"dogfood", "foodbag"},
      {"food", "foodbag"},          {"waterjug", "jug"},            {"scissor", "scissors"},
      {"antisepticcream", "cream"}, {"heartbeat", "stethoscope"},   {"injection", "syringe"},
      {"sercloth", "cloth"},        {"dustbin", "bin"},             {"injury", "wound"},
      {"woodstucks", "splinter"},   {"nosedrop", "drop"},           {"toothpaste", "tube"},
      {"watering", "wateringcan"},  {"leaf_blower", "leafblower"},  {"trash_obj", "trash"},
      {"cut_nail", "nail"},         {"extraskin", "blob"},          {"cap", "hat"},
      {"goggles", "glasses"},       {"tub", "bathtub"},             {"insect", "bug"},
      {"germ", "bug"},              {"mud", "dirt"},                {"kibble", "kibble"},
  };
  return a;
}

const std::map<std::string, Thing>& registry() {
  // Built once, on the first call, and never changed afterwards, so pointers into the map stay
  // valid until the program ends.
  static const std::map<std::string, Thing> r = [] {
    const Thing all[] = {
        {"play", kWhite, play},         {"next", kWhite, next},         {"previous", kWhite, previous},
        {"back", kWhite, back},         {"home", kWhite, home},         {"replay", kWhite, replay},
        {"settings", kWhite, settings}, {"sound", kWhite, sound},       {"music", kWhite, music},
        {"language", kWhite, language}, {"privacy", kWhite, privacy},   {"close", kWhite, close},
        {"yes", kWhite, yes},           {"levels", kWhite, levels},     {"lock", kWhite, lock},
        {"video", kWhite, video},       {"pause", kWhite, pause},       {"more", kWhite, more},
        {"star", kYellow, star},        {"heart", kRed, heart},         {"cloud", kWhite, cloud},
        {"balloon", kRed, balloon},
        // tools
        {"sponge", kYellow, sponge},    {"brush", kBlue, brush},        {"comb", kPink, comb},
        {"dryer", kPink, dryer},        {"shower", kMetal, shower},     {"scissors", kRed, scissors},
        {"trimmer", kBlue, trimmer},    {"spray", Rgba{190, 150, 230, 255}, spray},
        {"bottle", kBlue, bottle},      {"tube", kWhite, tube},         {"towel", kPink, towel},
        {"syringe", Rgba{120, 200, 240, 255}, syringe},                 {"toothbrush", kBlue, toothbrush},
        {"magnifier", kWood, magnifier}, {"rake", kGreen, rake},        {"broom", kYellow, broom},
        {"dustpan", kRed, dustpan},     {"mop", kBlue, mop},            {"bin", kGreen, bin},
        {"wateringcan", kGreen, wateringcan}, {"mower", kRed, mower},   {"leafblower", kYellow, leafblower},
        {"hammer", kRed, hammer},       {"plank", kWood, plank},        {"pipe", kMetal, pipe},
        {"bowl", kRed, bowl},           {"foodbowl", kRed, foodbowl},           {"pan", kInk, pan},             {"pot", kRed, pot},
        {"spoon", kMetal, spoon},       {"knife", kWood, knife},        {"plate", kWhite, plate},
        {"cup", kBlue, cup},            {"screwdriver", kYellow, screwdriver}, {"tweezers", kMetal, tweezers},
        {"nailclipper", kPink, nailclipper}, {"nailfile", kPink, nailfile}, {"skincutter", kBlue, skincutter},
        {"dropper", kPink, dropper},    {"tissue", kWhite, tissue},     {"thermometer", kWhite, thermometer},
        {"foodbag", kRed, foodbag},     {"jug", kWater, jug},           {"cream", Rgba{120, 200, 150, 255}, cream},
        {"cotton", kWhite, cotton},     {"bandage", Rgba{240, 210, 170, 255}, bandage},
        {"stethoscope", kBlue, stethoscope}, {"icecube", Rgba{180, 226, 250, 255}, icecube},
        {"grass", kGreen, grass},        {"screw", kMetal, screw},       {"boneplate", kMetal, boneplate}, {"bone", Rgba{246, 242, 230, 255}, bone},
        {"cloth", Rgba{90, 180, 170, 255}, cloth}, {"bucket", kBlue, bucket},
        // food
        {"apple", kRed, apple},         {"banana", kYellow, banana},    {"carrot", Rgba{250, 150, 50, 255}, carrot},
        {"bread", Rgba{222, 170, 100, 255}, bread}, {"cheese", kYellow, cheese}, {"cake", kPink, cake},
        {"cookie", Rgba{214, 160, 96, 255}, cookie}, {"pizza", Rgba{250, 200, 90, 255}, pizza},
        {"sandwich", kRed, sandwich},   {"soup", Rgba{240, 160, 60, 255}, soup}, {"milk", kWhite, milk},
        {"egg", kWhite, egg},           {"kibble", kWood, kibble},      {"icecream", kPink, icecream},
        {"watermelon", kRed, watermelon}, {"sausage", Rgba{200, 100, 80, 255}, sausage},
        // furniture
        {"bed", kBlue, bed},            {"lamp", kYellow, lamp},        {"radio", kRed, radio},
        {"sofa", Rgba{120, 170, 220, 255}, sofa}, {"table", kWood, table}, {"shelf", kWood, shelf},
        {"kennel", kWood, kennel},      {"chair", kWood, chair},        {"bathtub", kWhite, bathtub},
        // garments and accessories
        {"shirt", kBlue, shirt},        {"dress", kPink, dress},        {"hat", kRed, hat},
        {"glasses", kInk, glasses},     {"bow", kPink, bow},            {"shoe", kRed, shoe},
        {"scarf", kGreen, scarf},
        // bugs, dirt and marks
        {"bug", Rgba{90, 70, 60, 255}, bug}, {"fly", kInk, fly},        {"dirt", Rgba{130, 96, 60, 255}, dirt},
        {"puddle", kWater, puddle},     {"leaf", Rgba{230, 150, 60, 255}, leaf}, {"trash", Rgba{200, 200, 190, 255}, trash},
        {"wound", Rgba{200, 50, 50, 255}, wound}, {"swelling", Rgba{236, 110, 110, 255}, swelling},
        {"splinter", kWood, splinter},  {"drop", kWater, drop},         {"blob", kWhite, blob},
        {"foam", kWhite, foam},         {"nail", Rgba{246, 240, 230, 255}, nail}, {"xraybone", kWhite, xraybone},
        {"flower", kPink, flower},      {"ball", kRed, ball},           {"sun", kYellow, sun},
        {"moon", kYellow, moon},        {"tree", kGreen, tree},
        // the activities
        {"firstaid", kRed, firstaid},   {"house", kYellow, house},      {"basket", kWood, basket},
        {"crayon", kBlue, crayon},
        // kitchen appliances and vegetables
        {"oven", Rgba{232, 232, 236, 255}, oven}, {"ovendoor", Rgba{210, 214, 222, 255}, ovendoor},
        {"toggle", kGreen, toggle},     {"knob", kRed, knob},           {"stove", Rgba{236, 236, 240, 255}, stove},
        {"flame", Rgba{250, 120, 40, 255}, flame}, {"fan", kBlue, fan}, {"shaker", kWhite, shaker},
        {"tomato", kRed, tomato},       {"onion", Rgba{200, 140, 190, 255}, onion},
        {"garlic", Rgba{246, 240, 222, 255}, garlic},      {"dreamcloud", kYellow, dreamcloud}, {"playground", kBlue, playground},
    };
    std::map<std::string, Thing> m;
    // emplace keeps the first row of a name, so a second row with the same name would be dropped
    // without a sign.
    for (const auto& t : all) m.emplace(t.name, t);
    return m;
  }();
  return r;
}

}  // namespace

// The match is exact and case matters. An unknown name gives nullptr, and the pointer is to the
// shared registry entry, so callers must not free it.
const Thing* findThing(const std::string& name) {
  auto it = registry().find(name);
  return it == registry().end() ? nullptr : &it->second;
}

const Thing* guessThing(const std::string& imageName) {
  std::string lower = imageName;
  // Lowering works byte by byte and keeps the length, so a position found in lower is the same
  // position in imageName, where boundary still needs the capitals.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
  const Thing* best = nullptr;
  size_t bestLen = 0;
  // A word counts where it starts a part of the name (after '_' or at a capital) and ends one (at
  // '_', a digit, a capital or the end): "Side_Panel" holds no pan, "DogFood" holds food.
  auto boundary = [&](size_t at, bool start) {
    // The beginning of the name starts a word and its end closes one. This also keeps the index
    // below in range.
    if (start ? at == 0 : at >= imageName.size()) return true;
    char here = imageName[at], before = at > 0 ? imageName[at - 1] : '_';
    // A capital counts only after a lower-case letter, so a run of capitals is one word: "BATHTUB"
    // is found as a bathtub, and no "tub" begins inside it.
    if (start) return before == '_' || before == ' ' || std::isdigit((unsigned char)before) ||
                      (std::isupper((unsigned char)here) && std::islower((unsigned char)before));
    return here == '_' || here == ' ' || std::isdigit((unsigned char)here) ||
           (std::isupper((unsigned char)here) && std::islower((unsigned char)before));
  };
  auto consider = [&](const std::string& word, const std::string& thing) {
    // The longest word wins, and among equal lengths the first one tried: "Nail_Cutter_2" matches
    // "nail" with 4 letters, then "nail_cutter" with 11, and gives the nail clipper.
    if (word.size() <= bestLen) return;
    for (size_t at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1)) {
      // A hit inside another word does not end the search: in "tubes_tub" the first "tub" runs on
      // into an "e", so the loop goes on to the one at position 6.
      if (!boundary(at, true) || !boundary(at + word.size(), false)) continue;
      if (const Thing* t = findThing(thing)) {
        best = t;
        bestLen = word.size();
      }
      return;
    }
  };
  // Registered names are tried in alphabetical order and before the aliases, so they win ties:
  // "hat_bow" gives the bow, not the hat.
  for (const auto& [name, t] : registry()) consider(name, name);
  for (const auto& [word, thing] : aliases()) consider(word, thing);
  return best;
}

std::vector<std::string> thingNames() {
  std::vector<std::string> out;
  // Walking the map gives the names in sorted order, without aliases.
  for (const auto& [name, t] : registry()) out.push_back(name);
  return out;
}

}  // namespace snug::content
