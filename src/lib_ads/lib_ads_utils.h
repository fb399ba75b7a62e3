// `lib_ads_utils`: what the ads manager and every provider library share: ad events sent to
// analytics, the advertising id kept in "adid.json", the test devices of each store, the two
// privacy flags passed to the networks, and whether the Android native bridges are in use.
// The settings record is read once, when the module is made.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json_fwd.h"

namespace app {
class Context;
}

namespace lib_ads {

class LibAdsUtils {
 public:
  static constexpr std::string_view ADID_FILENAME = "adid.json";
  static const std::map<std::string, std::vector<std::string>> TEST_DEVICES;

  explicit LibAdsUtils(app::Context& context);

  std::optional<std::string> ADID;
  bool use_android_plugins = false;
  bool gdpr_request = false;
  bool gdpr_consent = false;

  // An ad event (`category`, `action`, `label`, each optional): printed in debug, and sent to
  // analytics when it has both category and action; nothing at all while logging is disabled.
  void log(const engine::Json& record) const;

  // The store's test devices ("amazon" reads as "play"); nothing for a store without a list.
  // Without a store, the current one.
  std::optional<std::vector<std::string>> get_test_devices(std::optional<std::string> store = std::nullopt) const;

  // The saved id, which also becomes ADID; nothing when the file is missing, unreadable or has
  // no text "adid".
  std::optional<std::string> load_adid();
  // Writes "adid.json" and sets ADID; an empty id changes nothing.
  void save_adid(const std::string& id, bool isUuid = false);

 private:
  void debug(std::string_view message) const;

  app::Context& context_;
  std::string store_;
  bool loggingDisabled_ = false;
};


}  // namespace lib_ads
