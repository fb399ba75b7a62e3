// The creative template's layout as a pure function: the template record, the creative
// record and the screen size give the tree of objects the creative view draws, each already
// placed. Nothing here touches the display, the files or the clock, so any template the
// server may send can be laid out (and fuzzed) on its own.
//
// Coordinates are those of the view, whose origin is the centre of the visible screen: x runs
// from -W/2 to W/2 and y from -H/2 to H/2. Nodes carry the display tree's own properties
// (position, scale, rotation, anchor as fractions of the size; groups have no size and no
// anchor, their box is that of their children), so their boxes here are the boxes on screen.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/json.h"
#include "lib_ads/house/fill_effects.h"

namespace house {

// The picture sheet of the rating stars and the icon before the user count.
inline constexpr const char* kStarSheet = "lib_ads/lib_ads_zobrik/star_rate.png";
inline constexpr const char* kPersonIcon = "lib_ads/lib_ads_zobrik/person_icon.png";
inline constexpr const char* kCountFont = "open_sans_regular_64";
// Where creatives keep their pictures, in the documents folder.
inline constexpr const char* kCacheFolder = "xpcache/";
// Where their layout templates are kept: a folder of their own, so that no template name can
// stand for a cached picture, nor a picture's name for a template.
inline constexpr const char* kTemplateFolder = "xptemplates/";

// The three layers every view starts with, bottom to top.
inline constexpr const char* kBaseLayers[] = {"back", "main", "front"};

struct Screen {
  float W = 320;
  float H = 480;
};

// A band of the screen; a portrait block spans the full width, a landscape one the full height.
struct Block {
  float x_min = 0, x_max = 0, y_min = 0, y_max = 0;
  bool operator==(const Block&) const = default;
};

enum class NodeKind { Layer, Group, Image, Rect, Rating, Star, PersonIcon, CountText };

struct Node {
  NodeKind kind = NodeKind::Group;
  std::string name;  // the layer's or group's name, or the item's
  int parent = -1;   // the node this one is in; -1 for the view itself
  std::vector<int> children;

  float x = 0, y = 0, xScale = 1, yScale = 1, rotation = 0, alpha = 1;
  bool isVisible = true;
  bool isHitTestable = false;
  float anchorX = 0.5f, anchorY = 0.5f;  // leaves only
  float width = 0, height = 0;          // leaves only

  int idx = 0;           // the item's place in the drawing order (from 1); 0 for the rest
  std::string touch_id;  // "close", "action", "block" or empty
  std::optional<engine::Color> fill;  // rectangles, the count text and images (as a tint)
  std::optional<FillEffect> effect;
  std::string file;  // Image: the cache file ("xpcache/name"); Star, PersonIcon: the sheet
  int frame = 0;     // Star: the frame of the sheet
  std::string text;  // CountText
  float fontSize = 0;
  // Rectangles: the outline ("strokeWidth", and "strokeColor" or "stroke" as a colour list).
  std::optional<float> strokeWidth;
  std::optional<engine::Color> stroke;
  // Every entry of the item's `custom_params` but "color", under its own name; those that name
  // a field above are also set there.
  engine::Json properties = engine::Json::object();

  bool isGroup() const { return kind == NodeKind::Layer || kind == NodeKind::Group || kind == NodeKind::Rating; }
};

struct Layout {
  std::vector<Block> blocks;
  std::vector<Node> nodes;
  std::map<std::string, int> layers;  // name -> node
  std::map<std::string, int> groups;
  std::map<int, int> items;           // item index -> node
  std::vector<int> roots;             // the layers in drawing order
  std::string action_url;
};

// The size of a text in the count font, in points.
using MeasureText = std::function<engine::Point(const std::string& text, float fontSize)>;

// A stand-in for the count font's metrics (for layouts without a display).
engine::Point estimateText(const std::string& text, float fontSize);

// The blocks of a layout record.
std::vector<Block> layoutBlocks(const engine::Json& layout, const Screen& screen);

// Lays the template out. Empty when the template has no `layout` record or the creative no
// `assets` map (the caller then reports a display error).
std::optional<Layout> layOut(const engine::Json& templateRecord, const engine::Json& creative,
                             const Screen& screen, const MeasureText& measure = estimateText);

// The box of a node in view coordinates (for groups, the union of their visible children).
engine::Bounds viewBounds(const Layout& layout, int node);
// From the node's own points to the view's.
engine::Affine viewTransform(const Layout& layout, int node);

}  // namespace house
