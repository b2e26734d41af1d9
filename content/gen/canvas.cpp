/*
 * Paints shapes by working out how much of each pixel a shape covers, and saves the result as a
 * PNG. Rounded or outlined boxes, ellipses, polygons and strokes hand a signed-distance function
 * to one shared rasteriser; plain boxes and soft discs compute coverage themselves. Coverage goes
 * through one blend step that checks bounds, so shapes may hang off the canvas. Later calls paint
 * over earlier ones.
 */
#include "content/gen/canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace snug::content {

Canvas::Canvas(int width, int height) : w_(width), h_(height), px_(size_t(width) * height * 4, 0) {}

void Canvas::blend(int x, int y, Rgba c, double coverage) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_ || coverage <= 0) return;
  uint8_t* p = &px_[(size_t(y) * w_ + x) * 4];
  double sa = (c.a / 255.0) * std::min(coverage, 1.0);
  if (sa <= 0) return;
  // Most pixels are fully covered by an opaque colour, or land on empty canvas.
  if (sa >= 1.0 || p[3] == 0) {
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = static_cast<uint8_t>(sa * 255 + 0.5);
    return;
  }
  double da = p[3] / 255.0;
  // Colours are weighted by their alphas and divided by the combined alpha, so the stored colour
  // stays unmultiplied. Red 200 at half coverage over an opaque 100 gives oa = 0.5 + 1 * 0.5 = 1
  // and red (200 * 0.5 + 100 * 0.5) / 1 = 150.
  double oa = sa + da * (1 - sa);
  auto mix = [&](uint8_t s, uint8_t d) { return static_cast<uint8_t>((s * sa + d * da * (1 - sa)) / oa + 0.5); };
  p[0] = mix(c.r, p[0]);
  p[1] = mix(c.g, p[1]);
  p[2] = mix(c.b, p[2]);
  p[3] = static_cast<uint8_t>(oa * 255 + 0.5);
}

void Canvas::fill(Rgba c) {
  for (size_t i = 0; i < px_.size(); i += 4) {
    px_[i] = c.r;
    px_[i + 1] = c.g;
    px_[i + 2] = c.b;
    px_[i + 3] = c.a;
  }
}

// Rasterises a signed distance (negative inside) over a box: one pixel of anti-aliasing.
template <class Sdf>
void Canvas::shape(double x0, double y0, double x1, double y1, Sdf sdf, Rgba fill, double outline,
                   Rgba edge, const double* inner) {
  // Grown by the outline plus two pixels so the soft edge is not cut off, then clipped to the
  // canvas.
  int ix0 = std::max(0, int(std::floor(x0 - outline - 2))), iy0 = std::max(0, int(std::floor(y0 - outline - 2)));
  int ix1 = std::min(w_ - 1, int(std::ceil(x1 + outline + 2))), iy1 = std::min(h_ - 1, int(std::ceil(y1 + outline + 2)));
  for (int y = iy0; y <= iy1; ++y)
    for (int x = ix0; x <= ix1; ++x) {
      // Pixels of the inner box lie wholly inside, clear of the outline: no distance needed.
      if (inner && x >= inner[0] && x + 1 <= inner[2] && y >= inner[1] && y + 1 <= inner[3]) {
        blend(x, y, fill, 1);
        continue;
      }
      // Measured at the pixel's centre: coverage is half on the edge itself, full from half a
      // pixel inside and none from half a pixel outside.
      double d = sdf(x + 0.5, y + 0.5);
      blend(x, y, fill, 0.5 - d);
      // The stroke is the band from the edge to `outline` pixels inside it, so it does not enlarge
      // the shape. For outline 4, d = -2 is mid-band and gives 2.5, which blend caps at 1; d = -4
      // gives 0.5.
      if (outline > 0) blend(x, y, edge, 0.5 - (std::fabs(d + outline * 0.5) - outline * 0.5));
    }
}

void Canvas::roundRect(double x, double y, double w, double h, double r, Rgba fill, double outline, Rgba edge) {
  if (r <= 0 && outline <= 0) {
    // A plain box (bands, rows, tiles): coverage is the pixel's overlap with it, no distances.
    int ix0 = std::max(0, int(std::floor(x))), iy0 = std::max(0, int(std::floor(y)));
    int ix1 = std::min(w_ - 1, int(std::ceil(x + w)) - 1), iy1 = std::min(h_ - 1, int(std::ceil(y + h)) - 1);
    for (int py = iy0; py <= iy1; ++py) {
      double cyv = std::min(py + 1.0, y + h) - std::max(double(py), y);
      for (int px = ix0; px <= ix1; ++px) {
        double cxv = std::min(px + 1.0, x + w) - std::max(double(px), x);
        blend(px, py, fill, cxv * cyv);
      }
    }
    return;
  }
  r = std::min({r, w / 2, h / 2});
  double cx = x + w / 2, cy = y + h / 2, hw = w / 2 - r, hh = h / 2 - r;
  // Past the corner radius and two pixels clear of the stroke, a pixel is plain fill. On a small
  // box the limits cross and no pixel takes the shortcut.
  double in = std::max(r, outline + 2);
  const double inner[4] = {x + in, y + in, x + w - in, y + h - in};
  shape(x, y, x + w, y + h,
        [&](double px, double py) {
          double qx = std::fabs(px - cx) - hw, qy = std::fabs(py - cy) - hh;
          double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
          return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - r;
        },
        fill, outline, edge, inner);
}

void Canvas::ellipse(double cx, double cy, double rx, double ry, Rgba fill, double outline, Rgba edge) {
  // Distance is measured on a unit circle and scaled by the smaller radius: exact for a circle,
  // approximate otherwise. Both radii must be above zero, as they are divisors.
  double m = std::min(rx, ry);
  shape(cx - rx, cy - ry, cx + rx, cy + ry,
        [&](double px, double py) {
          double dx = (px - cx) / rx, dy = (py - cy) / ry;
          return (std::sqrt(dx * dx + dy * dy) - 1) * m;
        },
        fill, outline, edge);
}

void Canvas::polygon(const std::vector<Pt>& pts, Rgba fill, double outline, Rgba edge) {
  if (pts.size() < 3) return;
  double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
  for (const auto& p : pts) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  shape(x0, y0, x1, y1,
        [&](double px, double py) {
          // Keeps the nearest edge by squared distance and flips `inside` at each edge crossed to
          // the right of the pixel, so a doubly enclosed area counts as outside.
          double best = 1e18;
          bool inside = false;
          for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            Pt a = pts[j], b = pts[i];
            double ex = b.x - a.x, ey = b.y - a.y, wx = px - a.x, wy = py - a.y;
            // The tiny addend keeps a repeated point, an edge of length zero, from dividing by
            // zero.
            double t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey + 1e-12), 0.0, 1.0);
            double dx = wx - ex * t, dy = wy - ey * t;
            best = std::min(best, dx * dx + dy * dy);
            if ((a.y > py) != (b.y > py) && px < a.x + (py - a.y) * ex / ey) inside = !inside;
          }
          double d = std::sqrt(best);
          return inside ? -d : d;
        },
        fill, outline, edge);
}

void Canvas::capsule(Pt a, Pt b, double width, Rgba c) {
  double r = width / 2;
  shape(std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r,
        [&](double px, double py) {
          double ex = b.x - a.x, ey = b.y - a.y, wx = px - a.x, wy = py - a.y;
          double t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey + 1e-12), 0.0, 1.0);
          double dx = wx - ex * t, dy = wy - ey * t;
          return std::sqrt(dx * dx + dy * dy) - r;
        },
        c, 0, {});
}

void Canvas::softDisc(double cx, double cy, double radius, Rgba c) {
  for (int y = std::max(0, int(cy - radius)); y <= std::min(h_ - 1, int(cy + radius)); ++y)
    for (int x = std::max(0, int(cx - radius)); x <= std::min(w_ - 1, int(cx + radius)); ++x) {
      double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / radius;
      // Halfway out this is 0.25 * 1.6 = 0.4; the cap in blend leaves a full core out to about a
      // fifth of the radius.
      if (d < 1) blend(x, y, c, (1 - d) * (1 - d) * 1.6);
    }
}

bool Canvas::savePng(const std::string& path) const {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(f);
    return false;
  }
  // libpng reports errors by jumping back here, so this must be set before the writing calls
  // below.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  // Flat placeholder colours compress well already; a fast level keeps every build quick.
  png_set_compression_level(png, 3);
  png_set_filter(png, 0, PNG_FILTER_SUB);
  png_set_IHDR(png, info, w_, h_, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h_; ++y) png_write_row(png, const_cast<png_bytep>(&px_[size_t(y) * w_ * 4]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes the last buffered bytes, so a write error may show up only here.
  return std::fclose(f) == 0;
}

std::vector<Pt> starPoints(double cx, double cy, double outer, double inner, int points, double turn) {
  std::vector<Pt> out;
  // Tips and notches alternate: five points give ten vertices 36 degrees apart, the first straight
  // up when turn, in radians, is 0.
  for (int i = 0; i < points * 2; ++i) {
    double a = turn + M_PI * i / points - M_PI / 2;
    double r = (i % 2) ? inner : outer;
    out.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return out;
}

}  // namespace snug::content
