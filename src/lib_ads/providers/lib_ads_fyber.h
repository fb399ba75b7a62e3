// lib_ads_fyber: the Fyber adapter. Its row carries the bridge calls and the command form
// over the maker's native library (on "itunes" and "windows"); the adapter adds the banner's
// removal on app exit.
#pragma once

#include <memory>

#include "lib_ads/providers/adapter.h"

namespace lib_ads {

class LibAdsFyber : public Adapter {
 public:
  static constexpr const char* kProviderKey = "fyber";

  explicit LibAdsFyber(AdapterEnvironment environment);

  void destroy_banner(const engine::Json& hook) override;

 protected:
  void systemEvent(const std::string& type) override;
};

std::unique_ptr<Adapter> makeLibAdsFyber(AdapterEnvironment environment);

}  // namespace lib_ads
