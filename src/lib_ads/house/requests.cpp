/*
 * Puts together the texts that go into the provider's requests by plain concatenation.
 * installedAppsText splits the package list, runs each id through all prefixes in turn and appends
 * the result, while withSuffix serves both the location and the cached name of an image.
 */
#include "lib_ads/house/requests.h"

#include "lib_ads/house/number_text.h"

namespace house {

std::string baseRequestUrl(const RequestFacts& facts) {
  std::string url = facts.endpoint;
  url += "?o=" + facts.orientation;
  url += "&s=" + facts.edition;
  url += "&aaid=" + facts.aaid;
  url += "&w=" + numberText(facts.W);
  url += "&h=" + numberText(facts.H);
  url += "&a=" + facts.appId;
  url += "&q=" + facts.suffix;
  url += "&app_version=" + facts.appVersion;
  url += "&app_version_string=" + facts.appVersionString;
  url += "&build=" + facts.build;
  if (facts.apiLevel) url += "&api=" + std::to_string(*facts.apiLevel);
  return url;
}

namespace {

// The pieces between the ";": a leading empty piece is dropped and a trailing ";" makes no
// empty last piece; empty pieces in between stay.
std::vector<std::string> splitIds(std::string_view packages) {
  std::vector<std::string> ids;
  size_t start = 0;
  while (start <= packages.size()) {
    const size_t end = packages.find(';', start);
    const bool last = end == std::string_view::npos;
    const std::string_view piece = packages.substr(start, last ? std::string_view::npos : end - start);
    // "a;;b;" gives "a", "" and "b": the end after the final ";" is not an id.
    if (last && piece.empty()) break;
    if (!(ids.empty() && start == 0 && piece.empty())) ids.emplace_back(piece);
    if (last) break;
    start = end + 1;
  }
  return ids;
}

std::string replaceAll(std::string text, const StorePrefix& prefix) {
  // An empty prefix is found at every position, so the loop below would never end.
  if (prefix.first.empty()) return text;
  // The search goes on behind the inserted code, so a code that contains its own prefix is not
  // replaced again.
  for (size_t at = text.find(prefix.first); at != std::string::npos;
       at = text.find(prefix.first, at + prefix.second.size())) {
    text.replace(at, prefix.first.size(), prefix.second);
  }
  return text;
}

}  // namespace

InstalledApps installedAppsText(std::string_view packages, const std::vector<StorePrefix>& prefixes) {
  InstalledApps result;
  for (std::string id : splitIds(packages)) {
    for (const StorePrefix& prefix : prefixes) id = replaceAll(std::move(id), prefix);
    // The 1 is the ";" after the id: with 1240 characters so far, an id of 9 still fits and one of
    // 10 does not.
    if (result.text.size() + id.size() + 1 > kInstalledAppsMax) {
      result.cut = true;
      break;
    }
    result.text += id + ";";
  }
  return result;
}

std::string withSuffix(const std::string& text, const std::string& suffix) {
  constexpr std::string_view kPng = ".png";
  if (suffix.empty() || text.size() < kPng.size() || text.compare(text.size() - kPng.size(), kPng.size(), kPng) != 0) {
    return text;
  }
  return text.substr(0, text.size() - kPng.size()) + suffix + std::string(kPng);
}

}  // namespace house
