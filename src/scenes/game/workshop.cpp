/*
 * Runs the five-step ice-cream scene: step_ and the number of placed things decide which buttons
 * show, and pressing them moves step_ or takes things away. create() builds the layers first, then
 * the parts that draw on them; didShow() chooses a first item and didHide() returns the scene to
 * step 1. A navigator group opens the picker, a picked item goes to the placement, and
 * applyStepButtons() then refreshes the buttons. Step five swaps building for eating, through
 * enterStepFive() and leaveStepFive().
 */
#include "scenes/game/workshop.h"

#include "app/record.h"
#include "scenes/game/image_button.h"

namespace scenes::game {

namespace {

// With a banner band kept free at the top the navigator and the picker sit lower.
constexpr float kNoBandTopOffset = -50;
constexpr float kNoBandPickerOffset = -15;
constexpr double kRippleDelayMs = 100;
constexpr const char* kFirstItem = "waffel_cup_1";

std::string picture(const std::string& file) { return std::string(Catalogue::kFolder) + file; }

}  // namespace

Workshop::Workshop(Services services) : services_(services), context_(services.context) {}

// The timer and the resume listener both capture this, so they must be gone before the object is.
// After destroy() the listener id is zero and the check skips it.
Workshop::~Workshop() {
  context_.engine.timers().cancel(rippleTimer_);
  if (resumeListener_) context_.engine.events().removeListener(resumeListener_);
}

// Steps 1 and 2 hold next back until something new is placed: step 2 with one thing hides it, the
// second thing shows it. Combinations not listed, such as step 2 with three things, give empty
// optionals, so applyStepButtons() leaves those buttons as they were.
Workshop::ButtonStates Workshop::stepButtons(int step, size_t placedCount) {
  if (step == 1 && placedCount == 0) return {true, false, false};
  if (step == 1 && placedCount == 1) return {true, true, false};
  if (step == 2 && placedCount == 1) return {true, false, false};
  if (step == 2 && placedCount == 2) return {true, true, false};
  if (step == 3 || step == 4) return {true, true, false};
  if (step == kLastStep) return {true, false, true};
  return {};
}

void Workshop::create(const engine::Json&) {
  const engine::Json& settings = context_.zobrik_settings;
  const bool band = app::isTrue(settings, "showAds") && !app::isTrue(settings, "banners_disabled");
  topOffset_ = band ? 0 : kNoBandTopOffset;
  pickerOffset_ = band ? 0 : kNoBandPickerOffset;
  buildLayers();
  balloons_ = std::make_unique<Balloons>(context_, services_.physics, layers_, view());
  buildButtons();
  makePhotoAndPuzzle();
  navigator_ = std::make_unique<Navigator>(context_, *layers_.navigatorLayer, topOffset_,
                                           [this](size_t group) { openGroup(group); });
  picker_ = std::make_unique<Picker>(
      context_, *layers_.pickerLayer, pickerOffset_, [this](size_t item) { chooseItem(item); },
      [this] { applyStepButtons(); });
  // The step and the flip are passed as lambdas because both change after this point. The last
  // callback has the cached ice-cream picture made again after a change.
  placement_ = std::make_unique<Placement>(
      context_, layers_, [this] { return step_; }, [this] { return buttons_.flip && buttons_.flip->state; },
      topOffset_, [this] { iceCream_->invalidateCache(); });
  ripple_ = std::make_unique<ui::TouchModule>(context_.engine);
  particles_ = std::make_unique<engine::Particles>(context_.engine);
  eatMode_ = std::make_unique<EatMode>(context_, layers_, *particles_);
  applyStepButtons();
}

void Workshop::buildLayers() {
  engine::Graphics& graphics = context_.engine.graphics();
  layers_.root = view().add<engine::Group>();
  layers_.background = graphics.newImage(layers_.root.get(), picture("background.png"), 560, 570);
  layers_.background->x = 160;
  layers_.background->y = 240;
  layers_.table = graphics.newImage(layers_.root.get(), picture("background-table.png"), 360, 186);
  layers_.table->x = 160;
  layers_.table->y = static_cast<float>(context_.calcYBottom(387));
  layers_.tableLayer = layers_.root->add<engine::Group>();
  // Many still things lie on the ice cream in the later steps; it is drawn from one picture
  // that is made again whenever placing changes it.
  iceCream_ = layers_.root->add<engine::CachedGroup>();
  iceCream_->setCaching(true);
  layers_.iceCreamLayer = iceCream_;
  // The order here is the drawing order, back to front: the picker covers the navigator, and
  // effects lie over the buttons.
  for (engine::GroupPtr* layer : {&layers_.balloonLayer, &layers_.navigatorLayer, &layers_.pickerLayer,
                                  &layers_.buttonLayer, &layers_.effectLayer}) {
    *layer = layers_.root->add<engine::Group>();
  }
}

ui::ButtonPtr Workshop::makeButton(const std::string& name, float w, float h, float x, float y,
                                   std::function<void()> press) {
  const ImageButton look{"button_" + name + "_11.png", "button_" + name + "_12.png", w, h, x, y};
  return addImageButton(context_.engine, *layers_.buttonLayer, look, std::move(press));
}

void Workshop::buildButtons() {
  const float bottomRow = static_cast<float>(context_.calcYBottom(445));
  const float topRow = static_cast<float>(context_.calcY(35));
  const std::string edition = app::textOr(context_.zobrik_settings, "targetPlatform", "");
  buttons_.back = makeButton("back", 50, 50, 35, bottomRow, [this] {
    context_.playSound("button");
    stepBack();
  });
  buttons_.next = makeButton("next", 50, 50, 285, bottomRow, [this] {
    context_.playSound("button");
    stepForward();
  });
  buttons_.balloons = makeButton("balloons", 60, 58, 285, bottomRow, [this] {
    context_.playSound("button");
    balloons_->release();
  });
  // The puzzle button stays null on "windows", and the photo button on "play" as well, so code
  // using them has to check for null as showStepFiveButtons() does.
  if (edition != "windows") {
    buttons_.puzzle = makeButton("minigame", 55, 50, 0.11f * 320, topRow, [this] {
      if (photo_->puzzleRunning()) return;
      context_.playSound("button");
      photo_->startPuzzle();
    });
  }
  if (edition != "windows" && edition != "play") {
    buttons_.photo = makeButton("photo", 55, 50, 0.305f * 320, topRow, [this] {
      context_.playSound("button");
      photo_->takePhoto();
    });
  }
  buttons_.home = makeButton("home", 55, 50, 0.89f * 320, topRow, [this] { goHome(); });

  ui::ToggleOptions flip;
  flip.off = picture("button_flip_11.png");
  flip.on = picture("button_flip_12.png");
  flip.onWidth = flip.offWidth = 40;
  flip.onHeight = flip.offHeight = 56;
  flip.state = false;
  flip.callback = [this](ui::Toggle&) { context_.playSound("button"); };
  buttons_.flip = ui::newToggle(context_.engine.graphics(), flip);
  buttons_.flip->x = 160 - 20;  // the toggle hangs from its top-left corner
  buttons_.flip->y = bottomRow - 28;
  layers_.buttonLayer->insert(buttons_.flip);
  showStepFiveButtons(false);
}

void Workshop::makePhotoAndPuzzle() {
  puzzle_ = std::make_unique<puzzle::Puzzle>(context_);
  photo_ = std::make_unique<Photo>(
      context_, layers_, services_.photos, services_.permissions,
      std::vector<engine::DisplayObjectPtr>{buttons_.photo, buttons_.puzzle, buttons_.home, buttons_.back,
                                            buttons_.balloons});
  puzzle::Puzzle& game = *puzzle_;
  // These callbacks hold a plain reference to the puzzle, so photo_ must go before puzzle_;
  // destroy() and the order of the members both keep to that.
  photo_->setPuzzle({[&game](const engine::GroupPtr& root) { game.takeSnapshot(*root); },
                     [&game](int columns, int rows, int level, const engine::GroupPtr& parent,
                             PuzzleHandOff::CloseCallback onClose) {
                       game.startGame(columns, rows, level, parent, std::move(onClose));
                     }});
}

void Workshop::showStepFiveButtons(bool shown) {
  for (const auto& button : {buttons_.puzzle, buttons_.photo, buttons_.home}) {
    if (button) button->isVisible = shown;
  }
}

void Workshop::applyStepButtons() {
  // The picker is given this method as a callback before create() makes the placement, so a null
  // placement_ counts as nothing placed.
  const ButtonStates states = stepButtons(step_, placement_ ? placement_->placed().size() : 0);
  if (states.back) buttons_.back->isVisible = *states.back;
  if (states.next) buttons_.next->isVisible = *states.next;
  if (states.balloons) buttons_.balloons->isVisible = *states.balloons;
  buttons_.flip->isVisible = step_ == 3 || step_ == 4;
}

void Workshop::didShow() {
  photo_->clearPuzzleRunning();
  eatMode_->createParticles();
  if (auto first = Catalogue::instance().positionOf(kFirstItem)) chooseItem(*first);
  particles_->startAutoUpdate();
  navigator_->build(step_);
  resumeListener_ = context_.engine.events().addSystemListener([this](engine::SystemEvent event) {
    if (event != engine::SystemEvent::ApplicationResume) return;
    placement_->redrawScoop();
    eatMode_->redraw();
  });
  context_.utils.logScreen("game");
  if (app::isTrue(context_.zobrik_settings, "dff_interstitials")) context_.lib_ads->show_banner();
}

void Workshop::didHide() {
  particles_->cleanUp();
  balloons_->clear();
  reset();
}

// The placed things and step_ go back before applyStepButtons() runs, so it sees step 1 with
// nothing placed: back shown, next and balloons hidden. Eat mode ends before the layer's caching
// is switched on again, as in leaveStepFive().
void Workshop::reset() {
  picker_->close(false);
  placement_->reset();
  eatMode_->leave();
  iceCream_->setCaching(true);
  navigator_->showBar(true);
  showStepFiveButtons(false);
  navigator_->clear();
  step_ = 1;
  applyStepButtons();
}

void Workshop::destroy() {
  photo_.reset();  // cancels a photo retry that has not fired yet
  puzzle_.reset();
  if (resumeListener_) context_.engine.events().removeListener(resumeListener_);
  resumeListener_ = 0;
  context_.engine.timers().cancel(rippleTimer_);
}

void Workshop::onBackButtonPressed() {
  // A hidden back button also blocks the device's back key, so it does nothing while openGroup()
  // has the buttons hidden.
  if (!photo_->puzzleRunning() && buttons_.back->isVisible) stepBack();
}

// Hides the buttons while the picker is open. applyStepButtons(), run by chooseItem() or by the
// picker's callback, sets them again by the step's rule.
void Workshop::openGroup(size_t groupPosition) {
  picker_->open(groupPosition);
  buttons_.back->isVisible = false;
  buttons_.next->isVisible = false;
  buttons_.flip->isVisible = false;
}

void Workshop::chooseItem(size_t itemPosition) {
  picker_->close(false);
  placement_->choose(itemPosition);
  // Runs after the choice so that a fixed item placed at once is counted: at step 1 the count goes
  // from 0 to 1 and next appears.
  applyStepButtons();
}

void Workshop::stepForward() {
  if (step_ >= kLastStep) return;
  // The placement reads step_ live, so an item armed in the old step must stop listening before
  // step_ rises.
  placement_->stopListening();
  ++step_;
  navigator_->build(step_);
  context_.lib_ads->show_interstitial("step_" + std::to_string(step_));
  if (step_ == kLastStep) enterStepFive();
  applyStepButtons();
}

void Workshop::enterStepFive() {
  context_.lib_ads->hide_banner();
  rippleTimer_ = context_.engine.timers().performWithDelay(kRippleDelayMs, [this](const engine::TimerEvent&) {
    ripple_->start({160, static_cast<float>(context_.calcYBottom(280)), 30, {1, 190.0f / 255.0f, 1, 1}});
  });
  navigator_->showBar(false);
  showStepFiveButtons(true);
  eatMode_->enter();             // starts from the layer's cached picture
  iceCream_->setCaching(false);  // the eat snapshot keeps the picture while eating
  balloons_->release();
}

void Workshop::leaveStepFive() {
  // Going back within the 100 ms delay would otherwise let the ripple start in step 4.
  context_.engine.timers().cancel(rippleTimer_);
  balloons_->clear();
  navigator_->showBar(true);
  showStepFiveButtons(false);
  eatMode_->leave();
  iceCream_->setCaching(true);
  context_.lib_ads->show_banner();
}

// One press either goes down a step or removes a thing, never both. With a base of step 1 and a
// scoop of step 2, at step 3: the first press goes to step 2, the second removes the scoop, the
// third goes to step 1, and the fourth removes the base and, with nothing left, opens the menu.
void Workshop::stepBack() {
  const int old = step_;
  bool stepChanged = false;
  if (!placement_->placed().empty()) {
    // A copy, because removeNewest() takes the element off the list while newest is still read
    // below.
    const PlacedThing newest = placement_->placed().back();
    if (step_ > 1 && newest.step < step_) {
      --step_;
      navigator_->build(step_);
      stepChanged = true;
    } else if (newest.step == step_) {
      placement_->removeNewest();
    }
    if (placement_->scoopSnapshot() && newest.parentx == "sauce") placement_->redrawScoop();
    // After a removal at step 2 the snapshot goes too. When this press has just come down from
    // step 3, the scoop is still placed and keeps it.
    if (placement_->scoopSnapshot() && step_ == 2 && !stepChanged) placement_->removeScoopSnapshot();
  }
  if (old == kLastStep && step_ == 4) leaveStepFive();
  if (stepChanged) {
    placement_->stopListening();
    context_.engine.touches().clearAllFocus();
  }
  applyStepButtons();
  if (step_ == 1 && placement_->placed().empty()) {
    context_.engine.scenes().gotoScene("menu", {engine::SceneChange::Effect::CrossFade, kChangeMs});
  }
}

void Workshop::goHome() {
  context_.lib_ads->set_keep_banner_hidden(false);
  // With dff_interstitials set, the condition stops at its first half: no interstitial is asked
  // for and no banner shown here. Otherwise the interstitial is tried first, and the banner comes
  // only if that call returns false.
  if (!app::isTrue(context_.zobrik_settings, "dff_interstitials") &&
      !context_.lib_ads->show_interstitial("home_button")) {
    context_.lib_ads->show_banner();
  }
  context_.playSound("button");
  context_.engine.scenes().gotoScene("menu", {engine::SceneChange::Effect::CrossFade, kChangeMs});
}

}  // namespace scenes::game
