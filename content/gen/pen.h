// A pen that draws in a thing's own frame: the centre is (0, 0), x runs right and y down, and
// the thing fills -1..1 both ways. An affine map (scale and turn) places that frame on a canvas,
// so one drawing serves a tool in the hand, its thumb and an icon on a button.
#pragma once

#include <vector>

#include "content/gen/canvas.h"

namespace snug::content {

Rgba darker(Rgba c, double f);
Rgba lighter(Rgba c, double f);
Rgba withAlpha(Rgba c, uint8_t a);

class Pen {
 public:
  // The frame's (0, 0) lands on `centre`; one unit is `sx` pixels across and `sy` down; the frame
  // is turned by `turn` radians (clockwise on the image).
  Pen(Canvas& c, Pt centre, double sx, double sy, double turn = 0);

  Pt map(Pt p) const;
  // A pen for a part drawn smaller: its frame is centred on (cx, cy) of this one, `scale` as big.
  Pen inner(double cx, double cy, double scale) const;
  double unit() const { return (sx_ + sy_) / 2; }
  Canvas& canvas() { return c_; }

  // Filled shapes with an outline (in frame units; 0 for none) in a darker tone of the fill and a
  // soft highlight on the upper left, so flat shapes read as round.
  void ellipse(double cx, double cy, double rx, double ry, Rgba fill, double outline = 0.04, bool shine = true);
  void rect(double x, double y, double w, double h, double radius, Rgba fill, double outline = 0.04,
            bool shine = true);
  void poly(const std::vector<Pt>& pts, Rgba fill, double outline = 0.04);
  // A round-ended stroke `width` units wide.
  void line(Pt a, Pt b, double width, Rgba c);
  // A stroke along several points.
  void path(const std::vector<Pt>& pts, double width, Rgba c);
  // A star or burst of `points` tips.
  void star(double cx, double cy, double outer, double inner, int points, Rgba fill, double outline = 0.04,
            double turn = 0);

 private:
  Canvas& c_;
  Pt centre_;
  double sx_, sy_, turn_, cos_, sin_;
};

}  // namespace snug::content
