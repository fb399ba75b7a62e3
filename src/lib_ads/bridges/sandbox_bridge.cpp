/*
 * Plays the part of a network's native ad bridge: operation names are looked up in the vocabulary,
 * loads are answered from timers by a random draw, and shows open test views whose callbacks post
 * status events. A load has to be answered with fill before a show does anything, and the show
 * uses that fill up. Interstitials and skippable videos share one loaded flag and one load timer.
 * A single viewer timer holds the simulated viewer's next step for whichever ad is up.
 */
#include "lib_ads/bridges/sandbox_bridge.h"

#include <random>

namespace lib_ads::bridges {

namespace {

std::string textAt(const engine::Json& values, int index, const std::string& fallback) {
  // The fallback covers a negative index, a list that is too short and, below, a value that is not
  // a string; index 1 of a one-element list gives the fallback.
  if (index < 0 || !values.is_array() || index >= static_cast<int>(values.size())) return fallback;
  const engine::Json& value = values.at(index);
  return value.is_string() ? value.get<std::string>() : fallback;
}

}  // namespace

SandboxBridge::SandboxBridge(engine::Engine& engine, BridgeVocabulary vocabulary, SandboxNetwork behaviour,
                             engine::GroupPtr layer, std::function<app::VisibleArea()> visible)
    : engine_(engine),
      vocabulary_(std::move(vocabulary)),
      behaviour_(behaviour),
      views_(engine, std::move(layer), std::move(visible), vocabulary_.network) {}

// Load and viewer callbacks use this, so none may fire after destruction. Handles can be 0 here,
// since those callbacks reset them.
SandboxBridge::~SandboxBridge() {
  for (engine::TimerHandle timer : loadTimers_) engine_.timers().cancel(timer);
  for (engine::TimerHandle timer : answerTimers_) engine_.timers().cancel(timer);
  engine_.timers().cancel(viewerTimer_);
}

bool SandboxBridge::offers(std::string_view operation) const {
  return vocabulary_.operations.contains(std::string(operation));
}

engine::Json SandboxBridge::call(std::string_view operation, const engine::Json& values) {
  // Recorded before the lookup, so calls() also lists operations the vocabulary does not have.
  calls_.push_back({std::string(operation), values});
  auto found = vocabulary_.operations.find(std::string(operation));
  if (found == vocabulary_.operations.end()) return nullptr;
  using O = SandboxOp;
  switch (found->second) {
    case O::Accept: break;
    case O::Init:
      if (!vocabulary_.initType.empty()) post(vocabulary_.initType, vocabulary_.initStatus);
      // Such a network gets its first video load here and each later one when a video closes, in
      // showVideo().
      if (vocabulary_.loadsVideoItself) load(Kind::Video, values);
      break;
    // Anything but an array as the first value leaves an empty list.
    case O::SetTestDevices: testDevices_ = values.empty() || !values[0].is_array() ? engine::Json::array() : values[0]; break;
    case O::ListTestDevices: return testDevices_;
    case O::LoadInterstitial: load(Kind::Interstitial, values); break;
    case O::IsInterstitialLoaded:
    case O::IsVideoLoaded: return answerOf(found->second);
    case O::ShowInterstitial: showInterstitial(); break;
    case O::LoadBanner: load(Kind::Banner, values); break;
    case O::ShowBanner: views_.setBannerVisible(true); break;
    case O::HideBanner: views_.setBannerVisible(false); break;
    case O::DestroyBanner:
      views_.removeBanner();
      break;
    case O::LoadVideo: load(Kind::Video, values); break;
    case O::ShowVideo: showVideo(); break;
    // Loaded as an interstitial, with that format's fill, timer and status words, so it replaces
    // an interstitial load still under way.
    case O::LoadSkippableVideo: load(Kind::Interstitial, values); break;
    case O::IsSkippableVideoLoaded: return answerOf(found->second);
    case O::ShowSkippableVideo: showSkippableVideo(); break;
  }
  return nullptr;
}

// Only looks up a loaded state and never carries out the operation: asking with a show or an
// unknown name is recorded and answers false. Handles of answers already delivered are dropped on
// each call, so the list keeps just those the destructor may have to cancel.
void SandboxBridge::ask(std::string_view operation, const engine::Json& values, Answer answer) {
  calls_.push_back({std::string(operation), values});
  auto found = vocabulary_.operations.find(std::string(operation));
  const bool value = found != vocabulary_.operations.end() && answerOf(found->second);
  // The answer is what the network knew when asked; it arrives on the next turn of the loop.
  std::erase_if(answerTimers_, [this](engine::TimerHandle timer) { return !engine_.timers().isActive(timer); });
  answerTimers_.push_back(engine_.timers().performWithDelay(0, [answer, value](const engine::TimerEvent&) {
    if (answer) answer(value);
  }));
}

bool SandboxBridge::answerOf(SandboxOp op) const {
  if (op == SandboxOp::IsInterstitialLoaded || op == SandboxOp::IsSkippableVideoLoaded) return interstitialLoaded_;
  if (op == SandboxOp::IsVideoLoaded) return videoLoaded_;
  return false;
}

const SandboxFill& SandboxBridge::fillOf(Kind kind) const {
  switch (kind) {
    case Kind::Interstitial: return behaviour_.interstitial;
    case Kind::Banner: return behaviour_.banner;
    case Kind::Video: return behaviour_.rewardedVideo;
  }
  // No named kind gets here; the line gives the function a value on every path.
  return behaviour_.interstitial;
}

std::string SandboxBridge::typeOf(Kind kind) const {
  switch (kind) {
    case Kind::Interstitial: return vocabulary_.interstitialType;
    case Kind::Banner: return vocabulary_.bannerType;
    case Kind::Video: return vocabulary_.videoType;
  }
  return "";
}

const StatusWords& SandboxBridge::wordsOf(Kind kind) const {
  switch (kind) {
    case Kind::Interstitial: return vocabulary_.interstitial;
    case Kind::Banner: return vocabulary_.banner;
    case Kind::Video: return vocabulary_.video;
  }
  return vocabulary_.interstitial;
}

// A load replaces one still under way, so that every load gets exactly one answer.
void SandboxBridge::load(Kind kind, const engine::Json& values) {
  // The kind's position is the index, so a new Kind needs a larger loadTimers_ array.
  engine::TimerHandle& timer = loadTimers_[static_cast<int>(kind)];
  engine_.timers().cancel(timer);
  // The edge is taken out now because the values are not kept until the answer.
  const std::string edge = kind == Kind::Banner ? textAt(values, vocabulary_.bannerEdgeValue, "top") : "";
  timer = engine_.timers().performWithDelay(fillOf(kind).delayMs, [this, kind, edge](const engine::TimerEvent&) {
    loadTimers_[static_cast<int>(kind)] = 0;
    answerLoad(kind, edge);
  });
}

void SandboxBridge::answerLoad(Kind kind, std::string edge) {
  std::uniform_real_distribution<double> chance(0, 1);
  // The draw lies from 0 up to but not including 1, and the comparison is strict, so a rate of 0
  // never fills and a rate of 1 always does. At 0.5, a draw of 0.49 fills and 0.5 does not.
  const bool filled = chance(engine_.random()) < fillOf(kind).fillRate;
  const StatusWords& words = wordsOf(kind);
  // Assigned on no fill too, so a failed reload also takes back an ad loaded earlier.
  if (kind == Kind::Interstitial) interstitialLoaded_ = filled;
  if (kind == Kind::Video) videoLoaded_ = filled;
  if (kind == Kind::Banner) {
    // A banner that loads is on screen at once, at its edge; one without fill goes away.
    if (filled) {
      views_.showBanner(edge, [this] {
        // Here and below, an empty status word means the network does not report that moment.
        if (!vocabulary_.banner.clicked.empty()) post(vocabulary_.bannerType, vocabulary_.banner.clicked);
      });
    } else {
      views_.removeBanner();
    }
  }
  if (filled) {
    post(typeOf(kind), words.loaded);
  } else {
    post(typeOf(kind), words.noFill, vocabulary_.noFillCarriesInfo ? engine::Json("no fill (sandbox)") : engine::Json());
  }
}

// Schedules the viewer's next step in place of one still waiting. The handle is cleared before the
// step runs, because the step may close a view whose callback cancels viewerTimer_.
void SandboxBridge::afterViewer(double ms, std::function<void()> step) {
  engine_.timers().cancel(viewerTimer_);
  viewerTimer_ = engine_.timers().performWithDelay(ms, [this, step = std::move(step)](const engine::TimerEvent&) {
    viewerTimer_ = 0;
    step();
  });
}

// Shows the loaded interstitial; with nothing loaded nothing happens.
void SandboxBridge::showInterstitial() {
  if (!interstitialLoaded_ || views_.interstitialOpen()) return;
  // One load pays for one show; the next show needs a new load.
  interstitialLoaded_ = false;
  const StatusWords& words = vocabulary_.interstitial;
  views_.showInterstitial([this] {
    // A tap may close the ad before the viewer would. With after_ms 3000 and a tap at 1000, this
    // leaves nothing due at 3000.
    engine_.timers().cancel(viewerTimer_);
    if (!vocabulary_.interstitial.closed.empty()) post(vocabulary_.interstitialType, vocabulary_.interstitial.closed);
  });
  if (!words.shown.empty()) post(vocabulary_.interstitialType, words.shown);
  if (behaviour_.interstitialViewer.does == ViewerDoes::Close) {
    afterViewer(behaviour_.interstitialViewer.afterMs, [this] { views_.closeInterstitial(); });
  }
}

// Plays the loaded video; it ends when the countdown runs out, or early when closed before.
void SandboxBridge::showVideo() {
  if (!videoLoaded_ || views_.videoOpen()) return;
  videoLoaded_ = false;
  const StatusWords& words = vocabulary_.video;
  // A copy, so changes made through behaviour() while the video is up do not alter how this
  // showing ends.
  const SandboxViewerStep viewer = behaviour_.videoViewer;
  const bool fails = viewer.does == ViewerDoes::Error;
  views_.showVideo(
      behaviour_.videoSeconds, true,
      [this, viewer] {
        if (!vocabulary_.video.finished.empty()) post(vocabulary_.videoType, vocabulary_.video.finished);
        // A watching viewer is timed from the end of the video: with video_seconds 5 and after_ms
        // 2000 it closes after about 7 seconds.
        if (viewer.does == ViewerDoes::Watch) afterViewer(viewer.afterMs, [this] { views_.closeVideo(); });
      },
      [this, fails](bool ended) {
        engine_.timers().cancel(viewerTimer_);
        const StatusWords& w = vocabulary_.video;
        // Where the network has the words, an early close posts aborted then closed, a watched
        // video finished then closed, and a failed one error then closed. Failure is excluded here
        // so that it is not reported as aborted as well.
        if (!ended && !fails && !w.aborted.empty()) post(vocabulary_.videoType, w.aborted);
        if (!w.closed.empty()) post(vocabulary_.videoType, w.closed);
        // The empty list is enough, since load() reads values for banners alone.
        if (vocabulary_.loadsVideoItself) load(Kind::Video, engine::Json::array());
      });
  if (!words.shown.empty()) post(vocabulary_.videoType, words.shown);
  if (fails) {
    // The error goes out before the view closes, so listeners get it ahead of the closed status.
    afterViewer(viewer.afterMs, [this] {
      if (!vocabulary_.video.error.empty()) post(vocabulary_.videoType, vocabulary_.video.error);
      views_.closeVideo();
    });
  } else if (viewer.does == ViewerDoes::Close) {
    afterViewer(viewer.afterMs, [this] { views_.closeVideo(); });
  }
}

// Plays the loaded skippable video; however it ends, the bridge reports it as an interstitial
// that closed.
void SandboxBridge::showSkippableVideo() {
  // Checks the interstitial's loaded flag but the video view, as the ad is loaded as the one and
  // played as the other.
  if (!interstitialLoaded_ || views_.videoOpen()) return;
  interstitialLoaded_ = false;
  // The viewer and the length come from the rewarded video's settings.
  const SandboxViewerStep viewer = behaviour_.videoViewer;
  views_.showVideo(
      behaviour_.videoSeconds, false,
      [this, viewer] {
        if (viewer.does == ViewerDoes::Watch) afterViewer(viewer.afterMs, [this] { views_.closeVideo(); });
      },
      [this](bool) {
        engine_.timers().cancel(viewerTimer_);
        if (!vocabulary_.interstitial.closed.empty()) post(vocabulary_.interstitialType, vocabulary_.interstitial.closed);
      });
  if (!vocabulary_.interstitial.shown.empty()) post(vocabulary_.interstitialType, vocabulary_.interstitial.shown);
  // An error is played as a plain close, with no error status posted.
  if (viewer.does == ViewerDoes::Close || viewer.does == ViewerDoes::Error) {
    afterViewer(viewer.afterMs, [this] { views_.closeVideo(); });
  }
}

void SandboxBridge::post(const std::string& type, const std::string& status, const engine::Json& info) {
  engine::Json event = {{"name", vocabulary_.eventName}, {"provider", vocabulary_.providerKey},
                        {"type", type}, {"status", status}};
  // Null info leaves the field out of the event altogether.
  if (!info.is_null()) event["info"] = info;
  engine_.events().post(vocabulary_.eventName, event);
}

}  // namespace lib_ads::bridges
