// The adapter's debug panel: a column of buttons that drive its operations by hand.
#include "engine/shapes.h"
#include "engine/text.h"
#include "lib_ads/providers/adapter.h"
#include "lib_ads/providers/panel_column.h"

namespace lib_ads {

namespace {

// The manager's debug buttons' size and label (DebugButtonLook): the rows stand 25 points
// apart, so a button is a little lower than that and never overlaps the next.
constexpr float kButtonWidth = 170;
constexpr float kButtonHeight = 23;
constexpr float kLabelSize = 11;
constexpr float kColumnX = kButtonWidth / 2;
constexpr float kFirstY = 15;
constexpr float kStep = 25;       // from one button to the next
constexpr float kGroupGap = 25;   // more between groups

// The ids the panel tests with: the sandbox answers any id.
engine::Json panelParams(const std::string& format) {
  if (format == "banner") return {{"pid", "test-banner"}, {"sid", "test-app"}, {"yAlign", "bottom"}};
  if (format == "rewarded") return {{"pid", "test-rewarded"}, {"sid", "test-app"}};
  return {{"pid", "test-interstitial"}, {"sid", "test-app"}};
}

engine::GroupPtr makeButton(engine::Graphics& graphics, const PanelButton& button) {
  auto group = engine::Group::create();
  auto face = group->add<engine::Rect>(kButtonWidth, kButtonHeight, 6);
  face->setFillColor(0.93f, 0.93f, 0.95f);
  face->setStrokeColor(0.45f, 0.45f, 0.5f);
  face->strokeWidth = 1;
  auto label = std::make_shared<engine::Text>(
      graphics, engine::TextOptions{button.label, "native.systemFont", kLabelSize, 0, engine::TextAlign::Center,
                                    {0.1f, 0.1f, 0.2f, 1}});
  group->insert(label);
  std::weak_ptr<engine::Rect> weakFace = face;
  std::weak_ptr<engine::Text> weakLabel = label;
  group->addTouchListener([weakFace, weakLabel, act = button.act, relabel = button.relabel](engine::TouchEvent& event) {
    auto f = weakFace.lock();
    if (!f) return true;
    const bool inside = f->hits({event.x, event.y});
    f->setFillColor(inside && event.phase != engine::TouchPhase::Ended ? 0.75f : 0.93f, 0.93f, 0.95f);
    if (event.phase == engine::TouchPhase::Ended && inside && act) {
      act();
      if (auto l = weakLabel.lock(); l && relabel) l->setText(relabel());
    }
    return true;
  });
  return group;
}

}  // namespace

PanelGroups Adapter::panelButtons() {
  PanelGroups groups{{{row_.initButtonLabel, [this] { init(panelParams("interstitial")); }}}};
  if (row_.offers(Format::Banner)) {
    groups.push_back({{"Show banner", [this] { load_banner(panelParams("banner")); }},
                      {"Hide banner", [this] { hide_banner(panelParams("banner")); }}});
  }
  if (row_.offers(Format::Interstitial)) {
    groups.push_back({{"Load interstitial", [this] { load_interstitial(panelParams("interstitial")); }},
                      {"Show interstitial", [this] { show_interstitial(panelParams("interstitial")); }}});
  }
  if (row_.offers(Format::InterstitialVideo) && row_.videoPanelLabels.size() >= 2) {
    std::vector<PanelButton> video{{row_.videoPanelLabels[0], [this] { load_video(panelParams("interstitial")); }},
                                   {row_.videoPanelLabels[1], [this] { show_video(panelParams("interstitial")); }}};
    if (!row_.videoReadyLabel.empty()) {
      video.push_back({row_.videoReadyLabel, [this] {
                         perform(row_.is_video_ready, panelParams("interstitial"), [this](bool ready) {
                           log(std::string("is_video_ready: ") + (ready ? "true" : "false"));
                         });
                       }});
    }
    groups.push_back(std::move(video));
  }
  if (row_.offers(Format::RewardedVideo)) {
    groups.push_back({{"Load Rewarded", [this] { load_rewarded_video(panelParams("rewarded")); }},
                      {"Show Rewarded", [this] { show_rewarded_video(panelParams("rewarded")); }},
                      {"Rewarded Ready", [this] { is_rewarded_video_ready(panelParams("rewarded")); }}});
  }
  for (const auto& extra : row_.extraPanelButtons) {
    std::vector<PanelButton> group;
    for (const PanelButtonRow& button : extra) {
      Call call = button.call;
      group.push_back({button.label, [this, call] { perform(call, engine::Json::object()); }});
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

engine::GroupPtr panelColumn(engine::Graphics& graphics, const PanelGroups& groups, float x, float y) {
  auto panel = engine::Group::create();
  panel->x = x;
  panel->y = y;
  float top = kFirstY;
  for (const auto& group : groups) {
    for (const PanelButton& button : group) {
      auto made = makeButton(graphics, button);
      made->x = kColumnX;
      made->y = top;
      panel->insert(made);
      top += kStep;
    }
    top += kGroupGap;
  }
  return panel;
}

engine::GroupPtr Adapter::test(float x, float y) { return panelColumn(env_.context.engine.graphics(), panelButtons(), x, y); }

}  // namespace lib_ads
