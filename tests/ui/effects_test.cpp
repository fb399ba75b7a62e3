// The stepped effects and the wobbles, run on a headless engine's virtual clock: validation,
// steps and their callbacks, loops, "stop", names shared between effects, and objects that go
// away while an effect runs.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/context.h"
#include "app/log.h"
#include "engine/shapes.h"
#include "support/headless_engine.h"
#include "ui/ui_effects.h"

namespace {

using engine::DisplayObjectPtr;
using test_support::HeadlessEngine;
using ui::BounceAlphaOptions;
using ui::BounceOptions;
using ui::BounceXYOptions;
using ui::ShakeEffectOptions;
using ui::ShakeOptions;

// The shake tests divide pivot offsets by these: 10 / 40 moves the anchor by 0.25, and 5 / 20 does
// so too.
constexpr float kBoxWidth = 40;
constexpr float kBoxHeight = 20;

class EffectsTest : public ::testing::Test {
 protected:
  // The tests count from this start: position (100, 200), with scale, opacity and rotation left at
  // their defaults of 1, 1 and 0.
  EffectsTest() {
    box = engine->stage().add<engine::Rect>(kBoxWidth, kBoxHeight);
    box->x = 100;
    box->y = 200;
  }

  void runFor(double ms) { engine->runFor(ms); }
  // Frames until `done` holds, at most `limitMs` of clock time; false when it never held.
  bool runUntil(const std::function<bool()>& done, double limitMs = 10000) {
    // The condition is tested before each frame, so one that already holds costs no frame. The
    // final call to done() sees the result of the last frame.
    for (double ms = 0; ms < limitMs && !done(); ms += engine::Engine::kFrameMs) engine->frame();
    return done();
  }
  // An effect keeps a handle on its object under its name while it runs, so this tells whether an
  // effect of that name is still going.
  bool hasField(const std::string& name) const { return effects.field(box, name).has_value(); }
  std::string logged() const { return logOut.str(); }

  // The order of these members matters: log writes to logOut, and effects uses both engine and
  // log. Members are destroyed in reverse, so effects goes before what it refers to.
  HeadlessEngine engine;
  std::ostringstream logOut;
  app::Log log{true, [] { return int64_t{0}; }, logOut};
  ui::UiEffects effects{*engine, log};
  std::shared_ptr<engine::Rect> box;
};

// The single scales list drives both axes; tests that need different targets fill scales_x and
// scales_y instead.
BounceOptions scaleSteps(std::vector<double> times, std::vector<float> scales) {
  BounceOptions options;
  options.times = std::move(times);
  options.scales = std::move(scales);
  return options;
}

// Gives no name and no end scales, so it ends the effect under the default name "bounce" and sets
// both scales to 1.
BounceOptions stopBounce() {
  BounceOptions options;
  options.action = "stop";
  return options;
}

// ---- Validation -------------------------------------------------------------------------

struct RefusedCall {
  std::string label;
  std::function<void(ui::UiEffects&, const DisplayObjectPtr&)> call;
  std::string message;
};

std::vector<RefusedCall> refusedCalls() {
  // The three builders return lambdas that capture by copy, since the lists are parameters that
  // are gone by the time the call is made.
  auto bounceWith = [](std::vector<double> times, std::optional<std::vector<float>> xs,
                       std::optional<std::vector<float>> ys) {
    return [=](ui::UiEffects& e, const DisplayObjectPtr& o) {
      BounceOptions options;
      options.times = times;
      options.scales_x = xs;
      options.scales_y = ys;
      options.start_scale_x = 3;  // would show if set before the checks
      e.bounce(o, options);
    };
  };
  auto alphaWith = [](std::vector<double> times, std::vector<float> values) {
    return [=](ui::UiEffects& e, const DisplayObjectPtr& o) {
      BounceAlphaOptions options;
      options.times = times;
      options.values = values;
      e.bounce_alpha(o, options);
    };
  };
  auto moveWith = [](std::vector<double> times, std::vector<float> xs, std::vector<float> ys) {
    return [=](ui::UiEffects& e, const DisplayObjectPtr& o) {
      BounceXYOptions options;
      options.times = times;
      options.offsets_x = xs;
      options.offsets_y = ys;
      e.bouncexy(o, options);
    };
  };
  // Compared letter for letter with the log, so this text and the one the effects log must change
  // together.
  const std::string lengths = "Lenghts of times and scales tables must match!";
  // The table also fixes the order of the checks, as several calls have more than one thing wrong:
  // the object comes before the times, the times before the targets, x before y, and a missing
  // list before a wrong length. For example, times {100} with no x scales also differ in length,
  // but the missing list is reported.
  return {
      {"bounce without an object", [](auto& e, auto&) { e.bounce(nullptr, BounceOptions{}); }, "No object!"},
      {"shake without an object", [](auto& e, auto&) { e.shake(nullptr, ShakeOptions{}); }, "No object!"},
      {"bounce without options", [](auto& e, auto& o) { e.bounce(o, std::nullopt); }, "No parameters provided!"},
      {"bouncexy without options", [](auto& e, auto& o) { e.bouncexy(o, std::nullopt); }, "No parameters provided!"},
      {"add_shake_effect without options", [](auto& e, auto& o) { e.add_shake_effect(o, std::nullopt); },
       "No parameters provided!"},
      {"bounce without times", bounceWith({}, std::vector<float>{}, std::vector<float>{}), "Times table not provided!"},
      {"bounce without x scales", bounceWith({100}, std::vector<float>{}, std::vector<float>{2}),
       "Scales table (x) not provided!"},
      {"bounce without y scales", bounceWith({100}, std::vector<float>{2}, std::nullopt),
       "Scales table (y) not provided!"},
      {"bounce with a short x list", bounceWith({100, 100}, std::vector<float>{2}, std::vector<float>{2, 1}), lengths},
      {"bounce with a long y list", bounceWith({100}, std::vector<float>{2}, std::vector<float>{2, 1}), lengths},
      {"bounce_alpha without times", alphaWith({}, {0.5f}), "Times table not provided!"},
      {"bounce_alpha without values", alphaWith({100}, {}), "Scales table not provided!"},
      {"bounce_alpha with a long list", alphaWith({100}, {0.5f, 1}), lengths},
      {"bouncexy without times", moveWith({}, {1}, {1}), "Times table not provided!"},
      {"bouncexy without x offsets", moveWith({100}, {}, {}), "Offsets x table not provided!"},
      {"bouncexy without y offsets", moveWith({100}, {1}, {}), "Offsets y table not provided!"},
      {"bouncexy with a long x list", moveWith({100}, {1, 2}, {1, 2}),
       "Lenghts of times and x offsets tables must match!"},
      {"bouncexy with a long y list", moveWith({100}, {1}, {1, 2}), "Lenghts of times and y offsets tables must match!"},
      {"bounce with an unknown action",
       [](auto& e, auto& o) {
         // Times and scales are valid here, so the action is all that can be refused.
         auto options = scaleSteps({100}, {2});
         options.action = "pause";
         e.bounce(o, options);
       },
       "Undefined action specified"},
      {"shake with an unknown action",
       [](auto& e, auto& o) {
         ShakeOptions options;
         options.action = "";
         e.shake(o, options);
       },
       "Undefined action specified"},
  };
}

TEST_F(EffectsTest, RefusedCallsLogTheirReasonAndLeaveTheObjectAlone) {
  for (const RefusedCall& refused : refusedCalls()) {
    SCOPED_TRACE(refused.label);
    // Emptied for each call, so that the comparison below sees one line and would catch a second.
    logOut.str("");
    // An accepted bounce shows its object, so a box that stays hidden proves the call was dropped
    // before it touched anything.
    box->isVisible = false;
    refused.call(effects, box);
    // Long enough for an effect started by mistake to show: the steps in the table last 100 ms.
    runFor(300);
    EXPECT_EQ(logged(), "UI EFFECTS: " + refused.message + "\n");
    EXPECT_EQ(box->xScale, 1);
    EXPECT_EQ(box->yScale, 1);
    EXPECT_EQ(box->alpha, 1);
    EXPECT_EQ(box->x, 100);
    EXPECT_EQ(box->y, 200);
    EXPECT_EQ(box->rotation, 0);
    EXPECT_FALSE(box->isVisible);
    EXPECT_FALSE(hasField("bounce"));
    EXPECT_FALSE(hasField("shake"));
  }
}

// Here the effects are built from a context instead of a log, and the context's debug flag decides
// whether the refusal is written at all.
TEST(EffectsLog, FollowsTheContextsDebugSwitch) {
  for (bool debug : {false, true}) {
    HeadlessEngine engine;
    std::ostringstream out;
    app::Context context(*engine, {"play", debug, {}}, out);
    ui::UiEffects effects(context);
    effects.bounce(nullptr, BounceOptions{});
    EXPECT_EQ(out.str(), debug ? "UI EFFECTS: No object!\n" : "");
  }
}

// ---- bounce -----------------------------------------------------------------------------

TEST_F(EffectsTest, BounceStartsFromItsStartScaleAndShowsTheObject) {
  box->isVisible = false;
  // No start_scale_x is given below, so the bounce must begin from the 3 the box already has. No
  // frame runs before the checks: the start scale and the visibility are set by the call itself.
  box->xScale = 3;
  auto options = scaleSteps({100}, {2});
  options.start_scale_y = 0.5f;
  options.flipped = -1;  // not applied to the start scale
  effects.bounce(box, options);
  EXPECT_TRUE(box->isVisible);
  EXPECT_EQ(box->xScale, 3);
  EXPECT_EQ(box->yScale, 0.5f);
}

TEST_F(EffectsTest, BounceWalksItsStepsThenCallsBackOnTheNextTick) {
  int calls = 0;
  auto options = scaleSteps({100, 1000}, {1.5f, 0.5f});
  options.callback = [&] { ++calls; };
  effects.bounce(box, options);
  // Ends with the first step, whose target is 1.5. The second step is ten times as long, so the
  // overrun of one frame hardly moves the scale.
  runFor(100);
  EXPECT_FLOAT_EQ(box->xScale, 1.5f);
  EXPECT_FLOAT_EQ(box->yScale, 1.5f);
  // The name is given up in the frame that finishes the last step, one frame before the callback
  // runs.
  ASSERT_TRUE(runUntil([&] { return !hasField("bounce"); }));
  EXPECT_FLOAT_EQ(box->xScale, 0.5f);
  EXPECT_EQ(calls, 0);  // the 0 ms timer fires after this frame's work
  engine->frame();
  EXPECT_EQ(calls, 1);
  // Waits on to show that the callback comes once and that nothing starts again.
  runFor(500);
  EXPECT_EQ(calls, 1);
}

struct AxisCase {
  std::string label;
  float flipped;
  bool xFixed;
  bool yFixed;
  float expectedX;
  float expectedY;
};

TEST_F(EffectsTest, BounceTargetsFollowFlippedAndFixedAxes) {
  const std::vector<AxisCase> cases = {
      {"plain", 1, false, false, 2, 3},
      {"mirrored", -1, false, false, -2, 3},
      {"x fixed", -1, true, false, 1, 3},
      {"y fixed", 1, false, true, 2, 1},
  };
  for (const AxisCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case starts from 1, whatever the one before left behind; 1 is also what a fixed axis is
    // expected to show at the end.
    box->xScale = box->yScale = 1;
    BounceOptions options;
    options.times = {50};
    options.scales_x = std::vector<float>{2};
    options.scales_y = std::vector<float>{3};
    // Flipping multiplies the x target alone: 2 * -1 = -2, while y still goes to 3. A fixed x
    // ignores it.
    options.flipped = c.flipped;
    options.x_fixed = c.xFixed;
    options.y_fixed = c.yFixed;
    effects.bounce(box, options);
    runFor(100);
    EXPECT_FLOAT_EQ(box->xScale, c.expectedX);
    EXPECT_FLOAT_EQ(box->yScale, c.expectedY);
  }
}

TEST_F(EffectsTest, StoppingAMirroredBounceSetsTheEndScaleUnmirrored) {
  auto options = scaleSteps({100, 100}, {1.2f, 0.8f});
  options.flipped = -1;
  options.loop = true;
  effects.bounce(box, options);
  // 150 ms is halfway through the second step, with x on its way from -1.2 to -0.8, so the scale
  // is below zero when the stop comes.
  runFor(150);
  EXPECT_LT(box->xScale, 0);
  auto stop = stopBounce();
  // Only y gets an end scale, so x falls back to 1, without the mirror sign the running bounce
  // had. Both are set at once, with no frame in between.
  stop.end_scale_y = 0.7f;
  effects.bounce(box, stop);
  EXPECT_EQ(box->xScale, 1);
  EXPECT_EQ(box->yScale, 0.7f);
}

// A group whose picture hangs from its top-left corner (a toggle's shape), turned a little,
// squashes about the middle of its picture through every frame and after "stop"; a box centred
// on its origin keeps whatever position something else gives it while it bounces.
TEST_F(EffectsTest, BounceScalesAboutTheMiddleOfTheBox) {
  auto hanging = engine->stage().add<engine::Group>();
  auto picture = hanging->add<engine::Rect>(55, 55);
  // With its anchor at 0 the picture hangs right and down from the group's origin, so its middle
  // is at (27.5, 27.5), half of 55 each way.
  picture->anchorX = picture->anchorY = 0;
  hanging->x = 10;
  hanging->y = 20;
  hanging->rotation = 30;
  // Goes through the group's position, rotation and scale. Scaling alone would shift this point,
  // so the effect has to move the group to keep it still.
  const auto middle = [&] { return hanging->localToContent({27.5f, 27.5f}); };
  const engine::Point rest = middle();
  effects.bounce(hanging, scaleSteps({100, 50, 50}, {1.2f, 0.9f, 1}));
  effects.bounce(box, scaleSteps({100, 50, 50}, {1.2f, 0.9f, 1}));
  for (int frame = 0; frame < 9; ++frame) {
    runFor(engine::Engine::kFrameMs);
    box->x += 1;  // moved by something else as it bounces
    EXPECT_NEAR(middle().x, rest.x, 0.01) << "frame " << frame;
    EXPECT_NEAR(middle().y, rest.y, 0.01) << "frame " << frame;
  }
  // Proves the nine frames ended in the middle of the bounce, so the stop below has a scale to
  // undo and a position to put right.
  EXPECT_NE(hanging->xScale, 1);
  effects.bounce(hanging, BounceOptions{{.action = "stop"}});
  EXPECT_EQ(hanging->xScale, 1);
  EXPECT_NEAR(middle().x, rest.x, 0.01);
  EXPECT_NEAR(middle().y, rest.y, 0.01);
  // 100 plus one for each of the nine frames: the bounce wrote no position of its own over the
  // moves.
  EXPECT_FLOAT_EQ(box->x, 109);
}

TEST_F(EffectsTest, StepCallbacksRunBetweenStepsInOrderAndNeverAfterTheLast) {
  std::vector<std::string> calls;
  auto options = scaleSteps({50, 50, 50}, {1.5f, 0.5f, 1});
  for (int i = 1; i <= 3; ++i) {
    // i is captured by copy because the callback runs after the loop has ended. std::to_string
    // prints six decimals, hence "1.500000" in the expected list.
    options.step_callbacks.push_back([&, i] { calls.push_back("step " + std::to_string(i) + " at " +
                                                              std::to_string(box->xScale)); });
  }
  options.callback = [&] { calls.push_back("done"); };
  effects.bounce(box, options);
  runFor(500);
  // Three callbacks are given but two are called: they mark the change from one step to the next,
  // and after the last step comes "done" instead.
  EXPECT_EQ(calls, (std::vector<std::string>{"step 1 at 1.500000", "step 2 at 0.500000", "done"}));
}

TEST_F(EffectsTest, ALoopNeverCallsBackUntilItIsStopped) {
  int calls = 0;
  int firstSteps = 0;
  int lastSteps = 0;
  // A round lasts 100 ms, so about ten fit into the 1000 ms below. Five is asked for, which leaves
  // room for steps that end a little late on a frame.
  auto options = scaleSteps({50, 50}, {1.5f, 0.5f});
  options.loop = true;
  options.callback = [&] { ++calls; };
  options.step_callbacks = {[&] { ++firstSteps; }, [&] { ++lastSteps; }};
  effects.bounce(box, options);
  runFor(1000);
  EXPECT_EQ(calls, 0);
  EXPECT_GE(firstSteps, 5);  // once a round
  EXPECT_EQ(lastSteps, 0);   // going back to step 1 is no step change
  EXPECT_TRUE(hasField("bounce"));
  auto stop = stopBounce();
  stop.callback = [&] { ++calls; };
  // The loop's callback and the stop's share one counter. A final count of 1 therefore means that
  // stopping runs the stop's callback and not the loop's.
  effects.bounce(box, stop);
  EXPECT_EQ(calls, 0);
  engine->frame();
  EXPECT_EQ(calls, 1);
  runFor(500);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(box->xScale, 1);
}

TEST_F(EffectsTest, StepEasingsFollowTheirNames) {
  // Halfway from 1 to 2, linear gives 1.5 and inQuad gives 1 + 0.5 * 0.5 = 1.25. An unknown name
  // behaves as linear.
  const std::vector<std::pair<std::string, float>> cases = {
      {"linear", 1.5f}, {"inQuad", 1.25f}, {"noSuchCurve", 1.5f}};
  for (const auto& [easing, halfway] : cases) {
    SCOPED_TRACE(easing);
    // No start scale is given, so the box must be put back by hand. The half-finished bounce of
    // the case before ends when the next one takes its name.
    box->xScale = 1;
    auto options = scaleSteps({1000}, {2});
    options.easings = {easing};
    effects.bounce(box, options);
    runFor(500);
    EXPECT_NEAR(box->xScale, halfway, 0.02);
  }
}

// ---- bounce_alpha and bouncexy ----------------------------------------------------------

TEST_F(EffectsTest, BounceAlphaStepsThroughItsOpacitiesAndStopLeavesThem) {
  BounceAlphaOptions options;
  // The 0 ms step jumps to 1, the next fades to 0.25 and the last holds it, so a round takes 400
  // ms. The checks fall at 100 ms, within the fade, and at 300 ms, within the hold.
  options.times = {0, 200, 200};
  options.values = {1, 0.25f, 0.25f};
  options.loop = true;
  effects.bounce_alpha(box, options);
  runFor(100);
  EXPECT_GT(box->alpha, 0.25f);
  EXPECT_LT(box->alpha, 1);
  runFor(200);
  EXPECT_FLOAT_EQ(box->alpha, 0.25f);
  // Now at 500 ms, within the second round's fade, so the stop catches an opacity on the move.
  runFor(200);
  BounceAlphaOptions stop;
  stop.action = "stop";
  effects.bounce_alpha(box, stop);
  // Read after the stop and compared later: unlike a bounce, this effect has no end value to set.
  const float stoppedAt = box->alpha;
  runFor(500);
  EXPECT_EQ(box->alpha, stoppedAt);
}

TEST_F(EffectsTest, BounceXYMovesByOffsetsOrToFixedPositions) {
  struct MoveCase {
    bool fixed;
    float expectedX;
    float expectedY;
  };
  // Offsets add up from step to step: x 100 + 10 + 10 = 120 and y 200 + 0 - 5 = 195. With fixed
  // set the same numbers are positions, so the last pair, (10, -5), is where the box ends.
  for (const MoveCase& c : {MoveCase{false, 120, 195}, MoveCase{true, 10, -5}}) {
    SCOPED_TRACE(c.fixed ? "fixed" : "offsets");
    box->x = 100;
    box->y = 200;
    BounceXYOptions options;
    options.times = {100, 100};
    options.offsets_x = {10, 10};
    options.offsets_y = {0, -5};
    options.fixed = c.fixed;
    effects.bouncexy(box, options);
    runFor(500);
    EXPECT_FLOAT_EQ(box->x, c.expectedX);
    EXPECT_FLOAT_EQ(box->y, c.expectedY);
  }
}

TEST_F(EffectsTest, AZeroMsStepJumpsToItsTarget) {
  BounceXYOptions options;
  options.times = {0};
  options.offsets_x = {30};
  options.offsets_y = {0};
  effects.bouncexy(box, options);
  // One frame is enough: a step without duration must reach 100 + 30 = 130 without dividing by its
  // length.
  engine->frame();
  EXPECT_FLOAT_EQ(box->x, 130);
}

// ---- Names ------------------------------------------------------------------------------

TEST_F(EffectsTest, APressBounceEndsTheIdleLoopUnderTheSameName) {
  auto idle = scaleSteps({200, 100}, {1, 1.3f});
  idle.loop = true;
  effects.bounce(box, idle);
  // 250 ms is within the loop's second step, so the press takes over a scale that is on the move.
  runFor(250);
  // Neither effect is given a name, so both use "bounce", and starting the second ends the first.
  effects.bounce(box, scaleSteps({50, 50}, {1.2f, 0.9f}));
  runFor(2000);
  EXPECT_FLOAT_EQ(box->xScale, 0.9f);  // where the press left it; the loop does not resume
  EXPECT_FALSE(hasField("bounce"));
}

TEST_F(EffectsTest, EffectsShareTheDefaultNameButRunSideBySideUnderOthers) {
  auto pulse = scaleSteps({100, 100}, {1.5f, 1});
  pulse.loop = true;
  effects.bounce(box, pulse);
  BounceAlphaOptions fade;
  fade.times = {300};
  fade.values = {0};
  effects.bounce_alpha(box, fade);  // takes the name "bounce" from the pulse
  runFor(350);
  EXPECT_FLOAT_EQ(box->alpha, 0);
  // The scale at which the pulse was left when the fade took its name; it must not change again
  // until the pulse is restarted.
  const float pulseLeftAt = box->xScale;
  runFor(300);
  EXPECT_EQ(box->xScale, pulseLeftAt);

  effects.bounce(box, pulse);
  // Under its own name the fade no longer ends the pulse, so two effects can work on one object as
  // long as their names differ.
  fade.name = "fade";
  fade.values = {1};
  effects.bounce_alpha(box, fade);
  runFor(350);
  EXPECT_FLOAT_EQ(box->alpha, 1);
  EXPECT_TRUE(hasField("bounce"));  // the pulse still runs
}

TEST_F(EffectsTest, AStepCallbackThatStopsTheEffectEndsIt) {
  auto options = scaleSteps({50, 50, 50}, {1.5f, 0.5f, 2});
  // The stop is called from inside the effect it ends. When the callback returns, the effect must
  // notice this and not start its next step, which would lead to 0.5 and then 2.
  options.step_callbacks = {[&] { effects.bounce(box, stopBounce()); }};
  effects.bounce(box, options);
  runFor(500);
  EXPECT_EQ(box->xScale, 1);  // the stop's end scale, not a later step's target
  EXPECT_FALSE(hasField("bounce"));
}

// ---- shake ------------------------------------------------------------------------------

struct ShakeCase {
  std::string label;
  bool halfShake;
  double decrease;
  size_t swings;
  float highest;
  float lowest;
};

TEST_F(EffectsTest, OneShakeCycleHasItsSwingsThenCallsBackDirectly) {
  // A full cycle swings to +10, to -10 and back to 0. Half a shake leaves out the negative swing.
  // A decrease of 0.5 makes the second swing half as wide, so it reaches -5.
  const std::vector<ShakeCase> cases = {
      {"full", false, 0, 3, 10, -10},
      {"half", true, 0, 2, 10, 0},
      {"decreasing", false, 0.5, 3, 10, -5},
  };
  for (const ShakeCase& c : cases) {
    SCOPED_TRACE(c.label);
    int calls = 0;
    bool restWhenCalled = false;
    double calledAfter = 0;
    const double startedAt = engine->clock().millis();
    ShakeOptions options;
    options.time_min = 400;
    options.loops = 1;
    options.half_shake = c.halfShake;
    options.angle_decrease_factor = c.decrease;
    options.callback = [&] {
      ++calls;
      calledAfter = engine->clock().millis() - startedAt;
      // Checks the state at the moment of the call: the box is back at rest and both names are
      // already free.
      restWhenCalled = box->rotation == 0 && !hasField("shake") && !hasField("shake_timer");
    };
    effects.shake(box, options);
    std::set<uint64_t> swings;
    float highest = 0;
    float lowest = 0;
    // The callback ends the loop; the 2000 ms limit keeps a shake that does not finish from
    // hanging the test.
    while (calls == 0 && engine->clock().millis() - startedAt < 2000) {
      // Every swing is an animation with a handle of its own, so the number of different ids seen
      // is the number of swings.
      if (auto handle = effects.field(box, "shake")) swings.insert(handle->id);
      highest = std::max(highest, box->rotation);
      lowest = std::min(lowest, box->rotation);
      engine->frame();
    }
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(restWhenCalled);
    EXPECT_NEAR(calledAfter, 400, 1);  // in the last tick itself, not a frame later
    EXPECT_EQ(swings.size(), c.swings);
    EXPECT_FLOAT_EQ(highest, c.highest);
    EXPECT_FLOAT_EQ(lowest, c.lowest);
    runFor(1000);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(box->rotation, 0);
  }
}

// The clock times at which each cycle of a shake began (the swings towards +angle).
std::vector<double> cycleStarts(HeadlessEngine& engine, ui::UiEffects& effects, const DisplayObjectPtr& object,
                                const bool& finished) {
  // The reference to finished lets this loop see the flag that the shake's callback sets while the
  // frames run. Times are read once a frame, so each is exact to about a frame.
  std::vector<double> starts;
  uint64_t lastHandle = 0;
  int swing = 0;
  for (int frame = 0; frame < 5000 && !finished; ++frame) {
    auto handle = effects.field(object, "shake");
    if (handle && handle->id != lastHandle) {
      // A full cycle has three swings, so those numbered 0, 3, 6 and so on begin a cycle. This
      // would be wrong for half shakes, which have two.
      if (swing++ % 3 == 0) starts.push_back(engine->clock().millis());
      lastHandle = handle->id;
    }
    engine->frame();
  }
  return starts;
}

TEST_F(EffectsTest, ShakeCyclesKeepOneDurationOrDrawEachTheirOwn) {
  for (double timeMax : {300.0, 1500.0}) {
    SCOPED_TRACE(timeMax);
    bool finished = false;
    ShakeOptions options;
    options.time_min = 300;
    options.time_max = timeMax;
    options.loops = 6;
    options.callback = [&] { finished = true; };
    effects.shake(box, options);
    const auto starts = cycleStarts(engine, effects, box, finished);
    ASSERT_EQ(starts.size(), 6u);
    std::set<long> lengths;
    // Six starts give five lengths; the last cycle has no start after it and is not measured.
    for (size_t i = 1; i < starts.size(); ++i) {
      const double length = starts[i] - starts[i - 1];
      EXPECT_GE(length, 300 - 20);
      EXPECT_LE(length, timeMax + 20);
      // Rounded to steps of 50 ms so that a frame more or less does not count as another length:
      // 290 and 310 both become 6.
      lengths.insert(std::lround(length / 50));
    }
    if (timeMax == 300) {
      EXPECT_EQ(lengths.size(), 1u);
    } else {
      // With lengths spread over 300 to 1500 ms, all five falling into the same 50 ms step is next
      // to impossible.
      EXPECT_GT(lengths.size(), 1u);
    }
  }
}

TEST_F(EffectsTest, ShakeTurnsAboutAShiftedPivotAndPutsItBack) {
  ShakeOptions options;
  options.time_min = 400;
  options.loops = 1;
  options.xReference_offset = 10;
  options.yReference_offset = -5;
  bool finished = false;
  options.callback = [&] { finished = true; };
  effects.shake(box, options);
  // The offset becomes a share of the size: 0.5 + 10 / 40 = 0.75 across and 0.5 - 5 / 20 = 0.25
  // down. The position moves by the same 10 and -5, so the box turns about a new point without
  // jumping.
  EXPECT_FLOAT_EQ(box->anchorX, 0.5f + 10 / kBoxWidth);
  EXPECT_FLOAT_EQ(box->anchorY, 0.5f - 5 / kBoxHeight);
  EXPECT_FLOAT_EQ(box->x, 110);
  EXPECT_FLOAT_EQ(box->y, 195);
  ASSERT_TRUE(runUntil([&] { return finished; }));
  EXPECT_FLOAT_EQ(box->anchorX, 0.5f);
  EXPECT_FLOAT_EQ(box->anchorY, 0.5f);
  EXPECT_FLOAT_EQ(box->x, 100);
  EXPECT_FLOAT_EQ(box->y, 200);
}

TEST_F(EffectsTest, ShakeWithoutASizeKeepsItsAnchor) {
  // An empty group has no width or height to divide the offset by. A NaN anchor would fail the
  // checks below, as it equals nothing, itself included.
  auto group = engine->stage().add<engine::Group>();
  ShakeOptions options;
  options.loops = 1;
  effects.shake(group, options);
  EXPECT_EQ(group->anchorX, 0.5f);  // no 0 / 0
  EXPECT_EQ(group->anchorY, 0.5f);
}

TEST_F(EffectsTest, StoppingAShakeMovesItBackAndCallsBackOnTheNextTick) {
  int calls = 0;
  ShakeOptions options;
  options.xReference_offset = 10;
  effects.shake(box, options);
  runFor(200);
  ShakeOptions stop;
  stop.action = "stop";
  // The stop does not remember the start's offset, so it has to be given again; this is what
  // brings x from 110 back to 100.
  stop.xReference_offset = 10;
  stop.callback = [&] { ++calls; };
  effects.shake(box, stop);
  // The stop leaves the box at the angle it had reached, and the check at the end expects that
  // same angle.
  const float rotation = box->rotation;
  EXPECT_FLOAT_EQ(box->x, 100);
  EXPECT_FLOAT_EQ(box->anchorX, 0.5f + 10 / kBoxWidth);  // left as it is
  EXPECT_FALSE(hasField("shake"));
  EXPECT_FALSE(hasField("shake_timer"));
  EXPECT_EQ(calls, 0);
  runFor(1000);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(box->rotation, rotation);
}

TEST_F(EffectsTest, ShakeKeepsItsTimerUnderTheGivenName) {
  ShakeOptions options;
  options.name = "wobble";
  // Without this option the timer would be kept under the shake's name with "_timer" added, as
  // "shake_timer" is in the other tests.
  options.loop_timer_name = "wobble_clock";
  effects.shake(box, options);
  ASSERT_TRUE(hasField("wobble"));
  EXPECT_EQ(effects.field(box, "wobble_clock")->kind, ui::NamedHandle::Kind::Timer);
  EXPECT_FALSE(hasField("wobble_timer"));
}

// ---- add_shake_effect -------------------------------------------------------------------

TEST_F(EffectsTest, AnAttachedShakeRunsItsCyclesThenRestsAndCallsBack) {
  // The effect notes this angle when it is attached and must return to it, so a rest angle other
  // than 0 shows that it does not simply reset the rotation.
  box->rotation = 5;
  int calls = 0;
  ShakeEffectOptions options;
  options.time_min = 400;
  options.loops = 2;
  options.xReference_offset = 8;
  options.callback = [&] { ++calls; };
  auto effect = effects.add_shake_effect(box, options);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effects.shakeEffectOf(box), effect);
  EXPECT_EQ(effect->shake_params.orig_angle, 5);
  // No time_max was given, so it takes the value of time_min and both cycles last 400 ms.
  EXPECT_EQ(effect->shake_params.time_max, 400);
  effect->start_shake();
  EXPECT_FLOAT_EQ(box->x, 108);
  EXPECT_EQ(effect->shake_params.loop_cnt, 0);
  // Just past the first of two cycles: one is counted and the callback is still to come, at about
  // 800 ms.
  runFor(450);
  EXPECT_EQ(effect->shake_params.loop_cnt, 1);
  EXPECT_EQ(calls, 0);
  ASSERT_TRUE(runUntil([&] { return calls > 0; }, 1000));
  EXPECT_EQ(box->rotation, 5);
  EXPECT_FLOAT_EQ(box->x, 100);
  EXPECT_FLOAT_EQ(box->anchorX, 0.5f);
  // The count is empty and the step is 1 again, so a later start_shake would begin from the first
  // swing.
  EXPECT_FALSE(effect->shake_params.loop_cnt.has_value());
  EXPECT_EQ(effect->shake_params.step, 1);
  runFor(1000);
  EXPECT_EQ(calls, 1);
}

TEST_F(EffectsTest, StopShakeKeepsOrRestoresTheObject) {
  ShakeEffectOptions options;
  options.time_min = 400;
  options.xReference_offset = 8;
  auto effect = effects.add_shake_effect(box, options);
  effect->start_shake();
  runFor(150);
  // With true the shake is merely paused: angle, shifted position and step stay as they are.
  effect->stop_shake(true);
  const float heldAt = box->rotation;
  EXPECT_NE(heldAt, 0);
  runFor(300);
  EXPECT_EQ(box->rotation, heldAt);
  EXPECT_FLOAT_EQ(box->x, 108);

  effect->start_shake();  // continues from its step, the pivot still shifted
  // Still 108 and not 116: a second start must not shift the pivot again.
  EXPECT_FLOAT_EQ(box->x, 108);
  runFor(100);
  effect->stop_shake();
  // The first stop moved x back from 108 to 100; without a guard this one would take it to 92.
  effect->stop_shake();  // twice does not move it twice
  EXPECT_EQ(box->rotation, 0);
  EXPECT_FLOAT_EQ(box->x, 100);
  EXPECT_FLOAT_EQ(box->anchorX, 0.5f);
  runFor(500);
  EXPECT_EQ(box->rotation, 0);
}

// ---- Stop on every kind, and objects that go away ---------------------------------------

// One effect of each kind, still running 400 ms after its start: how to start and stop it.
// The start passes `cb` as every callback the effect has, the stop as its own callback.
struct EffectKind {
  std::string label;
  std::function<void(ui::UiEffects&, const DisplayObjectPtr&, const ui::EffectCallback&)> start;
  std::function<void(ui::UiEffects&, const DisplayObjectPtr&, const ui::EffectCallback&)> stop;
};

template <class Options>
Options looping(std::vector<double> times, const ui::EffectCallback& cb) {
  Options options;
  // The callers below pass two steps and fill in two targets to match, since lists of different
  // lengths are refused.
  options.times = std::move(times);
  options.loop = true;
  options.callback = cb;
  // One callback for two steps: it runs at the change from the first to the second, once in each
  // round.
  options.step_callbacks = {cb};
  return options;
}

template <class Options>
Options stopping(const ui::EffectCallback& cb) {
  Options options;
  options.action = "stop";
  options.callback = cb;
  return options;
}

std::vector<EffectKind> runningKinds() {
  // The first three loop, and the two shakes last 2 * 300 = 600 ms, so all five are still running
  // when the tests stop them or take the object away.
  return {
      {"bounce",
       [](auto& e, auto& o, auto& cb) {
         auto options = looping<BounceOptions>({100, 100}, cb);
         options.scales = {1.5f, 0.5f};
         e.bounce(o, options);
       },
       [](auto& e, auto& o, auto& cb) { e.bounce(o, stopping<BounceOptions>(cb)); }},
      {"bounce_alpha",
       [](auto& e, auto& o, auto& cb) {
         auto options = looping<BounceAlphaOptions>({100, 100}, cb);
         options.values = {0.2f, 0.9f};
         e.bounce_alpha(o, options);
       },
       [](auto& e, auto& o, auto& cb) { e.bounce_alpha(o, stopping<BounceAlphaOptions>(cb)); }},
      {"bouncexy",
       [](auto& e, auto& o, auto& cb) {
         auto options = looping<BounceXYOptions>({100, 100}, cb);
         options.offsets_x = {10, -10};
         options.offsets_y = {5, -5};
         e.bouncexy(o, options);
       },
       [](auto& e, auto& o, auto& cb) { e.bouncexy(o, stopping<BounceXYOptions>(cb)); }},
      {"shake",
       [](auto& e, auto& o, auto& cb) {
         ShakeOptions options;
         options.time_min = 300;
         options.loops = 2;
         options.callback = cb;
         e.shake(o, options);
       },
       [](auto& e, auto& o, auto& cb) { e.shake(o, stopping<ShakeOptions>(cb)); }},
      {"add_shake_effect",
       [](auto& e, auto& o, auto& cb) {
         ShakeEffectOptions options;
         options.time_min = 300;
         options.loops = 2;
         options.callback = cb;
         // Attaching only prepares this effect; start_shake sets it going.
         e.add_shake_effect(o, options)->start_shake();
       },
       [](auto& e, auto& o, auto& cb) {
         e.shakeEffectOf(o)->stop_shake(true);
         cb();  // stop_shake has no callback of its own
       }},
  };
}

struct Placement {
  float x, y, xScale, yScale, rotation, alpha;
  // Compares all six values exactly, so even the smallest movement after a stop or a removal is
  // noticed.
  bool operator==(const Placement&) const = default;
};

Placement placementOf(const engine::DisplayObject& object) {
  return {object.x, object.y, object.xScale, object.yScale, object.rotation, object.alpha};
}

TEST_F(EffectsTest, StopEndsEveryKindForGood) {
  for (const EffectKind& kind : runningKinds()) {
    SCOPED_TRACE(kind.label);
    int running = 0;
    int stopped = 0;
    // The box is not reset between kinds. Each one starts where the last was stopped, which is why
    // the checks compare with the state at the stop and not with fixed numbers.
    kind.start(effects, box, [&] { ++running; });
    runFor(350);
    // A looping kind has called back several times by now, so later calls are found by comparing
    // with this count.
    const int runningBefore = running;
    kind.stop(effects, box, [&] { ++stopped; });
    // Read after the stop, because stopping a bounce changes the scale itself.
    const Placement atStop = placementOf(*box);
    runFor(1000);
    EXPECT_EQ(placementOf(*box), atStop);
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(running, runningBefore);
    EXPECT_FALSE(hasField("bounce"));
    EXPECT_FALSE(hasField("shake"));
    EXPECT_FALSE(hasField("shake_timer"));
  }
}

TEST_F(EffectsTest, AnObjectRemovedOrDestroyedMidEffectGetsNothingMore) {
  for (bool destroyed : {false, true}) {
    for (const EffectKind& kind : runningKinds()) {
      SCOPED_TRACE(kind.label + (destroyed ? " destroyed" : " removed"));
      // A new object for every round, since each is taken off the stage and half of them are
      // destroyed.
      auto object = engine->stage().add<engine::Rect>(kBoxWidth, kBoxHeight);
      std::weak_ptr<engine::Rect> watch = object;
      int calls = 0;
      kind.start(effects, object, [&] { ++calls; });
      runFor(150);
      object->removeSelf();
      const int callsAtRemoval = calls;
      const Placement atRemoval = placementOf(*object);
      // The stage gave up its hold at the removal, so this was the last one known to the test. If
      // an effect still held the object, the weak pointer would not expire.
      if (destroyed) object.reset();
      runFor(1000);
      EXPECT_EQ(calls, callsAtRemoval);
      if (destroyed) {
        EXPECT_TRUE(watch.expired());  // the effects keep no hold on it
      } else {
        EXPECT_EQ(placementOf(*object), atRemoval);
        EXPECT_FALSE(effects.field(object, "bounce").has_value());
        EXPECT_FALSE(effects.field(object, "shake").has_value());
      }
    }
  }
}

TEST(EffectsLifetime, EffectsGoneBeforeTheirAnimationsLeaveNothingBehind) {
  HeadlessEngine engine;
  std::ostringstream out;
  app::Log log(true, [] { return int64_t{0}; }, out);
  auto box = engine->stage().add<engine::Rect>(kBoxWidth, kBoxHeight);
  int calls = 0;
  {
    // This inner scope ends before any frame runs, so the bounce and the shake are still in the
    // engine's hands when the effects object that started them is gone.
    ui::UiEffects effects(*engine, log);
    auto options = scaleSteps({50, 50}, {1.5f, 0.5f});
    options.step_callbacks = {[&] { ++calls; }};
    options.callback = [&] { ++calls; };
    effects.bounce(box, options);
    ShakeOptions wobble;
    wobble.loops = 1;
    wobble.callback = [&] { ++calls; };
    effects.shake(box, wobble);
  }
  // Far past every moment at which a callback was due: the step change at 50 ms, the end of the
  // bounce at 100 ms and the single shake cycle. None may run.
  engine->runFor(1000);
  EXPECT_EQ(calls, 0);
}

}  // namespace
