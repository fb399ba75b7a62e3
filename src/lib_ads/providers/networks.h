// One table row per ad network: everything in which one network adapter differs from another
// and that can be said as data. The shared adapter core (adapter.h) reads a row and carries
// the contract; a network with a mechanism of its own adds code for that mechanism only.
//
// Adding a network:
//   1. a function returning its NetworkRow, declared here and defined beside its kind in
//      networks_video.cpp or networks_display.cpp (start from networkRowBase(); its
//      translation table may be AdMob's edited with renameStatus / drop / put), listed in
//      networkRows() of networks.cpp;
//   2. when it has a mechanism of its own, a class deriving from Adapter that overrides only
//      the operation concerned, in a file of its own (lib_ads_<key>.*); otherwise a factory
//      that makes a plain Adapter from the row;
//   3. its factory in the list of adapter_factories.cpp (the manager finds it by module name);
//   4. its bridge's vocabulary in bridges/network_vocabularies.cpp, so that the ads sandbox
//      speaks for it (event name, status words, operation names); the walk of every network
//      in tests/lib_ads/network_walk_test.cpp then takes it in by itself.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lib_ads/providers/translation.h"

namespace lib_ads {

// A value passed to a bridge operation or a command, in its position.
enum class Value {
  Pid, Sid, Tid,           // the ids of the hook (or of the init parameters)
  TestMode,                // settings `ads_test_mode`
  ChildDirected,           // settings `child_directed`
  Dff,                     // settings `dff`
  Edge,                    // hook `yAlign`, "top" when absent
  Size,                    // hook `size`, "small" when absent
  Orientation,             // settings `orientation`, "portrait" when absent
  GdprConsent, GdprRequest,// the consent flags of the ads utilities
  GdprRequestNumber,       // `gdpr_request` as a number: 1 or 0
  AppId,                   // the id the adapter holds itself (NetworkRow::appId)
  True, False,             // the booleans
  TestDevices,             // the edition's test-device list
  Debug,                   // settings `debug`
  // Words of the command form:
  ModeWord,                // "test" with ads_test_mode, else "production"
  ChildWord,               // "child_directed", else absent
  ChildWordOrNo,           // "child_directed", else "no"
  DffWord,                 // "dff", else absent
  BannerSizeWord,          // "smart_p", or "smart_l" in landscape
  Zero,                    // the number 0
  Absent,                  // an absent value
  EmptyList,               // an empty list
};

// A hook field without which a call does nothing at all.
enum class Need { Pid, Sid, Tid, Bridge };

// How a bridge operation answers.
enum class Reply {
  Events,  // later, through the bridge's events (or not at all)
  AtOnce,  // a boolean returned by the call
  Later,   // a boolean through a callback, on a later turn of the loop
};

// A command of the maker's native library, standing in for a bridge operation.
struct Command {
  std::string word;  // "" when the operation has no command
  std::vector<Value> values;
  Reply reply = Reply::Events;
  std::string answerLog;  // logged before a boolean answer ("is loaded: ")
};

// One operation of the contract as one network performs it.
struct Call {
  std::string operation;      // the bridge operation; "" when there is none
  std::vector<Value> values;  // its arguments, in order
  std::vector<Need> needs;    // without these, nothing happens (no analytics, no call)
  std::string analytics;      // the analytics action sent with the call ("" for none)
  // The analytics goes out for every attempt, even when the needs are not met or no bridge
  // is there to call; otherwise only when the call is really made.
  bool analyticsFirst = false;
  std::string whenSetting;    // made only when this settings flag is on ("" for always)
  std::string logText;        // logged before the call, followed by loggedValue's text
  std::optional<Value> loggedValue;
  Reply reply = Reply::Events;
  bool onlyWhenOffered = false;  // called only when the bridge offers it
  std::string notOfferedLog;     // logged when it is not offered ("" for nothing)
  std::set<std::string> exceptEditions;  // editions on which the call is never made
  Command command;            // the command form of this call
  // Editions whose command differs, with their command.
  std::vector<std::pair<std::string, Command>> commandByEdition;
};

// A show preceded by a readiness question.
struct Show {
  Call check;  // "" operation: no question, the show goes straight on
  Call show;
  std::string notReadyLog;  // logged when the answer is no ("" for nothing)
  std::optional<Value> notReadyValue;  // the text of this value follows notReadyLog
  std::string answerLog;    // logged with the answer to the question ("show_interstitial ")
  // A rewarded video is shown only when is_rewarded_video_ready says so (false: at once).
  bool readinessTest = true;
};

enum class Format { Interstitial, InterstitialVideo, RewardedVideo, Banner };
enum class Readiness { Cache, Bridge };

// A button of the debug panel beyond the ones every adapter has.
struct PanelButtonRow {
  std::string label;
  Call call;  // the bridge operation it calls
};

struct NetworkRow {
  std::string key;          // the provider key: "admob"
  std::string network;      // the network's name, as test ads show it: "AdMob"
  std::string bridgeEvent;  // the bridge's event name: "AdmobEvent"
  // Editions on which a bridge serves the network ("android" stands for "play" and "amazon",
  // and counts only where the ads utilities say the Android plugins are in use).
  std::set<std::string> bridgeEditions{"itunes", "android"};
  // The maker's native library object of the command form ("" when the network has none).
  std::string commandObject;
  // On "windows" the adapter puts the Windows shim under the name of the native library.
  bool windowsShim = false;
  // An id the adapter holds instead of taking it from the hook (Value::AppId): the value of
  // the settings key appIdSetting, or appIdDefault when the settings do not set it.
  std::string appIdSetting;
  std::string appIdDefault;
  std::set<Format> formats;
  // Whether the adapter offers onSystemEvent.
  bool hearsSystemEvents = true;

  // `SetDebugMode` at module load: tested for first, or called directly.
  bool testsDebugMode = true;
  // Only bridge events with this name and provider are considered (false: every event of the
  // bridge's name is).
  bool checksEventIdentity = true;
  // The title the bridge events are dumped under: "ADMOB ADS EVENT:".
  std::string dumpTitle;

  // init: the calls made on the first call, in order.
  std::vector<Call> initCalls;
  // The init parameters without which the adapter stays uninitialised (empty: always set).
  std::vector<Need> initNeeds;
  bool listenerNeedsBridge = false;

  Call load_interstitial;
  Show show_interstitial;
  Call load_video;  // interstitial video
  Show show_video;
  Call load_rewarded_video;
  Show show_rewarded_video;
  Readiness readiness = Readiness::Cache;
  Call is_rewarded_video_ready;        // the bridge's readiness (Readiness::Bridge)
  Call is_rewarded_video_ready_async;  // refreshes the cache from the bridge (on resume)
  Call load_banner;
  Call show_banner;
  Call hide_banner;
  Call destroy_banner;  // "" operation: not offered

  TranslationTable translation;
  std::string initButtonLabel = "Init";  // the debug panel's first button
  std::vector<std::string> videoPanelLabels{"Load video", "Show video"};  // interstitial video
  // A third label of the interstitial video's group, with the bridge's readiness check it asks
  // (its answer logged); none when the label is empty.
  std::string videoReadyLabel;
  Call is_video_ready;
  std::vector<std::vector<PanelButtonRow>> extraPanelButtons;

  bool offers(Format format) const { return formats.contains(format); }
};

// The reference row, and the others (networks_video.cpp, networks_display.cpp).
NetworkRow admobRow();
NetworkRow adcolonyRow();
NetworkRow applovinRow();
NetworkRow chartboostRow();
NetworkRow ironsourceRow();
NetworkRow kidozRow();
NetworkRow unityadsRow();
NetworkRow vungleRow();
NetworkRow appodealRow();
NetworkRow avocarrotRow();
NetworkRow fyberRow();
NetworkRow inmobiRow();
NetworkRow mobvistaRow();
NetworkRow mytargetRow();
NetworkRow onemobileRow();
NetworkRow smaatoRow();
NetworkRow startappRow();
NetworkRow superawesomeRow();

// The translation of AdMob's bridge: the table other networks start from; and the same
// without banners, with the click of a rewarded video under the word "clicked".
TranslationTable admobTranslation();
TranslationTable admobTranslationWithVideoClick();
// The same with AdMob's banner answers kept.
TranslationTable admobTranslationWithVideoClickAndBanners();

// A row with its identity and formats, everything else at the defaults; the bridge events
// dumped under "<KEY> ADS EVENT:", and `SetDebugMode` called without asking first.
NetworkRow networkRowBase(const char* key, const char* network, const char* bridgeEvent, std::set<Format> formats);

// Every network row the build knows.
std::vector<NetworkRow> networkRows();

}  // namespace lib_ads
