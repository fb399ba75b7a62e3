// The workshop's step flow: which buttons show when, step back as a stack, the picker's
// pages, the placement band and the way fixed, free and sauce items land.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/cached_group.h"
#include "scenes/game/catalogue.h"
#include "scenes/game/preload.h"
#include "support/game_fixture.h"
#include "support/pixel_compare.h"

namespace {

using scenes::game::Catalogue;
using scenes::game::Workshop;
using engine::Point;
using test_support::RunningGame;

// One row of the table: the inputs of stepButtons and the three answers expected from it. The rows
// below fill the fields by position, so a change in their order changes what every row means.
struct RuleCase {
  int step;
  size_t placed;
  // An empty optional is not equal to false, so a row with nullopt fails if the rule answers
  // "hide" where it should have no say.
  std::optional<bool> back, next, balloons;
};

// Needs no running game, because stepButtons is static and gets its whole input as arguments.
class StepButtonRule : public testing::TestWithParam<RuleCase> {};

TEST_P(StepButtonRule, ShowsTheButtonsOfTheStep) {
  const RuleCase& c = GetParam();
  const Workshop::ButtonStates states = Workshop::stepButtons(c.step, c.placed);
  EXPECT_EQ(states.back, c.back);
  EXPECT_EQ(states.next, c.next);
  EXPECT_EQ(states.balloons, c.balloons);
}

// Next waits for the step's own item in steps one and two: {2, 1} has only the base and hides it,
// {2, 2} has the scoop too and shows it. Steps three and four show it in each of their rows, and
// step five trades it for the balloons.
INSTANTIATE_TEST_SUITE_P(Table, StepButtonRule,
                         testing::Values(RuleCase{1, 0, true, false, false}, RuleCase{1, 1, true, true, false},
                                         RuleCase{2, 1, true, false, false}, RuleCase{2, 2, true, true, false},
                                         RuleCase{3, 2, true, true, false}, RuleCase{3, 9, true, true, false},
                                         RuleCase{4, 5, true, true, false}, RuleCase{5, 3, true, false, true},
                                         // Combinations the rule does not name leave the buttons alone.
                                         RuleCase{1, 2, std::nullopt, std::nullopt, std::nullopt},
                                         RuleCase{2, 0, std::nullopt, std::nullopt, std::nullopt},
                                         RuleCase{2, 3, std::nullopt, std::nullopt, std::nullopt}),
                         [](const testing::TestParamInfo<RuleCase>& info) {
                           // Test names must be unique within a suite, so two rows may not share
                           // both step and placed count.
                           return "step" + std::to_string(info.param.step) + "_placed" +
                                  std::to_string(info.param.placed);
                         });

// Groups and items are looked up alike. The name has to be in the catalogue, since the result is
// dereferenced without a check.
size_t positionOf(const std::string& name) { return *Catalogue::instance().positionOf(name); }

// While the menu idles, the workshop's first pictures are read ahead (off the frame), so the
// step into the workshop finds them ready and shows those very pictures.
TEST(WorkshopPreload, TheMenuReadsTheWorkshopsFirstPicturesAhead) {
  RunningGame game({720, 1140});
  engine::Graphics& graphics = game.engine->graphics();
  const std::vector<std::string> files = scenes::game::WorkshopPreload::firstPictures(game.context);
  auto allRead = [&] {
    return std::all_of(files.begin(), files.end(), [&](const std::string& file) { return graphics.hasTexture(file); });
  };
  // The reading runs in real time beside the frames, so the loop really sleeps instead of
  // advancing the virtual clock. It gives up after 500 rounds, at least 2.5 seconds, and the
  // assertion below then reports the failure.
  for (int frame = 0; !allRead() && frame < 500; ++frame) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    game.engine->frame();
  }
  ASSERT_TRUE(allRead());
  // Taken before the workshop is entered, so that the comparison with the layer's texture further
  // down is one of identity: a second load of the same file would not pass.
  const engine::TexturePtr background = graphics.texture("game/background.png");
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->width(), graphics.textureUncached("game/background.png")->width());  // its "-hd" file
  Workshop& shop = game.enterWorkshop();
  EXPECT_EQ(shop.layers().background->texture(), background);
  EXPECT_EQ(shop.layers().table->texture(), graphics.texture("game/background-table.png"));
}

// Googletest builds a new fixture for each test, so every test starts from a freshly entered
// workshop at step one, with its first cone already on the list.
class WorkshopFlow : public testing::Test {
 protected:
  RunningGame game;
  // The initializer uses game, which must therefore stay declared above it. The scene manager owns
  // the workshop, so this pointer must not be used once the menu has been entered.
  Workshop* shop = &game.enterWorkshop();

  // Picks an item directly by its catalogue position, without opening the picker.
  void choose(const std::string& name) { shop->chooseItem(positionOf(name)); }
  // Titles come in the order of the list, so the base is first and the newest item last.
  std::vector<std::string> placedTitles() const {
    std::vector<std::string> titles;
    for (const auto& thing : shop->placement().placed()) titles.push_back(thing.title);
    return titles;
  }
};

TEST_F(WorkshopFlow, StartsWithAWaffleConeAndTheStepOneGroups) {
  EXPECT_EQ(placedTitles(), std::vector<std::string>{"waffel_cup_1"});
  EXPECT_EQ(shop->step(), 1);
  EXPECT_EQ(shop->navigator().buttons().size(), 4u);
  EXPECT_TRUE(shop->buttons().back->isVisible);
  EXPECT_TRUE(shop->buttons().next->isVisible);
  EXPECT_FALSE(shop->buttons().flip->isVisible);
  // The icons pop in 100 ms apart: the first is growing while the last still waits.
  game.wait(50);
  // With the 100 ms spent in enterWorkshop, about 150 ms have passed. The fourth icon starts three
  // gaps, 300 ms, after the first and so still has its starting scale of 0.01.
  EXPECT_GT(shop->navigator().icons()[0]->xScale, 0.01f);
  EXPECT_FLOAT_EQ(shop->navigator().icons()[3]->xScale, 0.01f);
  game.wait(700);
  for (const auto& icon : shop->navigator().icons()) EXPECT_FLOAT_EQ(icon->xScale, 1);
}

// The list goes from the starting cone to plate_2, then gains ball_one_1, which ball_one_2
// replaces. The plate stays, because a choice replaces only what was put down in the same step.
TEST_F(WorkshopFlow, AFixedItemReplacesWhatItsStepPutDown) {
  choose("plate_2");
  EXPECT_EQ(placedTitles(), std::vector<std::string>{"plate_2"});
  EXPECT_EQ(shop->layers().tableLayer->numChildren(), 1u);  // plates are not eaten
  shop->stepForward();
  choose("ball_one_1");
  EXPECT_FLOAT_EQ(shop->placement().scoopSnapshot()->y, 330);
  choose("ball_one_2");
  EXPECT_EQ(placedTitles(), (std::vector<std::string>{"plate_2", "ball_one_2"}));
  // The plate lies on the table layer and does not count here, so a snapshot left over from the
  // first scoop would make this 2.
  EXPECT_EQ(shop->layers().iceCreamLayer->numChildren(), 1u);  // one scoop snapshot only
}

// A base and the y its scoop must get. y grows downwards, so waffel_cup_1 with 270 carries the
// scoop higher than cup_2 with 300.
struct ScoopHeight {
  const char* base;
  float y;
};

// WorkshopFlow already brings testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would add a second Test base.
class ScoopOnBase : public WorkshopFlow, public testing::WithParamInterface<ScoopHeight> {};

TEST_P(ScoopOnBase, SitsAtTheBasesStickHeight) {
  choose(GetParam().base);
  shop->stepForward();
  choose("ball_two_3");
  EXPECT_FLOAT_EQ(shop->placement().scoopSnapshot()->y, GetParam().y);
}

INSTANTIATE_TEST_SUITE_P(Bases, ScoopOnBase,
                         testing::Values(ScoopHeight{"cup_2", 300}, ScoopHeight{"waffel_cup_3", 305},
                                         ScoopHeight{"waffel_cup_1", 270}, ScoopHeight{"cake_4", 280}),
                         [](const testing::TestParamInfo<ScoopHeight>& info) { return std::string(info.param.base); });

// Down to step one, each step back does one of two things: it removes the newest item of the
// current step, or, if the step has none, goes one step down. The list grows to four (cone, scoop,
// two sprinkles) before it is unwound.
TEST_F(WorkshopFlow, StepBackIsAStack) {
  shop->stepForward();
  EXPECT_FALSE(shop->buttons().next->isVisible);  // no scoop yet
  choose("ball_one_3");
  EXPECT_TRUE(shop->buttons().next->isVisible);
  shop->stepForward();
  choose("sprinkles_1");
  // The chosen sprinkles stay active after a tap, so two taps put down two items.
  game.tap(160, 300);
  game.tap(120, 320);
  EXPECT_EQ(placedTitles().size(), 4u);

  shop->stepBack();  // the newest sprinkles go
  EXPECT_EQ(shop->step(), 3);
  EXPECT_EQ(placedTitles().size(), 3u);
  shop->stepBack();
  shop->stepBack();  // step 3 holds nothing of its own: back to step 2, nothing removed
  EXPECT_EQ(shop->step(), 2);
  EXPECT_EQ(placedTitles(), (std::vector<std::string>{"waffel_cup_1", "ball_one_3"}));
  shop->stepBack();  // the scoop goes with its snapshot, and next hides again
  EXPECT_EQ(placedTitles(), std::vector<std::string>{"waffel_cup_1"});
  EXPECT_EQ(shop->placement().scoopSnapshot(), nullptr);
  EXPECT_FALSE(shop->buttons().next->isVisible);
  shop->stepBack();  // back to step 1 without taking the base
  EXPECT_EQ(shop->step(), 1);
  EXPECT_EQ(placedTitles().size(), 1u);
  shop->stepBack();  // the base goes and the workshop leaves for the menu
  // Read before the wait, while the workshop still exists; after it, only game may be used.
  EXPECT_TRUE(placedTitles().empty());
  game.wait(400);
  EXPECT_EQ(game.engine->scenes().currentName(), "menu");
}

// Steps three and four can be passed with nothing put down, so three steps forward lead from step
// two to step five with just the cone and the scoop on the list.
TEST_F(WorkshopFlow, StepFiveComesBackToFourWithNothingRemoved) {
  shop->stepForward();
  choose("ball_one_1");
  shop->stepForward();
  shop->stepForward();
  shop->stepForward();
  EXPECT_EQ(shop->step(), 5);
  EXPECT_TRUE(shop->buttons().balloons->isVisible);
  EXPECT_TRUE(shop->buttons().home->isVisible);
  EXPECT_FALSE(shop->buttons().next->isVisible);
  EXPECT_FALSE(shop->navigator().barShown());
  EXPECT_TRUE(shop->navigator().buttons().empty());
  shop->stepBack();
  EXPECT_EQ(shop->step(), 4);
  EXPECT_EQ(placedTitles().size(), 2u);
  EXPECT_TRUE(shop->navigator().barShown());
  EXPECT_FALSE(shop->buttons().home->isVisible);
}

// Each press gets a single frame and no waiting, so the next one arrives before anything that
// takes longer than a frame can finish.
TEST_F(WorkshopFlow, RapidBackKeysKeepTheListAndTheScreenInAgreement) {
  shop->stepForward();
  choose("ball_one_1");
  shop->stepForward();
  choose("fruit_2");
  for (int i = 0; i < 3; ++i) game.tap(100.0f + 30 * i, 300);
  // Everything on the list is on screen, and nothing on screen is missing from the list.
  auto agree = [this] {
    size_t onScreen = shop->layers().tableLayer->numChildren();
    for (const auto& child : shop->layers().iceCreamLayer->children()) {
      // The snapshot is one child of the layer but holds the scoop picture and any sauce drops in
      // its group, each with its own entry on the list, so the group's children are counted
      // instead.
      onScreen += child == shop->placement().scoopSnapshot() ? shop->placement().scoopSnapshot()->group().numChildren() : 1;
    }
    // Equal counts alone could hide a removed object that is made up for by a stray one on screen.
    for (const auto& thing : shop->placement().placed()) EXPECT_FALSE(thing.object->isRemoved()) << thing.title;
    EXPECT_EQ(onScreen, shop->placement().placed().size());
  };
  for (int i = 0; i < 6; ++i) {
    game.pressBack();
    agree();
  }
  // Five items were on the list. Three presses take the fruit, one goes to step two, one takes the
  // scoop and one goes to step one, which leaves the base.
  EXPECT_EQ(shop->placement().placed().size(), 1u);
  // The first of these presses takes the base and starts the way to the menu; the others must not
  // upset that change of scene.
  for (int i = 0; i < 6; ++i) game.pressBack();
  game.wait(400);
  EXPECT_EQ(game.engine->scenes().currentName(), "menu");
  EXPECT_EQ(game.engine->scenes().find("game"), nullptr);  // the menu removes the workshop on entry
}

struct PagesCase {
  const char* group;
  int pages;
};

class PickerPages : public WorkshopFlow, public testing::WithParamInterface<PagesCase> {};

// The picker opens on its first page, so the previous arrow is hidden for every group, and a group
// with a single page, such as cups, shows neither arrow.
TEST_P(PickerPages, CountsPagesOfFourItems) {
  const size_t group = positionOf(GetParam().group);
  shop->openGroup(group);
  EXPECT_EQ(shop->picker().pageCount(), GetParam().pages);
  EXPECT_FALSE(shop->picker().previousButton()->isVisible);
  EXPECT_EQ(shop->picker().nextButton()->isVisible, GetParam().pages > 1);
}

INSTANTIATE_TEST_SUITE_P(Groups, PickerPages,
                         testing::Values(PagesCase{"cups", 1}, PagesCase{"toys", 3}, PagesCase{"umbrellas", 2},
                                         PagesCase{"candy_sticks", 2}),
                         [](const testing::TestParamInfo<PagesCase>& info) { return std::string(info.param.group); });

TEST_F(WorkshopFlow, TheLastToysPageShowsOnlyThePreviousArrow) {
  shop->openGroup(positionOf("toys"));
  EXPECT_FALSE(shop->buttons().back->isVisible);
  EXPECT_FALSE(shop->buttons().flip->isVisible);
  game.pressBack();  // ignored while the picker is open
  EXPECT_TRUE(shop->picker().isOpen());
  shop->picker().nextButton();
  // Pages count from one, so 3 is the last of the three toys pages. The accessor returns a const
  // Picker, hence the cast.
  const_cast<scenes::game::Picker&>(shop->picker()).showPage(3);
  EXPECT_TRUE(shop->picker().previousButton()->isVisible);
  EXPECT_FALSE(shop->picker().nextButton()->isVisible);
  EXPECT_EQ(shop->picker().slots().size(), 4u);
  game.wait(100);  // the previous arrow pulses at once
  EXPECT_GT(shop->picker().previousButton()->xScale, 1.0f);
}

TEST(PlacementBand, BoundsAreOpenAndFollowTheOffsets) {
  RunningGame game;  // "play": no banner band, top offset -50
  Workshop& shop = game.enterWorkshop();
  const auto& placement = shop.placement();
  // The offset moves only the upper edge, from 160 to 110; the lower edge stays at 420. The half
  // points below probe just inside both.
  EXPECT_FLOAT_EQ(shop.topOffset(), -50);
  EXPECT_FALSE(placement.insideBand(110));  // calcY(160) - 50, excluded
  EXPECT_TRUE(placement.insideBand(110.5f));
  EXPECT_TRUE(placement.insideBand(419.5f));
  EXPECT_FALSE(placement.insideBand(420));  // calcYBottom(420), excluded
}

// Touch phases are queued one by one instead of through tap, so that the toy can be checked while
// it is still held.
TEST_F(WorkshopFlow, FreeItemsFollowTheFingerInsideTheBandOnly) {
  shop->stepForward();
  choose("ball_one_1");
  shop->stepForward();
  shop->stepForward();
  choose("toy_1");
  game.engine->queueTouch(engine::TouchPhase::Began, {100, 105});  // above the band: nothing
  game.engine->frame();
  game.engine->queueTouch(engine::TouchPhase::Ended, {100, 105});
  game.engine->frame();
  EXPECT_EQ(placedTitles().size(), 2u);

  // The toy is put down as soon as the touch begins, and is translucent until the finger lifts.
  game.engine->queueTouch(engine::TouchPhase::Began, {100, 300});
  game.engine->frame();
  const auto toy = shop->placement().placed().back().object;
  EXPECT_FLOAT_EQ(toy->alpha, 0.6f);
  game.engine->queueTouch(engine::TouchPhase::Moved, {150, 400});
  game.engine->frame();
  game.engine->queueTouch(engine::TouchPhase::Moved, {200, 460});  // below the band: stays
  game.engine->frame();
  // The move to {200, 460} is dropped as a whole: x keeps 150 as well, although only y left the
  // band.
  EXPECT_FLOAT_EQ(toy->x, 150);
  EXPECT_FLOAT_EQ(toy->y, 400);
  game.engine->queueTouch(engine::TouchPhase::Ended, {200, 460});
  game.engine->frame();
  // Lifting the finger outside the band still ends the drag.
  EXPECT_FLOAT_EQ(toy->alpha, 1);
}

using test_support::differingPixels;

// Decorations put down and dragged, each frame drawn, are painted onto the ice cream's cached
// picture one by one; the screen then shows what a picture made again from all of them shows,
// and so does the eat snapshot that starts from that picture in step five.
TEST_F(WorkshopFlow, DecorationsOnTheCachedPictureShowWhatAFullRedrawShows) {
  auto screen = [this] { return game.engine->captureWholeScreen(); };
  shop->stepForward();
  choose("ball_one_1");
  shop->stepForward();
  shop->stepForward();
  game.wait(500);
  const char* items[] = {"toy_1", "candy_stick_2", "umbrella_3", "toy_4", "candy_stick_6"};
  for (int i = 0; i < 20; ++i) {
    choose(items[i % 5]);
    // Across the 20 rounds x runs from 60 to 269 and y from 200 to 254. Even after the move by 13
    // and 7 each point stays inside the band, so no touch is refused.
    const Point at{60.0f + 11 * i, 200.0f + 9 * (i % 7)};
    for (const auto& [phase, point] : {std::pair{engine::TouchPhase::Began, at},
                                       std::pair{engine::TouchPhase::Moved, Point{at.x + 13, at.y + 7}},
                                       std::pair{engine::TouchPhase::Ended, Point{at.x + 13, at.y + 7}}}) {
      game.engine->queueTouch(phase, point);
      game.engine->frame();
      screen();  // every frame drawn, as on a device
    }
  }
  // The cone, the scoop and 20 decorations. A missed touch would leave less to compare, so the
  // test stops here.
  ASSERT_EQ(placedTitles().size(), 22u);
  const engine::SurfacePtr painted = screen();
  auto cache = std::dynamic_pointer_cast<engine::CachedGroup>(shop->layers().iceCreamLayer);
  ASSERT_NE(cache, nullptr);
  // Forces the picture to be built again from all children. No frame runs between the two
  // captures, so a difference can come only from the cache.
  cache->invalidateCache();
  const engine::SurfacePtr redrawn = screen();
  EXPECT_EQ(differingPixels(painted.get(), redrawn.get(), 0), 0);

  // Hides both layers before the captures of step five, so that nothing they show enters the
  // comparison.
  for (const auto& layer : {shop->layers().balloonLayer, shop->layers().effectLayer}) layer->isVisible = false;
  shop->stepForward();  // the eat snapshot starts from the cached picture
  const engine::SurfacePtr started = screen();
  shop->eatMode().snapshot()->invalidate();
  const engine::SurfacePtr eatRedrawn = screen();
  EXPECT_EQ(differingPixels(started.get(), eatRedrawn.get(), 1), 0);
}

struct MirrorCase {
  const char* item;
  bool toggleOn;
  float xScale;
};

class Mirroring : public WorkshopFlow, public testing::WithParamInterface<MirrorCase> {};

// The item's own flip and the toggle multiply: candy_stick_5 is mirrored by itself, giving -1, and
// the toggle turns that back to 1. candy_stick_6 goes from 1 to -1.
TEST_P(Mirroring, FlipAndTheToggleCancelOut) {
  shop->stepForward();
  choose("ball_one_1");
  shop->stepForward();
  shop->stepForward();
  // Set before the item is chosen and tapped, so the toggle is already on when the item lands.
  if (GetParam().toggleOn) shop->buttons().flip->setState(true);
  choose(GetParam().item);
  game.tap(160, 300);
  EXPECT_FLOAT_EQ(shop->placement().placed().back().object->xScale, GetParam().xScale);
}

INSTANTIATE_TEST_SUITE_P(Items, Mirroring,
                         testing::Values(MirrorCase{"candy_stick_5", true, 1}, MirrorCase{"candy_stick_6", true, -1},
                                         MirrorCase{"candy_stick_5", false, -1},
                                         MirrorCase{"candy_stick_6", false, 1}),
                         [](const testing::TestParamInfo<MirrorCase>& info) {
                           // Each item appears twice in the table, so the toggle state is needed
                           // to keep the names unique.
                           return std::string(info.param.item) + (info.param.toggleOn ? "_toggle_on" : "_toggle_off");
                         });

TEST_F(WorkshopFlow, SauceLandsInTheScoopOnlyWhereTheMaskIs) {
  shop->stepForward();
  choose("ball_one_1");
  shop->stepForward();
  choose("sauce_1");
  const auto scoop = shop->placement().scoopSnapshot();
  game.tap(scoop->x, scoop->y);  // on the scoop
  EXPECT_EQ(placedTitles().back(), "sauce_1");
  // The drop joins the snapshot's own group, not the ice cream layer.
  EXPECT_EQ(scoop->group().numChildren(), 2u);  // the scoop picture and the drop
  const size_t before = placedTitles().size();
  // On this cone the scoop sits at y 270, so the tap lands at 210, well inside the band from 110
  // to 420. It is therefore the mask, not the band, that refuses the drop.
  game.tap(scoop->x + 68, scoop->y - 60);  // the corner outside the scoop's outline
  EXPECT_EQ(placedTitles().size(), before);
}

}  // namespace
