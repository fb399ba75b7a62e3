// What the scenes and the shell ask of the advertising manager. The app holds it as
// `lib_ads`; this base does nothing, so a run without the manager (and the app layer's own
// tests) needs no ads at all. The manager (lib_ads) implements it.
#pragma once

#include <optional>
#include <string>

namespace app {

struct ShowBannerOptions {
  bool advance = false;    // move on to the next banner hook
  bool keepState = false;  // leave keep_banner_hidden as it is
};

struct HideBannerOptions {
  bool destroy = false;    // remove the provider banners for good
  bool keepState = false;  // leave keep_banner_hidden as it is (the photo hides it only for the capture)
};

class AdsService {
 public:
  virtual ~AdsService() = default;

  // While true the banner stays hidden whatever the scenes ask; the workshop's home button
  // clears it. hide_banner sets it and show_banner clears it unless told to keep it.
  bool keep_banner_hidden() const { return keep_banner_hidden_; }
  void set_keep_banner_hidden(bool hidden) { keep_banner_hidden_ = hidden; }

  // Called when the manager is loaded at start-up; it starts itself later.
  virtual void load() {}
  // True when an interstitial was handed to a provider for the hook. `force` skips the
  // first-show and spacing rules; `disablePanelOnce` keeps the next panel from showing.
  virtual bool show_interstitial(const std::string& /*hookName*/, bool /*force*/ = false,
                                 bool /*disablePanelOnce*/ = false) {
    return false;
  }
  // False when nothing was done.
  virtual bool show_banner(const ShowBannerOptions& /*options*/ = {}) { return false; }
  virtual void hide_banner(const HideBannerOptions& /*options*/ = {}) {}

  // Interstitials and videos beyond the scenes' requests.
  virtual bool is_interstitial_available() { return false; }
  // Counts scene changes and asks for an interstitial every so many; true when it asked.
  virtual bool change_scene(const std::string& /*hookName*/) { return false; }
  // Shows the ready rewarded video; a view hook name records the view for its limits. The
  // result arrives as the app-wide event "rewarded_video_event".
  virtual void show_video(const std::optional<std::string>& /*viewHookName*/ = std::nullopt) {}
  // True when a video can be shown now under that name; `checkOnly` starts no load.
  virtual bool is_video_ready(const std::optional<std::string>& /*viewHookName*/ = std::nullopt,
                              bool /*checkOnly*/ = false) {
    return false;
  }
  virtual bool check_is_video_ready(const std::string& /*viewHookName*/) { return false; }
  // Stops every ad for good (after the ads were bought); videos come back when they are forced on.
  virtual void remove_ads() {}
  virtual void remove_banner() {}

 private:
  bool keep_banner_hidden_ = false;
};

}  // namespace app
