// What the scenes and the shell ask of the advertising manager. The app holds it as
// `lib_ads`; until the manager is plugged in every operation does nothing.
#pragma once

#include <string>

namespace app {

class AdsService {
 public:
  virtual ~AdsService() = default;

  // While true the banner stays hidden whatever the scenes ask; the workshop's home button
  // clears it.
  bool keep_banner_hidden = false;

  // Called when the manager is loaded at start-up; it starts itself later.
  virtual void load() {}
  // True when an interstitial was shown for the hook.
  virtual bool show_interstitial(const std::string& /*hookName*/) { return false; }
  // `keepState` leaves keep_banner_hidden as it is (the photo hides the banner only for the
  // capture).
  virtual void show_banner(bool /*keepState*/ = false) {}
  virtual void hide_banner(bool /*keepState*/ = false) {}
};

}  // namespace app
