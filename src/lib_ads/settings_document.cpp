/*
 * Turns the loosely typed ads settings into values the manager can work with. is_valid_settings
 * accepts or refuses a whole document and rewrites its priorities as numbers on the way, so it has
 * to run before hooks are sorted. Single fields are then read through numericField and textForm,
 * which accept numbers and texts alike, while providerLibsFor decides which provider keys have a
 * module at all. The functions share no state.
 */
#include "lib_ads/settings_document.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "app/print_r.h"
#include "engine/json.h"

namespace lib_ads {

using engine::Json;

namespace {

// Returns a view into the caller's text, which must outlive it.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

std::optional<double> numberOfText(std::string_view text) {
  text = trimmed(text);
  // from_chars does not accept a leading plus, so "+5" needs it removed.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up, so "2.5x" gives nothing; from_chars also reads "inf" and
  // "nan", which the last test refuses.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Checks presence only; a null value passes here.
bool isElementComplete(const Json& element) {
  for (const char* key : {"p", "pid", "pr", "ty"}) {
    if (!element.contains(key)) return false;
  }
  return true;
}

}  // namespace

std::optional<double> numericValue(const Json& value) {
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) return numberOfText(value.get<std::string>());
  return std::nullopt;
}

std::optional<double> numericField(const Json& record, std::string_view key) {
  if (!record.is_object()) return std::nullopt;
  const auto found = record.find(key);
  return found == record.end() ? std::nullopt : numericValue(*found);
}

std::string textForm(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  return app::valueText(value);
}

bool is_valid_settings(Json& document, std::string_view store, std::string_view appId) {
  if (!document.is_object()) return false;
  const auto a = document.find("a");
  if (a == document.end() || !a->is_string() || a->get<std::string>() != appId) return false;
  const auto s = document.find("s");
  if (s == document.end() || !s->is_object()) return false;
  const auto list = s->find(store);
  if (list == s->end() || !list->is_array()) return false;
  // An empty list is valid. On a refusal, elements before the bad one keep their rewritten "pr".
  for (Json& element : *list) {
    if (!element.is_object() || !isElementComplete(element)) return false;
    const std::optional<double> priority = numericValue(element["pr"]);
    if (!priority) return false;
    element["pr"] = *priority;
  }
  return true;
}

std::set<std::string> hookNamesOf(const Json& h) {
  std::set<std::string> names;
  if (!h.is_string()) return names;
  std::string compact;
  for (const char c : h.get<std::string>()) {
    if (!std::isspace(static_cast<unsigned char>(c))) compact += c;
  }
  size_t begin = 0;
  // "a, b,,c" gives a, b and c. The last piece ends at the text's end, and begin then moves past
  // it, which stops the loop.
  while (begin <= compact.size()) {
    size_t comma = compact.find(',', begin);
    if (comma == std::string::npos) comma = compact.size();
    if (comma > begin) names.insert(compact.substr(begin, comma - begin));
    begin = comma + 1;
  }
  return names;
}

// The empty fallback object fails is_valid_settings, so on_settings_updated stops there.
Json builtinSettings() { return engine::parseJson(builtinSettingsText()).value_or(Json::object()); }
Json builtinConfig() { return engine::parseJson(builtinConfigText()).value_or(Json::object()); }

std::string moduleNameOf(std::string_view providerKey) {
  return std::string(kModulePrefix) + std::string(providerKey);
}

// An unknown mode gives an empty map, and removalReason then drops all hooks.
ProviderLibs providerLibsFor(const std::optional<std::string>& providerMode, const Json& enableMap,
                             std::string_view store) {
  ProviderLibs libs;
  if (!providerMode) return libs;
  auto add = [&libs](const std::string& key) { libs[key] = moduleNameOf(key); };
  if (*providerMode == "config") {
    const auto member = enableMap.is_object() ? enableMap.find(store) : enableMap.end();
    if (!enableMap.is_object() || member == enableMap.end() || !member->is_object()) return libs;
    for (const auto& [key, enabled] : member->items()) {
      // Just a JSON true enables a provider; 1 or "true" does not.
      if (enabled.is_boolean() && enabled.get<bool>()) add(key);
    }
  } else if (*providerMode == "fyber") {
    add("fyber");
    add("admob");
  } else if (*providerMode == "appodeal") {
    add("appodeal");
    add("chartboost");
  }
  return libs;
}

}  // namespace lib_ads
