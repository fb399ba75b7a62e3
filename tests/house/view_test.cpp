// The creative view in a running game: what it draws for the kit's two creatives, its touch
// targets, the follow action behind the parental gate, and the back key.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "house_fixture.h"
#include "engine/shapes.h"
#include "lib_ads/house/creative_view.h"

namespace {

using engine::Json;
using house::CreativeView;
using house_test::cacheKitPictures;
using house_test::kitCreative;
using house_test::kitTemplate;
using test_support::RunningGame;

struct Shown {
  std::shared_ptr<CreativeView> view;
  std::vector<std::string> closes;  // "clicked" or "closed", in order
};

Shown showCreative(RunningGame& game, const std::string& id, int version) {
  cacheKitPictures(*game.engine);
  Shown shown;
  shown.view = CreativeView::create(game.context, kitCreative(id), kitTemplate(version),
                                    house_test::visibleScreen(*game.engine));
  EXPECT_TRUE(shown.view);
  if (!shown.view) return shown;
  shown.view->on_close = [&closes = shown.closes](bool clicked) { closes.push_back(clicked ? "clicked" : "closed"); };
  const engine::Letterbox& box = game.engine->letterbox();
  shown.view->object()->view()->x = box.visibleLeft() + box.visibleWidth() / 2;
  shown.view->object()->view()->y = box.visibleTop() + box.visibleHeight() / 2;
  game.engine->stage().insert(shown.view->object()->view());
  game.wait(50);
  // Pictures the view makes off the frame (blurred backgrounds) take longer than a frame on a
  // slow build: the view is looked at once they are all in.
  for (int frame = 0; frame < 1800 && game.engine->graphics().decoder().busy(); ++frame) game.wait(17);
  return shown;
}

// The canvas point at the centre of the item named `name`.
engine::Point centreOf(const CreativeView& view, const std::string& name) {
  const house::Layout& layout = view.layout();
  for (const auto& [index, node] : layout.items) {
    if (layout.nodes[static_cast<size_t>(node)].name != name) continue;
    const engine::Bounds box = house::viewBounds(layout, node);
    const auto& shown = view.object()->view();
    return {shown->x + (box.xMin + box.xMax) / 2, shown->y + (box.yMin + box.yMax) / 2};
  }
  ADD_FAILURE() << "no item " << name;
  return {};
}

struct ShotCase {
  const char* creative;
  int version;
  int width, height;
};

// Saves the pictures linked from src/lib_ads/README.md and checks the close target is drawn where the
// layout put it, inside the screen on every size.
TEST(HouseView, TheKitCreativesOnTwoScreens) {
  const ShotCase cases[] = {{"snowpaw", 3, 640, 960}, {"snowpaw", 3, 1080, 2340},
                            {"berrytop", 4, 640, 960}, {"berrytop", 4, 1080, 2340}};
  std::filesystem::create_directories("house_shots");
  for (const ShotCase& c : cases) {
    SCOPED_TRACE(c.creative);
    RunningGame game({.width = c.width, .height = c.height});
    Shown shown = showCreative(game, c.creative, c.version);
    ASSERT_TRUE(shown.view);
    const std::string file = "house_shots/house_" + std::string(c.creative) + "_v" + std::to_string(c.version) +
                             "_" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".png";
    EXPECT_TRUE(game.engine->saveScreen(file));
    const engine::Point close = centreOf(*shown.view, "close");
    const engine::Letterbox& box = game.engine->letterbox();
    EXPECT_LT(close.x, box.visibleLeft() + box.visibleWidth());
    EXPECT_GT(close.y, box.visibleTop());
    const auto pixel = game.engine->pixelAt({close.x - 12, close.y});  // the red disc, left of the cross
    EXPECT_GT(pixel.r, 200);
    EXPECT_LT(pixel.g, 140);
  }
}

TEST(HouseView, CloseTargetClosesWithoutFollowing) {
  RunningGame game;
  Shown shown = showCreative(game, "snowpaw", 3);
  game.tap(centreOf(*shown.view, "hero").x, centreOf(*shown.view, "hero").y);  // not a target
  game.tap(260, 305);  // the menu's start button, under the shield
  game.wait(600);
  EXPECT_TRUE(shown.closes.empty());
  EXPECT_EQ(game.engine->scenes().currentName(), "menu");
  const engine::Point close = centreOf(*shown.view, "close");
  game.tap(close.x, close.y);
  EXPECT_EQ(shown.closes, std::vector<std::string>{"closed"});
  EXPECT_TRUE(shown.view->object()->destroyed());
  EXPECT_EQ(game.engine.platformLines().find("PLATFORM: open"), std::string::npos);
}

// A touch that began away from the close target ends elsewhere than where it began: passing
// over the target, or ending on it, closes nothing, since the target never had its focus.
TEST(HouseView, ATouchThatEndsElsewhereDoesNotClose) {
  RunningGame game;
  Shown shown = showCreative(game, "snowpaw", 3);
  const engine::Point close = centreOf(*shown.view, "close");
  const engine::Point hero = centreOf(*shown.view, "hero");
  game.engine.touch(engine::TouchPhase::Began, hero);
  game.engine.touch(engine::TouchPhase::Moved, close);
  game.engine.touch(engine::TouchPhase::Ended, close);
  game.engine.touch(engine::TouchPhase::Began, hero);
  game.engine.touch(engine::TouchPhase::Moved, close);
  game.engine.touch(engine::TouchPhase::Cancelled, {close.x - 80, close.y + 200});
  game.wait(50);
  EXPECT_TRUE(shown.closes.empty());
  EXPECT_FALSE(shown.view->object()->destroyed());
}

// A touch that began on the close target keeps its focus there: ending it anywhere closes.
TEST(HouseView, ATouchThatBeganOnTheCloseTargetClosesWhereverItEnds) {
  RunningGame game;
  Shown shown = showCreative(game, "snowpaw", 3);
  const engine::Point close = centreOf(*shown.view, "close");
  game.engine.touch(engine::TouchPhase::Began, close);
  game.engine.touch(engine::TouchPhase::Moved, {close.x - 80, close.y + 200});
  game.engine.touch(engine::TouchPhase::Ended, {close.x - 80, close.y + 200});
  EXPECT_EQ(shown.closes, std::vector<std::string>{"closed"});
}

TEST(HouseView, TheActionAsksTheGateFirstWhenTheEditionHasIt) {
  RunningGame game({}, {"itunes", false, {"showAds=false", "ads_free=true", "parental_gate=true"}});
  Shown shown = showCreative(game, "berrytop", 4);
  const engine::Point play = centreOf(*shown.view, "play");
  game.tap(play.x, play.y);
  engine::Alerts& alerts = game.engine->native().alerts();
  ASSERT_TRUE(alerts.isOpen());
  EXPECT_EQ(alerts.title(), "Adult Verification");
  alerts.answer(3);  // Cancel
  game.wait(50);
  EXPECT_TRUE(shown.closes.empty());
  EXPECT_FALSE(shown.view->object()->destroyed());

  game.tap(play.x, play.y);
  ASSERT_TRUE(alerts.isOpen());
  // The right sum is one of the first two buttons; find it from the question now asked (the
  // last one of the run).
  const std::string lines = game.engine.platformLines();
  const std::regex asked(R"((\d+) \+ (\d+) = \?)");
  std::smatch question;
  for (auto it = std::sregex_iterator(lines.begin(), lines.end(), asked); it != std::sregex_iterator(); ++it) {
    question = *it;
  }
  ASSERT_FALSE(question.empty());
  const std::string sum = std::to_string(std::stoi(question[1]) + std::stoi(question[2]));
  alerts.answer(alerts.buttons()[0] == sum ? 1 : 2);
  game.wait(50);
  EXPECT_EQ(shown.closes, std::vector<std::string>{"clicked"});
  EXPECT_NE(game.engine.platformLines().find("com.zobrikgames.berrytop"), std::string::npos);
}

TEST(HouseView, WithoutTheGateTheActionOpensTheStorePageAtOnce) {
  RunningGame game;
  Shown shown = showCreative(game, "snowpaw", 3);
  const engine::Point play = centreOf(*shown.view, "play");
  game.tap(play.x, play.y);
  EXPECT_FALSE(game.engine->native().alerts().isOpen());
  EXPECT_EQ(shown.closes, std::vector<std::string>{"clicked"});
  EXPECT_NE(game.engine.platformLines().find("https://play.google.com/store/apps/details?id=com.zobrik.snowpaw"),
            std::string::npos);
}

TEST(HouseView, TheBackKeyIsSwallowedForASecondThenCloses) {
  RunningGame game;
  Shown shown = showCreative(game, "snowpaw", 3);
  int appKeys = 0;
  game.engine->onUnhandledKey = [&appKeys](const engine::KeyEvent&) { ++appKeys; };
  game.pressBack();
  game.engine->queueKey("a", "down");
  game.wait(100);
  EXPECT_TRUE(shown.closes.empty());
  EXPECT_EQ(appKeys, 0);
  game.wait(1000);
  game.engine->queueKey("a", "down");  // other keys pass on once the back key is active
  game.wait(20);
  EXPECT_EQ(appKeys, 1);
  game.pressBack();
  EXPECT_EQ(shown.closes, std::vector<std::string>{"closed"});
}

// The outline a template gives a rectangle is drawn with it.
TEST(HouseView, ARectangleTakesItsOutlineFromTheTemplate) {
  RunningGame game;
  const Json templateRecord = {
      {"version", 1},
      {"layout", {{"items", {{"frame", {{"type", "rect"}, {"z", 1}, {"w", 40}, {"h", 20},
                                        {"custom_params", {{"strokeWidth", 4}, {"strokeColor", {0, 1, 0}}}}}}}}}}};
  auto view = CreativeView::create(game.context, kitCreative("snowpaw"), templateRecord,
                                   house_test::visibleScreen(*game.engine));
  ASSERT_TRUE(view);
  ASSERT_TRUE(view->object()->items.contains("1"));
  auto rect = std::dynamic_pointer_cast<engine::Rect>(view->object()->items.at("1").object);
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->strokeWidth, 4);
  EXPECT_EQ(rect->stroke.g, 1);
  EXPECT_EQ(rect->stroke.r, 0);
}

TEST(HouseView, ATemplateWithoutItemsShowsOnlyItsLayersAndTheBackKeyClosesIt) {
  RunningGame game;
  auto view = CreativeView::create(game.context, kitCreative("snowpaw"), {{"version", 1}, {"layout", Json::object()}},
                                   house_test::visibleScreen(*game.engine));
  ASSERT_TRUE(view);
  EXPECT_EQ(view->object()->layers.size(), 3u);
  EXPECT_TRUE(view->object()->items.empty());
  EXPECT_FALSE(CreativeView::create(game.context, {{"url", "x"}}, kitTemplate(3), {320, 480}));
  bool closed = false;
  view->on_close = [&closed](bool) { closed = true; };
  game.wait(1100);
  game.pressBack();
  EXPECT_TRUE(closed);
}

}  // namespace
