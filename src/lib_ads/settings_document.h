// The ads settings document: its validity rule, the numeric reading of its text fields, the
// built-in documents (`lib_ads_settings`, the provider enable map `lib_ads_config`) and the
// provider library map that says which provider library module serves which provider key.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json_fwd.h"

namespace lib_ads {

// The four ad formats of the road map, in the order the manager walks them.
inline constexpr const char* kBanner = "banner";
inline constexpr const char* kInterstitial = "interstitial";
inline constexpr const char* kVideo = "video";
inline constexpr const char* kPanel = "panel";
inline const std::vector<std::string> kFormats{kBanner, kInterstitial, kVideo, kPanel};

// Provider library modules are named by this prefix and the provider key.
inline constexpr std::string_view kModulePrefix = "lib_ads.lib_ads_";

inline constexpr std::string_view kSettingsFile = "lib_ads_settings.json";
inline constexpr std::string_view kDataFile = "lib_ads_data.json";

// The numeric value of a field that may arrive as a number or as a numeric text ("6", " 6",
// "2.5"); nothing for other values and for texts that are not wholly a number.
std::optional<double> numericValue(const engine::Json& value);
std::optional<double> numericField(const engine::Json& record, std::string_view key);

// A value as text: a text as it is, other values in their JSON form ("1" for the number 1).
std::string textForm(const engine::Json& value);

// The validity rule: present, "a" equal to `appId`, "s" with a list of objects for `store`,
// every element holding "p", "pid", "pr" and "ty". While checking, each "pr" is replaced by
// its numeric value; a "pr" without one cannot be ordered and makes the document invalid.
bool is_valid_settings(engine::Json& document, std::string_view store, std::string_view appId);

// The hook names of an "h" value: white space removed, split at commas, empty pieces left out.
std::set<std::string> hookNamesOf(const engine::Json& h);

// The built-in documents, decoded afresh at every call.
engine::Json builtinSettings();
engine::Json builtinConfig();
// The built-in texts themselves (the enable map keeps its comma before the closing brace).
std::string_view builtinSettingsText();
std::string_view builtinConfigText();

// Provider key -> module name, for `ads_provider_mode` (absent: empty), the enable map and
// the store key.
using ProviderLibs = std::map<std::string, std::string>;
ProviderLibs providerLibsFor(const std::optional<std::string>& providerMode, const engine::Json& enableMap,
                             std::string_view store);
std::string moduleNameOf(std::string_view providerKey);

}  // namespace lib_ads
