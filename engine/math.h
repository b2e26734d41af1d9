// Geometry for the engine: points, sizes, rects, colours and the 2x3 affine transform.
// Units are design units (640x1136 portrait, origin bottom-left, y up). Angles of nodes are degrees,
// clockwise positive; vector maths (atan2) stays counter-clockwise in radians.
#pragma once

#include <cmath>
#include <cstdint>

namespace snug {

// ---------------------------------------------------------------------------------------------
// Vec2 (alias Point)
// ---------------------------------------------------------------------------------------------
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float px, float py) : x(px), y(py) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vec2&) const = default;

    // Euclidean length.
    float length() const { return std::sqrt(x * x + y * y); }
    float lengthSquared() const { return x * x + y * y; }
    // Distance to another point.
    float distance(Vec2 o) const { return (*this - o).length(); }
    float getDistance(Vec2 o) const { return distance(o); }
    float dot(Vec2 o) const { return x * o.x + y * o.y; }
    // Counter-clockwise angle of the vector in radians (atan2(y, x)).
    float getAngle() const { return std::atan2(y, x); }
    // Unit vector in the same direction; the zero vector stays zero.
    Vec2 getNormalized() const;
    bool isNaN() const { return std::isnan(x) || std::isnan(y); }

    static const Vec2 ZERO;
    static const Vec2 ONE;
    static const Vec2 ANCHOR_MIDDLE;  // (0.5, 0.5)
    static const Vec2 ANCHOR_BOTTOM_LEFT;
};
inline constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }
using Point = Vec2;

// ---------------------------------------------------------------------------------------------
// Size
// ---------------------------------------------------------------------------------------------
struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size&) const = default;

    static const Size ZERO;
};

// ---------------------------------------------------------------------------------------------
// Rect: origin = bottom-left corner plus a size. A negative width or height makes it empty.
// ---------------------------------------------------------------------------------------------
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr bool operator==(const Rect&) const = default;

    float getMinX() const { return origin.x; }
    float getMaxX() const { return origin.x + size.width; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    Vec2 getCenter() const { return {getMidX(), getMidY()}; }

    // True when the width or height is negative (or NaN): such a rect contains and meets nothing.
    bool isEmpty() const { return !(size.width >= 0.0f && size.height >= 0.0f); }
    // Inclusive point test: minX <= px <= maxX and minY <= py <= maxY. NaN gives false.
    bool containsPoint(Vec2 p) const;
    // Inclusive overlap test: touching edges count; a zero-size rect at p meets any rect containing p.
    bool intersectsRect(const Rect& other) const;
    // Circle test: clamp the centre into the rect; hit when the squared distance <= radius squared.
    bool intersectsCircle(Vec2 centre, float radius) const;
    // The smallest rect holding both (empty rects are ignored).
    Rect unionWithRect(const Rect& other) const;

    static const Rect ZERO;
};

// ---------------------------------------------------------------------------------------------
// Colours: node colours are bytes; draw primitives and skeleton slots use floats 0..1.
// ---------------------------------------------------------------------------------------------
struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t pr, uint8_t pg, uint8_t pb) : r(pr), g(pg), b(pb) {}
    constexpr bool operator==(const Color3B&) const = default;
    static const Color3B WHITE;
    static const Color3B BLACK;
    static const Color3B RED;
    static const Color3B GREEN;
    static const Color3B BLUE;
    static const Color3B YELLOW;
    static const Color3B GRAY;
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t pr, uint8_t pg, uint8_t pb, uint8_t pa) : r(pr), g(pg), b(pb), a(pa) {}
    constexpr Color4B(Color3B c, uint8_t pa) : r(c.r), g(c.g), b(c.b), a(pa) {}
    constexpr bool operator==(const Color4B&) const = default;
    static const Color4B WHITE;
    static const Color4B BLACK;
};

struct Color4F {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    constexpr Color4F() = default;
    constexpr Color4F(float pr, float pg, float pb, float pa) : r(pr), g(pg), b(pb), a(pa) {}
    constexpr bool operator==(const Color4F&) const = default;
    // Bytes to floats (v / 255).
    static Color4F fromBytes(Color4B c);
    // Floats to bytes: clamped to 0..1, then rounded to nearest.
    Color4B toBytes() const;
    static const Color4F WHITE;
    static const Color4F BLACK;
};

// ---------------------------------------------------------------------------------------------
// Affine: 2x3 matrix in double. x' = a·x + c·y + tx; y' = b·x + d·y + ty.
// ---------------------------------------------------------------------------------------------
struct Affine {
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;

    static Affine identity() { return {}; }
    static Affine translation(double x, double y);
    // Clockwise rotation by `degrees`: (x, y) -> (x·cosθ + y·sinθ, −x·sinθ + y·cosθ).
    static Affine rotation(double degrees);
    static Affine scale(double sx, double sy);

    // this · other: apply `other` first, then this.
    Affine operator*(const Affine& other) const;
    double determinant() const { return a * d - b * c; }
    // |det| < 1e-12: the transform collapses space and has no inverse.
    bool isSingular() const;
    // The inverse; a singular matrix gives all-NaN entries.
    Affine inverse() const;

    Vec2 apply(Vec2 p) const;
    void apply(double x, double y, double& outX, double& outY) const;
    // Axis-aligned hull of the rect's four corners under this transform.
    Rect applyToRect(const Rect& r) const;
};

// Degrees <-> radians.
inline constexpr double kPi = 3.14159265358979323846;
inline double degreesToRadians(double deg) { return deg * kPi / 180.0; }
inline double radiansToDegrees(double rad) { return rad * 180.0 / kPi; }

// Clamp helper shared by opacity and colour writes.
template <class T>
constexpr T clampValue(T v, T lo, T hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace snug
