// Small value types for 2D drawing: points, boxes, colours and affine transforms.
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

struct Point {
  float x = 0;
  float y = 0;
};

// An axis-aligned box; empty when xMin > xMax.
struct Bounds {
  float xMin = 1;
  float yMin = 1;
  float xMax = 0;
  float yMax = 0;

  bool empty() const { return xMin > xMax || yMin > yMax; }
  bool contains(Point p) const { return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }
  float width() const { return empty() ? 0 : xMax - xMin; }
  float height() const { return empty() ? 0 : yMax - yMin; }
  void add(Point p) {
    if (empty()) {
      *this = {p.x, p.y, p.x, p.y};
      return;
    }
    xMin = std::min(xMin, p.x);
    yMin = std::min(yMin, p.y);
    xMax = std::max(xMax, p.x);
    yMax = std::max(yMax, p.y);
  }
  void add(const Bounds& b) {
    if (b.empty()) return;
    add(Point{b.xMin, b.yMin});
    add(Point{b.xMax, b.yMax});
  }
  // The part of this box that is also inside `b` (empty when they do not meet).
  Bounds intersection(const Bounds& b) const {
    if (empty() || b.empty()) return {};
    return {std::max(xMin, b.xMin), std::max(yMin, b.yMin), std::min(xMax, b.xMax),
            std::min(yMax, b.yMax)};
  }
};

// Colour components as fractions from 0 to 1 (not premultiplied).
struct Color {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;
};

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static Affine scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Affine rotateDegrees(float degrees) {
    const float r = degrees * 3.14159265358979f / 180.0f;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }

  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

  // (this * other) applies `other` first, then this.
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b,         b * o.a + d * o.b,         a * o.c + c * o.d,
            b * o.c + d * o.d,         a * o.tx + c * o.ty + tx,  b * o.tx + d * o.ty + ty};
  }

  // False for a transform that squashes everything onto a line or a point (a zero scale):
  // it has no inverse, and nothing drawn under it can be touched.
  bool invertible() const { return a * d - b * c != 0; }

  Affine inverse() const {
    const float det = a * d - b * c;
    if (det == 0) return {0, 0, 0, 0, 0, 0};
    const float id = 1.0f / det;
    return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
  }

  Bounds applyToBox(const Bounds& box) const {
    Bounds out;
    if (box.empty()) return out;
    out.add(apply({box.xMin, box.yMin}));
    out.add(apply({box.xMax, box.yMin}));
    out.add(apply({box.xMin, box.yMax}));
    out.add(apply({box.xMax, box.yMax}));
    return out;
  }
};

}  // namespace engine
