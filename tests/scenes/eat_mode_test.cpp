// Eat mode: bites are holes in the ice cream that show what lies behind it, one a touch, kept
// through a full redraw and gone when eat mode ends; the table layer is never bitten.
#include "scenes/game/eat_mode.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/context.h"
#include "engine/image.h"
#include "engine/particles.h"
#include "engine/shapes.h"
#include "support/headless_engine.h"

namespace {

using engine::Point;
using engine::TouchPhase;
using scenes::game::EatMode;
using scenes::game::WorkshopLayers;

// The colours of the hand-made workshop, and what a screen pixel is closest to.
enum class Seen { Background, Table, IceCream, RedrawnIceCream, Other };

// Other shares the return after the switch, so a value that matches no named case also reads as
// "other".
const char* nameOf(Seen seen) {
  switch (seen) {
    case Seen::Background: return "background";
    case Seen::Table: return "table";
    case Seen::IceCream: return "ice cream";
    case Seen::RedrawnIceCream: return "redrawn ice cream";
    case Seen::Other: break;
  }
  return "other";
}

// Lets a failed EXPECT_EQ print "table" or "ice cream" instead of a raw value; GoogleTest finds it
// because it stands in the same namespace as Seen.
std::ostream& operator<<(std::ostream& out, Seen seen) { return out << nameOf(seen); }

// Matches a pixel by channels that are clearly high (above 200) or clearly low (below 60). A
// blended edge such as {128, 0, 127} fits no rule and becomes Other, so a half-cut bite cannot
// pass for a clean one. Yellow {255, 255, 0} misses the ice cream rule on green and reaches the
// redrawn one. Alpha is ignored.
Seen classify(const engine::Engine::Pixel& p) {
  constexpr int kHigh = 200;
  constexpr int kLow = 60;
  if (p.b > kHigh && p.r < kLow && p.g < kLow) return Seen::Background;
  if (p.g > kHigh && p.r < kLow && p.b < kLow) return Seen::Table;
  if (p.r > kHigh && p.g < kLow && p.b < kLow) return Seen::IceCream;
  if (p.r > kHigh && p.g > kHigh && p.b < kLow) return Seen::RedrawnIceCream;
  return Seen::Other;
}

// Where things stand in the hand-made workshop (canvas points). The ice cream covers the
// middle of the canvas; the table item lies across its lower edge, partly behind it.
constexpr Point kOnIceCream{160, 200};
// Must stay in the strip where the two overlap: the table item starts at y 310 and the ice cream
// ends at y 340.
constexpr Point kTableBehindIceCream{160, 330};  // the table item, covered by the ice cream
constexpr Point kTableInFront{160, 380};         // the table item below the ice cream
constexpr Point kOnBackground{20, 20};

class EatModeTest : public testing::Test {
 protected:
  // Builds the workshop by hand on the given device. The member initialisers run first, in the
  // order the members are declared, so `eat` already exists when this body creates the groups;
  // tests call into it only afterwards.
  explicit EatModeTest(const test_support::DeviceProfile& device = {})
      : engine(device), context(*engine, {"play", false, {}}, log), particles(*engine) {
    context.sounds = std::make_unique<app::SoundRegistry>(engine->audio(), engine->files().folders().resources, ".ogg");
    // licksPlaying looks this name up with at(), which needs the entry to exist.
    context.sounds->load("lick", "lick");
    // Goes over the addresses of the members, since a loop over the pointers themselves would fill
    // copies and leave `layers` empty.
    for (engine::GroupPtr* layer : {&layers.root, &layers.tableLayer, &layers.iceCreamLayer, &layers.balloonLayer,
                                    &layers.navigatorLayer, &layers.pickerLayer, &layers.buttonLayer,
                                    &layers.effectLayer}) {
      *layer = engine::Group::create();
    }
    engine->stage().insert(layers.root);
    // Goes in before the layers and therefore lies behind them. At 600 by 800 around the canvas
    // centre it reaches from y -160 to 640, which also fills the bands of a taller screen.
    backdrop = rect(*layers.root, {160, 240}, 600, 800, {0, 0, 1, 1});
    // The order of insertion is the order from back to front, so the table ends up directly behind
    // the ice cream and the balloons directly in front of it. The first test relies on these
    // neighbours.
    for (const engine::GroupPtr& layer : {layers.tableLayer, layers.iceCreamLayer, layers.balloonLayer,
                                          layers.navigatorLayer, layers.pickerLayer, layers.buttonLayer,
                                          layers.effectLayer}) {
      layers.root->insert(layer);
    }
    // Covers x 60 to 260 and y 310 to 410.
    tableItem = rect(*layers.tableLayer, {160, 360}, 200, 100, {0, 1, 0, 1});
    // Covers x 40 to 280 and y 100 to 340, hiding the top 30 points of the table item.
    iceCream = rect(*layers.iceCreamLayer, {160, 220}, 240, 240, {1, 0, 0, 1});
  }

  // Adds a filled rectangle to a group and hands it back, so that a test can later move, hide or
  // recolour it.
  static std::shared_ptr<engine::Rect> rect(engine::Group& into, Point centre, float w, float h, engine::Color fill) {
    auto shape = into.add<engine::Rect>(w, h);
    shape->x = centre.x;
    shape->y = centre.y;
    shape->fill = fill;
    return shape;
  }

  // Runs a frame after each phase, so that the press and the release arrive in separate frames as
  // they do from a real finger.
  void tap(Point at) {
    engine->queueTouch(TouchPhase::Began, at);
    engine->frame();
    engine->queueTouch(TouchPhase::Ended, at);
    engine->frame();
  }

  // Judges the rendered picture rather than the display objects, so a hole counts only if it can
  // be seen.
  Seen seenAt(Point at) { return classify(engine->pixelAt(at)); }

  // Channels now playing the lick sound.
  int licksPlaying() {
    // A lick that has finished is no longer on a channel, so tests ask within a few frames of the
    // touch.
    const engine::SoundId lick = context.sounds->sounds.at("lick");
    int playing = 0;
    // Channels are numbered from 1, with kChannelCount itself included.
    for (int channel = 1; channel <= engine::Audio::kChannelCount; ++channel) {
      if (engine->audio().soundOn(channel) == lick) ++playing;
    }
    return playing;
  }

  // Members are built from top to bottom and destroyed in reverse. The context takes the log and
  // the engine, and `eat` takes the context, layers and particles, so each must stay below what it
  // is built from.
  std::ostringstream log;
  test_support::HeadlessEngine engine;
  app::Context context;
  WorkshopLayers layers;
  engine::Particles particles;
  std::shared_ptr<engine::Rect> backdrop, tableItem, iceCream;
  EatMode eat{context, layers, particles};
};

TEST_F(EatModeTest, EnteringTakesTheIceCreamLayersPlaceAndKeepsThePicture) {
  eat.enter();
  ASSERT_TRUE(eat.active());
  const engine::Group& root = *layers.root;
  // The snapshot has to sit exactly between the table and the balloons; one place off, and it
  // would cover the balloons or slip behind the table.
  const size_t at = root.indexOf(eat.snapshot().get());
  EXPECT_EQ(at, root.indexOf(layers.tableLayer.get()) + 1);
  EXPECT_EQ(at + 1, root.indexOf(layers.balloonLayer.get()));
  EXPECT_EQ(layers.iceCreamLayer->parent(), &eat.snapshot()->group());
  // indexOf gives the number of children for an object that is not among them, so this says the
  // layer has left the root.
  EXPECT_EQ(root.indexOf(layers.iceCreamLayer.get()), root.numChildren());

  // Entering must not be noticeable: all four spots look as they did with the plain layers.
  EXPECT_EQ(seenAt(kOnIceCream), Seen::IceCream);
  EXPECT_EQ(seenAt(kTableBehindIceCream), Seen::IceCream);
  EXPECT_EQ(seenAt(kTableInFront), Seen::Table);
  EXPECT_EQ(seenAt(kOnBackground), Seen::Background);
}

TEST_F(EatModeTest, ABiteShowsWhatLiesBehindTheIceCream) {
  eat.enter();
  struct Case {
    Point touch;
    Seen behind;
  };
  // At y 200 only the backdrop lies behind the ice cream, at y 330 the table item does. The second
  // bite is taken with the first still open, 130 points away.
  for (const Case& c : {Case{kOnIceCream, Seen::Background}, Case{kTableBehindIceCream, Seen::Table}}) {
    tap(c.touch);
    // The middle of the bite shape is opaque, so the hole is clean well inside it.
    for (const Point offset : {Point{0, 0}, Point{-8, 0}, Point{8, 0}, Point{0, -6}, Point{0, 6}}) {
      EXPECT_EQ(seenAt({c.touch.x + offset.x, c.touch.y + offset.y}), c.behind)
          << "at " << c.touch.x + offset.x << ", " << c.touch.y + offset.y;
    }
    // 40 points to the right is x 200, well short of the ice cream's right edge at 280, so a hole
    // seen here would mean the bite is too wide.
    EXPECT_EQ(seenAt({c.touch.x + 40, c.touch.y}), Seen::IceCream) << "beyond the bite";
  }
}

TEST_F(EatModeTest, TheTableLayerIsNeverBitten) {
  eat.enter();
  // 40 points below the ice cream's lower edge, where a bite that cut the table layer would let
  // the blue backdrop through.
  tap(kTableInFront);
  EXPECT_EQ(seenAt(kTableInFront), Seen::Table);
  EXPECT_EQ(licksPlaying(), 1);  // a bite where there is nothing to eat still licks
}

TEST_F(EatModeTest, OneTouchTakesOneBiteAtItsStartHoweverTheFingerMoves) {
  eat.enter();
  // Start and path all lie on the ice cream above the table item, so a bite at any of them would
  // show the backdrop. The nearest path point is 36 points from the start, outside the first bite.
  const Point start{100, 150};
  const Point path[] = {{130, 170}, {160, 200}, {200, 240}};
  engine->queueTouch(TouchPhase::Began, start);
  engine->frame();
  for (const Point& p : path) {
    engine->queueTouch(TouchPhase::Moved, p);
    engine->frame();
  }
  // Released at the last path point, which shows that lifting the finger bites no more than moving
  // it does.
  engine->queueTouch(TouchPhase::Ended, path[2]);
  engine->frame();

  EXPECT_EQ(licksPlaying(), 1);
  EXPECT_EQ(seenAt(start), Seen::Background);
  for (const Point& p : path) EXPECT_EQ(seenAt(p), Seen::IceCream) << "at " << p.x << ", " << p.y;
}

// Hands each phase straight to the snapshot, without the engine's search for the object under the
// finger. A true result means the touch was taken and goes no further to what lies behind.
TEST_F(EatModeTest, EveryPhaseOfATouchIsHandled) {
  eat.enter();
  for (const TouchPhase phase : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended, TouchPhase::Cancelled}) {
    engine::TouchEvent event;
    event.phase = phase;
    event.x = kOnIceCream.x;
    event.y = kOnIceCream.y;
    EXPECT_TRUE(eat.snapshot()->dispatchTouch(event)) << engine::phaseName(phase);
  }
}

TEST_F(EatModeTest, ABalloonInFrontTakesTheTouchAndNoBite) {
  auto balloon = rect(*layers.balloonLayer, kOnIceCream, 40, 40, {1, 1, 1, 1});
  int pops = 0;
  // Returning true keeps the touch from reaching the snapshot behind. Only Began is counted,
  // because a tap also sends Ended and would otherwise count as two.
  balloon->addTouchListener([&pops](engine::TouchEvent& event) {
    if (event.phase == TouchPhase::Began) ++pops;
    return true;
  });
  eat.enter();
  tap(kOnIceCream);
  // The white balloon would classify as Other, so it is hidden to see whether the ice cream behind
  // it is whole.
  balloon->isVisible = false;
  EXPECT_EQ(pops, 1);
  EXPECT_EQ(seenAt(kOnIceCream), Seen::IceCream);
  EXPECT_EQ(licksPlaying(), 0);
}

TEST_F(EatModeTest, ManyBitesStayCheapAndAFullRedrawKeepsThem) {
  // Otherwise the bites in rows 330 to 390 could show the table instead of the backdrop, and one
  // expected colour would not do for the whole grid.
  tableItem->isVisible = false;
  // Now covers x 10 to 310 and y 0 to 440, so that the whole grid of bites falls on it.
  iceCream->setSize(300, 440);
  eat.enter();
  std::vector<Point> bitten;
  // 14 rows (30 to 420) by 6 columns (30, 82, 134, 186, 238, 290) make 84 bites. The steps are
  // whole numbers, which floats hold exactly, so the last column and row are reached.
  for (float y = 30; y <= 420; y += 30) {
    for (float x = 30; x <= 290; x += 52) bitten.push_back({x, y});
  }
  for (const Point& p : bitten) {
    tap(p);
    // Each bite is drawn once and dropped: the snapshot holds the ice cream and nothing more.
    ASSERT_EQ(seenAt(p), Seen::Background);
    // Checked after seenAt, because a bite waits on the canvas until the picture is drawn.
    ASSERT_EQ(eat.snapshot()->canvas().numChildren(), 0u);
    ASSERT_EQ(eat.snapshot()->group().numChildren(), 1u);
  }
  // Midway between columns 30 and 82 and rows 30 and 60, so 26 points across and 15 down from each
  // of its neighbours.
  const Point untouched{56, 45};  // between four bites

  // The ice cream changes colour; a full redraw shows the change with every bite still there.
  iceCream->fill = {1, 1, 0, 1};
  eat.redraw();
  // Yellow proves the layer was drawn afresh; a picture kept from before would still be red here.
  EXPECT_EQ(seenAt(untouched), Seen::RedrawnIceCream);
  for (const Point& p : bitten) EXPECT_EQ(seenAt(p), Seen::Background) << "at " << p.x << ", " << p.y;
}

TEST_F(EatModeTest, ABiteNotYetDrawnSurvivesARedrawInTheSameFrame) {
  eat.enter();
  // Reading a pixel draws the snapshot once, so that afterwards the bite alone is waiting.
  EXPECT_EQ(seenAt(kOnIceCream), Seen::IceCream);
  tap(kOnIceCream);
  eat.redraw();  // the bite is still waiting on the canvas
  EXPECT_EQ(seenAt(kOnIceCream), Seen::Background);
}

TEST_F(EatModeTest, LeavingRestoresTheWholeIceCreamAndANewVisitStartsUnbitten) {
  eat.enter();
  tap(kOnIceCream);
  ASSERT_EQ(seenAt(kOnIceCream), Seen::Background);
  // A pointer of the test's own keeps the old snapshot alive after leave(), so it can still be
  // asked whether it was removed.
  const auto snapshot = eat.snapshot();

  eat.leave();
  EXPECT_FALSE(eat.active());
  EXPECT_TRUE(snapshot->isRemoved());
  const engine::Group& root = *layers.root;
  EXPECT_EQ(layers.iceCreamLayer->parent(), &root);
  EXPECT_FALSE(layers.iceCreamLayer->isRemoved());
  EXPECT_EQ(root.indexOf(layers.iceCreamLayer.get()), root.indexOf(layers.tableLayer.get()) + 1);
  // Moving between parents must not leave an offset behind: the layer stood at (0, 0) before.
  EXPECT_FLOAT_EQ(layers.iceCreamLayer->x, 0);
  EXPECT_FLOAT_EQ(layers.iceCreamLayer->y, 0);
  EXPECT_EQ(seenAt(kOnIceCream), Seen::IceCream);
  tap(kOnIceCream);  // no bites outside eat mode
  EXPECT_EQ(seenAt(kOnIceCream), Seen::IceCream);

  eat.enter();
  EXPECT_EQ(seenAt(kOnIceCream), Seen::IceCream);
  // A redraw puts back the bites remembered for the visit, so a list not emptied between visits
  // would show here.
  eat.redraw();  // the old visit's bites are not replayed either
  EXPECT_EQ(seenAt(kOnIceCream), Seen::IceCream);
  tap(kTableBehindIceCream);
  EXPECT_EQ(seenAt(kTableBehindIceCream), Seen::Table);
}

TEST_F(EatModeTest, LeavingOrRedrawingOutsideEatModeDoesNothing) {
  // No enter() came before, so there is neither a snapshot to remove nor one to draw.
  eat.leave();
  eat.redraw();
  EXPECT_FALSE(eat.active());
  EXPECT_EQ(layers.iceCreamLayer->parent(), layers.root.get());
  EXPECT_EQ(seenAt(kOnIceCream), Seen::IceCream);
}

TEST_F(EatModeTest, TheBurstStartsAtTheTouchInFrontOfTheEffectLayer) {
  eat.createParticles();
  // Lets the particles age with the frames; without it the puff could not have died out by the end
  // of the test.
  particles.startAutoUpdate();
  eat.enter();
  // Lands in front of the emitter, so the emitter can be the last child again only if the touch
  // brings it forward.
  rect(*layers.effectLayer, {0, 0}, 1, 1, {0, 0, 0, 0});  // something added later to the layer
  const engine::EmitterPtr emitter = particles.emitter(EatMode::kEmitter);
  ASSERT_NE(emitter, nullptr);
  EXPECT_EQ(emitter->parent(), layers.effectLayer.get());
  EXPECT_FALSE(emitter->isEmitting());

  const Point touch{90, 310};
  tap(touch);
  EXPECT_FLOAT_EQ(emitter->x, touch.x);
  EXPECT_FLOAT_EQ(emitter->y, touch.y);
  EXPECT_EQ(layers.effectLayer->children().back(), emitter);
  EXPECT_GT(emitter->particleCount(), 0u);
  // A short puff: it has come and gone within half a second.
  engine->runFor(500);
  EXPECT_EQ(particles.particleCount(), 0u);
  EXPECT_FALSE(emitter->isEmitting());
}

TEST_F(EatModeTest, TheBurstFindsTheTouchInAMovedEffectLayer) {
  // The emitter lives inside this layer, so the touch must be converted: canvas (100, 200) becomes
  // local (70, 220), which localToContent turns back into (100, 200).
  layers.effectLayer->x = 30;
  layers.effectLayer->y = -20;
  eat.createParticles();
  eat.enter();
  tap({100, 200});
  const engine::EmitterPtr emitter = particles.emitter(EatMode::kEmitter);
  EXPECT_EQ(emitter->localToContent({0, 0}).x, 100);
  EXPECT_EQ(emitter->localToContent({0, 0}).y, 200);
}

// A screen taller than the canvas: bands above and below it.
class EatModeOnATallScreen : public EatModeTest {
 protected:
  // The 320 by 480 canvas fills 640 by 960 pixels at 2 pixels a point. The other 176 pixels are 88
  // points, or 44 in each band, which puts the visible top at -44.
  EatModeOnATallScreen() : EatModeTest({640, 1136}) {}
};

TEST_F(EatModeOnATallScreen, TheSnapshotCoversTheBandsToo) {
  const engine::Letterbox& box = engine->letterbox();
  // Guards the test itself: without real bands the points below would lie on the ordinary canvas
  // and prove nothing.
  ASSERT_LT(box.visibleTop(), -20);
  iceCream->y = 240;
  // Around y 240 this reaches from -70 to 550, past the visible range of -44 to 524.
  iceCream->setSize(300, 620);  // reaching into both bands
  const Point inTopBand{160, box.visibleTop() + 4};
  // The bands are equally high, so the visible bottom is 480 + 44 = 524 and this point lies at y
  // 520.
  const Point inBottomBand{160, 480 - box.visibleTop() - 4};
  eat.enter();
  EXPECT_FLOAT_EQ(eat.snapshot()->width(), box.visibleWidth());
  EXPECT_FLOAT_EQ(eat.snapshot()->height(), box.visibleHeight());
  EXPECT_EQ(seenAt(inTopBand), Seen::IceCream);
  EXPECT_EQ(seenAt(inBottomBand), Seen::IceCream);
  tap({160, box.visibleTop() + 12});
  EXPECT_EQ(seenAt({160, box.visibleTop() + 12}), Seen::Background);
}

// The real workshop pictures: the background through a bite in the waffle cone, and a
// screenshot to look at.
TEST_F(EatModeTest, ABiteInTheWaffleConeShowsTheBackgroundPicture) {
  // Empties the root of the backdrop and the old layers; the loop below then puts new groups into
  // `layers` before eat mode is entered.
  layers.root->removeAll();
  auto& graphics = engine->graphics();
  auto background = graphics.newImage(layers.root.get(), "game/background.png", 560, 570);
  background->x = 160;
  background->y = 240;
  auto table = graphics.newImage(layers.root.get(), "game/background-table.png", 360, 186);
  table->x = 160;
  table->y = 387;
  for (engine::GroupPtr* layer : {&layers.tableLayer, &layers.iceCreamLayer, &layers.balloonLayer,
                                  &layers.navigatorLayer, &layers.pickerLayer, &layers.buttonLayer,
                                  &layers.effectLayer}) {
    *layer = engine::Group::create();
    layers.root->insert(*layer);
  }
  auto cone = graphics.newImage(layers.iceCreamLayer.get(), "game/cup_1.png", 103, 176);
  cone->x = 160;
  cone->y = 380;
  auto scoop = graphics.newImage(layers.iceCreamLayer.get(), "game/balls_1.png", 127, 112);
  scoop->x = 160;
  scoop->y = 270;
  // Without the real pictures the pixel comparison below would mean nothing, so the test stops
  // here.
  ASSERT_TRUE(cone->loaded() && scoop->loaded());

  const Point onCone{160, 360};
  // Hiding the layer for one reading gives the exact colour that the bite has to uncover.
  layers.iceCreamLayer->isVisible = false;
  const engine::Engine::Pixel behind = engine->pixelAt(onCone);
  layers.iceCreamLayer->isVisible = true;
  const engine::Engine::Pixel coneColour = engine->pixelAt(onCone);
  // Packs the three channels into one number to compare them at once. If cone and background had
  // the same colour here, the test would pass without any bite.
  ASSERT_NE(coneColour.r * 65536 + coneColour.g * 256 + coneColour.b, behind.r * 65536 + behind.g * 256 + behind.b);

  eat.createParticles();
  particles.startAutoUpdate();
  eat.enter();
  // The first bite is the one that is checked; the other two land on the scoop.
  for (const Point& p : {onCone, Point{130, 250}, Point{195, 300}}) tap(p);
  const engine::Engine::Pixel seen = engine->pixelAt(onCone);
  // Compared exactly, so even a faint remainder of the cone over the background fails.
  EXPECT_EQ(seen.r, behind.r);
  EXPECT_EQ(seen.g, behind.g);
  EXPECT_EQ(seen.b, behind.b);
  engine->runFor(100);  // the last burst under way
  // Checks that the file was written; what it shows is left to the eye.
  EXPECT_TRUE(engine->saveScreen("/tmp/eat.png"));
}

}  // namespace
