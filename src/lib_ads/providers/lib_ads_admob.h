// lib_ads_admob: the AdMob adapter, the reference adapter. Everything but its system-event
// handlers comes from its network row (admobRow) through the shared core.
#pragma once

#include <memory>

#include "lib_ads/providers/adapter.h"

namespace lib_ads {

class LibAdsAdmob : public Adapter {
 public:
  static constexpr const char* kProviderKey = "admob";

  explicit LibAdsAdmob(AdapterEnvironment environment);

  // Suspend (true) and resume (false): only the native library's command form acts on them,
  // and never on "itunes".
  void pause_admob(bool paused);
  // App exit: the command form's "on_destroy".
  void destroy_admob();

 protected:
  void systemEvent(const std::string& type) override;
};

std::unique_ptr<Adapter> makeLibAdsAdmob(AdapterEnvironment environment);

}  // namespace lib_ads
