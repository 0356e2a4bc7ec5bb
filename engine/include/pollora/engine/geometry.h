/*
 * Plain value types for points, boxes, colours and 2D affine maps, where maps are chained with
 * operator* and undone with inverse() to carry points between coordinate spaces.
 */
#pragma once
#include <cmath>
#include <cstdint>

namespace pollora::engine {

struct Vec2 {
  float x = 0, y = 0;
};

struct Box {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  // Strict where contains() is inclusive: boxes spanning x 0 to 10 and 10 to 20 both contain x =
  // 10, yet do not intersect.
  bool intersects(const Box& o) const {
    return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
  }
};

struct Color {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  static constexpr Color rgb(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return Color{r, g, b, a};
  }
  bool operator==(const Color&) const = default;
};

// A 2D affine map: (x, y) -> (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static Affine scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Positive angles turn +x towards +y: 90 degrees takes (1, 0) to about (0, 1).
  static Affine rotate(float degrees) {
    const float r = degrees * 3.14159265358979f / 180.0f;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }
  // (*this * o)(p) == this(o(p))
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine inverse() const {
    const float det = a * d - b * c;
    // A map that flattens the plane, such as scale(0, 1), has no inverse and yields the identity.
    if (det == 0) return {};
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The offset is undone after the linear part: for scale 2 and tx 10, x = 3 maps to 16, then 16
    // * 0.5 - 5 = 3.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  bool rotated() const { return b != 0 || c != 0; }
  float rotationDegrees() const { return std::atan2(b, a) * 180.0f / 3.14159265358979f; }
  // Length of the mapped x axis, so a mirroring scale of -2 reads as 2.
  float scaleX() const { return std::sqrt(a * a + b * b); }
  float scaleY() const { return std::sqrt(c * c + d * d); }
};

}  // namespace pollora::engine
