// Layered objects: destroy ends everything the object owns and nothing calls back afterwards,
// pause and resume (once, with ignore_pause per kind of item), layers and groups with their
// log lines, the container option, add_image, and the sound functions.
#include "ui/lib_object.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "app/context.h"
#include "engine/container.h"
#include "engine/sprite.h"
#include "support/build_paths.h"
#include "support/headless_engine.h"
#include "support/param_names.h"

namespace {

using test_support::HeadlessEngine;

// Holds the engine's start time in whole seconds (the milliseconds are cut by the integer
// division). The tests that compare log text do so before any `runFor`, so every line they expect
// carries this same time.
const std::string kLogPrefix = "OBJECT (" + std::to_string(test_support::kTestEpochMs / 1000) + "): ";

// The log lines of `messages`, as the module writes them.
std::string logLines(std::initializer_list<std::string> messages) {
  std::string out;
  // Each message gets its own prefix and line end, so a comparison with the whole log also checks
  // the order of the lines and that nothing else was written.
  for (const std::string& message : messages) out += kLogPrefix + message + "\n";
  return out;
}

// Fixture for one fresh object on a headless engine. Timers, animations and nested objects all
// report to the single counter `fired`, so a test tells them apart only by how many it started and
// which it cancelled.
class LayeredObjectTest : public testing::Test {
 protected:
  // Puts the view on the stage, which the destroy test later looks for there. A derived fixture
  // that overrides this must call it first.
  void SetUp() override { engine->stage().insert(object->view()); }

  // A named timer that counts its firings in `fired`.
  engine::TimerHandle countingTimer(double ms) {
    // Fires once. The callback writes to the fixture, so it must not run after the fixture is
    // gone; here time moves only when a test calls `runFor`.
    return engine->timers().performWithDelay(ms, [this](const engine::TimerEvent&) { ++fired; });
  }
  // An animation of `target` that counts its completion in `fired`.
  engine::TransitionHandle countingTransition(const engine::DisplayObjectPtr& target, double ms) {
    // The fade to 0.5 is just something to animate; the tests look at the completion, which raises
    // the same counter as the timers.
    engine::Tween tween;
    tween.alpha = 0.5f;
    engine::TweenOptions options;
    options.time = ms;
    options.onComplete = [this] { ++fired; };
    return engine->transitions().to(target, tween, options);
  }
  std::shared_ptr<engine::Rect> rectIn(const engine::GroupPtr& parent) {
    return parent->add<engine::Rect>(10, 10);
  }

  // The order of these members matters: the context is built from the engine and the log, and the
  // object from the context. Destruction goes the other way, so the object ends while everything
  // it was built from still exists.
  std::ostringstream log;
  HeadlessEngine engine;
  // The `true` lets the object's log lines through; LogsNothingWithoutDebug passes `false` in its
  // place.
  app::Context context{*engine, {"play", true, {}}, log};
  std::shared_ptr<ui::LayeredObject> object = ui::lib_object::new_object(context);
  int fired = 0;
};

// Hangs a handle on each kind of holder: an item, a layer, a group, the named maps and the
// object's own two fields. The earliest is due at 50 ms and the latest at 300 ms, so after 20 ms
// none has fired, and the 1000 ms after the destroy would reveal any that survived.
TEST_F(LayeredObjectTest, DestroyEndsEverythingItOwnsAndNothingCallsBack) {
  auto item = rectIn(object->view());
  object->add_item("face", item);
  // `add_item` made this record, and the handles are attached to it afterwards. They belong to the
  // item rather than to the object's `timers` and `transitions`, so destroy has to look for them
  // here as well.
  object->items["face"].timer = countingTimer(100);
  object->items["face"].transition = countingTransition(item, 100);
  auto layer = object->add_layer("ui");
  object->layers["ui"].transition = countingTransition(layer, 100);
  auto group = object->add_group("buttons", "ui");
  object->groups["buttons"].timer = countingTimer(100);
  object->timers["a"] = countingTimer(100);
  object->timers["b"] = countingTimer(300);
  object->transitions["fade"] = countingTransition(object->view(), 200);
  object->timer = countingTimer(50);
  object->transition = countingTransition(object->view(), 50);
  object->data["x"] = 1;

  size_t itemsSeenByHook = 0;
  int hookCalls = 0;
  object->on_destroy = [&](ui::LayeredObject& self) {
    ++hookCalls;
    itemsSeenByHook = self.items.size();  // the hook runs first, with everything still there
  };
  engine->runFor(20);
  object->destroy();
  engine->runFor(1000);

  EXPECT_EQ(fired, 0);
  EXPECT_EQ(hookCalls, 1);
  EXPECT_EQ(itemsSeenByHook, 1u);
  EXPECT_TRUE(object->items.empty());
  EXPECT_TRUE(object->groups.empty());
  EXPECT_TRUE(object->layers.empty());
  EXPECT_TRUE(object->timers.empty());
  EXPECT_TRUE(object->transitions.empty());
  EXPECT_TRUE(object->data.empty());
  EXPECT_TRUE(object->view()->isRemoved());
  EXPECT_TRUE(item->isRemoved() && layer->isRemoved() && group->isRemoved());
  // For something that is not a child, `indexOf` answers the number of children. A view still on
  // the stage would have an index below that, so equality means that it is gone.
  EXPECT_EQ(engine->stage().indexOf(object->view().get()), engine->stage().numChildren());

  object->destroy();  // a second call is harmless and calls no hook again
  EXPECT_EQ(hookCalls, 1);
}

// Both handles are due at 100 ms, one on each item. After 200 ms a count of 1 shows that the
// destroyed item's animation was cancelled and the other item's timer was not.
TEST_F(LayeredObjectTest, DestroyingAnItemEndsItsOwnHandlesOnly) {
  auto face = rectIn(object->view());
  auto other = rectIn(object->view());
  // `add_item` returns a reference to the new record, so a handle can be set in the same
  // expression.
  object->add_item("face", face).transition = countingTransition(face, 100);
  object->add_item("other", other).timer = countingTimer(100);
  object->destroy_item("face");
  object->destroy_item("missing");  // not an item: nothing happens

  EXPECT_TRUE(face->isRemoved());
  EXPECT_FALSE(object->items.contains("face"));
  EXPECT_FALSE(other->isRemoved());
  engine->runFor(200);
  EXPECT_EQ(fired, 1);  // the other item's timer still ran
}

// An item can be a whole layered object. Removing it must run that object's own destroy, hook
// included, and not just take its view off the screen; otherwise its "blink" timer would still
// fire. The test keeps its own pointer, so it can question the nested object after the item is
// gone.
TEST_F(LayeredObjectTest, DestroyingANestedObjectItemCallsItsDestroy) {
  auto nested = ui::lib_object::new_object(context);
  object->view()->insert(nested->view());
  nested->timers["blink"] = countingTimer(100);
  int nestedDestroyed = 0;
  nested->on_destroy = [&](ui::LayeredObject&) { ++nestedDestroyed; };
  object->add_item("badge", nested);

  object->destroy_item("badge");
  engine->runFor(200);
  EXPECT_EQ(nestedDestroyed, 1);
  EXPECT_TRUE(nested->destroyed());
  EXPECT_TRUE(nested->view()->isRemoved());
  EXPECT_EQ(fired, 0);
}

// Starts four handles, all due at 100 ms, and cancels three of them. With a name, the entry leaves
// its map; without one, the object's own `timer` is cancelled and set back to 0, which means no
// handle. An unknown name changes nothing.
TEST_F(LayeredObjectTest, CancelsNamedAndUnnamedHandles) {
  object->timers["a"] = countingTimer(100);
  object->timers["b"] = countingTimer(100);
  object->transitions["t"] = countingTransition(object->view(), 100);
  object->timer = countingTimer(100);
  object->cancel_timer("a");
  object->cancel_transition("t");
  object->cancel_timer();
  object->cancel_timer("unknown");
  EXPECT_FALSE(object->timers.contains("a"));
  EXPECT_FALSE(object->transitions.contains("t"));
  EXPECT_EQ(object->timer, 0u);
  engine->runFor(200);
  EXPECT_EQ(fired, 1);  // only "b"
}

TEST_F(LayeredObjectTest, PausesOnceAndResumesWhereItStopped) {
  std::vector<bool> hookFlags;
  object->on_pause = [&](ui::LayeredObject&, bool paused) { hookFlags.push_back(paused); };
  object->pause(false);  // not paused: nothing happens
  EXPECT_TRUE(hookFlags.empty());

  object->timers["a"] = countingTimer(500);
  engine->runFor(200);
  object->pause(true);
  object->pause(true);
  // One entry for two calls: the second `pause(true)` finds the object paused and must not reach
  // the hook.
  EXPECT_EQ(hookFlags, std::vector<bool>{true});
  EXPECT_TRUE(object->is_paused);
  engine->runFor(1000);
  EXPECT_EQ(fired, 0);

  object->pause(false);
  EXPECT_EQ(hookFlags, (std::vector<bool>{true, false}));
  // The timer has 500 - 200 = 300 ms left. After 250 ms it must still wait, and the next 100 ms
  // take it past its time, so the two checks bracket the moment. A timer restarted from zero would
  // miss the second one, and one that ran on during the pause would fail the first.
  engine->runFor(250);
  EXPECT_EQ(fired, 0);
  engine->runFor(100);
  EXPECT_EQ(fired, 1);  // 300 ms after the resume: the 200 ms before the pause counted
}

// The values index the table of words in `PrintTo` below, so a new kind needs its word at the same
// position there.
enum class ItemKind { Plain, Sprite, Nested };

// The first two fields set the case up; the last two say what must hold while the owner is paused.
struct PauseCase {
  ItemKind kind;
  bool ignorePause;
  bool itemPaused;        // a sprite stopped, a nested object paused
  bool ownHandlesPaused;  // the item record's transition and timer (a nested object's own)
};

// Its text becomes the case name through `PrintedName`: "sprite with ignore_pause" turns into
// `sprite_with_ignore_pause`. gtest refuses duplicate names, so every field that tells two rows
// apart has to be printed. The function must stay in the namespace of its type for gtest to find
// it.
void PrintTo(const PauseCase& c, std::ostream* out) {
  const char* kinds[] = {"plain", "sprite", "nested"};
  *out << kinds[static_cast<int>(c.kind)] << (c.ignorePause ? " with ignore_pause" : "");
}

class PauseByItemKind : public LayeredObjectTest, public testing::WithParamInterface<PauseCase> {};

// Builds one item of the given kind with two handles due at 100 ms, pauses the owner for 200 ms
// and resumes it for another 200 ms. During the pause the count is 0 when the handles were held
// and 2 when they ran on. Afterwards it is 2 in every case: held handles finish late, and those
// that already fired do not fire again.
TEST_P(PauseByItemKind, FollowsTheKindOfItemAndIgnorePause) {
  const PauseCase& c = GetParam();
  std::shared_ptr<engine::Sprite> sprite;
  std::shared_ptr<ui::LayeredObject> nested;
  engine::DisplayObjectPtr shown;
  ui::Item* item = nullptr;
  if (c.kind == ItemKind::Nested) {
    nested = ui::lib_object::new_object(context);
    object->view()->insert(nested->view());
    item = &object->add_item("it", nested);
    shown = nested->view();
  } else if (c.kind == ItemKind::Sprite) {
    // Needs no sheet and no sequences, because the test asks only whether the sprite is playing.
    sprite = std::make_shared<engine::Sprite>(engine->clock(), nullptr, std::vector<engine::SpriteSequence>{},
                                              10, 10);
    // Must come before the pause: a sprite that never played would pass the check for a stopped
    // one.
    sprite->play();
    object->view()->insert(sprite);
    item = &object->add_item("it", sprite);
    shown = sprite;
  } else {
    shown = rectIn(object->view());
    item = &object->add_item("it", shown);
  }
  // Set on the record after the item was added, so the pause has to read the flag when it happens,
  // not when the item is registered.
  item->ignore_pause = c.ignorePause;
  item->timer = countingTimer(100);
  item->transition = countingTransition(shown, 100);

  object->pause(true);
  if (sprite) {
    EXPECT_EQ(!sprite->isPlaying(), c.itemPaused);
  }
  if (nested) {
    EXPECT_EQ(nested->is_paused, c.itemPaused);
  }
  engine->runFor(200);
  EXPECT_EQ(fired, c.ownHandlesPaused ? 0 : 2);

  object->pause(false);
  engine->runFor(200);
  EXPECT_EQ(fired, 2);
  if (sprite) {
    EXPECT_TRUE(sprite->isPlaying());
  }
  if (nested) {
    EXPECT_FALSE(nested->is_paused);
  }
}

// What `ignore_pause` exempts depends on the kind. A plain item gains nothing from it, since its
// handles stop regardless; a sprite goes on playing while its handles stop; a nested object is
// passed over whole, handles included.
INSTANTIATE_TEST_SUITE_P(Items, PauseByItemKind,
                         testing::Values(PauseCase{ItemKind::Plain, false, false, true},
                                         PauseCase{ItemKind::Plain, true, false, true},
                                         PauseCase{ItemKind::Sprite, false, true, true},
                                         PauseCase{ItemKind::Sprite, true, false, true},
                                         PauseCase{ItemKind::Nested, false, true, true},
                                         PauseCase{ItemKind::Nested, true, false, false}),
                         test_support::PrintedName());

// Three holders with one handle each, all due at 100 ms: 0 fired while paused and 3 after the
// resume. The nested view is not inserted into the object's view here, so the pause must find the
// nested object through its item record and not through the display tree.
TEST_F(LayeredObjectTest, PausingAlsoPausesGroupsLayersAndTheNestedObjectsOwnHandles) {
  auto nested = ui::lib_object::new_object(context);
  object->add_item("badge", nested);
  nested->timer = countingTimer(100);
  auto layer = object->add_layer("ui");
  object->layers["ui"].transition = countingTransition(layer, 100);
  object->add_group("g");
  object->groups["g"].timer = countingTimer(100);
  object->pause(true);
  engine->runFor(300);
  EXPECT_EQ(fired, 0);
  object->pause(false);
  engine->runFor(300);
  EXPECT_EQ(fired, 3);
}

TEST_F(LayeredObjectTest, LayersStackInTheOrderTheyWereAdded) {
  auto back = object->add_layer("back");
  auto front = object->add_layer("front");
  ASSERT_TRUE(back && front);
  EXPECT_EQ(object->view()->indexOf(back.get()), 0u);
  EXPECT_EQ(object->view()->indexOf(front.get()), 1u);
  // A name in use and an empty name both give a null pointer, each with one error line, and the
  // first "back" layer keeps its record.
  EXPECT_EQ(object->add_layer("back"), nullptr);
  EXPECT_EQ(object->add_layer(""), nullptr);
  EXPECT_EQ(object->layers.at("back").group, back);
  EXPECT_EQ(log.str(),
            logLines({"ERROR - layer already exists: back", "ERROR - add_layer: missing parameters"}));
}

// A new group may name a layer that does not exist yet. The layer is then made on the way, with a
// warning, and the group goes inside it.
TEST_F(LayeredObjectTest, AddGroupCreatesAMissingLayerFirst) {
  auto group = object->add_group("buttons", "ui");
  ASSERT_TRUE(object->layers.contains("ui"));
  EXPECT_EQ(group->parent(), object->layers.at("ui").group.get());
  EXPECT_EQ(object->groups.at("buttons").group, group);
  EXPECT_EQ(log.str(), logLines({"WARNING - creating groups parent layer: ui"}));
}

// For a group that exists, the call returns that group and at most moves it. Unlike with a new
// group, an unknown layer is not created. Both repeated calls warn that the group exists, but only
// the one that really moved it adds the "reinserted" line.
TEST_F(LayeredObjectTest, AddGroupFindsAnExistingGroupAndMovesItToANamedLayer) {
  auto plain = object->add_group("g");
  EXPECT_EQ(plain->parent(), object->view().get());
  auto back = object->add_layer("back");

  EXPECT_EQ(object->add_group("g", "nowhere"), plain);  // unknown layer: stays where it is
  EXPECT_EQ(plain->parent(), object->view().get());
  EXPECT_EQ(object->add_group("g", "back"), plain);
  EXPECT_EQ(plain->parent(), back.get());
  EXPECT_EQ(object->add_group(""), nullptr);
  EXPECT_EQ(log.str(), logLines({"WARNING - group already exists: g", "WARNING - group already exists: g",
                                 "WARNING - group reinserted to new parent: back",
                                 "ERROR - add_group: missing parameters"}));
}

// Makes two calls that do write lines when debug is on, a missing name and a missing layer, so an
// empty stream shows that the switch silences errors and warnings alike.
TEST_F(LayeredObjectTest, LogsNothingWithoutDebug) {
  std::ostringstream quiet;
  app::Context plain(*engine, {"play", false, {}}, quiet);
  auto silent = ui::lib_object::new_object(plain);
  silent->add_layer("");
  silent->add_group("g", "ui");
  EXPECT_EQ(quiet.str(), "");
}

// An empty optional is a size that was not given. `clips` is the expected answer: whether the view
// is an `engine::Container`.
struct ContainerCase {
  bool isContainer;
  std::optional<float> width;
  std::optional<float> height;
  bool clips;
};

// A size not given prints as -1, which the case name spells out: the second row becomes
// `is_container_1_width_322_height_minus1`.
void PrintTo(const ContainerCase& c, std::ostream* out) {
  *out << "is_container " << c.isContainer << ", width " << c.width.value_or(-1) << ", height "
       << c.height.value_or(-1);
}

class NewObjectView : public LayeredObjectTest, public testing::WithParamInterface<ContainerCase> {};

TEST_P(NewObjectView, IsAContainerOnlyWithBothSizes) {
  const ContainerCase& c = GetParam();
  auto made = ui::lib_object::new_object(context, {c.isContainer, c.width, c.height});
  auto container = std::dynamic_pointer_cast<engine::Container>(made->view());
  // Stops the case on a mismatch, because the block below dereferences both sizes and two of the
  // rows lack one.
  ASSERT_EQ(container != nullptr, c.clips);
  if (container) {
    EXPECT_FLOAT_EQ(container->width(), *c.width);
    EXPECT_FLOAT_EQ(container->height(), *c.height);
  }
}

// The first row meets all three conditions, and each of the others breaks exactly one: no height,
// no width, or the option switched off.
INSTANTIATE_TEST_SUITE_P(Options, NewObjectView,
                         testing::Values(ContainerCase{true, 322, 482, true},
                                         ContainerCase{true, 322, std::nullopt, false},
                                         ContainerCase{true, std::nullopt, 482, false},
                                         ContainerCase{false, 322, 482, false}),
                         test_support::PrintedName());

// The scale is set, not multiplied into the present one: after 0.5, the call without an argument
// brings back 1.
TEST_F(LayeredObjectTest, SetScaleSetsBothAxes) {
  object->set_scale(0.5f);
  EXPECT_FLOAT_EQ(object->view()->xScale, 0.5f);
  EXPECT_FLOAT_EQ(object->view()->yScale, 0.5f);
  object->set_scale();
  EXPECT_FLOAT_EQ(object->view()->xScale, 1);
}

// Fills in most of the definition and checks what reaches the image. `anchor_x` is left out on
// purpose and must come out as 0.5, while `scale` 2 reaches only the x axis because `scale_y`
// takes the other.
TEST_F(LayeredObjectTest, AddImageAppliesTheDefinition) {
  ui::ImageDefinition definition;
  definition.image = "menu/crosspromotion_dot.png";
  definition.width = 16;
  definition.height = 20;
  definition.x = 5;
  definition.anchor_y = 1;
  definition.scale = 2;
  definition.scale_y = 3;  // wins over `scale` on its axis
  definition.visible = false;
  definition.blend = engine::BlendMode::Add;
  // Components run from 0 to 255 and arrive divided by 255, so 51 becomes 0.2. The fourth, alpha,
  // is not given.
  definition.tint = std::vector<float>{255, 0, 51};
  definition.params = {{"name", "dot"}, {"rotation", 45}, {"alpha", "not a number"}, {"idx", 3}};
  auto group = object->add_group("g");
  ui::AddedImage made = object->add_image(definition, group);

  auto image = std::dynamic_pointer_cast<engine::Image>(made.image);
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->loaded());
  // A sheet comes back only with a sprite; a still picture has none.
  EXPECT_EQ(made.sheet, nullptr);
  EXPECT_EQ(image->parent(), group.get());
  EXPECT_FLOAT_EQ(image->width(), 16);
  EXPECT_FLOAT_EQ(image->height(), 20);
  EXPECT_FLOAT_EQ(image->x, 5);
  EXPECT_FLOAT_EQ(image->anchorX, 0.5f);
  EXPECT_FLOAT_EQ(image->anchorY, 1);
  EXPECT_FLOAT_EQ(image->xScale, 2);
  EXPECT_FLOAT_EQ(image->yScale, 3);
  EXPECT_FALSE(image->isVisible);
  EXPECT_EQ(image->blendMode, engine::BlendMode::Add);
  EXPECT_FLOAT_EQ(image->tint.g, 0);
  EXPECT_FLOAT_EQ(image->tint.b, 0.2f);
  EXPECT_FLOAT_EQ(image->tint.a, 1);  // a missing component is full
  EXPECT_EQ(image->name, "dot");
  EXPECT_FLOAT_EQ(image->rotation, 45);
  EXPECT_FLOAT_EQ(image->alpha, 1);  // a value of the wrong type is left out
  EXPECT_FALSE(object->items.contains("dot"));  // add_image registers nothing
}

// Without a group the image is returned with no parent at all, not placed in the object's view, so
// the caller has to insert it to have it shown.
TEST_F(LayeredObjectTest, AddImageWithoutVisibleOrParentLeavesThoseAlone) {
  ui::ImageDefinition definition;
  definition.image = "menu/crosspromotion_dot.png";
  ui::AddedImage made = object->add_image(definition);
  EXPECT_TRUE(made.image->isVisible);
  EXPECT_EQ(made.image->parent(), nullptr);
  EXPECT_FLOAT_EQ(made.image->xScale, 1);
}

// A run whose resource folder holds the star sheet and a description of it.
class SpriteImageTest : public testing::Test {
 protected:
  // Builds a resource folder of its own, because the tests write sheet descriptions into it. The
  // folders come first, as `copy_file` does not create them, and the engine is made last, when the
  // files are in place.
  SpriteImageTest() {
    const std::filesystem::path resources = FROSTELLA_RESOURCE_DIR;
    std::filesystem::create_directories(folder / "res/stars");
    std::filesystem::create_directories(folder / "res/config");
    std::filesystem::copy_file(resources / "config/store_identity.json",
                               folder / "res/config/store_identity.json");
    for (const char* file : {"star_rate.png", "star_rate-hd.png"}) {
      std::filesystem::copy_file(resources / "lib_ads/lib_ads_zobrik" / file, folder / "res/stars" / file);
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before anything reads it. The later tests that write descriptions rely on the same thing.
    std::ofstream(folder / "res/stars/sheet.json") << R"({
      "sheet": {"frames": [{"x": 2, "y": 2, "width": 20, "height": 20},
                           {"x": 2, "y": 26, "width": 20, "height": 20},
                           {"x": 2, "y": 50, "width": 20, "height": 20}],
                "sheetContentWidth": 22},
      "sequenceData": [{"name": "fill", "start": 1, "count": 3, "time": 300},
                       {"name": "last", "frames": [3], "time": 100}],
    })";
    std::filesystem::create_directories(folder / "docs");
    engine::EngineOptions options;
    options.folders = {folder / "docs", folder.path(), folder / "res"};
    options.startEpochMs = test_support::kTestEpochMs;
    engine = std::make_unique<engine::Engine>(options);
    context = std::make_unique<app::Context>(*engine, app::LaunchOptions{}, log);
    object = ui::lib_object::new_object(*context);
  }

  // `sprite_data` is given without its ending: "stars/sheet" stands for `stars/sheet.json`. Each
  // call returns a fresh definition that a test can change freely.
  ui::ImageDefinition stars() {
    ui::ImageDefinition definition;
    definition.image = "stars/star_rate.png";
    definition.sprite_data = "stars/sheet";
    return definition;
  }

  // Destroyed from the bottom up: the object, its context and the engine go before the folder they
  // were given is deleted.
  test_support::TempFolder folder;
  std::ostringstream log;
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<app::Context> context;
  std::shared_ptr<ui::LayeredObject> object;
};

TEST_F(SpriteImageTest, MakesAPlayingSpriteFromTheDescription) {
  ui::AddedImage made = object->add_image(stars());
  auto sprite = std::dynamic_pointer_cast<engine::Sprite>(made.image);
  ASSERT_TRUE(sprite);
  ASSERT_TRUE(made.sheet);
  EXPECT_EQ(made.sheet->frameCount(), 3);
  EXPECT_FLOAT_EQ(made.sheet->frameWidth(2), 20);  // points, whichever picture was read
  EXPECT_FLOAT_EQ(sprite->width(), 20);  // no size given: the first frame's
  EXPECT_TRUE(sprite->isPlaying());
  // No sequence was asked for, so the first in the description is used. Its 300 ms cover 3 frames,
  // 100 ms each, and 150 ms therefore falls in the second.
  EXPECT_EQ(sprite->sequence(), "fill");
  engine->runFor(150);
  EXPECT_EQ(sprite->frame(), 2);
}

TEST_F(SpriteImageTest, SelectsTheSequenceAndHoldsWithoutAutoplay) {
  ui::ImageDefinition definition = stars();
  definition.sequence = "last";
  definition.no_autoplay = true;
  definition.width = 14;
  definition.height = 14;
  auto sprite = std::dynamic_pointer_cast<engine::Sprite>(object->add_image(definition).image);
  ASSERT_TRUE(sprite);
  EXPECT_FALSE(sprite->isPlaying());
  EXPECT_EQ(sprite->sequence(), "last");
  // The number of the frame in the sheet, not its place in the sequence, where it is the first and
  // only one.
  EXPECT_EQ(sprite->frame(), 3);
  EXPECT_FLOAT_EQ(sprite->width(), 14);
}

// A description that cannot be found is no failure: the same picture comes back as an ordinary
// image, without a sheet.
TEST_F(SpriteImageTest, AMissingDescriptionGivesTheStillPicture) {
  ui::ImageDefinition definition = stars();
  definition.sprite_data = "stars/missing";
  ui::AddedImage made = object->add_image(definition);
  EXPECT_TRUE(std::dynamic_pointer_cast<engine::Image>(made.image));
  EXPECT_EQ(made.sheet, nullptr);
}

// Numbers of a sheet description that are no frame number (too large, negative, a fraction)
// are never converted: a listed frame is left out, a start, count or loop count keeps its
// default.
struct OddNumberCase {
  // Used directly as the case name, without `caseNameOf`, so it may hold only characters that
  // gtest accepts.
  const char* name;
  const char* sequence;  // the sequence record of the description
  double runMs;          // how long the sprite plays
  int frame;             // the frame shown then
};
void PrintTo(const OddNumberCase& c, std::ostream* out) { *out << c.name; }

class SpriteOddNumbers : public SpriteImageTest, public testing::WithParamInterface<OddNumberCase> {};

TEST_P(SpriteOddNumbers, AreLeftOutOrKeepTheDefault) {
  // Here `sequenceData` is a single record, where `sheet.json` has a list; the reader must take
  // both. The frames also leave out `x`, and the first leaves out `y`.
  std::ofstream(folder / "res/stars/odd.json") << R"({"sheet": {"frames": [{"width": 20, "height": 20},
      {"y": 24, "width": 20, "height": 20}, {"y": 48, "width": 20, "height": 20}]}, "sequenceData": )"
                                               << GetParam().sequence << "}";
  ui::ImageDefinition definition = stars();
  definition.sprite_data = "stars/odd";
  auto sprite = std::dynamic_pointer_cast<engine::Sprite>(object->add_image(definition).image);
  ASSERT_TRUE(sprite);
  engine->runFor(GetParam().runMs);
  EXPECT_EQ(sprite->frame(), GetParam().frame);
}

// `time` is for the whole sequence. In the first row all five entries would get 20 ms each, and 30
// ms would land on -2; with only 2 left, frame 2 shows throughout. Start 1 with count 2 gives 100
// ms a frame, so 150 ms shows frame 2. A count of 2.5 cut to 2 would show frame 3 at 150 ms, while
// the default of 1 stays on frame 2. In the last row a pass takes 300 ms, so 350 ms is 50 ms into
// the second pass, back on frame 1.
INSTANTIATE_TEST_SUITE_P(
    Sequences, SpriteOddNumbers,
    testing::Values(
        OddNumberCase{"ListedFramesThatAreNoFrameNumber",
                      R"({"frames": [1e300, -2, 2.5, 4294967298, 2], "time": 100})", 30, 2},
        OddNumberCase{"HugeStartKeepsTheFirstFrame", R"({"start": 1e300, "count": 2, "time": 200})", 150, 2},
        OddNumberCase{"NegativeStartKeepsTheFirstFrame", R"({"start": -3, "count": 2, "time": 200})", 0, 1},
        OddNumberCase{"FractionCountKeepsOneFrame", R"({"start": 2, "count": 2.5, "time": 200})", 150, 2},
        OddNumberCase{"HugeCountKeepsOneFrame", R"({"start": 3, "count": 1e300, "time": 200})", 150, 3},
        OddNumberCase{"HugeLoopCountLoopsForever",
                      R"({"start": 1, "count": 3, "time": 300, "loopCount": 1e300})", 350, 1}),
    [](const testing::TestParamInfo<OddNumberCase>& info) { return info.param.name; });

TEST_F(SpriteImageTest, AGridSheetWithAnOddFrameCountKeepsEveryFrameThePictureHolds) {
  std::ofstream(folder / "res/stars/grid.json") << R"({"sheet": {"width": 20, "height": 20, "numFrames": 2}})";
  ui::ImageDefinition definition = stars();
  definition.sprite_data = "stars/grid";
  const int whole = object->add_image(definition).sheet->frameCount();
  ASSERT_EQ(whole, 2);
  std::ofstream(folder / "res/stars/grid.json") << R"({"sheet": {"width": 20, "height": 20, "numFrames": 0}})";
  // With `numFrames` 0 the count comes from the picture itself. This is the yardstick: each odd
  // number below must give the same count.
  const int available = object->add_image(definition).sheet->frameCount();
  for (const char* odd : {"1e300", "-4", "1.5"}) {
    std::ofstream(folder / "res/stars/grid.json")
        << R"({"sheet": {"width": 20, "height": 20, "numFrames": )" << odd << "}}";
    EXPECT_EQ(object->add_image(definition).sheet->frameCount(), available) << odd;
  }
}

// The sound functions, with the registry start-up would make.
class ObjectSoundTest : public LayeredObjectTest {
 protected:
  // `play_sound` needs both: the registry to load from and the session's "sound" entry, without
  // which it stays silent.
  void SetUp() override {
    LayeredObjectTest::SetUp();
    context.sounds = std::make_unique<app::SoundRegistry>(engine->audio(), FROSTELLA_RESOURCE_DIR, ".ogg");
    context.session.record()["sound"] = true;
  }
  ui::PlaySoundOptions counting() {
    ui::PlaySoundOptions options;
    options.callback = [this] { ++ended; };
    return options;
  }
  int ended = 0;
};

// A missing entry counts as no, the same as a refusal.
TEST_F(ObjectSoundTest, PlaysOnlyWhenTheSessionAllowsSound) {
  context.session.record().erase("sound");
  EXPECT_EQ(object->play_sound("pop"), std::nullopt);
  EXPECT_EQ(object->sound_channel, std::nullopt);
  EXPECT_FALSE(context.sounds->sounds.contains("pop"));  // not even loaded
}

TEST_F(ObjectSoundTest, KeepsTheChannelUntilTheSoundEndsAndThenCallsBack) {
  context.sounds->volumes["pop"] = 0.4;
  const auto channel = object->play_sound("pop", counting());
  ASSERT_TRUE(channel);
  // Channels up to the reserved number are kept for other uses and must not be handed out here.
  EXPECT_GT(*channel, app::SoundRegistry::kReservedChannels);
  EXPECT_EQ(object->sound_channel, channel);
  EXPECT_FLOAT_EQ(engine->audio().volume(*channel), 0.4f);
  // The sound is in the registry only once `play_sound` has loaded it, so its length cannot be
  // asked for earlier. The extra 100 ms leave time for the end to be noticed.
  const double length = engine->audio().durationMs(context.sounds->sounds.at("pop"));
  engine->runFor(length + 100);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(object->sound_channel, std::nullopt);
  EXPECT_FALSE(object->sound_fading);
}

// "pop" has a volume in both places and the option's 0.7 beats the registry's 0.4; "splash" has
// one in neither and plays at 1.
TEST_F(ObjectSoundTest, VolumeComesFromTheOptionsThenTheRegistryThenOne) {
  ui::PlaySoundOptions loud;
  loud.volume = 0.7;
  context.sounds->volumes["pop"] = 0.4;
  EXPECT_FLOAT_EQ(engine->audio().volume(*object->play_sound("pop", loud)), 0.7f);
  EXPECT_FLOAT_EQ(engine->audio().volume(*object->play_sound("splash")), 1.0f);
}

// The parameter says whether a fade had begun before the sound was cancelled.
class CancelledSound : public ObjectSoundTest, public testing::WithParamInterface<bool> {};

// The end of a cancelled sound is seen a frame later, after the next sound has started.
TEST_P(CancelledSound, ItsEndLeavesTheNextSoundsChannelAlone) {
  const bool fadingFirst = GetParam();
  object->play_sound("pop", counting());
  if (fadingFirst) {
    object->fade_sound(500);
    EXPECT_TRUE(object->sound_fading);
  }
  object->cancel_sound();
  // The channel is forgotten at once, before the old sound's end is reported. `dont_nil_channel`
  // is raised only after a fade, and the late end must clear it without touching the channel that
  // the next sound has taken by then.
  EXPECT_EQ(object->sound_channel, std::nullopt);
  EXPECT_EQ(object->dont_nil_channel, fadingFirst);
  const auto next = object->play_sound("splash");
  engine->runFor(50);
  // A cancelled sound still calls back, once; "splash" was started without the counting callback.
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(object->sound_channel, next);
  EXPECT_FALSE(object->dont_nil_channel);
  EXPECT_FALSE(object->sound_fading);
}

INSTANTIATE_TEST_SUITE_P(FadingOrNot, CancelledSound, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "FadingFirst" : "Playing"; });

TEST_F(ObjectSoundTest, KeepsNoChannelWhenNoneIsFree) {
  context.sounds->load("bg_music", "bg_music");
  // Channels count from 1, and 0 is the answer for none free. Occupying every one leaves
  // `play_sound` nothing to use, so it returns no channel and logs the failure.
  for (int channel = 1; channel <= engine::Audio::kChannelCount; ++channel) {
    engine->audio().play(context.sounds->sounds.at("bg_music"), channel, -1);
  }
  ASSERT_EQ(engine->audio().findFreeChannel(), 0);
  EXPECT_EQ(object->play_sound("pop"), std::nullopt);
  EXPECT_EQ(object->sound_channel, std::nullopt);
  EXPECT_NE(log.str().find(logLines({"COULDNT play sound pop"})), std::string::npos);
}

// Unlike a cancelled sound, one stopped by destroy must not report its end: the 200 ms afterwards
// would let a late callback through.
TEST_F(ObjectSoundTest, DestroyStopsTheSoundWithoutCallingBack) {
  const auto channel = object->play_sound("bg_music", counting());
  ASSERT_TRUE(channel);
  object->destroy();
  EXPECT_FALSE(engine->audio().isPlaying(*channel));
  engine->runFor(200);
  EXPECT_EQ(ended, 0);
}

}  // namespace
