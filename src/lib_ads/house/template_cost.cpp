#include "lib_ads/house/template_cost.h"

#include <algorithm>

#include "engine/picture_file.h"

namespace house {

namespace {

std::string figure(double value) {
  std::string text = std::to_string(value);
  return text.substr(0, text.find('.'));
}

bool drawn(NodeKind kind) { return kind != NodeKind::Layer && kind != NodeKind::Group && kind != NodeKind::Rating; }

// The part of a box inside the screen, in square points.
double visibleArea(const engine::Bounds& box, const Screen& screen) {
  if (box.empty()) return 0;
  const double w = std::min<double>(box.xMax, screen.W / 2) - std::max<double>(box.xMin, -screen.W / 2);
  const double h = std::min<double>(box.yMax, screen.H / 2) - std::max<double>(box.yMin, -screen.H / 2);
  return w > 0 && h > 0 ? w * h : 0;
}

// The pixels an effect works on for a node: a rectangle's own effect picture, or an image's
// picture as drawn (at most what a downloaded picture may be).
double effectPixels(const Node& node, double pixelsPerPoint) {
  if (node.kind == NodeKind::Rect) {
    const EffectPicture picture = effectRectPicture(node.width, node.height, *node.effect, pixelsPerPoint);
    return static_cast<double>(picture.width) * picture.height;
  }
  const engine::PictureBound bound;
  auto side = [&](float points, int most) {
    const double pixels = points * pixelsPerPoint;
    return pixels > 0 ? std::min(pixels, static_cast<double>(most)) : 0.0;
  };
  return std::min(side(node.width, bound.maxWidth) * side(node.height, bound.maxHeight),
                  static_cast<double>(bound.maxPixels));
}

}  // namespace

std::optional<std::string> templateOverBudget(const engine::Json& templateRecord, const engine::Json& creative,
                                              const Screen& screen, double pixelsPerPoint,
                                              const TemplateBudget& budget) {
  if (templateRecord.is_object()) {
    const auto layout = templateRecord.find("layout");
    if (layout != templateRecord.end() && layout->is_object()) {
      const auto items = layout->find("items");
      if (items != layout->end() && items->is_object() && items->size() > budget.maxItems) {
        return std::to_string(items->size()) + " items, more than " + std::to_string(budget.maxItems);
      }
    }
  }
  const auto layout = layOut(templateRecord, creative, screen);
  if (!layout) return std::nullopt;
  return layoutOverBudget(*layout, screen, pixelsPerPoint, budget);
}

std::optional<std::string> layoutOverBudget(const Layout& layout, const Screen& screen, double pixelsPerPoint,
                                            const TemplateBudget& budget) {
  if (layout.nodes.size() > budget.maxNodes) {
    return std::to_string(layout.nodes.size()) + " objects, more than " + std::to_string(budget.maxNodes);
  }
  double drawnArea = 0, pixels = 0, work = 0;
  for (size_t i = 0; i < layout.nodes.size(); ++i) {
    const Node& node = layout.nodes[i];
    if (!drawn(node.kind)) continue;
    drawnArea += visibleArea(viewBounds(layout, static_cast<int>(i)), screen);
    if (node.effect) {
      const double own = effectPixels(node, pixelsPerPoint);
      pixels += own;
      work += effectWork(*node.effect, own, pixelsPerPoint);
    }
    if (node.kind == NodeKind::CountText) {
      if (!(node.fontSize <= budget.maxFontSize)) {
        return "a count text of size " + figure(node.fontSize) + ", more than " + figure(budget.maxFontSize);
      }
      const engine::Point size = estimateText(node.text, node.fontSize);
      if (static_cast<double>(size.x) * size.y * pixelsPerPoint * pixelsPerPoint > budget.maxTextPixels) {
        return "a count text of " + figure(static_cast<double>(size.x) * size.y) + " square points";
      }
    }
  }
  const double screenArea = static_cast<double>(screen.W) * screen.H;
  if (drawnArea > budget.maxDrawnScreens * screenArea) {
    return "drawing " + figure(drawnArea / screenArea) + " screens, more than " + figure(budget.maxDrawnScreens);
  }
  if (pixels > budget.maxEffectPixels) {
    return "effect pictures of " + figure(pixels) + " pixels, more than " + figure(budget.maxEffectPixels);
  }
  if (work > budget.maxEffectWork) {
    return "effects costing " + figure(work) + " steps, more than " + figure(budget.maxEffectWork);
  }
  return std::nullopt;
}

}  // namespace house
