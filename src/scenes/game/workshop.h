// The scene "game": the ice-cream workshop. The child walks through four building steps
// (base, scoop, toppings, decorations) and a fifth in which the ice cream is eaten, balloons
// rise, a photo is taken and the picture becomes a puzzle.
#pragma once

#include <memory>
#include <optional>

#include "engine/cached_group.h"
#include "engine/particles.h"
#include "engine/scenes.h"
#include "scenes/game/balloons.h"
#include "scenes/game/eat_mode.h"
#include "scenes/game/navigator.h"
#include "scenes/game/picker.h"
#include "scenes/game/photo.h"
#include "scenes/game/placement.h"
#include "scenes/game/workshop_layers.h"
#include "scenes/puzzle/puzzle.h"
#include "scenes/services.h"
#include "ui/toggle.h"
#include "ui/touch_module.h"
#include "ui/ui.h"

namespace scenes::game {

class Workshop : public engine::Scene {
 public:
  static constexpr int kLastStep = 5;
  static constexpr double kChangeMs = 200;

  explicit Workshop(Services services);
  ~Workshop() override;

  void create(const engine::Json& params) override;
  void didShow() override;
  void didHide() override;
  void destroy() override;
  bool hasBackHandler() const override { return true; }
  void onBackButtonPressed() override;

  // The steps, as the buttons drive them.
  void stepForward();
  void stepBack();
  void goHome();
  void openGroup(size_t groupPosition);
  void chooseItem(size_t itemPosition);

  // What tests and scripts look at.
  int step() const { return step_; }
  const WorkshopLayers& layers() const { return layers_; }
  const Placement& placement() const { return *placement_; }
  const Picker& picker() const { return *picker_; }
  const Navigator& navigator() const { return *navigator_; }
  const EatMode& eatMode() const { return *eatMode_; }
  const Balloons& balloons() const { return *balloons_; }
  struct Buttons {
    ui::ButtonPtr back, next, balloons, puzzle, photo, home;
    std::shared_ptr<ui::Toggle> flip;
  };
  const Buttons& buttons() const { return buttons_; }
  float topOffset() const { return topOffset_; }
  float pickerOffset() const { return pickerOffset_; }
  bool puzzleRunning() const { return photo_ && photo_->puzzleRunning(); }
  const Photo& photo() const { return *photo_; }
  const puzzle::Puzzle& puzzle() const { return *puzzle_; }

  // The step-button rule: which of back, next and balloons show for the step and the placed
  // things (nullopt leaves a button as it is).
  struct ButtonStates {
    std::optional<bool> back, next, balloons;
  };
  static ButtonStates stepButtons(int step, size_t placedCount);

 private:
  void buildLayers();
  void buildButtons();
  void makePhotoAndPuzzle();
  ui::ButtonPtr makeButton(const std::string& name, float w, float h, float x, float y, std::function<void()> press);
  void applyStepButtons();
  void showStepFiveButtons(bool shown);
  void enterStepFive();
  void leaveStepFive();
  void reset();

  Services services_;
  app::Context& context_;
  float topOffset_ = 0;
  float pickerOffset_ = 0;
  int step_ = 1;
  WorkshopLayers layers_;
  std::shared_ptr<engine::CachedGroup> iceCream_;  // the same group as layers_.iceCreamLayer
  Buttons buttons_;
  std::unique_ptr<Navigator> navigator_;
  std::unique_ptr<Picker> picker_;
  std::unique_ptr<Placement> placement_;
  std::unique_ptr<engine::Particles> particles_;
  std::unique_ptr<EatMode> eatMode_;
  std::unique_ptr<Balloons> balloons_;
  std::unique_ptr<puzzle::Puzzle> puzzle_;
  std::unique_ptr<Photo> photo_;
  std::unique_ptr<ui::TouchModule> ripple_;
  engine::TimerHandle rippleTimer_ = 0;
  engine::ListenerId resumeListener_ = 0;
};

}  // namespace scenes::game
