#include "scenes/game/photo.h"

#include "app/record.h"

namespace scenes::game {

namespace {

// The flash spans (-100, -100) to (680, 680), and further where the screen reaches beyond
// (a very tall screen shows more than 100 points above the canvas).
constexpr engine::Bounds kFlashArea{-100, -100, 680, 680};

}  // namespace

Photo::Photo(app::Context& context, const WorkshopLayers& layers, app::PhotoLibrary& library,
             app::LibPermissions& permissions, std::vector<engine::DisplayObjectPtr> buttons)
    : context_(context), layers_(layers), library_(library), permissions_(permissions), buttons_(std::move(buttons)) {
  permissionListener_ = context_.engine.events().addListener(
      app::LibPermissions::kStorageEvent, [this](const engine::Json& payload) { onPermissionEvent(payload); });
}

Photo::~Photo() {
  context_.engine.events().removeListener(permissionListener_);
  context_.engine.timers().cancel(retry_);
  removeFlash();
}

bool Photo::retryPending() const { return context_.engine.timers().isActive(retry_); }

void Photo::takePhoto() {
  if (!permissions_.check_storage()) return;  // taken again when the permission arrives
  hideButtons();
  const auto logo = addLogo(context_.engine.stage());
  context_.lib_ads->hide_banner({.keepState = true});
  capture();
  context_.lib_ads->show_banner({.keepState = true});
  context_.playSound(kCameraSound);
  startFlash();
  showButtons();
  logo->removeSelf();
}

void Photo::capture() {
  // The flash of the photo before, still fading, must not wash this one out.
  removeFlash();
  // The pixels are taken now; the picture is encoded and written off the frame, and the
  // person hears how it went once it is on the disk (or could not be written).
  library_.saveScreenInBackground([this, alive = std::weak_ptr<bool>(alive_)](const auto& saved) {
    if (!alive.expired()) announce(saved);
  });
}

void Photo::announce(const std::optional<std::filesystem::path>& saved) {
  lastPhoto_ = saved;
  // A photo that could not be written is not announced as saved: the person is told.
  engine::Alerts& alerts = context_.engine.native().alerts();
  if (lastPhoto_) {
    alerts.show(kSuccessTitle, app::textOr(context_.zobrik_settings, kMessageKey, ""), {"OK"}, nullptr);
  } else {
    alerts.show(kFailureTitle, kFailureMessage, {"OK"}, nullptr);
  }
}

void Photo::hideButtons() {
  shownBefore_.clear();
  for (const auto& button : buttons_) {
    shownBefore_.push_back(button && button->isVisible);
    if (button) button->isVisible = false;
  }
}

void Photo::showButtons() {
  for (size_t i = 0; i < buttons_.size() && i < shownBefore_.size(); ++i) {
    if (buttons_[i]) buttons_[i]->isVisible = shownBefore_[i];
  }
}

std::shared_ptr<engine::Image> Photo::addLogo(engine::Group& into) {
  auto logo = context_.engine.graphics().newImage(&into, kLogoFile, kLogoWidth, kLogoHeight);
  logo->x = static_cast<float>(context_.metrics.visible.left + kLogoFromLeft);
  logo->y = static_cast<float>(context_.calcY(kLogoY));
  return logo;
}

void Photo::startFlash() {
  removeFlash();
  const app::VisibleArea& visible = context_.metrics.visible;
  engine::Bounds area = kFlashArea;
  area.add(engine::Bounds{static_cast<float>(visible.deviceLeft), static_cast<float>(visible.deviceTop),
                          static_cast<float>(visible.deviceLeft + visible.deviceWidth),
                          static_cast<float>(visible.deviceTop + visible.deviceHeight)});
  flash_ = context_.engine.stage().add<engine::Rect>(area.width(), area.height());
  flash_->x = (area.xMin + area.xMax) / 2;
  flash_->y = (area.yMin + area.yMax) / 2;
  flash_->setFillColor(1, 1, 1, 1);
  engine::TweenOptions fade;
  fade.time = kFlashFadeMs;
  fade.onComplete = [this] { removeFlash(); };
  engine::Tween toClear;
  toClear.alpha = 0;
  flashFade_ = context_.engine.transitions().to(flash_, toClear, std::move(fade));
}

void Photo::removeFlash() {
  context_.engine.transitions().cancel(flashFade_);
  flashFade_ = 0;
  if (flash_) flash_->removeSelf();
  flash_.reset();
}

void Photo::onPermissionEvent(const engine::Json& payload) {
  if (app::textOr(payload, "status", "") != app::LibPermissions::kApproved) return;
  context_.engine.timers().cancel(retry_);
  retry_ = context_.engine.timers().performWithDelay(0, [this](const engine::TimerEvent&) { takePhoto(); });
}

void Photo::startPuzzle() {
  if (puzzleRunning_ || !puzzle_.startGame) return;
  puzzleRunning_ = true;
  hideButtons();
  // Inside the root, so that the logo is part of the puzzle's picture.
  const auto logo = addLogo(*layers_.root);
  if (puzzle_.takeSnapshot) puzzle_.takeSnapshot(layers_.root);
  showButtons();
  logo->removeSelf();
  puzzle_.startGame(kPuzzleColumns, kPuzzleRows, kPuzzleLevel, layers_.root,
                    [this, alive = std::weak_ptr<bool>(alive_)] {
                      if (!alive.expired()) closePuzzle();
                    });
}

void Photo::closePuzzle() {
  if (!puzzleRunning_) return;  // one interstitial for one puzzle, however often it reports closing
  puzzleRunning_ = false;
  context_.lib_ads->show_interstitial(kPuzzleClosedHook);
}

}  // namespace scenes::game
