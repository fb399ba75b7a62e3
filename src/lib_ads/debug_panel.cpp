// The ads manager's debug panel and debug parameters.
#include "lib_ads/debug_panel.h"

#include <algorithm>

#include "app/context.h"
#include "app/print_r.h"
#include "app/record.h"
#include "engine/shapes.h"
#include "lib_ads/lib_ads_v2.h"

namespace lib_ads {

using engine::Json;

namespace {

constexpr const char* kVideoHook = "hookname_1";
constexpr const char* kShowVideo = "Show video";
constexpr const char* kNoVideo = "Video not available";
constexpr float kPanelBackdropMargin = 6;
constexpr float kLongPressCorner = 40;
constexpr double kLongPressMs = 1000;
// The 485 is the y of the last row in test(), so a row added below that one has to be carried over
// here.
constexpr double kPanelHeight = 485 + 30;  // from the first button's top to the last one's bottom

std::string keepHiddenLabel(bool value) { return std::string("Keep banner hidden ") + (value ? "true" : "false"); }

}  // namespace

engine::GroupPtr makeDebugButton(engine::Graphics& graphics, float y, const std::string& text,
                                 std::function<void()> act, std::shared_ptr<engine::Text>* label) {
  auto button = engine::Group::create();
  button->y = y;
  auto face = button->add<engine::Rect>(DebugButtonLook::kWidth, DebugButtonLook::kHeight, 6);
  face->setFillColor(0.93f, 0.93f, 0.95f);
  face->setStrokeColor(0.45f, 0.45f, 0.5f);
  face->strokeWidth = 1;
  auto caption = std::make_shared<engine::Text>(
      graphics, engine::TextOptions{text, "native.systemFont", DebugButtonLook::kLabelSize, 0,
                                    engine::TextAlign::Center, {0.1f, 0.1f, 0.2f, 1}});
  button->insert(caption);
  if (label) *label = caption;
  // The listener does not keep the face alive: once it is gone, touches are still taken but do
  // nothing.
  std::weak_ptr<engine::Rect> weakFace = face;
  button->addTouchListener([weakFace, act = std::move(act)](engine::TouchEvent& event) {
    auto f = weakFace.lock();
    if (!f) return true;
    const bool inside = f->hits({event.x, event.y});
    // A release or a cancel counts as not pressed, so the resting colour is back before act()
    // runs. A finger outside the face neither darkens it nor acts on release.
    const bool pressed = inside && event.phase != engine::TouchPhase::Ended && event.phase != engine::TouchPhase::Cancelled;
    f->setFillColor(pressed ? 0.75f : 0.93f, pressed ? 0.78f : 0.93f, 0.95f);
    if (event.phase == engine::TouchPhase::Ended && inside && act) act();
    return true;
  });
  return button;
}

void LibAdsV2::reset_times() {
  global_last_ad_shown_ = 0;
  // The view histories are the lists of the data record; the file is left as it is.
  VideoViews::forgetAll(data_);
}

// Builds a new panel whose origin is the centre of its first button; putting it on the stage is
// left to the caller. The button actions hold a bare `this`, so the panel must not be used once
// the manager is gone.
engine::GroupPtr LibAdsV2::test(float x, float y) {
  engine::Graphics& graphics = context_.engine.graphics();
  auto panel = engine::Group::create();
  panel->x = x;
  panel->y = y;
  // The two buttons whose labels change, filled in once they are made.
  auto keepHidden = std::make_shared<std::shared_ptr<engine::Text>>();
  auto video = std::make_shared<std::shared_ptr<engine::Text>>();
  // The button's own action holds its label (filled in when the button is made below).
  auto flipKeepHidden = [this, label = keepHidden] {
    set_keep_banner_hidden(!keep_banner_hidden());
    if (*label) (*label)->setText(keepHiddenLabel(keep_banner_hidden()));
  };
  struct Row {
    float y;
    std::string label;
    std::function<void()> act;
    std::shared_ptr<engine::Text>* text = nullptr;
  };
  // Here y is a button's centre: rows stand 25 apart within a group and 35 between groups, which
  // leaves gaps of 2 and 12 between buttons 23 high. The last row must stay the lowest, because
  // the backdrop takes its height from it.
  const Row rows[] = {
      {0, "Init", [this] { init(); }},
      {35, "Preload interstitial", [this] { preload_interstitial(); }},
      {60, "Show interstitial", [this] { show_interstitial("change_scene"); }},
      {85, "Interstitial BAD HOOK", [this] { show_interstitial("i_am_a_bad_hook_name"); }},
      {120, "Show banner", [this] { show_banner(); }},
      {145, "Hide banner", [this] { hide_banner(); }},
      {170, "Show NEXT banner", [this] { show_banner({.advance = true}); }},
      {195, keepHiddenLabel(keep_banner_hidden()), flipKeepHidden, keepHidden.get()},
      {220, "Zobrik banner", [this] { show_zobrik_banner(true); }},
      {255, "Show Panel", [this] { show_panel(); }},
      {280, "Hide Panel", [this] { hide_panel(); }},
      {315, "Load video", [this] { preload_video(); }},
      {340, kNoVideo, [this] { show_video(kVideoHook); }, video.get()},
      {375, "Change scene", [this] { change_scene("change_scene"); }},
      {400, "Reset times", [this] { reset_times(); }},
      {425, "Remove ads", [this] { remove_ads(); }},
      {450, "Print roadmap", [this] { logValue("road_map:", roadMapRecord()); }},
      {485, "Download settings", [this] { get_remote_settings(); }},
  };
  // Added before the buttons so that it lies behind them. It is 485 + 23 + 12 = 520 high and
  // starts 11.5 + 6 = 17.5 above the first button's centre.
  auto backdrop = panel->add<engine::Rect>(DebugButtonLook::kWidth + 2 * kPanelBackdropMargin,
                                           rows[std::size(rows) - 1].y + DebugButtonLook::kHeight + 2 * kPanelBackdropMargin);
  backdrop->anchorY = 0;
  backdrop->y = -DebugButtonLook::kHeight / 2 - kPanelBackdropMargin;
  backdrop->setFillColor(0.2f, 0.2f, 0.25f, 0.85f);
  for (const Row& row : rows) panel->insert(makeDebugButton(graphics, row.y, row.label, row.act, row.text));
  // This has to follow the loop, which fills the holder; before that the label is null and no
  // event could change it.
  listenForVideoResults(*video);
  return panel;
}

// Every panel built keeps its own listener for its own video button; it is never removed.
void LibAdsV2::listenForVideoResults(const std::shared_ptr<engine::Text>& button) {
  // Held weakly, so that this listener does not keep a closed panel's label alive; relabel() then
  // does nothing.
  std::weak_ptr<engine::Text> label = button;
  context_.engine.events().addListener("rewarded_video_event", [this, label](const Json& event) {
    const std::string action = app::textOr(event, "action", "");
    const bool success = app::isTrue(event, "success");
    auto relabel = [label](const char* text) {
      if (auto shown = label.lock()) shown->setText(text);
    };
    if (action == "preload") {
      relabel(success ? kShowVideo : kNoVideo);
    } else if (action == "playback_ended") {
      engine::Alerts& alerts = context_.engine.native().alerts();
      if (success) {
        alerts.show("Thanks", "Thanks for watching.", {"No Problem"}, [](int) {});
      } else {
        alerts.show("Huh", "No prize for you", {"Some other time"}, [](int) {});
      }
      // Here `success` is about the video just played, not the next one, so readiness is asked
      // anew.
      relabel(is_video_ready(kVideoHook) ? kShowVideo : kNoVideo);
    }
  });
}

// Has an effect in a debug run only. The value is logged before its type is checked, so one that
// is not an object still shows in the log.
void LibAdsV2::set_debug_params(const Json& params) {
  if (!debug_) return;
  app::print_r(context_.log, params);
  if (!params.is_object()) return;
  if (const auto url = params.find("download_settings_url"); url != params.end() && url->is_string()) {
    downloadSettingsUrl_ = url->get<std::string>();
  }
  // Any value other than false switches this on, and nothing here switches it off again; the same
  // goes for the simulator check below.
  if (const auto off = params.find("get_remote_settings_disabled"); off != params.end() && *off != Json(false)) {
    remoteSettingsDisabled_ = true;
  }
  if (const auto skip = params.find("skip_simulator_check"); skip != params.end() && *skip != Json(false)) {
    skipSimulatorCheck_ = true;
  }
}

void LibAdsV2::listenForDebugPanel() {
  if (!debug_) return;
  debugPanelSwitch_.listen(bannerLayer(), [this](float x, float y) { return test(x, y); });
}

// The timer and the key listener call back into this object, so they are ended before it goes.
DebugPanelSwitch::~DebugPanelSwitch() {
  context_.engine.timers().cancel(press_);
  context_.engine.events().removeListener(key_);
  if (panel_) panel_->removeSelf();
}

void DebugPanelSwitch::listen(engine::Group& cornerLayer, Build build) {
  // A second call changes nothing, not even the build function.
  if (key_ != 0) return;
  build_ = std::move(build);
  key_ = context_.engine.events().addKeyListener([this](const engine::KeyEvent& key) {
    // The panel's key is taken in every phase, but only its press toggles, so one stroke does not
    // open the panel and close it again.
    if (key.keyName != kDebugPanelKey) return false;
    if (key.phase == "down") toggle();
    return true;
  });
  // A long press in the visible top-left corner does the same in the desktop window. The
  // corner never takes the touch, so whatever lies beneath still gets it.
  const app::VisibleArea& visible = context_.metrics.visible;
  auto corner = std::make_shared<engine::Rect>(kLongPressCorner, kLongPressCorner);
  corner->anchorX = corner->anchorY = 0;
  corner->x = static_cast<float>(visible.left);
  corner->y = static_cast<float>(visible.top);
  corner->isVisible = false;
  corner->isHitTestable = true;
  corner->addTouchListener([this](engine::TouchEvent& event) {
    if (event.phase != engine::TouchPhase::Began) return false;
    const int64_t touch = event.id;
    // Only one wait runs at a time: a new press in the corner starts it afresh.
    context_.engine.timers().cancel(press_);
    // The corner acts on the start of a touch only, so the timer asks at its end whether that same
    // touch is still down: a finger lifted after 400 ms toggles nothing.
    press_ = context_.engine.timers().performWithDelay(kLongPressMs, [this, touch](const engine::TimerEvent&) {
      press_ = 0;
      if (context_.engine.touches().isDown(touch)) toggle();
    });
    return false;
  });
  cornerLayer.insert(corner);
}

void DebugPanelSwitch::toggle() {
  // A panel that something else has already removed counts as closed, so this toggle builds a new
  // one.
  if (panel_ && !panel_->isRemoved()) {
    panel_->removeSelf();
    panel_.reset();
    return;
  }
  if (!build_) return;
  // The column is taller than a small visible area: it is shrunk to fit, centred.
  const app::VisibleArea& visible = context_.metrics.visible;
  const double height = kPanelHeight + 2 * kPanelBackdropMargin;
  // The column is never enlarged. Its height is 515 + 12 = 527, so a visible height of 480 gives a
  // scale of about 0.91, while 568 gives 1 and puts `top` 20.5 below the visible edge.
  const auto scale = static_cast<float>(std::min(1.0, visible.height() / height));
  const double top = visible.top + (visible.height() - height * scale) / 2;
  // The panel's origin is its first button's centre, so it goes 17.5 scaled units below `top`,
  // which brings the backdrop's upper edge to `top`.
  panel_ = build_(engine::Letterbox::kCanvasWidth / 2,
                  static_cast<float>(top + (kPanelBackdropMargin + DebugButtonLook::kHeight / 2) * scale));
  panel_->xScale = panel_->yScale = scale;
  context_.engine.stage().insert(panel_);
}

}  // namespace lib_ads
