// The road map of one ad format: its hooks by ascending priority and the rotation state of
// the walk over them (see LibAdsV2 for the walks themselves).
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/json.h"

namespace lib_ads {

struct FormatRoadMap {
  std::vector<engine::Json> hooks;
  int counter = 0;  // position from 1; 0: none
  std::optional<int> starting_id;
  std::optional<std::string> listen_to;
  std::optional<std::string> last_provider_shown;
  std::deque<int> skipped;
  std::optional<std::string> mode;  // "skipped" while the skip queue is worked through

  // The hook at the current position, when there is one.
  engine::Json* current();
  const engine::Json* current() const;
  // True when the hook at the current position loaded successfully.
  bool ready() const;
  // The record as the debug log and the debug panel show it.
  engine::Json toJson() const;
};

// Hook fields as the rules read them.
std::string providerOf(const engine::Json& hook);
std::string typeOf(const engine::Json& hook);
double displayedOf(const engine::Json& hook);
double capOf(const engine::Json& hook, double defaultCap);

// The format a hook type serves ("interstitial_video" -> interstitial, ...); empty for a type
// that serves none.
std::string formatOfType(const std::string& type);

}  // namespace lib_ads
