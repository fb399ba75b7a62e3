/*
 * Draws test ads from plain shapes and text and reports what happens to them through callbacks.
 * Each show method first closes or removes an open ad of its own kind, then builds a new group in
 * the shared layer and brings that layer to the front. The interstitial and the video both start
 * from fullScreen() and share one back-key listener, while a frame listener drives the video's
 * countdown from the engine's clock. The close methods drop the view before they call onClosed, so
 * that callback already finds the ad closed.
 */
#include "lib_ads/bridges/test_ad_views.h"

#include <algorithm>
#include <cmath>

#include "engine/container.h"
#include "engine/shapes.h"
#include "engine/touch_area.h"

namespace lib_ads::bridges {

namespace {

const engine::Color kWarning{1.0f, 0.84f, 0.0f, 1};   // the yellow of every "TEST AD" mark
const engine::Color kInk{0.08f, 0.08f, 0.1f, 1};
const engine::Color kWhite{1, 1, 1, 1};
constexpr float kBandHeight = 34;
constexpr float kCloseRadius = 15;
constexpr float kStripeWidth = 14;

// Black and yellow stripes across a band of the given size centred at the origin, the look of
// a warning tape, so that a test ad cannot be taken for a real one.
void addStripes(engine::Group& parent, float width, float height) {
  auto tape = parent.add<engine::Container>(width, height);
  auto base = tape->add<engine::Rect>(width, height);
  base->fill = kWarning;
  // The stripes start one tape height left of the edge, run as far past the right one and are 1.6
  // times the height, so that they still reach the corners when tilted. For the 320 by 50 banner x
  // goes from -210 in steps of 28, which makes 15 stripes.
  for (float x = -width / 2 - height; x < width / 2 + height; x += 2 * kStripeWidth) {
    auto stripe = tape->add<engine::Rect>(kStripeWidth, height * 1.6f);
    stripe->fill = kInk;
    stripe->x = x + kStripeWidth / 2;
    stripe->rotation = 30;
  }
}

}  // namespace

TestAdViews::TestAdViews(engine::Engine& engine, engine::GroupPtr layer, std::function<app::VisibleArea()> visible,
                         std::string network)
    : engine_(engine), layer_(std::move(layer)), visible_(std::move(visible)), network_(std::move(network)) {}

TestAdViews::~TestAdViews() {
  if (videoTicker_) engine_.events().removeListener(videoTicker_);
  releaseBackKey();
  // The views are taken off directly, not through the close methods, so no onClosed callback runs
  // on destruction.
  for (auto* view : {&interstitial_, &video_, &banner_}) {
    if (*view) (*view)->removeSelf();
  }
}

void TestAdViews::takeBackKey() {
  if (backKeyListener_ == 0) {
    backKeyListener_ = engine_.events().addKeyListener([this](const engine::KeyEvent& key) { return backKey(key); });
  }
}

void TestAdViews::releaseBackKey() {
  // The listener stays while an ad is open or its key press is still held, so a close method must
  // reset its view pointer before calling this.
  if (interstitial_ || video_ || backKeyHeld_ || backKeyListener_ == 0) return;
  engine_.events().removeListener(backKeyListener_);
  backKeyListener_ = 0;
}

bool TestAdViews::backKey(const engine::KeyEvent& key) {
  // The device back key: Escape on the desktop ("back"), "q" in the simulator.
  const bool back = key.keyName == "back" || (key.keyName == "q" && engine_.native().device().simulator);
  if (!back) return false;
  if (key.phase == "down") {
    if (!interstitial_ && !video_) return false;
    // Set before the close below: closeInterstitial() calls releaseBackKey(), which then keeps the
    // listener until the key comes up.
    backKeyHeld_ = true;  // its release, after the ad has closed, is the ad's too
    if (interstitial_) closeInterstitial();
    return true;
  }
  if (!backKeyHeld_) return false;
  backKeyHeld_ = false;
  releaseBackKey();
  return true;
}

void TestAdViews::raise() {
  // Above whatever was added to the stage since: a network's ad covers everything.
  layer_->toFront();
}

std::shared_ptr<engine::Text> TestAdViews::addText(engine::Group& parent, const std::string& text, float size,
                                                   float y, engine::Color color, bool bold) {
  auto label = std::make_shared<engine::Text>(
      engine_.graphics(), engine::TextOptions{text, bold ? "native.systemFontBold" : "native.systemFont", size, 280,
                                              engine::TextAlign::Center, color});
  label->y = y;
  parent.insert(label);
  return label;
}

// A group covering the visible area, centred on the canvas, that takes every touch, with the
// striped "TEST AD" band across its top.
engine::GroupPtr TestAdViews::fullScreen(float r, float g, float b) {
  const app::VisibleArea area = visible_();
  auto view = engine::Group::create();
  view->x = static_cast<float>((area.left + area.right()) / 2);
  view->y = static_cast<float>((area.top + area.bottom()) / 2);
  auto shade = view->add<engine::Rect>(static_cast<float>(area.width()), static_cast<float>(area.height()));
  shade->setFillColor(r, g, b);
  auto band = view->add<engine::Group>();
  // Child positions count from the view's centre. On a visible area from 0 to 480 the view sits at
  // y 240, so the band goes to -240 + 17 = -223, which is 17 on the canvas.
  band->y = static_cast<float>(area.top - view->y) + kBandHeight / 2;
  addStripes(*band, static_cast<float>(area.width()), kBandHeight);
  auto tag = band->add<engine::Rect>(150, kBandHeight - 10, 4);
  tag->fill = kInk;
  addText(*band, "TEST AD", 17, 0, kWarning);
  layer_->insert(view);
  raise();
  return view;
}

// The parent must already be in its place, because the canvas point is turned into the parent's
// own coordinates here: under a parent at (160, 240) the button goes to (136, -216).
void TestAdViews::addCloseButton(engine::Group& parent, std::function<void()> onPress) {
  auto button = parent.add<engine::Group>();
  button->x = kCloseButton.x - parent.x;
  button->y = kCloseButton.y - parent.y;
  auto disc = button->add<engine::Circle>(kCloseRadius);
  disc->fill = kWhite;
  disc->stroke = kInk;
  disc->strokeWidth = 2;
  addText(*button, "\u00d7", 22, -1, kInk);
  // A fingertip's square centred on the disc takes the touches: not the disc alone (too small),
  // nor the label's wide text box (which reached across the band).
  const float half = engine::kMinTouchSize / 2;
  auto area = engine::addTouchArea(*button, {-half, -half, half, half});
  area->addTouchListener([onPress = std::move(onPress)](engine::TouchEvent& event) {
    if (event.phase == engine::TouchPhase::Ended && onPress) onPress();
    return true;
  });
}

void TestAdViews::showInterstitial(std::function<void()> onClosed) {
  // An interstitial still open is closed first, so its own onClosed runs before the new callback
  // takes its place.
  closeInterstitial();
  onInterstitialClosed_ = std::move(onClosed);
  interstitial_ = fullScreen(0.22f, 0.13f, 0.45f);
  auto card = interstitial_->add<engine::Group>();
  card->x = 160 - interstitial_->x;
  card->y = 240 - interstitial_->y;
  auto face = card->add<engine::Rect>(260, 230, 18);
  face->fill = kWhite;
  face->stroke = kWarning;
  face->strokeWidth = 6;
  addText(*card, "TEST AD", 40, -72, kInk);
  addText(*card, network_, 28, -24, {0.22f, 0.13f, 0.45f, 1});
  addText(*card, "interstitial", 16, 12, kInk, false);
  addText(*card, "Tap anywhere to close", 14, 70, {0.4f, 0.4f, 0.45f, 1}, false);
  addCloseButton(*interstitial_, [this] { closeInterstitial(); });
  // A tap anywhere on it closes it.
  interstitial_->addTouchListener([this](engine::TouchEvent& event) {
    if (event.phase == engine::TouchPhase::Ended) closeInterstitial();
    return true;
  });
  takeBackKey();
}

void TestAdViews::closeInterstitial() {
  if (!interstitial_) return;
  interstitial_->removeSelf();
  interstitial_.reset();
  releaseBackKey();
  // The callback is moved out and the member emptied before the call, so that a callback opening
  // the next interstitial does not have its new onClosed wiped afterwards.
  auto closed = std::move(onInterstitialClosed_);
  onInterstitialClosed_ = nullptr;
  if (closed) closed();
}

void TestAdViews::showVideo(double seconds, bool rewarded, std::function<void()> onEnded,
                            std::function<void(bool)> onClosed) {
  closeVideo();
  videoRewarded_ = rewarded;
  onVideoEnded_ = std::move(onEnded);
  onVideoClosed_ = std::move(onClosed);
  videoMs_ = std::max(0.0, seconds * 1000);
  videoStartMs_ = engine_.clock().millis();
  videoEnded_ = false;
  video_ = fullScreen(0.07f, 0.07f, 0.1f);
  auto stage = video_->add<engine::Group>();
  stage->x = 160 - video_->x;
  stage->y = 240 - video_->y;
  addText(*stage, network_, 26, -130, kWhite);
  addText(*stage, rewarded ? "rewarded video" : "video", 16, -100, {0.75f, 0.75f, 0.8f, 1}, false);
  auto ring = stage->add<engine::Circle>(58);
  ring->fill = {0.16f, 0.16f, 0.22f, 1};
  ring->stroke = kWarning;
  ring->strokeWidth = 6;
  countdown_ = addText(*stage, "", 54, 0, kWarning);
  countdownLine_ = addText(*stage, "", 16, 90, kWhite, false);
  auto track = stage->add<engine::Rect>(240, 10, 5);
  track->y = 122;
  track->fill = {0.25f, 0.25f, 0.3f, 1};
  progress_ = stage->add<engine::Rect>(240, 10, 5);
  progress_->y = 122;
  // Anchored by its left end at the track's left edge, -120, so that it grows to the right when
  // tickVideo() sets its width.
  progress_->anchorX = 0;
  progress_->x = -120;
  progress_->fill = kWarning;
  addText(*stage, "TEST AD - no real advertiser", 12, 160, {0.6f, 0.6f, 0.65f, 1}, false);
  addCloseButton(*video_, [this] { closeVideo(); });
  video_->swallowsTouches = true;  // only its close button acts
  // The first tick fills the empty labels at once. With a length of 0 or less the video ends right
  // here, so onEnded can run before this method returns.
  tickVideo();
  videoTicker_ = engine_.events().addFrameListener([this](const engine::FrameEvent&) { tickVideo(); });
  takeBackKey();
}

int TestAdViews::videoSecondsLeft() const {
  if (!video_) return 0;
  const double left = videoMs_ - (engine_.clock().millis() - videoStartMs_);
  // Rounded up: a 5 s video shows 4 after 1200 ms (3.8 s left) and reaches 0 only when played to
  // its end. The 1e-9 keeps a rounding error just above a whole second from showing one more, and
  // time past the end is held at 0.
  return std::max(0, static_cast<int>(std::ceil(left / 1000 - 1e-9)));
}

void TestAdViews::tickVideo() {
  if (!video_) return;
  const double played = std::min(videoMs_, engine_.clock().millis() - videoStartMs_);
  const int left = videoSecondsLeft();
  countdown_->setText(std::to_string(left));
  // A video of length 0 counts as fully played, which avoids a division by 0. After 2.5 s of 10 s
  // the bar is 240 * 0.25 = 60 wide; its width is never below 0.5.
  progress_->setSize(std::max(0.5f, static_cast<float>(240 * (videoMs_ > 0 ? played / videoMs_ : 1))), 10);
  if (left > 0) {
    countdownLine_->setText((videoRewarded_ ? "Reward in " : "Ends in ") + std::to_string(left) + " s");
    return;
  }
  countdownLine_->setText(videoRewarded_ ? "Reward earned - close with \u00d7" : "Video over - close with \u00d7");
  if (videoEnded_) return;
  // Set before the call, so that later ticks, which go on while the finished video stays open, do
  // not report the end again.
  videoEnded_ = true;
  if (onVideoEnded_) onVideoEnded_();
}

// An end not yet reported goes out through onEnded before onClosed(true); a video closed early
// gets onClosed(false) alone. videoEnded_ is not cleared, so videoEnded() still answers for this
// video until the next showVideo().
void TestAdViews::closeVideo() {
  if (!video_) return;
  tickVideo();  // a video closed on its last frame has ended
  if (videoTicker_) engine_.events().removeListener(videoTicker_);
  videoTicker_ = 0;
  video_->removeSelf();
  video_.reset();
  releaseBackKey();
  countdown_.reset();
  countdownLine_.reset();
  progress_.reset();
  auto closed = std::move(onVideoClosed_);
  onVideoClosed_ = nullptr;
  onVideoEnded_ = nullptr;
  if (closed) closed(videoEnded_);
}

void TestAdViews::showBanner(const std::string& edge, std::function<void()> onTap) {
  removeBanner();
  const app::VisibleArea area = visible_();
  // Any value other than "bottom" means the top edge. On a visible area from 0 to 480 the strip's
  // centre lies at 455 or at 25.
  const bool bottom = edge == "bottom";
  banner_ = engine::Group::create();
  banner_->x = 160;
  banner_->y = static_cast<float>(bottom ? area.bottom() - kBannerHeight / 2 : area.top + kBannerHeight / 2);
  addStripes(*banner_, kBannerWidth, kBannerHeight);
  auto label = banner_->add<engine::Rect>(236, kBannerHeight - 14, 6);
  label->fill = kInk;
  addText(*banner_, "TEST AD \u00b7 " + network_ + " banner", 15, 0, kWarning);
  banner_->addTouchListener([onTap = std::move(onTap)](engine::TouchEvent& event) {
    if (event.phase == engine::TouchPhase::Ended && onTap) onTap();
    return true;
  });
  layer_->insert(banner_);
  raise();
}

// Hides the banner but keeps it, so it can be shown again; showBanner() builds a new group instead
// of reusing a hidden one.
void TestAdViews::setBannerVisible(bool visible) {
  if (banner_) banner_->isVisible = visible;
}

void TestAdViews::removeBanner() {
  if (!banner_) return;
  banner_->removeSelf();
  banner_.reset();
}

}  // namespace lib_ads::bridges
