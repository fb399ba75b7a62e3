// The adapter's debug panel: a column of buttons that drive its operations by hand.
#include "lib_ads/panel_column.h"
#include "lib_ads/providers/adapter.h"

namespace lib_ads {

namespace {

// The ids the panel tests with: the sandbox answers any id.
engine::Json panelParams(const std::string& format) {
  // The "bottom" here replaces the "top" that valuesOf() falls back to for Value::Edge. A format
  // other than "banner" and "rewarded" gets the interstitial ids, and the init button uses those
  // as well.
  if (format == "banner") return {{"pid", "test-banner"}, {"sid", "test-app"}, {"yAlign", "bottom"}};
  if (format == "rewarded") return {{"pid", "test-rewarded"}, {"sid", "test-app"}};
  return {{"pid", "test-interstitial"}, {"sid", "test-app"}};
}

}  // namespace

// The init group is there for every network, and the others follow the formats its row offers. The
// buttons call the virtual operations, so a derived adapter's overrides are exercised too. They
// hold `this`, so they must not be pressed once the adapter is gone.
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
  // The size check protects the two label lookups below: a row with fewer than two labels gets no
  // video group.
  if (row_.offers(Format::InterstitialVideo) && row_.videoPanelLabels.size() >= 2) {
    std::vector<PanelButton> video{{row_.videoPanelLabels[0], [this] { load_video(panelParams("interstitial")); }},
                                   {row_.videoPanelLabels[1], [this] { show_video(panelParams("interstitial")); }}};
    if (!row_.videoReadyLabel.empty()) {
      video.push_back({row_.videoReadyLabel, [this] {
                         // Goes to perform() directly to have the answer logged; when the call is
                         // not made, this callback logs nothing.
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
      // The button keeps its own copy of the call. It runs with an empty hook, so a call that
      // needs a pid, sid or tid is refused by needsMet().
      Call call = button.call;
      group.push_back({button.label, [this, call] { perform(call, engine::Json::object()); }});
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

engine::GroupPtr Adapter::test(float x, float y) { return panelColumn(env_.context.engine.graphics(), panelButtons(), x, y); }

}  // namespace lib_ads
