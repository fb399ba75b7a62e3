// `lib_ads_zobrik`: the provider behind the key "zobrik", the maker's own interstitials from
// the house-ads server. It needs no native bridge: the interstitial controller fetches and
// caches the creative and shows it; the provider turns the controller's "ZobrikAdsEvent"
// into the manager's "interstitial_event", like a network adapter translates its bridge, and
// sends the install report until the server has accepted it once.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/events.h"
#include "engine/group.h"
#include "engine/http.h"
#include "engine/json.h"
#include "lib_ads/house/interstitial_controller.h"
#include "lib_ads/house/template_layout.h"

namespace app {
class Context;
}

namespace house {

inline constexpr const char* kProviderKey = "zobrik";
inline constexpr const char* kEndpointPath = "zobrik_xp.php";
inline constexpr const char* kReferrerFile = "lab_ref.json";

// What the provider needs from the app and the ads utilities.
struct HouseEnvironment {
  app::Context& context;
  // The ads utilities' analytics log: {"category": "ads_zobrik", "action": ...}.
  std::function<void(const engine::Json&)> logAdEvent;
  // The ads utilities' advertising id when the provider is loaded; none without one.
  std::optional<std::string> advertisingId;
  // The maker's native library's Packages("get"), when the library offers it.
  std::function<std::optional<std::string>()> packages;
};

class HouseAds {
 public:
  // Module load: the advertising id and the identifiers derived from it, the image suffix
  // and the visible screen are fixed here.
  explicit HouseAds(HouseEnvironment environment);
  ~HouseAds();
  HouseAds(const HouseAds&) = delete;
  HouseAds& operator=(const HouseAds&) = delete;

  void init(const engine::Json& params);
  void load_interstitial(const engine::Json& hook);
  void show_interstitial(const engine::Json& hook);
  bool is_interstitial_loaded();
  void on_adsRequest(const engine::Json& event);
  void onSystemEvent(const engine::Json& event);
  // The debug panel at (x, y): "Init", then "Load interstitial", "Show interstitial" and
  // "Interstitial Ready" (logs whether a creative is ready).
  engine::GroupPtr test(float x = 0, float y = 0);

  bool initialized() const { return initialized_; }
  const std::string& ADID() const { return adid_; }
  const std::string& AAID() const { return aaid_; }
  const std::string& ASKU() const { return asku_; }
  const std::string& installedApps() const { return installedApps_; }
  const Screen& screen() const { return screen_; }
  InterstitialController* interstitial() const { return interstitial_.get(); }

  // The house-ads endpoint: scheme, host and "zobrik_xp.php".
  std::string endpoint() const;

 private:
  void log(std::string_view message) const;
  void analytics(std::string_view action) const;
  void postManagerEvent(const std::string& action, std::optional<bool> success, const engine::Json& cause,
                        const engine::Json& extra = engine::Json::object());
  void computeInstalledApps();
  void sendInstallReport();
  void onInstallReport(const engine::HttpResponse& response);
  std::unique_ptr<InterstitialController> makeController(const std::string& appId);
  std::optional<std::string> encryptWithId(const std::string& plain) const;
  engine::Json panelHook() const;

  HouseEnvironment env_;
  bool initialized_ = false;
  std::string adid_;
  std::string aaid_;
  std::string asku_;
  std::string suffix_;
  Screen screen_;
  double visibleW_ = 320;
  double visibleH_ = 480;
  std::string installedApps_;
  engine::ListenerId listener_ = 0;
  engine::HttpId referrerRequest_ = 0;
  std::unique_ptr<InterstitialController> interstitial_;
};

}  // namespace house
