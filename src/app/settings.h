// The settings record `zobrik_settings`: every rule that differs between stores, derived once
// from the edition at start-up. Other modules read the record; none keeps its own copy of an
// edition rule.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/maker_servers.h"
#include "engine/files.h"
#include "engine/json_fwd.h"

namespace app {

// The display configuration the platform reads before the first frame.
inline constexpr int kCanvasWidth = 320;
inline constexpr int kCanvasHeight = 480;
inline constexpr int kFramesPerSecond = 60;
// Device pixels per canvas point from which the "-hd" artwork is used (inclusive).
inline constexpr double kHighDensityScale = 1.75;

// One published variant of the app: its store package id and its page in each store.
struct StoreVariant {
  std::string sku;
  std::string AmazonURL;
  std::string AndroidURL;
  std::string IOSURL;

  bool operator==(const StoreVariant&) const = default;
};

// The store entries and the analytics property of the published app. A build changes them in
// the resource file kStoreIdentityFile; the initialisers are the built-in values used when
// that file is missing or malformed, and match the file shipped in resources/config.
struct StoreIdentity {
  StoreVariant ads{
      "com.frostella.icecream",
      "https://www.amazon.com/gp/mas/dl/android?p=com.frostella.icecream",
      "https://play.google.com/store/apps/details?id=com.frostella.icecream",
      "https://apps.apple.com/app/id0000000001",
  };
  StoreVariant adsFree{
      "com.frostella.icecream.free",
      "https://www.amazon.com/gp/mas/dl/android?p=com.frostella.icecream.free",
      "https://play.google.com/store/apps/details?id=com.frostella.icecream.free",
      "https://apps.apple.com/app/id0000000002",
  };
  std::string WindowsReviewURL = "ms-windows-store://review/?ProductId=9NFROSTELLA1";
  std::string gaId = "UA-00000000-1";

  bool operator==(const StoreIdentity&) const = default;
};

// Relative to the resource folder.
inline constexpr std::string_view kStoreIdentityFile = "config/store_identity.json";

// Reads kStoreIdentityFile from the resource folder. A missing file, a file that is not a
// JSON object, or a member of the wrong type gives the built-in value (for the whole file or
// for that member) with a warning; nothing throws.
StoreIdentity loadStoreIdentity(const engine::Files& files);

// What the record is built from.
struct SettingsOptions {
  std::string edition = "play";  // targetPlatform: amazon, play, itunes, windows, velmora
  bool debug = false;
  std::string platform = "desktop";  // desktop, android, ios, simulator (any case)
  int apiLevel = 0;                  // the Android system API level; 0 elsewhere
  StoreIdentity identity;
  MakerServerHosts servers;          // the build's maker servers; none by default
};

// The settings record for `options`. A key the rules leave absent is not in the object at
// all (never null). An edition none of the rules names is an ads-free record.
engine::Json buildSettings(const SettingsOptions& options);

// Applies the `--set KEY=VALUE` items after the edition's rules have run: the value is read as
// JSON when it parses (true, 3, "text", {...}), else kept as text; the JSON value null removes
// the key, since the record marks "absent" by leaving a key out. The item is cut at its first
// "=". Returns the items that were refused because they have no "=" or an empty key.
std::vector<std::string> applyOverrides(engine::Json& settings,
                                        const std::vector<std::string>& keyEqualsValue);

}  // namespace app
