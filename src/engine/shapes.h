// Plain shapes: rectangles (optionally rounded), circles and lines, filled and stroked.
#pragma once

#include <memory>
#include <vector>

#include "engine/display_object.h"
#include "engine/own_size.h"

namespace engine {

// Holds only colours and a stroke width; the classes below draw with them. By default a shape has
// an opaque white fill and a stroke with zero width and zero alpha, so an outline needs both a
// width and a colour set.
class Shape : public DisplayObject {
 public:
  Color fill{1, 1, 1, 1};
  Color stroke{0, 0, 0, 0};
  float strokeWidth = 0;

  void setFillColor(float r, float g, float b, float a = 1) { fill = {r, g, b, a}; }
  void setStrokeColor(float r, float g, float b, float a = 1) { stroke = {r, g, b, a}; }
};

class Rect : public OwnSize<Shape> {
 public:
  // The corner radius has no setter, so a later resize leaves it as constructed.
  Rect(float width, float height, float cornerRadius = 0)
      : OwnSize(width, height), cornerRadius_(cornerRadius) {}


 protected:
  void drawContent(DrawContext& context, const Affine& toTarget, float opacity) const override;

 private:
  float cornerRadius_;
};

class Circle : public Shape {
 public:
  explicit Circle(float radius) : radius_(radius) {}

  float radius() const { return radius_; }
  float width() const override { return 2 * radius_; }
  float height() const override { return 2 * radius_; }
  // Only the width counts, so the shape stays round: setSize(10, 40) gives radius 5, and width()
  // and height() both answer 10.
  void setSize(float width, float /*height*/) override { radius_ = width / 2; }

 protected:
  void drawContent(DrawContext& context, const Affine& toTarget, float opacity) const override;
  bool hitsLocal(Point local) const override;

 private:
  float radius_;
};

// A polyline through points given relative to its position.
class Line : public Shape {
 public:
  // Sets a visible stroke because the inherited one has no width and no alpha. Starting from two
  // points, with append() the one way to change the list, points_ never holds fewer than two.
  Line(Point from, Point to) : points_{from, to} { strokeWidth = 1; stroke = {1, 1, 1, 1}; }

  void append(Point p) { points_.push_back(p); }
  const std::vector<Point>& points() const { return points_; }
  Bounds localBounds() const override;

 protected:
  void drawContent(DrawContext& context, const Affine& toTarget, float opacity) const override;

 private:
  std::vector<Point> points_;
};

// Triangles approximating a rounded rectangle outline or area; shared with the alert panel.
std::vector<Point> roundedRectTriangles(const Bounds& box, float radius);
std::vector<Point> ringTriangles(const Bounds& box, float radius, float width);

}  // namespace engine
