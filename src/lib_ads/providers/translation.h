// The translation of a bridge's events into the manager's events, as a table: one row per
// pair of bridge `type` and `status`. A row may post no manager event (clicks only count in
// analytics). Pairs outside the table are ignored.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lib_ads {

// What the listener does to the cached readiness of a rewarded video.
enum class CacheEffect { None, SetReady, ClearReady };

struct TranslationRow {
  std::string type;    // the bridge's `type`: "interstitial", "banner", "rewardedVideo" ...
  std::string status;  // the bridge's `status`
  std::string event;   // the manager event: "interstitial_event" ...; "" for none
  std::string action;  // its `action`
  std::optional<bool> success;
  bool copiesInfo = false;  // the bridge's `info` travels along
  CacheEffect cache = CacheEffect::None;
  std::string analytics;  // the analytics action ("" for none)
  bool copiesData = false;  // the bridge's `data` (a reward) travels along
};

class TranslationTable {
 public:
  TranslationTable() = default;
  TranslationTable(std::vector<TranslationRow> rows) : rows_(std::move(rows)) {}

  // The row for a pair, or null.
  const TranslationRow* find(const std::string& type, const std::string& status) const;
  const std::vector<TranslationRow>& rows() const { return rows_; }

  // Editing a table taken from another network ("as AdMob, but ..."):
  // the same meaning under another status word,
  TranslationTable& renameStatus(const std::string& type, const std::string& from, const std::string& to);
  // a pair the network's bridge never posts,
  TranslationTable& drop(const std::string& type, const std::string& status);
  // a pair added or replaced,
  TranslationTable& put(TranslationRow row);
  // a type the network does not serve,
  TranslationTable& dropType(const std::string& type);
  // a failure that tells no reason,
  TranslationTable& withoutInfo(const std::string& type, const std::string& status);
  // a listener that keeps no readiness cache.
  TranslationTable& withoutCache();

 private:
  std::vector<TranslationRow> rows_;
};

// The event names of the manager's events.
inline constexpr const char* kInterstitialEvent = "interstitial_event";
inline constexpr const char* kVideoEvent = "video_event";
inline constexpr const char* kBannerEvent = "banner_event";
inline constexpr const char* kPanelEvent = "panel_event";

}  // namespace lib_ads
