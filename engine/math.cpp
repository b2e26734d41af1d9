/*
 * Implements the geometry that needs more than a one-line body: rect and circle tests, colour
 * conversion and the affine transform. Rect tests reject empty rects before comparing edges.
 * Transforms are computed in double and narrowed to float only when a point or rect is returned. A
 * singular matrix inverts to NaN, which the point test then turns into a plain miss.
 */
#include "engine/math.h"

#include <algorithm>
#include <limits>

namespace snug {

const Vec2 Vec2::ZERO{0, 0};
const Vec2 Vec2::ONE{1, 1};
const Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0, 0};
const Size Size::ZERO{0, 0};
const Rect Rect::ZERO{0, 0, 0, 0};

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::RED{255, 0, 0};
const Color3B Color3B::GREEN{0, 255, 0};
const Color3B Color3B::BLUE{0, 0, 255};
const Color3B Color3B::YELLOW{255, 255, 0};
const Color3B Color3B::GRAY{166, 166, 166};
const Color4B Color4B::WHITE{255, 255, 255, 255};
const Color4B Color4B::BLACK{0, 0, 0, 255};
const Color4F Color4F::WHITE{1, 1, 1, 1};
const Color4F Color4F::BLACK{0, 0, 0, 1};

Vec2 Vec2::getNormalized() const {
    float len = length();
    // The negated test also catches a NaN length, so such a vector comes back unchanged, like the
    // zero vector.
    if (!(len > 0.0f)) return *this;
    return {x / len, y / len};
}

bool Rect::containsPoint(Vec2 p) const {
    if (isEmpty()) return false;
    // Written so that any NaN comparison yields false.
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& o) const {
    if (isEmpty() || o.isEmpty()) return false;
    return getMinX() <= o.getMaxX() && o.getMinX() <= getMaxX() && getMinY() <= o.getMaxY() &&
           o.getMinY() <= getMaxY();
}

bool Rect::intersectsCircle(Vec2 c, float r) const {
    // std::clamp needs its low bound no greater than its high one, so empty rects have to leave
    // before it.
    if (isEmpty() || c.isNaN() || std::isnan(r)) return false;
    float cx = std::clamp(c.x, getMinX(), getMaxX());
    float cy = std::clamp(c.y, getMinY(), getMaxY());
    float dx = c.x - cx, dy = c.y - cy;
    // Comparing squares avoids a root. For the rect (0, 0, 10, 10), centre (13, 14) clamps to (10,
    // 10), and 9 + 16 = 25 just hits at radius 5.
    return dx * dx + dy * dy <= r * r;
}

Rect Rect::unionWithRect(const Rect& o) const {
    // When both are empty the result is the other rect, so it can still be empty.
    if (isEmpty()) return o;
    if (o.isEmpty()) return *this;
    float minX = std::min(getMinX(), o.getMinX()), minY = std::min(getMinY(), o.getMinY());
    float maxX = std::max(getMaxX(), o.getMaxX()), maxY = std::max(getMaxY(), o.getMaxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

Color4F Color4F::fromBytes(Color4B c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

Color4B Color4F::toBytes() const {
    auto byte = [](float v) {
        // NaN fails this comparison and becomes 0, so lround only sees values strictly between 0
        // and 1; 0.5 gives 127.5 and rounds to 128.
        if (!(v > 0.0f)) return uint8_t{0};
        if (v >= 1.0f) return uint8_t{255};
        return static_cast<uint8_t>(std::lround(v * 255.0f));
    };
    return {byte(r), byte(g), byte(b), byte(a)};
}

Affine Affine::translation(double x, double y) {
    Affine m;
    m.tx = x;
    m.ty = y;
    return m;
}

Affine Affine::rotation(double degrees) {
    double c, s;
    double quarter = degrees / 90.0;
    // The size limit keeps huge or infinite angles out of the table path, leaving them to the
    // ordinary sine and cosine.
    if (quarter == std::floor(quarter) && std::fabs(quarter) < 1e15) {
        // Exact values for right angles, so rotated boxes stay exact.
        static constexpr double kCos[4] = {1, 0, -1, 0};
        static constexpr double kSin[4] = {0, 1, 0, -1};
        // fmod keeps the sign of its input, so -90 degrees gives -1, which wraps to index 3:
        // cosine 0, sine -1.
        long q = static_cast<long>(std::fmod(quarter, 4.0));
        if (q < 0) q += 4;
        c = kCos[q];
        s = kSin[q];
    } else {
        double r = degreesToRadians(degrees);
        c = std::cos(r);
        s = std::sin(r);
    }
    Affine m;
    m.a = c;
    // The minus sits on b rather than c to make positive angles clockwise: at 90 degrees (1, 0)
    // maps to (0, -1).
    m.b = -s;
    m.c = s;
    m.d = c;
    return m;
}

Affine Affine::scale(double sx, double sy) {
    Affine m;
    m.a = sx;
    m.d = sy;
    return m;
}

Affine Affine::operator*(const Affine& o) const {
    Affine m;
    m.a = a * o.a + c * o.b;
    m.b = b * o.a + d * o.b;
    m.c = a * o.c + c * o.d;
    m.d = b * o.c + d * o.d;
    // The other matrix's offset passes through this one's linear part before this offset is added.
    // Translation (10, 0) times scale 2 sends (1, 1) to (12, 2).
    m.tx = a * o.tx + c * o.ty + tx;
    m.ty = b * o.tx + d * o.ty + ty;
    return m;
}

bool Affine::isSingular() const {
    double det = determinant();
    // Written as a negation so that a NaN determinant counts as singular too.
    return !(std::fabs(det) >= 1e-12);
}

Affine Affine::inverse() const {
    if (isSingular()) {
        double n = std::numeric_limits<double>::quiet_NaN();
        return {n, n, n, n, n, n};
    }
    double det = determinant();
    Affine m;
    m.a = d / det;
    m.b = -b / det;
    m.c = -c / det;
    m.d = a / det;
    // The offset is the negated translation taken through the inverted linear part. With scale 2
    // and tx 10 it is -20 / 4 = -5, so 12 maps back to 12 / 2 - 5 = 1.
    m.tx = (c * ty - d * tx) / det;
    m.ty = (b * tx - a * ty) / det;
    return m;
}

// The inputs are copies, so the outputs may be the same variables as the inputs.
void Affine::apply(double x, double y, double& ox, double& oy) const {
    ox = a * x + c * y + tx;
    oy = b * x + d * y + ty;
}

Vec2 Affine::apply(Vec2 p) const {
    double x, y;
    apply(p.x, p.y, x, y);
    return {static_cast<float>(x), static_cast<float>(y)};
}

Rect Affine::applyToRect(const Rect& r) const {
    // All four corners are needed, since rotation can make any of them the extreme one. The rect
    // (0, 0, 2, 1) turned 90 degrees becomes (0, -2, 1, 2).
    double xs[4], ys[4];
    apply(r.getMinX(), r.getMinY(), xs[0], ys[0]);
    apply(r.getMaxX(), r.getMinY(), xs[1], ys[1]);
    apply(r.getMaxX(), r.getMaxY(), xs[2], ys[2]);
    apply(r.getMinX(), r.getMaxY(), xs[3], ys[3]);
    double minX = *std::min_element(xs, xs + 4), maxX = *std::max_element(xs, xs + 4);
    double minY = *std::min_element(ys, ys + 4), maxY = *std::max_element(ys, ys + 4);
    return {static_cast<float>(minX), static_cast<float>(minY), static_cast<float>(maxX - minX),
            static_cast<float>(maxY - minY)};
}

}  // namespace snug
