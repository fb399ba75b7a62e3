// The template layout: blocks, item order and types, fixed and relative placement, the screen
// edge fix, fills and the rating badge, computed without a display.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "lib_ads/house/number_text.h"
#include "lib_ads/house/template_layout.h"

namespace {

using engine::Json;
using house::Block;
using house::Layout;
using house::Node;
using house::NodeKind;

// The origin is the centre of the screen and y grows downwards, so this screen runs from -160 to
// 160 across and from -240 at the top to 240 at the bottom. The expected coordinates in the tests
// below rest on these edges.
const house::Screen kScreen{320, 480};

// Several expectations are derived from these values: the rating 3.46 gives the star frames,
// 1234567 the grouped count, and the last path part of the icon address the cached file name.
// Changing one means recalculating the tests that use it.
const Json kCreative = {
    {"assets", {{"bg", "cdn.example.test/xp/bg.png"}, {"icon", "cdn.example.test/xp/deep/icon.png"}}},
    {"url", "https://store.example.test/app"},
    {"rating_value", 3.46},
    {"rating_show", true},
    {"users_value", 1234567},
    {"users_show", true},
};

// Wraps a bare layout in a template that carries a version, so a test spells out just the part it
// is about. A failed build is recorded without stopping the test, and the caller then gets an
// empty layout, on which a lookup such as itemAt throws instead of reading a wrong node.
Layout layOut(const Json& layout, const Json& creative = kCreative, house::Screen screen = kScreen) {
  auto result = house::layOut({{"version", 3}, {"layout", layout}}, creative, screen);
  EXPECT_TRUE(result);
  return result ? *result : Layout{};
}

// Goes in two steps: the item's number, counted from 1, gives an index, and the index gives the
// node. A number without an item throws. The result refers into the layout, so the layout must be
// kept in a variable that outlives it.
const Node& itemAt(const Layout& layout, int index) {
  return layout.nodes.at(static_cast<size_t>(layout.items.at(index)));
}

// A Block is written here as left, right, top, bottom, while the engine::Bounds of the placement
// cases below is written as left, top, right, bottom.
struct BlockCase {
  const char* name;
  Json layout;
  std::vector<Block> expected;
};

TEST(HouseLayoutBlocks, BandsFollowTheSizesUntilTheScreenIsFull) {
  const float top = -240, left = -160;
  // With two heights of 300 the first band ends at 60 and the second would end at 360, so it is
  // cut at 240 and the third is dropped. A size that is missing, or is text such as "80", takes
  // all that is left, so the entries after it vanish too. In landscape the size is "w", which is
  // why an entry holding just "h" counts as having none.
  const BlockCase cases[] = {
      {"HeightsThenRest", {{"blocks", {{{"h", 100}}, {{"h", 200}}, Json::object()}}},
       {{left, 160, top, top + 100}, {left, 160, top + 100, top + 300}, {left, 160, top + 300, 240}}},
      {"SizesPastTheScreenEndAtTheBlockThatReachesIt",
       {{"blocks", {{{"h", 300}}, {{"h", 300}}, {{"h", 50}}}}},
       {{left, 160, top, top + 300}, {left, 160, top + 300, 240}}},
      {"LandscapeSecondWithoutWidthTakesTheRest",
       {{"type", "landscape"}, {"blocks", {{{"w", 100}}, {{"h", 40}}, {{"w", 50}}}}},
       {{left, left + 100, top, 240}, {left + 100, 160, top, 240}}},
      {"NoListIsOneBlock", Json::object(), {{left, 160, top, 240}}},
      {"NegativeOrTextSizeTakesTheRest", {{"blocks", {{{"h", "80"}}, {{"h", 20}}}}}, {{left, 160, top, 240}}},
      {"OtherTypeHasNoBlocks", {{"type", "diagonal"}, {"blocks", {{{"h", 100}}}}}, {}},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(house::layoutBlocks(c.layout, kScreen), c.expected);
  }
}

// The two refusals differ: the first template has no layout at all, the second has one but its
// creative lacks the assets map. A layout that is present but empty is valid and still gets its
// three base layers.
TEST(HouseLayout, NothingIsBuiltWithoutALayoutOrAnAssetsMap) {
  EXPECT_FALSE(house::layOut({{"version", 3}}, kCreative, kScreen));
  EXPECT_FALSE(house::layOut({{"layout", Json::object()}}, {{"url", "x"}}, kScreen));
  const Layout empty = layOut({{"type", "portrait"}});
  EXPECT_EQ(empty.nodes.size(), 3u);  // back, main, front and nothing in them
  EXPECT_EQ(empty.layers.size(), 3u);
  EXPECT_EQ(empty.action_url, "https://store.example.test/app");
}

// A z written as the text "7" sorts as the number 7, while "high" is no number and sorts as 1.
// Pieces that draw nothing still use up a number, so the four items are found under 1, 2, 6 and 7,
// not 1 to 4.
TEST(HouseLayout, ItemsComeInAscendingZAndMissingPiecesDrawNothing) {
  const Layout layout = layOut({{"items",
                                 {{"top", {{"type", "rect"}, {"z", "7"}}},
                                  {"bottom", {{"type", "rect"}, {"z", 2}}},
                                  {"plain", {{"type", "rect"}, {"z", "high"}}},
                                  {"noAsset", {{"asset", "missing"}, {"z", 3}}},
                                  {"odd", {{"type", "video"}, {"z", 4}}},
                                  {"ghost", {{"type", "control"}, {"object", "layers"}, {"object_id", "nope"}, {"z", 5}}},
                                  {"picture", {{"asset", "icon"}, {"z", 6}, {"w", 50}, {"h", 40}}}}}});
  // Order: plain (1), bottom (2), noAsset (3), odd (4), ghost (5), picture (6), top (7).
  ASSERT_EQ(layout.items.size(), 4u);
  EXPECT_EQ(itemAt(layout, 1).name, "plain");
  EXPECT_EQ(itemAt(layout, 2).name, "bottom");
  // The file is the cache folder plus the last part of the asset's address, so the "deep" folder
  // in it leaves no trace. The item names no type and still becomes a picture through its asset.
  EXPECT_EQ(itemAt(layout, 6).file, "xpcache/icon.png");
  EXPECT_EQ(itemAt(layout, 6).width, 50);
  EXPECT_EQ(itemAt(layout, 7).name, "top");
  EXPECT_EQ(itemAt(layout, 7).idx, 7);
  EXPECT_EQ(itemAt(layout, 1).width, 320);  // W x H by default
  EXPECT_EQ(itemAt(layout, 1).height, 480);
}

TEST(HouseLayout, LayersAndGroupsAreMadeOnceAndTheLastItemPlacesThem) {
  const Layout layout = layOut({{"items",
                                 {{"a", {{"type", "rect"}, {"z", 1}, {"layer", "badge"}, {"layer_x", 5},
                                         {"group", "g"}, {"group_x", 9}, {"position", "relative"}, {"left", true}}},
                                  {"b", {{"type", "rect"}, {"z", 2}, {"layer", "badge"}, {"layer_x", 30},
                                         {"group", "g"}, {"group_y", 4}}}}}});
  // The three base layers and "badge", which both items name but which is made once.
  ASSERT_EQ(layout.roots.size(), 4u);
  EXPECT_EQ(layout.nodes[static_cast<size_t>(layout.roots.back())].name, "badge");  // on top
  const Node& layer = layout.nodes[static_cast<size_t>(layout.layers.at("badge"))];
  const Node& group = layout.nodes[static_cast<size_t>(layout.groups.at("g"))];
  EXPECT_EQ(layer.x, 30);
  // The last item replaces the whole placement and does not merge with the earlier one: "b" gives
  // no group_x, so x returns to 0 and the 9 from "a" is lost.
  EXPECT_EQ(group.x, 0);
  EXPECT_EQ(group.y, 4);
  EXPECT_EQ(group.children.size(), 2u);
  // Inside a group the relative item is placed as a fixed one.
  EXPECT_EQ(itemAt(layout, 1).x, 0);
  // Together with x 0 this is the default of a fixed item, so "left" had no effect.
  EXPECT_EQ(itemAt(layout, 1).anchorX, 0.5f);
}

struct PlacementCase {
  const char* name;
  Json item;
  engine::Bounds expected;  // in view coordinates
};

TEST(HouseLayout, RelativeAndFixedItemsLandWhereTheRulesSay) {
  // On the 480 high screen these blocks span -240 to -140, -140 to 60, and 60 to 240.
  const Json blocks = {{{"h", 100}}, {{"h", 200}}, Json::object()};
  const Json rect = {{"type", "rect"}, {"w", 40}, {"h", 20}};
  // Lays the given fields over a copy of the 40 x 20 rectangle. A field that is already there is
  // replaced, which is how one case gets a height of 600.
  auto with = [&](Json fields) {
    Json item = rect;
    item.update(fields);
    return item;
  };
  // Block alignment puts the item's centre on the chosen point: align_x 0 is -160, so the box runs
  // from -180 to -140. Space mode keeps the box within the block, so align_x 1 gives 120 to 160.
  // "Left" alone leaves y on the screen's centre line, 0, not on block 2's centre, -40. The edge
  // fix moves a box at 130 to 170 back by 10. A box 600 high cannot fit, so its top goes to -240
  // and its bottom stays past the edge at 360.
  const PlacementCase cases[] = {
      {"FixedAnchorAtXY", with({{"x", 10}, {"y", -5}, {"anchor_x", 0}, {"anchor_y", 1}}), {10, -25, 50, -5}},
      {"LeftInBlockTwoStaysOnTheCentreLine", with({{"position", "relative"}, {"block", 2}, {"left", true}}),
       {-160, -10, -120, 10}},
      {"RightAndBottomWithAnchors",
       with({{"position", "relative"}, {"block", 1}, {"right", true}, {"bottom", true}}), {120, -160, 160, -140}},
      {"TopWithOwnAnchor", with({{"position", "relative"}, {"block", 3}, {"top", true}, {"anchor_y", 0.5}}),
       {-20, 50, 20, 70}},
      {"BlockAlignUsesTheFractions",
       with({{"position", "relative"}, {"block", 2}, {"block_align", true}, {"align_x", 0}, {"align_y", 1}}),
       {-180, 50, -140, 70}},
      {"SpaceModeKeepsItInside",
       with({{"position", "relative"}, {"block", 2}, {"block_align", true}, {"align_mode", "space"},
             {"align_x", 1}, {"align_y", 0}}),
       {120, -140, 160, -120}},
      {"UnknownBlockMeansTheScreen", with({{"position", "relative"}, {"block", 9}, {"bottom", true}}),
       {-20, 220, 20, 240}},
      {"OffsetsComeLast", with({{"position", "relative"}, {"left", true}, {"offset_x", 3}, {"offset_y", -2}}),
       {-157, -12, -117, 8}},
      {"FixCoordsPullsBackFromTheRight", with({{"x", 150}, {"fix_coords", true}}), {120, -10, 160, 10}},
      {"FixCoordsTopBeforeBottom", with({{"y", -245}, {"h", 600}, {"fix_coords", true}}), {-20, -240, 20, 360}},
      {"OtherModeStaysWhereMade", with({{"position", "floating"}, {"x", 99}}), {-20, -10, 20, 10}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Layout layout = layOut({{"blocks", blocks}, {"items", {{"it", c.item}}}});
    // viewBounds takes the node's index, which is what items holds, not the item's number.
    const engine::Bounds box = house::viewBounds(layout, layout.items.at(1));
    EXPECT_NEAR(box.xMin, c.expected.xMin, 1e-3);
    EXPECT_NEAR(box.yMin, c.expected.yMin, 1e-3);
    EXPECT_NEAR(box.xMax, c.expected.xMax, 1e-3);
    EXPECT_NEAR(box.yMax, c.expected.yMax, 1e-3);
  }
}

TEST(HouseLayout, AControlPlacesAnExistingLayerByItsContent) {
  // A layer holding a 40 x 20 box at (100, 0) is aligned as a whole: the centre of its content
  // goes to the top left corner of block 1.
  const Layout layout = layOut(
      {{"blocks", {{{"h", 100}}}},
       {"items",
        {{"box", {{"type", "rect"}, {"w", 40}, {"h", 20}, {"x", 100}, {"layer", "card"}, {"z", 1}}},
         {"mover", {{"type", "control"}, {"object", "layers"}, {"object_id", "card"}, {"layer", "card"},
                    {"position", "relative"}, {"block", 1}, {"align_x", 0}, {"align_y", 0}, {"z", 2},
                    {"touch_id", "block"}}}}}});
  const int card = layout.layers.at("card");
  const engine::Bounds box = house::viewBounds(layout, card);
  EXPECT_NEAR(box.xMin, -180, 1e-3);
  EXPECT_NEAR(box.yMin, -250, 1e-3);
  EXPECT_EQ(layout.nodes[static_cast<size_t>(card)].touch_id, "block");
  EXPECT_EQ(layout.items.size(), 1u);  // controls are not items
}

// Numbers start at 1, so 0 and -1 name nothing. 4294967297 is 2^32 + 1 and would turn into 1, the
// box itself, if cut to 32 bits. 1e300 fits no integer type, so it must be ruled out before any
// conversion. A wrong match would show as x 99.
TEST(HouseLayout, AControlOfAnItemNumberThatNamesNoItemDoesNothing) {
  for (const Json& id : {Json(1e300), Json(-1e300), Json("1e300"), Json(0), Json(-1), Json(4294967297.0)}) {
    SCOPED_TRACE(id.dump());
    const Layout layout = layOut(
        {{"items",
          {{"box", {{"type", "rect"}, {"w", 40}, {"h", 20}, {"x", 10}, {"z", 1}}},
           {"mover", {{"type", "control"}, {"object", "items"}, {"object_id", id}, {"z", 2},
                      {"custom_params", {{"x", 99}}}}}}}});
    EXPECT_EQ(itemAt(layout, 1).x, 10);
  }
}

TEST(HouseLayout, RatingBadgeShowsStarsByTenthsAndTheGroupedCount) {
  const Layout layout = layOut({{"items", {{"stars", {{"type", "rating"}, {"x", 0}, {"y", 0}}}}}});
  const Node& badge = itemAt(layout, 1);
  ASSERT_EQ(badge.kind, NodeKind::Rating);
  // This has to stop the test, because the children are read by position below: five stars, then
  // the icon, then the count.
  ASSERT_EQ(badge.children.size(), 7u);
  const float centres[] = {-89.94f, -75.97f, -62.0f, -48.03f, -34.06f};
  // 3.46 rounds to 35 tenths. Each star takes up to ten of them and shows the frame one above its
  // share: three full stars give 11, the fourth has five left and gives 6, and the fifth has none
  // and gives 1.
  const int frames[] = {11, 11, 11, 6, 1};
  for (size_t i = 0; i < 5; ++i) {
    const Node& star = layout.nodes[static_cast<size_t>(badge.children[i])];
    EXPECT_NEAR(star.x, centres[i], 0.01) << i;
    EXPECT_NEAR(star.y, -5.56, 0.01);
    EXPECT_NEAR(star.width, 13.9, 1e-4);
    EXPECT_EQ(star.frame, frames[i]) << i;
  }
  const Node& icon = layout.nodes[static_cast<size_t>(badge.children[5])];
  const Node& count = layout.nodes[static_cast<size_t>(badge.children[6])];
  EXPECT_NEAR(icon.x, -21.5, 1e-4);
  EXPECT_EQ(count.text, "1 234 567");
  EXPECT_NEAR(count.x, -7.5, 1e-4);
  EXPECT_EQ(count.y, 3);
  EXPECT_EQ(count.fontSize, 15);
}

TEST(HouseLayout, RatingPartsFollowTheirShowFlagsAndClampTheValue) {
  struct Case {
    Json creative;
    std::vector<int> frames;
    bool count;
  };
  // The value is held between 0 and 5, so 7 fills all the stars and -2 none. 0.96 rounds to ten
  // tenths and fills the first star. Stars need rating_show, for which 1 counts as true, and a
  // count needs both users_show and a number, so "many" gives none.
  const Case cases[] = {
      {{{"rating_value", 7}, {"rating_show", 1}, {"users_value", 5}, {"users_show", false}}, {11, 11, 11, 11, 11}, false},
      {{{"rating_value", -2}, {"rating_show", true}}, {1, 1, 1, 1, 1}, false},
      {{{"rating_value", 0.96}, {"rating_show", true}, {"users_value", "many"}, {"users_show", true}},
       {11, 1, 1, 1, 1}, false},
      {{{"rating_value", 4.2}, {"users_value", 12}, {"users_show", true}}, {}, true},
      // Far past 5, also past what an int or a long holds once in tenths.
      {{{"rating_value", 3e9}, {"rating_show", true}}, {11, 11, 11, 11, 11}, false},
      {{{"rating_value", 1e300}, {"rating_show", true}}, {11, 11, 11, 11, 11}, false},
      {{{"rating_value", -1e300}, {"rating_show", true}}, {1, 1, 1, 1, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.creative.dump());
    Json creative = c.creative;
    // Without an assets map the layout would not be built at all, and the cases leave it out.
    creative["assets"] = Json::object();
    const Layout layout = layOut({{"items", {{"r", {{"type", "rating"}}}}}}, creative);
    const Node& badge = itemAt(layout, 1);
    std::vector<int> frames;
    bool count = false;
    // Parts are told apart by kind, since their positions shift when the stars or the count are
    // left out.
    for (const int child : badge.children) {
      const Node& part = layout.nodes[static_cast<size_t>(child)];
      if (part.kind == NodeKind::Star) frames.push_back(part.frame);
      if (part.kind == NodeKind::CountText) count = true;
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(count, c.count);
  }
}

TEST(HouseLayout, CountsAreGroupedByThousands) {
  // The sign and the fraction stay out of the grouping: -1234 keeps its minus directly before the
  // 1, and 12345.5 keeps its ".5" whole.
  const std::pair<double, const char*> cases[] = {
      {1234567, "1 234 567"}, {999, "999"}, {1000, "1 000"}, {-1234, "-1 234"}, {12345.5, "12 345.5"}, {0, "0"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(house::groupedCount(value), text);
  // A whole result is written without a decimal point, and a long one is kept to 14 significant
  // digits.
  EXPECT_EQ(house::numberText(1080.0 / 3), "360");
  EXPECT_EQ(house::numberText(2340.0 / 3.375), "693.33333333333");
}

TEST(HouseLayout, FillsBlurAndNamedEffectsAndCustomParams) {
  const Layout layout = layOut(
      {{"items",
        {{"a", {{"type", "rect"}, {"z", 1}, {"blur", "soft"}}},
         {"b", {{"type", "rect"}, {"z", 2}, {"blur", 12}, {"effect", {{"name", "sepia"}}}}},
         {"c", {{"type", "rect"}, {"z", 3},
                {"effect", {{"name", "tint"}, {"params", {{"color", {{"g", 0}}}, {"amount", 1}}}}}}},
         {"d", {{"type", "rect"}, {"z", 4}, {"effect", {{"name", "sparkle"}}}}},
         {"e", {{"type", "rect"}, {"z", 5}, {"color", {0.5, 0, 1}},
                {"custom_params", {{"alpha", 0.25}, {"color", {0, 1, 0, 0.5}}, {"isVisible", false}, {"wobble", 3}}}}}}}});
  // A blur that is not a number falls back to 64. On the second item the blur wins over the named
  // effect.
  EXPECT_EQ(itemAt(layout, 1).effect, house::blurEffect(64));
  EXPECT_EQ(itemAt(layout, 2).effect, house::blurEffect(12));
  const auto tint = itemAt(layout, 3).effect;
  ASSERT_TRUE(tint);
  // Colour channels left out of the parameters are filled with 1, so giving just g as 0 yields 1,
  // 0, 1.
  EXPECT_EQ(tint->params, (Json{{"color", {{"r", 1}, {"g", 0}, {"b", 1}}}, {"amount", 1}}));
  // A name that is not known leaves the item without an effect, but the item itself is still
  // built.
  EXPECT_FALSE(itemAt(layout, 4).effect);
  const Node& e = itemAt(layout, 5);
  EXPECT_EQ(e.alpha, 0.25f);
  EXPECT_FALSE(e.isVisible);
  // Custom parameters are applied after the item's own fields, so this green replaces the colour
  // 0.5, 0, 1.
  EXPECT_EQ(e.fill->g, 1);
  EXPECT_EQ(e.fill->a, 0.5f);
}

// Every entry of custom_params is set on the object under its name, not only the display
// properties the view knows; those the view knows take effect.
TEST(HouseLayout, EveryCustomParamIsAPropertyOfTheObject) {
  const Json params = {{"x", 12}, {"rotation", 30}, {"xScale", 2}, {"anchorX", 0}, {"width", 40}, {"height", 8},
                       {"isHitTestable", true}, {"name", "banner"}, {"wobble", 3}, {"label", "hi"},
                       {"tags", {"a", "b"}}};
  const Layout layout = layOut({{"items", {{"r", {{"type", "rect"}, {"w", 10}, {"h", 10}, {"custom_params", params}}}}}});
  const Node& r = itemAt(layout, 1);
  // The full set is kept as sent, including names without a display meaning such as "wobble" and
  // the list under "tags".
  EXPECT_EQ(r.properties, params);
  EXPECT_EQ(r.x, 12);
  EXPECT_EQ(r.rotation, 30);
  EXPECT_EQ(r.xScale, 2);
  EXPECT_EQ(r.anchorX, 0);
  // The custom width wins over the item's "w" of 10, as the custom name below wins over the item's
  // key "r".
  EXPECT_EQ(r.width, 40);
  EXPECT_EQ(r.height, 8);
  EXPECT_TRUE(r.isHitTestable);
  EXPECT_EQ(r.name, "banner");
}

// A rectangle's outline is one of its properties: "strokeWidth" and a stroke colour list take
// effect on rectangles; on an object without an outline they are only kept by name.
TEST(HouseLayout, ARectanglesOutlineComesFromCustomParams) {
  const Layout layout = layOut(
      {{"items",
        {{"r", {{"type", "rect"}, {"z", 1}, {"custom_params", {{"strokeWidth", 3}, {"strokeColor", {1, 0, 0}}}}}},
         {"s", {{"type", "rect"}, {"z", 2}, {"custom_params", {{"stroke", {0, 0, 1, 0.5}}}}}},
         {"t", {{"type", "rect"}, {"z", 3}, {"custom_params", {{"strokeWidth", -2}, {"strokeColor", "red"}}}}}}}});
  const Node& r = itemAt(layout, 1);
  // Both are optional and are dereferenced next, so the test must stop here if either is unset.
  ASSERT_TRUE(r.strokeWidth && r.stroke);
  EXPECT_EQ(*r.strokeWidth, 3);
  EXPECT_EQ(r.stroke->r, 1);
  EXPECT_EQ(r.stroke->g, 0);
  // The colour is also accepted under "stroke", and its fourth number is the alpha.
  const Node& s = itemAt(layout, 2);
  ASSERT_TRUE(s.stroke);
  EXPECT_EQ(s.stroke->b, 1);
  EXPECT_EQ(s.stroke->a, 0.5f);
  const Node& t = itemAt(layout, 3);
  // A negative width and a colour that is not a list are ignored, which leaves the outline unset.
  EXPECT_FALSE(t.strokeWidth);
  EXPECT_FALSE(t.stroke);
}

// Whatever the server sends, the layout neither throws nor places anything at a non-number.
TEST(HouseLayout, RandomTemplatesLayOutSafely) {
  // The fixed seed makes each run build the same templates, so a failure can be repeated. The
  // draws use plain remainders because the standard fixes the generator's output but not that of
  // its distributions.
  std::mt19937 random(1234);
  // One pool serves all keys, so a key often gets a value of the wrong kind, such as a list for a
  // width or text for a flag.
  const std::vector<Json> values = {nullptr, true, false, 0, -1, 3, 1e9, -1e9, 0.5, "1", "x", "", "main",
                                    "layers", "groups", "items", "relative", "fixed", "space", "g",
                                    Json::array(), Json::array({1, 0, 0}), Json::object()};
  const char* keys[] = {"z", "type", "layer", "layer_x", "group", "group_y", "asset", "w", "h", "color",
                        "object", "object_id", "position", "x", "anchor_x", "block", "block_align",
                        "align_x", "align_mode", "left", "bottom", "offset_y", "fix_coords", "touch_id",
                        "blur", "effect", "custom_params", "item_width", "stars_scale", "font_size"};
  const char* types[] = {"image", "rect", "rating", "control", "other"};
  for (int round = 0; round < 300; ++round) {
    Json items = Json::object();
    const int count = static_cast<int>(random() % 8);
    for (int i = 0; i < count; ++i) {
      Json item = {{"type", types[random() % 5]}};
      // "type" is among the keys, so the type chosen above may be overwritten by any value of the
      // pool. A key drawn twice keeps its last value.
      for (int f = 0; f < 6; ++f) item[keys[random() % std::size(keys)]] = values[random() % values.size()];
      std::string key = "item";
      key += std::to_string(i);
      items[key] = item;
    }
    Json blocks = Json::array();
    // The number of blocks, 0 to 3, is drawn once, when the loop starts.
    for (int b = static_cast<int>(random() % 4); b > 0; --b) blocks.push_back({{"h", values[random() % values.size()]}});
    // The copy keeps the assets map, so each round must yield a layout; the helper records a
    // failure if one does not.
    Json creative = kCreative;
    creative["rating_value"] = values[random() % values.size()];
    // Rounds divisible by 3 are landscape, which is 100 of the 300. The blocks hold just heights,
    // so in those rounds their sizes count as missing.
    const Layout layout = layOut({{"type", round % 3 ? "portrait" : "landscape"}, {"blocks", blocks}, {"items", items}},
                                 creative);
    for (size_t n = 0; n < layout.nodes.size(); ++n) {
      const Node& node = layout.nodes[n];
      // All nodes are checked, layers and groups included, and the items are printed on failure so
      // that the template can be rebuilt by hand.
      ASSERT_TRUE(std::isfinite(node.x) && std::isfinite(node.y)) << items.dump();
    }
  }
}

}  // namespace
