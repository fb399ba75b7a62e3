// Pages of the maker's web site opened in the system browser (the privacy policy, the EU
// policy). The site is the settings' `maker_web_site` when set, as the menu reads it.
#pragma once

#include <string>
#include <string_view>

#include "app/record.h"
#include "engine/json.h"

namespace safety {

inline constexpr std::string_view kDefaultMakerSite = "https://www.frostella.app/";
inline constexpr std::string_view kPrivacyPolicyPage = "privacy-policy.shtml";

inline std::string makerPage(const engine::Json& settings, std::string_view page) {
  return app::textOr(settings, "maker_web_site", kDefaultMakerSite) + std::string(page);
}

}  // namespace safety
