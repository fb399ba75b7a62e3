#include "lib_ads/house/template_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/files.h"
#include "lib_ads/house/number_text.h"
#include "ui/mathlib.h"

namespace house {

using engine::Affine;
using engine::Bounds;
using engine::Json;
using engine::Point;

namespace {

// The rating badge's defaults.
struct RatingStyle {
  // The badge's x values count from its left edge, which lies item_width / 2 to the left of the
  // badge's origin; only text_offset_x counts from the person icon.
  double item_width = 205;
  double stars_min_x = 7;
  double stars_max_x = 74;
  double stars_scale = 0.695;
  double text_min_x = 81;
  double text_offset_x = 14;
  double text_offset_y = 3;
  double font_size = 15;
  engine::Color font_color{0.7490196078431373f, 0.7490196078431373f, 0.7490196078431373f, 1};
};
constexpr float kStarFramePoints = 20;
// Frame 1 + n shows n tenths of a star, so the sheet is used from 1 to 11.
constexpr int kEmptyStarFrame = 1;
constexpr int kFullStarFrame = 11;
constexpr float kPersonIconSize = 11;
constexpr double kDefaultBlur = 64;
constexpr double kNoItemIndex = 2147483648.0;  // past the largest int
constexpr double kMaxRatingTenths = 50;

const Json kNoValue;

// A missing key and a record that is not an object both give null, so lookups can be nested
// without checks. The result is a reference into record and lives no longer than that.
const Json& field(const Json& record, const char* key) {
  if (!record.is_object()) return kNoValue;
  const auto found = record.find(key);
  return found == record.end() ? kNoValue : *found;
}

double numberOr(const Json& record, const char* key, double fallback) {
  const Json& value = field(record, key);
  return value.is_number() ? value.get<double>() : fallback;
}

std::string textOr(const Json& record, const char* key, const std::string& fallback) {
  const Json& value = field(record, key);
  return value.is_string() ? value.get<std::string>() : fallback;
}

// A switch of the template: on when present and neither false nor null.
bool isSet(const Json& record, const char* key) {
  const Json& value = field(record, key);
  return !value.is_null() && !(value.is_boolean() && !value.get<bool>());
}

// A number, or a text that is wholly a number.
std::optional<double> readNumber(const Json& value) {
  if (value.is_number()) return value.get<double>();
  if (!value.is_string()) return std::nullopt;
  const std::string text = value.get<std::string>();
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  // strtod stops at the first character it cannot use, so "12px" fails the end test. It also reads
  // "inf" and "nan", which the finite test turns away.
  if (end != text.c_str() + text.size() || !std::isfinite(number)) return std::nullopt;
  return number;
}

std::optional<engine::Color> readColor(const Json& value) {
  if (!value.is_array() || value.size() < 3 || value.size() > 4) return std::nullopt;
  float parts[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < value.size(); ++i) {
    if (!value[i].is_number()) return std::nullopt;
    parts[i] = value[i].get<float>();
  }
  return engine::Color{parts[0], parts[1], parts[2], parts[3]};
}

// The right-hand factor acts first: the node is scaled, then turned, then moved, so x and y are in
// the parent's units.
Affine localTransform(const Node& node) {
  return Affine::translate(node.x, node.y) * Affine::rotateDegrees(node.rotation) *
         Affine::scale(node.xScale, node.yScale);
}

// A leaf's box follows from its anchor: width 100 with anchorX 0.5 spans -50 to 50, with anchorX 0
// it spans 0 to 100. A group has no size of its own and takes the union of its visible children;
// without any, its box stays empty.
Bounds localBounds(const Layout& layout, const Node& node) {
  if (!node.isGroup()) {
    return {-node.anchorX * node.width, -node.anchorY * node.height, (1 - node.anchorX) * node.width,
            (1 - node.anchorY) * node.height};
  }
  Bounds box;
  for (const int child : node.children) {
    const Node& c = layout.nodes[static_cast<size_t>(child)];
    if (!c.isVisible) continue;
    box.add(localTransform(c).applyToBox(localBounds(layout, c)));
  }
  return box;
}

// One pass over the template's items, building the layout as it goes.
class Builder {
 public:
  Builder(const Json& creative, const Screen& screen, const MeasureText& measure)
      : creative_(creative), screen_(screen), measure_(measure) {}

  Layout run(const Json& layoutRecord) {
    layout_.blocks = layoutBlocks(layoutRecord, screen_);
    layout_.action_url = textOr(creative_, "url", "");
    // Made first and in this order, so the order of the base layers does not depend on which item
    // names one first.
    for (const char* name : kBaseLayers) ensureLayer(name);
    int index = 0;
    // Each item uses up a number, even one that gives no object, so object_id keeps matching the
    // sorted position: if the second item has no usable asset, the third is still 3.
    for (const auto& [name, item] : sortedItems(field(layoutRecord, "items"))) place(name, item, ++index);
    return std::move(layout_);
  }

 private:
  using NamedItem = std::pair<std::string, Json>;

  // Every item with its name and a numeric `z`, in ascending `z` (equal ones by name).
  static std::vector<NamedItem> sortedItems(const Json& items) {
    std::vector<NamedItem> sorted;
    if (!items.is_object()) return sorted;
    for (const auto& [key, value] : items.items()) {
      Json item = value.is_object() ? value : Json::object();
      if (!item.contains("name") || item["name"].is_null()) item["name"] = key;
      // z may come as text; a missing or unreadable one becomes 1. It is a number from here on,
      // which the comparison below relies on.
      item["z"] = readNumber(field(item, "z")).value_or(1);
      sorted.emplace_back(key, std::move(item));
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const NamedItem& a, const NamedItem& b) {
      return a.second["z"].get<double>() < b.second["z"].get<double>();
    });
    return sorted;
  }

  // Returns the node's index, which stays valid as the vector grows, whereas a Node reference may
  // not survive the next push_back. A parent of -1 makes a root.
  int addNode(Node node, int parent) {
    node.parent = parent;
    const int id = static_cast<int>(layout_.nodes.size());
    layout_.nodes.push_back(std::move(node));
    if (parent >= 0) {
      layout_.nodes[static_cast<size_t>(parent)].children.push_back(id);
    } else {
      layout_.roots.push_back(id);
    }
    return id;
  }
  Node& node(int id) { return layout_.nodes[static_cast<size_t>(id)]; }

  int ensureLayer(const std::string& name) {
    const auto found = layout_.layers.find(name);
    if (found != layout_.layers.end()) return found->second;
    const int id = addNode({.kind = NodeKind::Layer, .name = name}, -1);
    layout_.layers[name] = id;
    return id;
  }

  // A group named again from another layer moves there, on top, as the view's groups do.
  int ensureGroup(const std::string& name, int layer) {
    const auto found = layout_.groups.find(name);
    if (found != layout_.groups.end()) {
      const int id = found->second;
      const int oldParent = node(id).parent;
      // Both directions must change together: viewTransform climbs by parent and localBounds
      // descends by children.
      if (oldParent != layer) {
        std::erase(node(oldParent).children, id);
        node(layer).children.push_back(id);
        node(id).parent = layer;
      }
      return id;
    }
    const int id = addNode({.kind = NodeKind::Group, .name = name}, layer);
    layout_.groups[name] = id;
    return id;
  }

  void place(const std::string& key, const Json& item, int index) {
    const int layer = ensureLayer(textOr(item, "layer", "main"));
    // Each item sets its layer's position anew, so the last one in z order decides, and one
    // without layer_x puts it back to 0.
    node(layer).x = static_cast<float>(numberOr(item, "layer_x", 0));
    node(layer).y = static_cast<float>(numberOr(item, "layer_y", 0));
    int parent = layer;
    const bool inGroup = field(item, "group").is_string();
    if (inGroup) {
      parent = ensureGroup(item["group"].get<std::string>(), layer);
      node(parent).x = static_cast<float>(numberOr(item, "group_x", 0));
      node(parent).y = static_cast<float>(numberOr(item, "group_y", 0));
    }
    const std::string type = textOr(item, "type", "image");
    const int object = makeObject(type, item, parent, textOr(item, "name", key));
    if (object < 0) return;

    std::string mode = textOr(item, "position", "fixed");
    // placeRelative works with the screen's blocks and not with a group's origin, so members of a
    // group are placed fixed whatever they ask for; a control may still use either mode.
    if (inGroup && type != "control") mode = "fixed";
    if (mode == "fixed") placeFixed(object, item);
    if (mode == "relative") placeRelative(object, item);
    node(object).x += static_cast<float>(numberOr(item, "offset_x", 0));
    node(object).y += static_cast<float>(numberOr(item, "offset_y", 0));
    // Runs after the offsets so that it corrects them too; custom_params come later and can still
    // move the object.
    if (isSet(item, "fix_coords")) fixCoords(object);
    if (field(item, "touch_id").is_string()) node(object).touch_id = item["touch_id"].get<std::string>();
    if (node(object).kind == NodeKind::Image || node(object).kind == NodeKind::Rect) setFillEffect(object, item);
    applyCustomParams(object, field(item, "custom_params"));
    // A control changes a part that exists already, so it must not take over that part's idx or
    // enter it in items a second time.
    if (type != "control") {
      layout_.items[index] = object;
      node(object).idx = index;
    }
  }

  int makeObject(const std::string& type, const Json& item, int parent, const std::string& name) {
    const auto W = static_cast<float>(numberOr(item, "w", screen_.W));
    const auto H = static_cast<float>(numberOr(item, "h", screen_.H));
    if (type == "control") return existingPart(item);
    if (type == "rect") {
      const auto color = readColor(field(item, "color")).value_or(engine::Color{1, 1, 1, 1});
      return addNode({.kind = NodeKind::Rect, .name = name, .width = W, .height = H, .fill = color}, parent);
    }
    if (type == "image") {
      const auto file = assetFile(field(item, "asset"));
      if (!file) return -1;
      return addNode({.kind = NodeKind::Image, .name = name, .width = W, .height = H, .file = *file}, parent);
    }
    if (type == "rating") return addRating(item, parent, name);
    return -1;
  }

  // "xpcache/" and the last path segment of the asset's location; empty when the creative
  // has no such asset or its location gives no plain file name.
  std::optional<std::string> assetFile(const Json& asset) const {
    if (!asset.is_string()) return std::nullopt;
    const Json& location = field(field(creative_, "assets"), asset.get<std::string>().c_str());
    if (!location.is_string()) return std::nullopt;
    const auto name = engine::safeFileName(location.get<std::string>());
    if (!name) return std::nullopt;
    return std::string(kCacheFolder) + *name;
  }

  // Finds only parts made by the items placed so far, so a control has to come after its target in
  // z order; otherwise the result is -1 and the control does nothing to it.
  int existingPart(const Json& item) const {
    const std::string collection = textOr(item, "object", "");
    const Json& id = field(item, "object_id");
    if (collection == "items") {
      // Item indices run from 1; a number out of that range names no item and is never
      // converted (a number too large for an int has no int value).
      const auto number = readNumber(id);
      if (!number || !(*number >= 1 && *number < kNoItemIndex)) return -1;
      const auto found = layout_.items.find(static_cast<int>(*number));
      return found == layout_.items.end() ? -1 : found->second;
    }
    const std::map<std::string, int>* parts = collection == "layers"   ? &layout_.layers
                                              : collection == "groups" ? &layout_.groups
                                                                       : nullptr;
    if (parts == nullptr || !id.is_string()) return -1;
    const auto found = parts->find(id.get<std::string>());
    return found == parts->end() ? -1 : found->second;
  }

  RatingStyle ratingStyle(const Json& item) const {
    RatingStyle s;
    s.item_width = numberOr(item, "item_width", s.item_width);
    s.stars_min_x = numberOr(item, "stars_min_x", s.stars_min_x);
    s.stars_max_x = numberOr(item, "stars_max_x", s.stars_max_x);
    s.stars_scale = numberOr(item, "stars_scale", s.stars_scale);
    s.text_min_x = numberOr(item, "text_min_x", s.text_min_x);
    s.text_offset_x = numberOr(item, "text_offset_x", s.text_offset_x);
    s.text_offset_y = numberOr(item, "text_offset_y", s.text_offset_y);
    s.font_size = numberOr(item, "font_size", s.font_size);
    s.font_color = readColor(field(item, "font_color")).value_or(s.font_color);
    return s;
  }

  int addRating(const Json& item, int parent, const std::string& name) {
    const RatingStyle s = ratingStyle(item);
    const int badge = addNode({.kind = NodeKind::Rating, .name = name}, parent);
    const double left = -s.item_width / 2;
    const Json& rating = field(creative_, "rating_value");
    if (isSet(creative_, "rating_show") && rating.is_number()) {
      // Clamped before it becomes an int, so that any number the server sends shows 0 to 5 stars.
      const int tenths =
          static_cast<int>(ui::clamp(std::round(rating.get<double>() * 10), 0.0, kMaxRatingTenths));
      // A rating of 4.3 gives 43 tenths: four full stars and frame 1 + 3 = 4 for the fifth. At 5.0
      // all five are full; at 4.0 the fifth gets frame 1, the empty one.
      const int whole = tenths / 10;
      const double size = kStarFramePoints * s.stars_scale;
      // Leaves out 2 frame points on each side, so that gaps are counted between the narrowed
      // stars. With the defaults size is 13.9, inner 11.12 and gap (67 - 55.6) / 4 = 2.85, which
      // brings the fifth star's narrowed right edge exactly to stars_max_x.
      const double inner = size - 4 * s.stars_scale;
      const double free = (s.stars_max_x - s.stars_min_x) - 5 * inner;
      const double gap = free > 0 ? free / 4 : 0;
      for (int i = 1; i <= 5; ++i) {
        const int frame = i <= whole ? kFullStarFrame : i == whole + 1 ? 1 + tenths % 10 : kEmptyStarFrame;
        addNode({.kind = NodeKind::Star,
                 .name = "star_" + std::to_string(i),
                 .x = static_cast<float>(left + s.stars_min_x + inner / 2 + (i - 1) * (inner + gap)),
                 .y = static_cast<float>(-inner / 2),
                 .width = static_cast<float>(size),
                 .height = static_cast<float>(size),
                 .file = kStarSheet,
                 .frame = ui::clamp(frame, kEmptyStarFrame, kFullStarFrame)},
                badge);
      }
    }
    const Json& users = field(creative_, "users_value");
    if (isSet(creative_, "users_show") && users.is_number()) {
      // By default the icon begins at -102.5 + 81 = -21.5 and the count 14 further right. With
      // anchorY 1 both stand on their y instead of being centred on it.
      const auto iconX = static_cast<float>(left + s.text_min_x);
      addNode({.kind = NodeKind::PersonIcon, .name = "person_icon", .x = iconX, .anchorX = 0, .anchorY = 1,
               .width = kPersonIconSize, .height = kPersonIconSize, .file = kPersonIcon},
              badge);
      const std::string count = groupedCount(users.get<double>());
      const auto fontSize = static_cast<float>(s.font_size);
      const Point size = measure_(count, fontSize);
      addNode({.kind = NodeKind::CountText, .name = "users_count",
               .x = iconX + static_cast<float>(s.text_offset_x), .y = static_cast<float>(s.text_offset_y),
               .anchorX = 0, .anchorY = 1, .width = size.x, .height = size.y, .fill = s.font_color,
               .text = count, .fontSize = fontSize},
              badge);
    }
    return badge;
  }

  void placeFixed(int object, const Json& item) {
    Node& n = node(object);
    n.anchorX = static_cast<float>(numberOr(item, "anchor_x", 0.5));
    n.anchorY = static_cast<float>(numberOr(item, "anchor_y", 0.5));
    n.x = static_cast<float>(numberOr(item, "x", 0));
    n.y = static_cast<float>(numberOr(item, "y", 0));
  }

  const Block bounds(const Json& item) const {
    const Block screen{-screen_.W / 2, screen_.W / 2, -screen_.H / 2, screen_.H / 2};
    const auto number = readNumber(field(item, "block"));
    // Blocks are numbered from 1, so block 2 is blocks[1]. Zero, a number past the list, a
    // fraction such as 1.5 or no number at all gives the whole screen.
    if (!number || *number < 1 || *number > static_cast<double>(layout_.blocks.size()) ||
        *number != std::floor(*number)) {
      return screen;
    }
    return layout_.blocks[static_cast<size_t>(*number) - 1];
  }

  // One axis of a relative position: the names of that axis' fields, and the block's span.
  struct Axis {
    const char* align;
    const char* low;   // "left" or "top"
    const char* high;  // "right" or "bottom"
    const char* anchor;
    float min, max;
  };

  // A group, or an object with block_align, is aligned by the middle of its content; any other
  // object is pinned by its anchor to an edge of the block.
  void placeRelative(int object, const Json& item) {
    const Block block = bounds(item);
    const bool alignContent = node(object).isGroup() || isSet(item, "block_align");
    const Bounds box = viewBounds(layout_, object);
    const Point origin = viewTransform(layout_, object).apply({0, 0});
    const Axis horizontal{"align_x", "left", "right", "anchor_x", block.x_min, block.x_max};
    const Axis vertical{"align_y", "top", "bottom", "anchor_y", block.y_min, block.y_max};
    const bool spaceMode = textOr(item, "align_mode", "") == "space";
    auto place = [&](const Axis& axis, float contentSize, float centre, float originAt, float& position, float& anchor) {
      if (alignContent) {
        const double fraction = numberOr(item, axis.align, 0.5);
        const double span = axis.max - axis.min;
        // Carries the origin along so that the content's centre lands on the target. Content from
        // 0 to 100 with its origin at 0 has shift -50: in a block from -160 to 160 with fraction
        // 0.5, position becomes -50 and the content spans -50 to 50.
        const double shift = originAt - centre;
        // In space mode the fraction divides only the free room: the same content ends up at -160
        // to -60 for 0 and at 60 to 160 for 1, and content larger than the block starts at its low
        // edge. In the other mode, fraction 0 puts the content's centre on that edge.
        position = static_cast<float>(
            spaceMode ? axis.min + contentSize / 2 + std::max(0.0, span - contentSize) * fraction + shift
                      : axis.min + span * fraction + shift);
      } else if (isSet(item, axis.low)) {
        // The field is only a switch, its value is not used as a distance, and the low side wins
        // when both are set. The default anchor 0 makes the object extend into the block.
        anchor = static_cast<float>(numberOr(item, axis.anchor, 0));
        position = axis.min;
      } else if (isSet(item, axis.high)) {
        anchor = static_cast<float>(numberOr(item, axis.anchor, 1));
        position = axis.max;
      } else {
        anchor = static_cast<float>(numberOr(item, axis.anchor, 0.5));
        // Without a side the object goes to the middle of the screen, not to that of the block.
        position = 0;
      }
    };
    Node& n = node(object);
    // An empty group has no centre; its origin takes that place, which makes the shift 0.
    const float centreX = box.empty() ? origin.x : (box.xMin + box.xMax) / 2;
    const float centreY = box.empty() ? origin.y : (box.yMin + box.yMax) / 2;
    place(horizontal, box.width(), centreX, origin.x, n.x, n.anchorX);
    place(vertical, box.height(), centreY, origin.y, n.y, n.anchorY);
  }

  // Pushes the object back inside the visible screen, left before right, top before bottom.
  void fixCoords(int object) {
    const Bounds box = viewBounds(layout_, object);
    if (box.empty()) return;
    Node& n = node(object);
    // At most one side is corrected, so an object wider than the screen that crosses the left edge
    // lines up with it and sticks out on the right. On a screen of 320, an xMin of -170 adds 10 to
    // x.
    if (box.xMin < -screen_.W / 2) {
      n.x += -screen_.W / 2 - box.xMin;
    } else if (box.xMax > screen_.W / 2) {
      n.x -= box.xMax - screen_.W / 2;
    }
    if (box.yMin < -screen_.H / 2) {
      n.y += -screen_.H / 2 - box.yMin;
    } else if (box.yMax > screen_.H / 2) {
      n.y -= box.yMax - screen_.H / 2;
    }
  }

  void setFillEffect(int object, const Json& item) {
    // blur goes before effect, so an item with both gets the blur. A blur that is not a number,
    // such as true, takes kDefaultBlur.
    if (item.contains("blur") && !item["blur"].is_null()) {
      node(object).effect = blurEffect(numberOr(item, "blur", kDefaultBlur));
      return;
    }
    const Json& effect = field(item, "effect");
    if (!field(effect, "name").is_string()) return;
    node(object).effect = makeFillEffect(effect["name"].get<std::string>(),
                                         field(effect, "params").is_object() ? effect["params"] : Json::object());
  }

  // The properties a template may set on an object, where the object has them: the placement
  // of every object, the fill colour, and a rectangle's outline. Every entry is also kept
  // under its own name in `properties`; names no object has change nothing on screen.
  void applyCustomParams(int object, const Json& params) {
    if (!params.is_object()) return;
    Node& n = node(object);
    for (const auto& [key, value] : params.items()) {
      if (key != "color") n.properties[key] = value;
      if (key == "color") {
        if (const auto color = readColor(value)) n.fill = color;
      } else if (value.is_number()) {
        const auto v = value.get<float>();
        if (key == "x") n.x = v;
        if (key == "y") n.y = v;
        if (key == "xScale") n.xScale = v;
        if (key == "yScale") n.yScale = v;
        if (key == "rotation") n.rotation = v;
        if (key == "alpha") n.alpha = v;
        if (key == "anchorX") n.anchorX = v;
        if (key == "anchorY") n.anchorY = v;
        if (key == "width" && !n.isGroup()) n.width = v;
        if (key == "height" && !n.isGroup()) n.height = v;
        if (key == "strokeWidth" && n.kind == NodeKind::Rect && v >= 0) n.strokeWidth = v;
      } else if (value.is_array() && (key == "strokeColor" || key == "stroke")) {
        if (const auto color = readColor(value); color && n.kind == NodeKind::Rect) n.stroke = color;
      } else if (value.is_boolean()) {
        if (key == "isVisible") n.isVisible = value.get<bool>();
        if (key == "isHitTestable") n.isHitTestable = value.get<bool>();
      } else if (value.is_string() && key == "name") {
        n.name = value.get<std::string>();
      }
    }
  }

  const Json& creative_;
  Screen screen_;
  const MeasureText& measure_;
  Layout layout_;
};

}  // namespace

// Works from the byte count alone, without a font: "1 234" at size 15 gives 5 * 8.25 = 41.25 wide
// and 18 high.
engine::Point estimateText(const std::string& text, float fontSize) {
  return {0.55f * fontSize * static_cast<float>(text.size()), 1.2f * fontSize};
}

std::vector<Block> layoutBlocks(const Json& layout, const Screen& screen) {
  const std::string type = textOr(layout, "type", "portrait");
  const bool portrait = type == "portrait";
  // With no blocks at all, bounds answers each block number with the whole screen.
  if (!portrait && type != "landscape") return {};
  const float length = portrait ? screen.H : screen.W;
  const Block whole{-screen.W / 2, screen.W / 2, -screen.H / 2, screen.H / 2};
  std::vector<Block> blocks;
  double cursor = -length / 2.0;
  double total = 0;
  const Json& list = field(layout, "blocks");
  if (list.is_array()) {
    for (const Json& entry : list) {
      const double size = numberOr(entry, portrait ? "h" : "w", 0);
      const double low = cursor;
      double high = length / 2.0;
      // A size above 0 takes that much; anything else takes the rest and ends the list. With H
      // 480, an h of 100 followed by an entry without h gives -240 to -140 and -140 to 240.
      if (size > 0) {
        cursor += size;
        total += size;
        high = std::min(cursor, length / 2.0);
      } else {
        total = length;
      }
      Block block = whole;
      (portrait ? block.y_min : block.x_min) = static_cast<float>(low);
      (portrait ? block.y_max : block.x_max) = static_cast<float>(high);
      blocks.push_back(block);
      // Entries after the screen is full make no block, so an item that names one of them gets the
      // whole screen from bounds.
      if (total >= length) break;
    }
  }
  if (blocks.empty()) blocks.push_back(whole);
  return blocks;
}

std::optional<Layout> layOut(const Json& templateRecord, const Json& creative, const Screen& screen,
                             const MeasureText& measure) {
  const Json& layout = field(templateRecord, "layout");
  if (!layout.is_object() || !field(creative, "assets").is_object()) return std::nullopt;
  return Builder(creative, screen, measure).run(layout);
}

Affine viewTransform(const Layout& layout, int node) {
  Affine transform;
  // Each ancestor is multiplied on the left and so acts later: x 10 in a group at 20 with scale 2
  // ends at 20 + 2 * 10 = 40.
  for (int at = node; at >= 0; at = layout.nodes[static_cast<size_t>(at)].parent) {
    transform = localTransform(layout.nodes[static_cast<size_t>(at)]) * transform;
  }
  return transform;
}

Bounds viewBounds(const Layout& layout, int node) {
  return viewTransform(layout, node).applyToBox(localBounds(layout, layout.nodes[static_cast<size_t>(node)]));
}

}  // namespace house
