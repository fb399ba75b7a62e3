// `lib_ads_v2`: the advertising manager, published to the app as `lib_ads`.
//
// It starts itself 5 s after it is loaded: settles the advertising id, loads its data file
// and the ads settings document (the downloaded copy when valid, else the built-in one),
// downloads a fresh document when its refresh interval has passed, and applies the document:
// builds the road map of every ad format, listens for provider results, initialises the
// provider libraries and starts one warm-up timer per format. It restarts after a long
// suspension.
//
// The work is split by concern: startup.cpp (start, advertising id, download, refresh,
// system events), road_map.cpp (building the road map, the rules), walks.cpp (the preload
// walks, load results, banner and panel rotation), showing.cpp (preload timers, showing
// interstitials, change_scene, remove_ads), videos.cpp (showing videos, their readiness and
// view limits; video_views.cpp keeps the video on screen and the view histories),
// ads_sound.cpp (the sound around full-screen ads), banners.cpp (banner operations and the
// banner frame), house_banner.cpp (the maker's own banner), panels.cpp (panel operations),
// debug_panel.cpp (the on-screen panel and the debug parameters).
//
// Names. Where the rest of the system sees a name, it is the system's own, spelt exactly as
// the system spells it: the operations the app and the providers call (`show_interstitial`,
// `show_banner`, `load_kidoz_panel`, ...), the manager's state the debug panel and the logs
// speak of, read through const accessors of that name (`road_map()`, `providers_data()`,
// `MIN_TIME_BETWEEN_ADS()`), the hook names, event names, file names and log texts.
// Everything else follows one style: functions in camelCase (`bannerEdge`), constants as
// kConstants (`kAutoStartDelayMs`), private members with a trailing underscore
// (`houseBanner_`, `providers_data_`). Parts of the manager that own their state are classes
// of their own (HouseBanner, BannerFrame, AdsSound, DebugPanelSwitch, VideoViews), reached
// through the manager.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "app/ads_service.h"
#include "engine/events.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/text.h"
#include "engine/json.h"
#include "engine/timers.h"
#include "lib_ads/ads_sound.h"
#include "lib_ads/banner_frame.h"
#include "lib_ads/debug_panel.h"
#include "lib_ads/house_banner.h"
#include "lib_ads/lib_ads_utils.h"
#include "lib_ads/native_utils.h"
#include "lib_ads/provider_library.h"
#include "lib_ads/road_map.h"
#include "lib_ads/settings_downloader.h"
#include "lib_ads/settings_document.h"
#include "lib_ads/video_views.h"

namespace app {
class Context;
}

namespace lib_ads {

// What lies outside the manager: the provider libraries (by module name), the native
// utilities bridge (absent in builds without the maker's plugins) and the download.
struct ManagerBridges {
  ProviderFactories providerFactories;
  std::unique_ptr<NativeUtilsBridge> nativeUtils;
  std::unique_ptr<SettingsDownloader> downloader;
};

class LibAdsV2 : public app::AdsService {
 public:
  // The manager starts itself this long after it is loaded.
  static constexpr double kAutoStartDelayMs = 5000;

  LibAdsV2(app::Context& context, ManagerBridges bridges);
  ~LibAdsV2() override;

  // --- The app's view (app::AdsService) ---
  // Module load: the provider library map, the state, the auto-start timer.
  void load() override;
  bool show_interstitial(const std::string& hookName, bool force = false, bool disablePanelOnce = false) override;
  bool show_banner(const app::ShowBannerOptions& options = {}) override;
  void hide_banner(const app::HideBannerOptions& options = {}) override;
  bool is_interstitial_available() override;
  bool change_scene(const std::string& hookName) override;
  void show_video(const std::optional<std::string>& viewHookName = std::nullopt) override;
  bool is_video_ready(const std::optional<std::string>& viewHookName = std::nullopt, bool checkOnly = false) override;
  bool check_is_video_ready(const std::string& viewHookName) override { return is_video_ready(viewHookName, true); }
  void remove_ads() override;
  void remove_banner() override { remove_ads(); }

  // --- Start-up and refresh ---
  void init();
  void on_settings_updated();
  bool should_update_settings();
  void on_system_event(engine::SystemEvent event);

  // --- Road map ---
  bool ad_unit_enabled(const std::string& format) const;
  bool can_serve(const std::string& format) const;
  bool is_valid_hook_name(const std::string& name) const { return hook_names_.contains(name); }
  void reset_road_map(const std::string& format);
  bool should_show_interstitial(engine::Json& hook);
  bool is_provider_ready(const std::string& provider) const;

  // --- Preloading and showing ---
  void preload_interstitial();
  void preload_video();
  void preload_panel(bool advance = false);
  // `force` counts only when it is the boolean true: a text "true" from a document does not.
  bool show_interstitial(const std::string& hookName, const engine::Json& force, bool disablePanelOnce = false);
  // A text is never a force; without this a literal would convert to the boolean true.
  bool show_interstitial(const std::string& hookName, const char* force, bool disablePanelOnce = false) = delete;
  // A record with `mode`: true (or absent) when a full-screen ad is gone, false while one is
  // on screen. Pauses and restores the app's sound on the "itunes" store only.
  void on_ios_ads_event(const engine::Json& event);
  // Without seconds it only cancels the format's pending timer.
  void set_preload_timer(const std::string& format, std::optional<double> seconds = std::nullopt);

  // --- Banners and panels (banners.cpp, house_banner.cpp, panels.cpp) ---
  // True calls show_banner, anything else hide_banner, both without arguments.
  void show_admob_banner(bool on);
  // The backdrop behind the network banner; `remove` destroys it when hiding.
  void show_banner_border(bool show, bool remove = false);
  // The house banner step; without `load` it only removes the house banner image.
  bool show_zobrik_banner(bool load);
  bool show_panel(bool hide = false, bool keepState = false);
  void hide_panel(bool keepState = false);
  // The panel operations under their older names, kept because they are part of the manager's
  // published operations (no code of this app calls them).
  bool load_kidoz_panel(bool hide = false, bool keepState = false) { return show_panel(hide, keepState); }
  void hide_kidoz_panel(bool keepState = false) { hide_panel(keepState); }

  // --- Debug panel (debug_panel.cpp) ---
  // A group at (x, y) with the buttons that drive the manager by hand.
  engine::GroupPtr test(float x = 0, float y = 0);
  // Acts only when the settings key `debug` is true.
  void set_debug_params(const engine::Json& params = engine::Json::object());

  // Options the app may set before the manager starts: whether a video that is not ready (or
  // failed to load) is loaded again, and whether the maker's own banner takes part.
  void set_auto_load_video(bool on) { auto_load_video_ = on; }
  void set_zobrik_banner_disabled(bool disabled) { zobrik_banner_disabled_ = disabled; }

  // --- What the manager holds, read only, under the names its logs and records use ---
  const engine::Json& data() const { return data_; }          // "lib_ads_data.json", saved whole
  const engine::Json& settings() const { return settings_; }  // the ads settings document in force
  const std::map<std::string, ProviderRecord>& providers_data() const { return providers_data_; }
  const LibAdsUtils& lib_ads_utils() const { return lib_ads_utils_; }
  bool initialized() const { return initialized_; }
  bool is_eu() const { return is_eu_; }
  bool interstitials_disabled() const { return interstitials_disabled_; }
  bool zobrik_banner_disabled() const { return zobrik_banner_disabled_; }
  bool keep_panel_hidden() const { return keep_panel_hidden_; }
  std::optional<int64_t> global_last_ad_shown() const { return global_last_ad_shown_; }
  int change_scene_counter() const { return change_scene_counter_; }
  double MIN_TIME_BETWEEN_ADS() const { return MIN_TIME_BETWEEN_ADS_; }
  const std::map<std::string, double>& PRELOAD_TIMES() const { return PRELOAD_TIMES_; }
  // True while no preload timer waits, as after remove_ads.
  bool no_preload_timers() const { return preload_timers_.empty(); }

  // The store key and the catalogue id the manager works for.
  const std::string& store() const { return store_; }
  const std::string& appId() const { return appId_; }
  // The maker's own banner: its picture on screen and the data it shows.
  const HouseBanner& houseBanner() const { return houseBanner_; }
  // The road map: every format's hooks and rotation state, by format (only formats with hooks).
  const std::map<std::string, FormatRoadMap>& road_map() const { return roadMap_; }
  // The layer of the manager's banners and the frame behind the network banner.
  const BannerFrame& bannerFrame() const { return bannerFrame_; }
  // True between a rewarded video's successful end and its close.
  bool rewarded_video_success() const { return videoViews_.rewarded_video_success(); }

 private:
  static constexpr double DEFAULT_MIN_TIME_BETWEEN_ADS = 60;
  static constexpr int64_t ROUND_RETRY_DELAY = 45;
  static constexpr int kAdvertisingIdPolls = 10;
  static constexpr double kAdvertisingIdPollMs = 1000;
  static constexpr const char* kSettingsPath = "ads/get_settings_v3.php";
  static constexpr int kDefaultChangeSceneMaxCounter = 7;

  // startup.cpp
  void registerSystemListener();
  void obtain_advertising_id();
  void pollAdvertisingId(int poll);
  void start_with_settings();
  void cancel_timers();
  void load_data_file();
  void load_settings();
  void get_remote_settings();
  std::optional<std::string> settingsUrl();
  void on_remote_settings(const engine::HttpResponse& response);
  void registerResultListeners();
  void init_providers();
  void restartAfterSuspend();
  void dispatchInit(const std::string& result, const std::string& info = {});

  // road_map.cpp
  void parse_settings();
  bool remapProvider(engine::Json& entry);
  std::optional<std::string> removalReason(const engine::Json& entry) const;
  void updateProviderRecord(const engine::Json& entry);
  ProviderLibrary* loadLibrary(const std::string& providerKey);
  void buildFormatRecords(std::map<std::string, std::vector<engine::Json>> hooks);

  // walks.cpp
  void preload(const std::string& format);
  bool eligibleForPreload(FormatRoadMap& map, int position, const std::string& format);
  void on_load_result(const std::string& format, const engine::Json& event);
  void show_bookkeeping(FormatRoadMap& map);
  bool rotate(const std::string& format, bool advance);

  // showing.cpp
  void on_interstitial_event(const engine::Json& event);
  void on_video_event(const engine::Json& event);
  void on_preload_timer(const std::string& format, double seconds);
  void interstitialClosed();
  void awaitShowAnswer(const std::string& provider);

  // videos.cpp
  void endVideoPlayback(bool success);
  bool withinViewLimits(const engine::Json& hook, const std::string& viewHookName);

  // banners.cpp, house_banner.cpp, panels.cpp, debug_panel.cpp
  void on_banner_event(const engine::Json& event);
  void on_panel_event(const engine::Json& event);
  engine::Group& bannerLayer();
  std::string bannerEdge() const;  // the first banner hook's "yAlign"
  void reset_times();
  void listenForDebugPanel();
  void listenForVideoResults(const std::shared_ptr<engine::Text>& button);

  // The whole road map, every format's record with its rotation state, as print_r shows it.
  engine::Json roadMapRecord() const;
  void log(std::string_view message) const;
  void logValue(std::string_view header, const engine::Json& value) const;
  int64_t now() const;
  bool showAds() const;
  bool adsOn() const { return showAds() || show_rewarded_; }
  void saveData();

  // --- The manager's state ---
  engine::Json data_ = engine::Json::object();      // "lib_ads_data.json", saved whole
  engine::Json settings_ = engine::Json::object();  // the ads settings document in force
  std::map<std::string, ProviderRecord> providers_data_;  // by provider key
  std::set<std::string> hook_names_;                      // where interstitials may show
  ProviderLibs provider_libs_;                            // provider key -> module name
  std::optional<std::string> provider_mode_;              // the settings' `ads_provider_mode`
  bool auto_load_video_ = true;
  bool banners_disabled_ = false;
  bool interstitials_disabled_ = false;
  bool keep_panel_hidden_ = true;
  bool zobrik_banner_disabled_ = true;
  bool show_rewarded_ = false;  // videos stay available without showAds
  bool is_eu_ = false;
  bool initialized_ = false;
  // Formats whose warm-up has passed; absent while starting.
  std::optional<std::map<std::string, bool>> can_serve_ads_;
  // Epoch seconds of the last ad or allowed ad opportunity.
  std::optional<int64_t> global_last_ad_shown_;
  bool was_tried_before_ = false;  // the first-show rule has decided once; never reset
  std::map<std::string, engine::TimerHandle> preload_timers_;  // at most one per format
  bool panel_disabled_on_next_show_ = false;
  int change_scene_counter_ = 0;
  int change_scene_max_counter_ = kDefaultChangeSceneMaxCounter;  // the settings' key, default 7

  double MIN_TIME_BETWEEN_ADS_ = DEFAULT_MIN_TIME_BETWEEN_ADS;  // seconds; a fraction stays one
  int64_t MAX_SUSPEND_TIME_ = 3600;
  int64_t RETRY_WAIT_ = 60;
  std::map<std::string, double> PRELOAD_TIMES_;
  std::map<std::string, double> NEXT_PRELOAD_DELAY_{{kInterstitial, 5}, {kVideo, 3}};
  std::map<std::string, double> DEFAULT_CAP_{{kInterstitial, 1}, {kVideo, 1}};

  LibAdsUtils lib_ads_utils_;


  app::Context& context_;
  ManagerBridges bridges_;
  std::map<std::string, FormatRoadMap> roadMap_;  // by format; only formats with hooks
  std::optional<int64_t> lastSuspended_;  // epoch seconds of the last suspension
  engine::TimerHandle autoinitTimer_ = 0;
  engine::TimerHandle checkAdidTimer_ = 0;
  // Set by the debug parameters: downloads stopped, another settings address, no simulator stop.
  bool remoteSettingsDisabled_ = false;
  std::optional<std::string> downloadSettingsUrl_;
  bool skipSimulatorCheck_ = false;
  std::string store_;
  std::string appId_;
  bool debug_ = false;  // the settings' `debug`: shorter waits, a download at every start
  // True once parse_settings has remapped the provider keys of `settings`, so that applying
  // the same document again does not remap a remapped key a second time.
  bool settingsRemapped_ = false;
  std::map<std::string, std::unique_ptr<ProviderLibrary>> loadedLibraries_;
  engine::ListenerId systemListener_ = 0;
  std::map<std::string, engine::ListenerId> resultListeners_;
  // A full-screen ad handed to a provider and not closed yet: a close, a display or an end
  // reported without one is a stray answer and changes nothing.
  bool interstitialOpen_ = false;
  bool interstitialDisplayed_ = false;  // the open one said "displayed"
  engine::TimerHandle showAnswerTimer_ = 0;  // a show not answered yet
  VideoViews videoViews_;  // the video on screen and the views under the view limits
  AdsSound adsSound_;
  BannerFrame bannerFrame_;  // before the house banner, whose picture lies in its layer
  HouseBanner houseBanner_;  // after the bridges, the store and the id it is made with
  DebugPanelSwitch debugPanelSwitch_;  // debug runs: what opens the panel
};

// Formats a number as the log shows it: whole numbers without a decimal point.
std::string numberText(double value);

}  // namespace lib_ads
