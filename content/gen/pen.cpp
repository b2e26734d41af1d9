/*
 * Turns shapes given in a frame of about -1..1 into canvas calls in pixels. A Pen holds the
 * centre, two scales and a turn; map() scales first, then turns, then shifts, and the shape
 * methods pass their points through it. Ellipses and rectangles use the canvas's own shapes while
 * the pen stands upright and become polygons once it is turned. The pen keeps a reference to its
 * canvas, so the canvas must outlive it.
 */
#include "content/gen/pen.h"

#include <algorithm>
#include <cmath>

namespace snug::content {

Rgba darker(Rgba c, double f) { return {uint8_t(c.r * f), uint8_t(c.g * f), uint8_t(c.b * f), c.a}; }

Rgba lighter(Rgba c, double f) {
  return {uint8_t(c.r + (255 - c.r) * f), uint8_t(c.g + (255 - c.g) * f), uint8_t(c.b + (255 - c.b) * f), c.a};
}

Rgba withAlpha(Rgba c, uint8_t a) { return {c.r, c.g, c.b, a}; }

Pen::Pen(Canvas& c, Pt centre, double sx, double sy, double turn)
    : c_(c), centre_(centre), sx_(sx), sy_(sy), turn_(turn), cos_(std::cos(turn)), sin_(std::sin(turn)) {}

Pen Pen::inner(double cx, double cy, double scale) const {
  return Pen(c_, map({cx, cy}), sx_ * scale, sy_ * scale, turn_);
}

Pt Pen::map(Pt p) const {
  double x = p.x * sx_, y = p.y * sy_;
  return {centre_.x + x * cos_ - y * sin_, centre_.y + x * sin_ + y * cos_};
}

namespace {
// The sine is also zero after a half turn, so callers test cos_ > 0 as well.
bool upright(double sin) { return std::fabs(sin) < 1e-9; }
}  // namespace

// Outlines stay opaque, so a clear fill with an outline draws a ring.
namespace {
Rgba edgeOf(Rgba fill) { return withAlpha(darker(fill, 0.6), 255); }
}  // namespace

void Pen::ellipse(double cx, double cy, double rx, double ry, Rgba fill, double outline, bool shine) {
  Rgba edge = edgeOf(fill);
  if (upright(sin_) && cos_ > 0) {
    Pt m = map({cx, cy});
    c_.ellipse(m.x, m.y, rx * sx_, ry * sy_, fill, outline * unit(), edge);
  } else {
    std::vector<Pt> pts;
    for (int k = 0; k < 40; ++k) {
      double a = k * 2 * M_PI / 40;
      pts.push_back(map({cx + std::cos(a) * rx, cy + std::sin(a) * ry}));
    }
    c_.polygon(pts, fill, outline * unit(), edge);
  }
  // Clear fills get no highlight, which would fill the hole of a ring; neither do shapes with a
  // radius of 6 pixels or less.
  if (shine && fill.a > 0 && rx * sx_ > 6 && ry * sy_ > 6) {
    Pt h = map({cx - rx * 0.35, cy - ry * 0.4});
    c_.softDisc(h.x, h.y, std::min(rx * sx_, ry * sy_) * 0.45, Rgba{255, 255, 255, 110});
  }
}

void Pen::rect(double x, double y, double w, double h, double radius, Rgba fill, double outline, bool shine) {
  Rgba edge = edgeOf(fill);
  if (upright(sin_) && cos_ > 0) {
    Pt a = map({x, y});
    c_.roundRect(a.x, a.y, w * sx_, h * sy_, radius * unit(), fill, outline * unit(), edge);
  } else {
    // A radius above half a side would make the corner centres below cross over.
    radius = std::min({radius, w / 2, h / 2});
    std::vector<Pt> pts;
    // The centres follow the quadrants of the angle, with y down: lower right, lower left, upper
    // left, upper right. Another order would make the outline cross itself.
    const double cxs[4] = {x + w - radius, x + radius, x + radius, x + w - radius};
    const double cys[4] = {y + h - radius, y + h - radius, y + radius, y + radius};
    for (int q = 0; q < 4; ++q)
      for (int k = 0; k <= 6; ++k) {
        double a = (q * 90 + k * 15) * M_PI / 180;
        pts.push_back(map({cxs[q] + std::cos(a) * radius, cys[q] + std::sin(a) * radius}));
      }
    c_.polygon(pts, fill, outline * unit(), edge);
  }
  if (shine && w * sx_ > 12 && h * sy_ > 12)
    line({x + w * 0.2, y + h * 0.18}, {x + w * 0.55, y + h * 0.18}, std::min(w, h) * 0.12,
         Rgba{255, 255, 255, 90});
}

void Pen::poly(const std::vector<Pt>& pts, Rgba fill, double outline) {
  std::vector<Pt> m;
  m.reserve(pts.size());
  for (const auto& p : pts) m.push_back(map(p));
  c_.polygon(m, fill, outline * unit(), edgeOf(fill));
}

void Pen::line(Pt a, Pt b, double width, Rgba c) { c_.capsule(map(a), map(b), width * unit(), c); }

void Pen::path(const std::vector<Pt>& pts, double width, Rgba c) {
  for (size_t i = 1; i < pts.size(); ++i) line(pts[i - 1], pts[i], width, c);
}

void Pen::star(double cx, double cy, double outer, double inner, int points, Rgba fill, double outline, double turn) {
  poly(starPoints(cx, cy, outer, inner, points, turn), fill, outline);
}

}  // namespace snug::content
