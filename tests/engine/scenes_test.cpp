// The scene manager inside a headless engine: life-cycle events in order, cross-fades on the
// virtual clock, touches during a change, removal and overlays.
#include "engine/scenes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/shapes.h"
#include "engine_fixture.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

// A scene that writes every step of its life into a shared log as "name step".
class LoggingScene : public Scene {
 public:
  LoggingScene(std::string name, Log& log) : name_(std::move(name)), log_(log) {}

  // Parameters are logged only when there are some, so a plain change reads just "menu created".
  void create(const Json& params) override {
    note(params.empty() ? "created" : "created " + params.dump());
    // A full-canvas button, to see whether touches reach the scene.
    auto button = view().add<Rect>(320, 480);
    // Shapes are placed by their centre, so 160, 240 makes the 320 by 480 button cover the canvas
    // from corner to corner.
    button->x = 160;
    button->y = 240;
    button->addTouchListener([this](TouchEvent& e) {
      // Only the beginning is logged, so a whole tap leaves a single "touched".
      if (e.phase == TouchPhase::Began) note("touched");
      return true;
    });
  }
  void willShow() override { note("willShow"); }
  void didShow() override { note("didShow"); }
  void willHide() override { note("willHide"); }
  void didHide() override { note("didHide"); }
  void destroy() override { note("destroy"); }
  void overlayBegan(const std::string& overlay) override { note("overlayBegan " + overlay); }
  void overlayEnded(const std::string& overlay) override { note("overlayEnded " + overlay); }

 private:
  void note(const std::string& step) { log_.push_back(name_ + " " + step); }

  std::string name_;
  Log& log_;
};

// Registers four scenes that share one log, so the order of events between scenes can be compared
// as well as the order within one.
class ScenesTest : public engine_logic_test::EngineTest {
 protected:
  ScenesTest() {
    for (const char* name : {"menu", "game", "puzzle", "gate"}) {
      // The factory runs only when the scene is first needed, so find returns null for a name that
      // is registered but was not visited. The captured name points to a string literal and stays
      // valid after the loop.
      scenes().add(name, [this, name] { return std::make_unique<LoggingScene>(name, log_); });
    }
  }

  Scenes& scenes() { return engine().scenes(); }

  // Both phases are queued before a single frame, which delivers them together and also moves the
  // clock on by one frame.
  void tap() {
    engine().queueTouch(TouchPhase::Began, {160, 240});
    engine().queueTouch(TouchPhase::Ended, {160, 240});
    engine().frame();
  }

  // The log since the last call.
  Log take() { return std::exchange(log_, {}); }

  static SceneChange crossFade(double ms) { return {SceneChange::Effect::CrossFade, ms}; }

  Log log_;
};

TEST_F(ScenesTest, ALifeFromCreationToDestructionInOrder) {
  scenes().gotoScene("menu", {.params = Json{{"from", "start"}}});
  scenes().gotoScene("game");
  EXPECT_EQ(scenes().currentName(), "game");
  scenes().removeScene("menu");
  // Without an effect the whole change happens inside gotoScene, with no frame run. The new scene
  // is created before the old one hears willHide, and the first scene has nobody to hide.
  EXPECT_EQ(take(), (Log{"menu created {\"from\":\"start\"}", "menu willShow", "menu didShow",
                         "game created", "menu willHide", "game willShow", "menu didHide",
                         "game didShow", "menu destroy"}));
  EXPECT_EQ(scenes().find("menu"), nullptr);
}

TEST_F(ScenesTest, ARemovedScenesViewLeavesTheTree) {
  scenes().gotoScene("menu");
  // Holding the view itself lets the test look at it after removeScene has destroyed its scene.
  const GroupPtr view = scenes().current()->viewPtr();
  scenes().gotoScene("game");
  EXPECT_FALSE(view->isVisible);
  scenes().removeScene("menu");
  EXPECT_TRUE(view->isRemoved());
  EXPECT_EQ(view->parent(), nullptr);
}

TEST_F(ScenesTest, GoingBackToAKeptSceneDoesNotCreateItAgain) {
  scenes().gotoScene("menu");
  scenes().gotoScene("game");
  take();
  scenes().gotoScene("menu");
  // A scene that was left but not removed is only hidden, so its return logs no "created".
  EXPECT_EQ(take(), (Log{"game willHide", "menu willShow", "game didHide", "menu didShow"}));
}

TEST_F(ScenesTest, ACrossFadeOf200MsFinishesIn200MsOfVirtualTime) {
  scenes().gotoScene("menu");
  take();
  const double start = engine().clock().millis();
  scenes().gotoScene("game", crossFade(200));
  Scene* menu = scenes().find("menu");
  Scene* game = scenes().find("game");
  EXPECT_EQ(game->view().alpha, 0);
  run(100);
  EXPECT_TRUE(scenes().changing());
  EXPECT_NEAR(game->view().alpha, 0.5, 0.01);
  EXPECT_NEAR(menu->view().alpha, 0.5, 0.01);
  // The old scene counts as current until the change ends, although both are half visible by now.
  EXPECT_EQ(scenes().currentName(), "menu");
  double shownAt = -1;
  // Runs frame by frame to catch the exact moment the change ends. The limit of 1000 ms turns a
  // change that never ends into a failure instead of an endless loop.
  while (shownAt < 0 && engine().clock().millis() - start < 1000) {
    engine().frame();
    if (!scenes().changing()) shownAt = engine().clock().millis() - start;
  }
  EXPECT_NEAR(shownAt, 200, 1e-6);
  EXPECT_EQ(scenes().currentName(), "game");
  EXPECT_EQ(game->view().alpha, 1);
  EXPECT_FALSE(menu->view().isVisible);
  EXPECT_EQ(menu->view().alpha, 1) << "the hidden scene keeps its faded alpha for next time";
  // The two did events wait for the end of the fade, while creation and the two will events come
  // at its start.
  EXPECT_EQ(take(), (Log{"game created", "menu willHide", "game willShow", "menu didHide",
                         "game didShow"}));
}

TEST_F(ScenesTest, AFadeGoesOutThenIn) {
  scenes().gotoScene("menu");
  scenes().gotoScene("game", {SceneChange::Effect::Fade, 200});
  run(100);
  // Unlike in a cross-fade, the scenes take turns: the first 100 ms fade the old one out and the
  // rest fade the new one in, so halfway both are at 0.
  EXPECT_NEAR(scenes().find("menu")->view().alpha, 0, 0.01);
  EXPECT_NEAR(scenes().find("game")->view().alpha, 0, 0.01);
  run(100);
  EXPECT_EQ(scenes().currentName(), "game");
}

TEST_F(ScenesTest, TouchesThatBeginDuringAChangeAreIgnored) {
  scenes().gotoScene("menu");
  scenes().gotoScene("game", crossFade(200));
  take();
  tap();
  EXPECT_EQ(take(), Log{});
  // The earlier tap has already used one frame of the fade, so 200 ms more surely reach its end.
  run(200);
  tap();
  EXPECT_EQ(take(), (Log{"menu didHide", "game didShow", "game touched"}));
}

TEST_F(ScenesTest, ChangesAskedForDuringAChangeOrToTheCurrentSceneAreIgnored) {
  scenes().gotoScene("menu");
  scenes().gotoScene("menu");
  scenes().gotoScene("game", crossFade(200));
  // A request made during a change is dropped, not kept for later: after 300 ms, well past the
  // fade, puzzle has not even been created.
  scenes().gotoScene("puzzle");
  run(300);
  EXPECT_EQ(scenes().currentName(), "game");
  EXPECT_EQ(scenes().find("puzzle"), nullptr);
}

TEST_F(ScenesTest, AnUnknownSceneChangesNothing) {
  scenes().gotoScene("menu");
  scenes().showOverlay("gate");
  take();
  // Going to another scene normally closes the overlay first, so the name must be checked before
  // anything is touched; otherwise a wrong name would still cost the gate.
  scenes().gotoScene("nowhere");
  EXPECT_EQ(scenes().currentName(), "menu");
  EXPECT_EQ(scenes().overlayName(), "gate");
  EXPECT_FALSE(scenes().changing());
  EXPECT_EQ(take(), Log{});
}

TEST_F(ScenesTest, RemovingTheSceneOnScreenIsRefused) {
  scenes().gotoScene("menu");
  scenes().removeScene("menu");
  scenes().removeScene("never made");
  EXPECT_NE(scenes().current(), nullptr);
  scenes().gotoScene("game", crossFade(200));
  // Neither the scene going away nor the one coming in may go mid-change.
  scenes().removeScene("menu");
  // The incoming scene is not current yet, so a check against the current scene alone would let it
  // go. The log at the end holds no "destroy" for either scene.
  scenes().removeScene("game");
  run(200);
  EXPECT_EQ(scenes().currentName(), "game");
  EXPECT_FALSE(scenes().changing()) << "the change never finished";
  EXPECT_EQ(take(), (Log{"menu created", "menu willShow", "menu didShow", "game created",
                         "menu willHide", "game willShow", "menu didHide", "game didShow"}));
}

TEST_F(ScenesTest, AnOverlayOpensAboveTheSceneAndIsDestroyedWhenHidden) {
  scenes().gotoScene("menu");
  take();
  scenes().showOverlay("gate");
  EXPECT_EQ(scenes().overlayName(), "gate");
  tap();
  // The scene below hears overlayBegan between the overlay's willShow and didShow. The tap reaches
  // the gate alone, although the menu's button lies under the same point.
  EXPECT_EQ(take(), (Log{"gate created", "gate willShow", "menu overlayBegan gate", "gate didShow",
                         "gate touched"}));
  scenes().hideOverlay();
  tap();
  // On hiding, the overlay is destroyed only after the scene below has heard overlayEnded, and
  // from then on touches reach that scene again.
  EXPECT_EQ(take(), (Log{"gate willHide", "gate didHide", "menu overlayEnded gate", "gate destroy",
                         "menu touched"}));
  EXPECT_EQ(scenes().overlayName(), "");
  EXPECT_EQ(scenes().find("gate"), nullptr);
}

TEST_F(ScenesTest, AFadingOverlayIsEnteredOnceItHasFadedIn) {
  scenes().gotoScene("menu");
  scenes().showOverlay("gate", crossFade(100));
  take();
  run(50);
  EXPECT_NEAR(scenes().find("gate")->view().alpha, 0.5, 0.01);
  // Creation, willShow and overlayBegan came with the call and were taken above; didShow has to
  // wait for the full 100 ms.
  EXPECT_EQ(take(), Log{});
  run(50);
  EXPECT_EQ(take(), (Log{"gate didShow"}));
}

TEST_F(ScenesTest, OnlyOneOverlayAtATime) {
  scenes().gotoScene("menu");
  scenes().showOverlay("gate");
  scenes().showOverlay("puzzle");
  // While the gate is open, a further overlay is refused whether its scene is new or already on
  // screen, and the new one is not created.
  scenes().showOverlay("menu");
  EXPECT_EQ(scenes().overlayName(), "gate");
  EXPECT_EQ(scenes().find("puzzle"), nullptr);
}

TEST_F(ScenesTest, LeavingASceneHidesItsOverlayFirst) {
  scenes().gotoScene("menu");
  scenes().showOverlay("gate");
  take();
  scenes().gotoScene("game");
  // The overlay is gone completely, destruction included, before the next scene is created.
  EXPECT_EQ(take(), (Log{"gate willHide", "gate didHide", "menu overlayEnded gate", "gate destroy",
                         "game created", "menu willHide", "game willShow", "menu didHide",
                         "game didShow"}));
  EXPECT_EQ(scenes().overlayName(), "");
  tap();
  EXPECT_EQ(take(), (Log{"game touched"})) << "a stale overlay covers the new scene";
}

}  // namespace
}  // namespace engine
