// The test ads of one sandbox network, drawn in the canvas above the scenes: a full-screen
// interstitial, a rewarded video with a visible countdown, a banner strip at the top or bottom
// edge of the visible area. Each says plainly "TEST AD" and the network's name.
//
// A tap anywhere on a test interstitial closes it. A video is closed with its close button,
// early or after the countdown; the button sits at canvas point kCloseButton on every screen
// (the canvas is always inside the visible area), so a script closes either ad with
// "tap 296 24".
//
// While a full-screen test ad is open it takes the device back key, as a network's own ad does
// on a phone: the back key closes an interstitial, and a video plays on (only its close button
// ends it). Nothing reaches the scene below.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/screen_metrics.h"
#include "engine/engine.h"
#include "engine/group.h"
#include "engine/shapes.h"
#include "engine/text.h"

namespace lib_ads::bridges {

class TestAdViews {
 public:
  static constexpr engine::Point kCloseButton{296, 24};
  static constexpr float kBannerWidth = 320;
  static constexpr float kBannerHeight = 50;

  // `layer` is the sandbox's layer above the scenes; `visible` tells the visible area now.
  TestAdViews(engine::Engine& engine, engine::GroupPtr layer, std::function<app::VisibleArea()> visible,
              std::string network);
  ~TestAdViews();
  TestAdViews(const TestAdViews&) = delete;
  TestAdViews& operator=(const TestAdViews&) = delete;

  void showInterstitial(std::function<void()> onClosed);
  // Closes the open interstitial as a tap would.
  void closeInterstitial();
  bool interstitialOpen() const { return interstitial_ != nullptr; }

  // Plays a video of `seconds` (with a reward, or a skippable one without); `onEnded` when the
  // countdown reaches 0, `onClosed(ended)` when the close button is pressed (ended: whether
  // the countdown had run out).
  void showVideo(double seconds, bool rewarded, std::function<void()> onEnded,
                 std::function<void(bool ended)> onClosed);
  void closeVideo();
  bool videoOpen() const { return video_ != nullptr; }
  bool videoEnded() const { return videoEnded_; }
  // Whole seconds left on the countdown, as the video shows them.
  int videoSecondsLeft() const;

  // A banner strip at the edge "top" or "bottom" of the visible area.
  void showBanner(const std::string& edge, std::function<void()> onTap);
  void setBannerVisible(bool visible);
  void removeBanner();
  bool bannerShown() const { return banner_ && banner_->isVisible; }
  const engine::GroupPtr& banner() const { return banner_; }

 private:
  engine::GroupPtr fullScreen(float r, float g, float b);
  std::shared_ptr<engine::Text> addText(engine::Group& parent, const std::string& text, float size, float y,
                                        engine::Color color, bool bold = true);
  void addCloseButton(engine::Group& parent, std::function<void()> onPress);
  void tickVideo();
  void raise();
  void takeBackKey();
  void releaseBackKey();
  bool backKey(const engine::KeyEvent& key);

  engine::Engine& engine_;
  engine::GroupPtr layer_;
  std::function<app::VisibleArea()> visible_;
  std::string network_;

  engine::GroupPtr interstitial_;
  std::function<void()> onInterstitialClosed_;

  engine::GroupPtr video_;
  std::shared_ptr<engine::Text> countdown_;
  std::shared_ptr<engine::Text> countdownLine_;
  std::shared_ptr<engine::Rect> progress_;
  double videoStartMs_ = 0;
  double videoMs_ = 0;
  bool videoEnded_ = false;
  bool videoRewarded_ = true;
  engine::ListenerId videoTicker_ = 0;
  std::function<void()> onVideoEnded_;
  std::function<void(bool)> onVideoClosed_;

  engine::GroupPtr banner_;
  engine::ListenerId backKeyListener_ = 0;
  bool backKeyHeld_ = false;
};

}  // namespace lib_ads::bridges
