// What the scenes and the shell ask of the advertising manager. The app holds it as
// `lib_ads`; until the manager is plugged in every operation does nothing.
#pragma once

#include <string>

namespace app {

class AdsService {
 public:
  virtual ~AdsService() = default;

  // Called when the manager is loaded at start-up; it starts itself later.
  virtual void load() {}
  virtual void show_interstitial(const std::string& /*hookName*/) {}
  virtual void show_banner() {}
  virtual void hide_banner() {}
};

}  // namespace app
