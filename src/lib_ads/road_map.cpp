// Building the road map from the settings document (remapping, removal rules, hooks with
// their "par", provider records, sorting) and the rules read from it: reset, the first-show
// rule and spacing.
#include "lib_ads/road_map.h"

#include <algorithm>
#include <cstdlib>

#include "app/context.h"
#include "app/record.h"
#include "lib_ads/lib_ads_v2.h"

namespace lib_ads {

using engine::Json;

namespace {

// Per-provider rules for the init parameters (all other providers keep their first entry's ids).
const std::set<std::string> kSidListProviders{"adcolony", "vungle"};  // `sid`: every entry's, in order
const std::set<std::string> kFormatFlagProviders{"appodeal"};         // each entry's "ty" set to true
const std::set<std::string> kLastInterstitialIdsProviders{"admob"};   // the last "interstitial" entry's ids

// Both the removal rule and formatOfType ask this, so the two types are dropped together or kept
// together in one list.
bool isInterstitialType(const std::string& type) { return type == "interstitial" || type == "interstitial_video"; }

// The entry's own ids replace those of the parameters; an id the entry lacks is then absent.
void copyIds(const Json& entry, Json& params) {
  // Absence is copied as well: parameters holding pid 1 and sid 2, met by an entry with only pid
  // 3, end up with pid 3 alone, so ids of two entries are not mixed.
  for (const char* key : {"pid", "sid", "tid"}) {
    if (entry.contains(key)) {
      params[key] = entry[key];
    } else {
      params.erase(key);
    }
  }
}

// The sid list of the networks that take one zone or placement per hook: an entry without a
// sid adds nothing.
void appendSid(const Json& entry, Json& params) {
  // operator[] adds a null member when there is no sid yet; the type check then replaces it, so
  // the parameter is a list even if no entry brings a sid.
  Json& list = params["sid"];
  if (!list.is_array()) list = Json::array();
  if (entry.contains("sid") && !entry["sid"].is_null()) list.push_back(entry["sid"]);
}

// The fields the manager itself keeps on a hook while the app runs; a server's "par" cannot
// set them, so it cannot make a hook look loaded or shown.
const std::set<std::string> kRunTimeFields{"displayed", "success", "last_try", "p_orig"};

// Copies each key of the entry's "par" object that the hook lacks (or holds as false).
void mergeParameters(Json& hook) {
  // "par" is JSON held as text inside the entry. If it is missing, empty, not parseable or not an
  // object, the hook stays as it is.
  const auto par = hook.find("par");
  if (par == hook.end() || !par->is_string() || par->get<std::string>().empty()) return;
  const std::optional<Json> extra = engine::parseJson(par->get<std::string>());
  if (!extra || !extra->is_object()) return;
  for (const auto& [key, value] : extra->items()) {
    if (kRunTimeFields.contains(key)) continue;
    const auto own = hook.find(key);
    // The hook's own value wins unless it is false: a hook with cap 3 and x false, given a "par"
    // of cap 5 and x 1, ends with cap 3 and x 1.
    if (own == hook.end() || *own == Json(false)) hook[key] = value;
  }
}

}  // namespace

// The pointer leads into `hooks`, so it must not be kept across a change of that vector, such as
// the rebuild in parse_settings.
Json* FormatRoadMap::current() {
  if (counter < 1 || counter > static_cast<int>(hooks.size())) return nullptr;
  return &hooks[static_cast<size_t>(counter - 1)];
}

const Json* FormatRoadMap::current() const {
  if (counter < 1 || counter > static_cast<int>(hooks.size())) return nullptr;
  return &hooks[static_cast<size_t>(counter - 1)];
}

// True also guarantees that current() is not null; show_interstitial dereferences it on that
// strength.
bool FormatRoadMap::ready() const {
  if (counter < 1 || counter > static_cast<int>(hooks.size())) return false;
  return app::isTrue(hooks[static_cast<size_t>(counter - 1)], "success");
}

Json FormatRoadMap::toJson() const {
  Json record{{"hooks", hooks}, {"counter", counter}};
  // Optional state gets a key only when it is set, so a key missing from the log means unset
  // rather than zero or empty.
  if (starting_id) record["starting_id"] = *starting_id;
  if (listen_to) record["listen_to"] = *listen_to;
  if (last_provider_shown) record["last_provider_shown"] = *last_provider_shown;
  if (!skipped.empty()) record["skipped"] = Json(std::vector<int>(skipped.begin(), skipped.end()));
  if (mode) record["mode"] = *mode;
  return record;
}

std::string providerOf(const Json& hook) { return hook.contains("p") ? textForm(hook["p"]) : ""; }
std::string typeOf(const Json& hook) { return hook.contains("ty") ? textForm(hook["ty"]) : ""; }
// Goes through numericField, so a count that arrives as the text "2" reads as 2; missing or
// unreadable counts as 0.
double displayedOf(const Json& hook) { return numericField(hook, "displayed").value_or(0); }
double capOf(const Json& hook, double defaultCap) { return numericField(hook, "cap").value_or(defaultCap); }

// Type and format names differ: "rewarded_video" serves the format "video". An empty result keeps
// the entry out of the road map, though its provider record is still updated.
std::string formatOfType(const std::string& type) {
  if (isInterstitialType(type)) return kInterstitial;
  if (type == "banner") return kBanner;
  if (type == "rewarded_video") return kVideo;
  if (type == "panel") return kPanel;
  return "";
}

// Rebuilds all that is derived from settings_. Clearing the provider records also drops their
// initialized flags, so init_providers starts the providers again, while the library objects
// survive in loadedLibraries_. The document must have passed is_valid_settings before, as
// on_settings_updated makes sure.
void LibAdsV2::parse_settings() {
  providers_data_.clear();
  roadMap_.clear();
  hook_names_.clear();

  is_eu_ = settings_.contains("eu") && textForm(settings_["eu"]) == "1";
  lib_ads_utils_.gdpr_request = is_eu_;
  log(std::string("is EU (gdpr): ") + (is_eu_ ? "true" : "false"));

  // Interstitials stay off until one hook name is found: with ads off, or an "h" of just commas,
  // the loop adds nothing and removalReason then drops the interstitial entries.
  interstitials_disabled_ = true;
  if (showAds()) {
    for (const std::string& name : hookNamesOf(settings_.value("h", Json()))) {
      hook_names_.insert(name);
      interstitials_disabled_ = false;
    }
  }

  std::map<std::string, std::vector<Json>> hooks;
  Json& list = settings_["s"][store_];
  if (list.is_array()) {
    // Goes from the last entry to the first, so an erase does not shift entries still to be
    // visited. The test comes before the decrement, which lets the unsigned index end at 0: three
    // entries give 2, 1, 0.
    for (size_t i = list.size(); i-- > 0;) {
      // Remapping comes before the removal check, which looks up the new key. It may run only once
      // per document: a second pass would take the "mobvista" made from "mobvista3" for the legacy
      // one and disable it.
      if (!settingsRemapped_) remapProvider(list[i]);
      if (const std::optional<std::string> reason = removalReason(list[i])) {
        log(*reason);
        list.erase(i);
      }
    }
    settingsRemapped_ = true;
    for (const Json& entry : list) {
      Json hook = entry;
      // The run-time fields are the manager's own, whatever the server's entry holds.
      for (const char* field : {"displayed", "success", "last_try"}) hook.erase(field);
      // Takes the untouched entry, not the hook, so nothing from "par" reaches the init
      // parameters.
      updateProviderRecord(entry);
      const std::string format = formatOfType(typeOf(entry));
      if (format.empty()) continue;
      mergeParameters(hook);
      hooks[format].push_back(std::move(hook));
    }
  }
  buildFormatRecords(std::move(hooks));
}

// Legacy and versioned keys become the current ones; a house-ads entry listed under
// "chartboost" becomes "zobrik". Only the manager sets "p_orig".
bool LibAdsV2::remapProvider(Json& entry) {
  entry.erase("p_orig");
  // Copies are taken before the entry is changed, since "p_orig" and the log lines need the old
  // key.
  const std::string p = providerOf(entry);
  const std::string ty = typeOf(entry);
  const std::string tid = entry.contains("tid") ? textForm(entry["tid"]) : "";
  if (p == "mobvista") {
    entry["p"] = "mobvista_disabled";
    log("disabling legacy version of mobvista");
  } else if (p == "mobvista3") {
    entry["p"] = "mobvista";
    entry["p_orig"] = p;
    log("remapping " + ty + " / " + p + " to mobvista");
  } else if (p == "chartboost" && !tid.empty()) {
    // An entry with tid 77 leaves here with pid, sid and tid all 77. Without a tid it remains an
    // ordinary chartboost hook.
    entry["p"] = "zobrik";
    entry["p_orig"] = p;
    entry["pid"] = entry["tid"];
    entry["sid"] = entry["tid"];
    log("remapping crosspromo " + ty + " / " + p + " to zobrik id: " + tid);
  } else if (p == "superawesome") {
    entry["p"] = "superawesome_disabled";
    log("disabling legacy version of superawesome");
  } else if (p == "superawesome2") {
    entry["p"] = "superawesome";
    entry["p_orig"] = p;
    log("remapping " + ty + " / " + p + " to superawesome");
  } else {
    return false;
  }
  return true;
}

// The first rule that applies gives the reason. It expects the key after remapping, and an entry
// that passes is known to have a module in provider_libs_.
std::optional<std::string> LibAdsV2::removalReason(const Json& entry) const {
  const std::string p = providerOf(entry);
  const std::string ty = typeOf(entry);
  const std::string which = ty + " / " + p;
  if (!provider_libs_.contains(p)) return "removing hook due to no provider lib: " + which;
  if (banners_disabled_ && ty == "banner") return "removing hook due to disabled banners: " + which;
  if (interstitials_disabled_ && isInterstitialType(ty)) return "removing hook due to disabled interstitials: " + which;
  // With ads off, rewarded videos alone can stay, and just while show_rewarded_ is set.
  if (!showAds() && !(ty == "rewarded_video" && show_rewarded_)) return "removing hook due to disabled ad unit: " + which;
  return std::nullopt;
}

// Libraries are shared by module name and owned by loadedLibraries_; callers get a plain pointer,
// null when no factory delivers one. A failure is not stored, so the next call tries again.
ProviderLibrary* LibAdsV2::loadLibrary(const std::string& providerKey) {
  // at() throws for an unknown key; removalReason has already dropped the entries whose provider
  // has none.
  const std::string& module = provider_libs_.at(providerKey);
  if (const auto loaded = loadedLibraries_.find(module); loaded != loadedLibraries_.end()) {
    log("loaded provider library: " + module);
    return loaded->second.get();
  }
  const auto factory = bridges_.providerFactories.find(module);
  std::unique_ptr<ProviderLibrary> library = factory == bridges_.providerFactories.end() ? nullptr : factory->second();
  if (!library) {
    log("provider library missing: " + module);
    return nullptr;
  }
  log("loaded provider library: " + module);
  return (loadedLibraries_[module] = std::move(library)).get();
}

// Called once per kept entry in document order, which decides whose ids count. Two vungle entries
// with sids A and B give the list A, B, with pid and tid from the first.
void LibAdsV2::updateProviderRecord(const Json& entry) {
  const std::string key = providerOf(entry);
  const std::string ty = typeOf(entry);
  auto [found, created] = providers_data_.try_emplace(key);
  ProviderRecord& record = found->second;
  if (created) {
    record.provider = key;
    record.lib = loadLibrary(key);
    record.init_params = Json::object();
    copyIds(entry, record.init_params);
    if (kSidListProviders.contains(key)) {
      // copyIds has just stored the first sid as a plain value; it is taken out so that appendSid
      // can put it in as the first list element.
      record.init_params.erase("sid");
      appendSid(entry, record.init_params);
    }
  } else {
    // Here "interstitial_video" does not count. Entries of banner pid 1, interstitial pid 2 and
    // interstitial pid 3 leave pid 3.
    if (kLastInterstitialIdsProviders.contains(key) && ty == "interstitial") copyIds(entry, record.init_params);
    if (kSidListProviders.contains(key)) appendSid(entry, record.init_params);
  }
  // Runs for new and known records alike, and the flag carries the raw type, such as
  // "rewarded_video", not the format.
  if (kFormatFlagProviders.contains(key)) record.init_params[ty] = true;
}

void LibAdsV2::buildFormatRecords(std::map<std::string, std::vector<Json>> hooks) {
  for (const std::string& format : kFormats) {
    std::vector<Json>& list = hooks[format];
    if (list.empty()) {
      log("removing adunit type due to no hooks: " + format);
      continue;
    }
    // The sort is stable, so hooks of equal priority keep their document order: priorities 2, 1, 2
    // become 1, then the first 2, then the second.
    std::stable_sort(list.begin(), list.end(), [](const Json& a, const Json& b) {
      return numericField(a, "pr").value_or(0) < numericField(b, "pr").value_or(0);
    });
    FormatRoadMap& map = roadMap_[format];
    map.hooks = std::move(list);
    map.counter = 0;
    // Gives each hook the "displayed" field that parse_settings took away.
    reset_road_map(format);
  }
}

// Restarts the walk but keeps the hooks, their "success" marks and starting_id, so an ad already
// loaded still counts as loaded.
void LibAdsV2::reset_road_map(const std::string& format) {
  const auto found = roadMap_.find(format);
  if (found == roadMap_.end()) return;
  FormatRoadMap& map = found->second;
  for (Json& hook : map.hooks) hook["displayed"] = 0;
  map.counter = 0;
  map.listen_to.reset();
  map.last_provider_shown.reset();
  map.skipped.clear();
  map.mode.reset();
  log("reset roadmap for " + format);
}

// Not a plain query: it uses up the first-show rule and stamps the time, so ask once per show.
// change_scene asks here and then shows with force, because a second question would fail on the
// fresh stamp.
bool LibAdsV2::should_show_interstitial(Json& hook) {
  bool allowed = true;
  if (!was_tried_before_ && numericField(hook, "s") == 1.0) {
    log("initial show is true, force show");
  } else if (!was_tried_before_) {
    log("initial show is false, dont allow ad");
    allowed = false;
  } else {
    // The absolute value lets a clock set backwards count as a gap too. With a minimum of 60, a
    // last show at 1000 is refused at 1030 and allowed from 1060 on.
    const int64_t difference = std::llabs(global_last_ad_shown_.value_or(0) - now());
    if (static_cast<double>(difference) < MIN_TIME_BETWEEN_ADS_) {
      log("Not displaying: too small GLOBAL time difference: " + std::to_string(difference) + " / " +
          numberText(MIN_TIME_BETWEEN_ADS_));
      allowed = false;
    }
  }
  // Set on refusal too, so the "s" field matters for the first call alone.
  was_tried_before_ = true;
  if (allowed) {
    // Stamped when the show is allowed, before anything is on screen; interstitialClosed stamps
    // again, so spacing then counts from the close.
    global_last_ad_shown_ = now();
    data_["last_suspend"] = now();
    saveData();
  }
  log(std::string("Should show (interstitial): ") + (allowed ? "true" : "false"));
  return allowed;
}

}  // namespace lib_ads
