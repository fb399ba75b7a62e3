/*
 * Turns shapes into lists of separate triangles in the shape's own coordinates, leaving `toTarget`
 * to the DrawContext. For rounded rectangles and circles an outline is made first, then fan()
 * fills it from the centre and band() makes the stroke. Fill is drawn before stroke, so the stroke
 * lies on top where they overlap. A line gives each segment its own quad instead.
 */
#include "engine/shapes.h"

#include <algorithm>
#include <cmath>

#include "engine/draw_context.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Points around a rounded rectangle, clockwise from the top-left corner's start.
std::vector<Point> roundedOutline(const Bounds& box, float radius) {
  // At most half the shorter side, or the arcs would overlap: a 40 by 20 box asked for 15 gets 10.
  radius = std::clamp(radius, 0.0f, std::min(box.width(), box.height()) / 2);
  std::vector<Point> outline;
  if (radius <= 0) {
    return {{box.xMin, box.yMin}, {box.xMax, box.yMin}, {box.xMax, box.yMax}, {box.xMin, box.yMax}};
  }
  constexpr int kSteps = 6;
  const Point centres[4] = {{box.xMax - radius, box.yMin + radius},
                            {box.xMax - radius, box.yMax - radius},
                            {box.xMin + radius, box.yMax - radius},
                            {box.xMin + radius, box.yMin + radius}};
  for (int corner = 0; corner < 4; ++corner) {
    for (int i = 0; i <= kSteps; ++i) {
      // Each corner sweeps 90 degrees in seven points, 28 in all: corner 1 with i = 3 gives -90 +
      // 1.5 * 90 = 45 degrees.
      const float angle = -kPi / 2 + (corner + static_cast<float>(i) / kSteps) * kPi / 2;
      outline.push_back({centres[corner].x + radius * std::cos(angle),
                         centres[corner].y + radius * std::sin(angle)});
    }
  }
  return outline;
}

// Makes one triangle for each outline edge, the modulo closing the last point back to the first.
// `centre` must see the whole outline, as it does in a convex shape.
std::vector<Point> fan(const std::vector<Point>& outline, Point centre) {
  std::vector<Point> triangles;
  for (size_t i = 0; i < outline.size(); ++i) {
    triangles.push_back(centre);
    triangles.push_back(outline[i]);
    triangles.push_back(outline[(i + 1) % outline.size()]);
  }
  return triangles;
}

// A band of the given width inside a closed outline around `centre` (outline scaled inwards).
std::vector<Point> band(const std::vector<Point>& outer, const std::vector<Point>& inner) {
  // Points are paired by index, so `inner` needs at least as many as `outer`. Each step makes one
  // quad, split from outer[i] to inner[j].
  std::vector<Point> triangles;
  for (size_t i = 0; i < outer.size(); ++i) {
    const size_t j = (i + 1) % outer.size();
    triangles.insert(triangles.end(), {outer[i], outer[j], inner[j], outer[i], inner[j], inner[i]});
  }
  return triangles;
}

std::vector<Point> circleOutline(float radius, int segments) {
  std::vector<Point> outline;
  for (int i = 0; i < segments; ++i) {
    const float angle = 2 * kPi * static_cast<float>(i) / segments;
    outline.push_back({radius * std::cos(angle), radius * std::sin(angle)});
  }
  return outline;
}

}  // namespace

std::vector<Point> roundedRectTriangles(const Bounds& box, float radius) {
  const Point centre{(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2};
  return fan(roundedOutline(box, radius), centre);
}

std::vector<Point> ringTriangles(const Bounds& box, float radius, float width) {
  const Bounds inner{box.xMin + width, box.yMin + width, box.xMax - width, box.yMax - width};
  return band(roundedOutline(box, radius), roundedOutline(inner, std::max(0.0f, radius - width)));
}

void Rect::drawContent(DrawContext& context, const Affine& toTarget, float opacity) const {
  const Bounds box = localBounds();
  if (cornerRadius_ > 0) {
    context.fillTriangles(roundedRectTriangles(box, cornerRadius_), toTarget, fill, opacity, blendMode);
  } else {
    context.fillRect(box, toTarget, fill, opacity, blendMode);
  }
  if (strokeWidth > 0 && stroke.a > 0) {
    const float half = strokeWidth / 2;
    // The stroke straddles the edge: for a box from 0 to 100, radius 10 and stroke 4, the left
    // side runs from -2 to 2, and the arcs of radius 12 and 8 share the centre (10, 10).
    const Bounds outer{box.xMin - half, box.yMin - half, box.xMax + half, box.yMax + half};
    context.fillTriangles(ringTriangles(outer, cornerRadius_ + half, strokeWidth), toTarget, stroke,
                          opacity, blendMode);
  }
}

void Circle::drawContent(DrawContext& context, const Affine& toTarget, float opacity) const {
  const Bounds box = localBounds();
  const Point centre{(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2};
  // Enough segments to look round at the drawn size.
  const float pixels = radius_ * context.contentScale() * std::max(std::abs(xScale), std::abs(yScale));
  // About one segment per pixel of radius: radius 10 at scale 2 gives 20, radius 4 at scale 1 is
  // raised to 16, and radius 100 at scale 2 stops at 96.
  const int segments = std::clamp(static_cast<int>(pixels), 16, 96);
  auto outline = circleOutline(radius_, segments);
  for (auto& p : outline) p = {p.x + centre.x, p.y + centre.y};
  context.fillTriangles(fan(outline, centre), toTarget, fill, opacity, blendMode);
  if (strokeWidth > 0 && stroke.a > 0) {
    auto outer = circleOutline(radius_ + strokeWidth / 2, segments);
    // Uses the outer outline's segment count, as band() needs. Radius 3 with stroke 8 gives radii
    // 7 and 0, a full disc.
    auto inner = circleOutline(std::max(0.0f, radius_ - strokeWidth / 2), segments);
    for (auto& p : outer) p = {p.x + centre.x, p.y + centre.y};
    for (auto& p : inner) p = {p.x + centre.x, p.y + centre.y};
    context.fillTriangles(band(outer, inner), toTarget, stroke, opacity, blendMode);
  }
}

// Compares squared distances; the rim counts as inside, the outer half of the stroke does not.
bool Circle::hitsLocal(Point local) const {
  const Bounds box = localBounds();
  const float dx = local.x - (box.xMin + box.xMax) / 2;
  const float dy = local.y - (box.yMin + box.yMax) / 2;
  return dx * dx + dy * dy <= radius_ * radius_;
}

// Spans the points alone, without the stroke's width.
Bounds Line::localBounds() const {
  Bounds box;
  for (const Point& p : points_) box.add(p);
  return box;
}

void Line::drawContent(DrawContext& context, const Affine& toTarget, float opacity) const {
  std::vector<Point> triangles;
  // Strokes thinner than 0.5 are drawn at 0.5, so a zero width still shows.
  const float half = std::max(strokeWidth, 0.5f) / 2;
  for (size_t i = 0; i + 1 < points_.size(); ++i) {
    const Point a = points_[i], b = points_[i + 1];
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Repeated points have no direction, and dividing by their zero length would give NaN corners.
    if (length == 0) continue;
    // The normal scaled to half the width: from (0, 0) to (10, 0) at width 4 it is (0, 2), so the
    // quad spans y from -2 to 2.
    const float nx = -dy / length * half, ny = dx / length * half;
    const Point q[4] = {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny},
                        {a.x - nx, a.y - ny}};
    triangles.insert(triangles.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
  }
  context.fillTriangles(triangles, toTarget, stroke, opacity, blendMode);
}

}  // namespace engine
