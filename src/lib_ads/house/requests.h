// The texts the house-ads provider sends: the base request address, the installed-apps list
// and the image locations with the screen's suffix. Pure functions of what they are given.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace house {

// The longest installed-apps text a creative request carries.
inline constexpr size_t kInstalledAppsMax = 1250;

// What the base request address is made of.
struct RequestFacts {
  std::string endpoint;            // scheme, host and "zobrik_xp.php"
  std::string orientation;         // "portrait" when the settings have none
  std::string edition;
  std::string aaid;
  double W = 320;                  // the visible screen in points
  double H = 480;
  std::string appId;
  std::string suffix;              // "" or "-hd"
  std::string appVersion;
  std::string appVersionString;
  std::string build;
  std::optional<int> apiLevel;     // Android only
};

// The endpoint with "o", "s", "aaid", "w", "h", "a", "q", "app_version", "app_version_string",
// "build" and, on Android, "api", in that order. Values go in as they are, unescaped: the
// server reads Base64 with its "+", "/" and "=".
std::string baseRequestUrl(const RequestFacts& facts);

// A store-id prefix of the maker's apps and the short code it is sent as.
using StorePrefix = std::pair<std::string, std::string>;

struct InstalledApps {
  std::string text;
  bool cut = false;  // some ids did not fit
};

// The ids of `packages` ("id;id;..."), prefixes replaced by their codes, each followed by ";",
// as long as the text stays within kInstalledAppsMax; the first id that does not fit ends it.
InstalledApps installedAppsText(std::string_view packages, const std::vector<StorePrefix>& prefixes);

// `text` with `suffix` inserted before its final ".png" (unchanged without one).
std::string withSuffix(const std::string& text, const std::string& suffix);

}  // namespace house
