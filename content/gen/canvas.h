// A straight-alpha RGBA8 image with the few anti-aliased shapes placeholder art needs, and PNG
// output. Coordinates are pixels from the top-left corner, y down, as in the image file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace snug::content {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct Pt {
  double x = 0, y = 0;
};

class Canvas {
 public:
  Canvas(int width, int height);  // transparent
  int width() const { return w_; }
  int height() const { return h_; }
  const std::vector<uint8_t>& pixels() const { return px_; }

  // Source-over blend of one colour at one pixel with extra coverage 0..1; outside is ignored.
  void blend(int x, int y, Rgba c, double coverage);
  // Replaces every pixel.
  void fill(Rgba c);

  // Filled shapes; `outline` > 0 also strokes the edge that wide in `edge`.
  void roundRect(double x, double y, double w, double h, double radius, Rgba fill, double outline = 0,
                 Rgba edge = {});
  void ellipse(double cx, double cy, double rx, double ry, Rgba fill, double outline = 0, Rgba edge = {});
  void polygon(const std::vector<Pt>& pts, Rgba fill, double outline = 0, Rgba edge = {});
  // A stroke with round ends, `width` wide.
  void capsule(Pt a, Pt b, double width, Rgba c);
  // A soft disc: alpha falls off from the centre to the radius.
  void softDisc(double cx, double cy, double radius, Rgba c);

  // Writes a PNG (RGBA8, no time or text chunks, fixed compression). False on an I/O error.
  bool savePng(const std::string& path) const;

 private:
  template <class Sdf>
  void shape(double x0, double y0, double x1, double y1, Sdf sdf, Rgba fill, double outline, Rgba edge,
             const double* inner = nullptr);  // inner: x0, y0, x1, y1 of a box known to lie inside
  int w_, h_;
  std::vector<uint8_t> px_;
};

// Regular star with `points` tips around (cx, cy).
std::vector<Pt> starPoints(double cx, double cy, double outer, double inner, int points, double turn = 0);

}  // namespace snug::content
