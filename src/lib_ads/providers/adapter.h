// The provider adapter contract, once for every network.
//
// An adapter sits between the advertising manager and one network's native bridge. The
// manager calls its operations with a hook record (`load_interstitial`, `show_interstitial`,
// `load_banner` ...); the adapter calls the bridge as its network row says, listens for the
// bridge's events, translates them by the row's table and answers with the app-wide events
// "interstitial_event", "video_event", "banner_event" and "panel_event" (`provider`, `action`,
// `success`, and `_event`, the bridge event behind it).
//
// Without a bridge an adapter falls back to the command form of the maker's native library
// when the row has one and the library exists; with neither it only logs.
//
// A network with a mechanism of its own derives from Adapter and overrides the operation
// concerned; everything else comes from its row.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ad_bridges.h"
#include "app/context.h"
#include "engine/group.h"
#include "engine/json.h"
#include "lib_ads/provider_library.h"
#include "lib_ads/providers/networks.h"
#include "lib_ads/panel_column.h"

namespace lib_ads {

// What an adapter needs from the app and from the ads utilities.
struct AdapterEnvironment {
  app::Context& context;
  app::NativeAdPlugins* plugins = nullptr;          // null: a build without the native ad plugins
  std::function<app::CommandLibrary*()> zobrikLib;  // the maker's native library, when present
  std::function<void(const engine::Json&)> logAdEvent;  // the ads utilities' analytics log
  std::function<engine::Json()> testDevices;            // the edition's test devices (null: none)
  std::function<bool()> useAndroidPlugins;
  std::function<bool()> gdprConsent;
  std::function<bool()> gdprRequest;
  std::function<void()> installWindowsShim;  // puts the Windows shim under zobrikLib's name
};

// An environment from the context alone: analytics through the utilities' logEvent, the
// Android plugins on "play" and "amazon", no consent, no test devices, no native library.
AdapterEnvironment basicEnvironment(app::Context& context, app::NativeAdPlugins* plugins);

class Adapter : public ProviderLibrary {
 public:
  // Module load: chooses the bridge once, switches its debug mode, reads the test devices.
  Adapter(AdapterEnvironment environment, NetworkRow row);
  ~Adapter() override;
  Adapter(const Adapter&) = delete;
  Adapter& operator=(const Adapter&) = delete;

  const std::string& key() const { return row_.key; }
  const NetworkRow& row() const { return row_; }
  // Whether the adapter has the operation (the manager skips the ones it has not).
  bool offers(ProviderOp operation) const override;

  void init(const engine::Json& params) override;
  void load_interstitial(const engine::Json& hook) override;
  void show_interstitial(const engine::Json& hook) override;
  void load_video(const engine::Json& hook) override;
  void show_video(const engine::Json& hook) override;
  void load_rewarded_video(const engine::Json& hook) override;
  void show_rewarded_video(const engine::Json& hook) override;
  bool is_rewarded_video_ready(const engine::Json& hook) override;
  void load_banner(const engine::Json& hook) override;
  // Shows a loaded banner again (the manager never calls it: a banner shows by loading).
  virtual void show_banner(const engine::Json& hook);
  void hide_banner(const engine::Json& hook) override;
  void destroy_banner(const engine::Json& hook) override;
  // An application system event: {"type": "applicationStart" | "applicationExit" |
  // "applicationSuspend" | "applicationResume"}.
  void onSystemEvent(const engine::Json& event) override;

  // The bridge-event listener: translates by the row's table.
  virtual void on_adsRequest(const engine::Json& event);
  // Refreshes the cached readiness from the bridge.
  virtual void is_rewarded_video_ready_check_async();
  // The debug panel: a column of buttons at (x, y).
  engine::GroupPtr test(float x = 0, float y = 0);

  bool initialized() const { return initialized_; }
  std::optional<bool> rewarded_video_preloaded() const { return rewardedVideoPreloaded_; }
  app::NativeBridge* bridge() const { return bridge_; }
  bool listening() const { return listener_ != 0; }

 protected:
  // "LIB_ADS_ADMOB (<time>): <message>" with `debug` on.
  void log(std::string_view message) const;
  void analytics(std::string_view action) const;

  // Performs one call of the row against the bridge, or as a command of the native library.
  // `source` is the hook (or the init parameters) the values come from. Returns false when
  // the call's needs were not met. A boolean answer goes to `answer`.
  bool perform(const Call& call, const engine::Json& source, std::function<void(bool)> answer = {});
  // The call's values in order, read from `source` and the settings.
  engine::Json valuesOf(const std::vector<Value>& values, const engine::Json& source) const;
  bool needsMet(const std::vector<Need>& needs, const engine::Json& source) const;
  // True when `call` needs an id `hook` lacks: the call is not made and a failed `action`
  // of `event` is posted instead.
  bool answeredWithoutId(const Call& call, const engine::Json& hook, const std::string& event,
                         const std::string& action);
  // Whether the call would reach the network: its bridge offers the operation, or the
  // native library takes its command.
  bool reaches(const Call& call) const;
  // A field of a bridge event as text: "" when it is absent or not a text, so that an event
  // a bridge got wrong is ignored like any other event outside the table.
  static std::string textField(const engine::Json& event, const char* key);
  // One value as log text ("" when absent).
  std::string textOf(Value value, const engine::Json& source) const;

  // Posts a manager event. `cause` is the bridge event (null when the adapter made it up).
  void postManagerEvent(const std::string& name, const std::string& action, std::optional<bool> success,
                        const engine::Json& cause, const engine::Json& extra = engine::Json::object());

  // What a network does on a system event, after the shared log line.
  virtual void systemEvent(const std::string& type);
  // The debug panel's buttons.
  virtual PanelGroups panelButtons();

  app::CommandLibrary* commandLibrary() const;
  bool commandForm() const { return !bridge_ && commandLibrary() && !row_.commandObject.empty(); }
  const std::string& edition() const { return edition_; }
  bool settingTrue(std::string_view key) const;
  void listen();
  // Whether a manager event answers a call the adapter made (a load waiting for its answer,
  // a show not yet ended); keeps the bookkeeping. Made-up answers ask it too.
  bool expected(const std::string& event, const std::string& action);
  // A load is under way whose answer the adapter makes up or has its listener make up.
  void awaitLoad(const std::string& event) { expectations_[event].loadPending = true; }
  // A show was asked of a bridge outside the row's calls: its end is the adapter's to report.
  void awaitShow(const std::string& event) { expectations_[event].show = ShowState::Requested; }

  AdapterEnvironment env_;
  NetworkRow row_;

 private:
  // The one-answer rules a bridge must keep: one answer per load; a close only after a show;
  // one end of playback per video, before or after its close.
  enum class ShowState { Idle, Requested, Ended, ClosedUnended };
  struct Expectation {
    bool loadPending = false;
    ShowState show = ShowState::Idle;
  };
  // An answer that is dropped when it arrives after the adapter is gone.
  std::function<void(bool)> guarded(std::function<void(bool)> answer) const;
  void chooseBridge();
  void showAfterCheck(const Show& show, const engine::Json& hook, const std::string& kind);
  void performCommand(const Call& call, const engine::Json& source, std::function<void(bool)> answer);
  // The call's command on this edition.
  const Command& commandOf(const Call& call) const;

  std::string edition_;
  std::string tag_;
  app::NativeBridge* bridge_ = nullptr;
  engine::Json testDevices_;
  bool initialized_ = false;
  std::optional<bool> rewardedVideoPreloaded_;
  engine::ListenerId listener_ = 0;
  std::map<std::string, Expectation> expectations_;  // by manager event name
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace lib_ads
