// The built-in ads settings document and provider enable map. The ids are this edition's
// own network ids; the enable map keeps the comma after its last store, as it always had.
#include "lib_ads/settings_document.h"

namespace lib_ads {

namespace {

// Under "s" each store has its own list of entries, and the list form matters: chartboost stands
// twice under "play", as "pr" 1 and 3 with the same ids, so the provider name in "p" is no unique
// key. Nor is "pr" unique within a store: under "itunes" the interstitial entries run from 1 to 5
// and the banner entry starts again at 1, so "pr" has to be read together with "ty". Numbers come
// in two forms, as text ("t": "60") and as plain numbers ("s": 0), and an edit should keep the
// form of each field.
constexpr std::string_view kBuiltinSettings = R"json({
  "c": "-- Default Country --",
  "cc": "00",
  "eu": "0",
  "d": "2018-05-17",
  "ts": "2018-05-18 07:57:52",
  "a": "frostella",
  "u": "1",
  "uh": "6",
  "h": "step_4, minigame_puzzle",
  "tba": "60",
  "s": {
    "play": [
      {"p": "chartboost", "pid": "c285952b80ded27668cbe6e0", "sid": "5e79f950f21a973a94bf98542918eb6d8650d835", "tid": "86", "t": "60", "s": 0, "f": 0, "pr": 1, "we": "3", "v": "8", "par": "", "ty": "interstitial", "cap": "1", "mid": 0, "fpe": 1},
      {"p": "applovin", "pid": "pre-set", "sid": "", "tid": "", "t": "60", "s": 0, "f": 0, "pr": 2, "we": "1", "v": "8", "par": "", "ty": "interstitial", "cap": "1", "mid": 0, "fpe": 0},
      {"p": "chartboost", "pid": "c285952b80ded27668cbe6e0", "sid": "5e79f950f21a973a94bf98542918eb6d8650d835", "tid": "86", "t": "60", "s": 0, "f": 0, "pr": 3, "we": "3", "v": "8", "par": "", "ty": "interstitial", "cap": "1", "mid": 0, "fpe": 1},
      {"p": "unityads", "pid": "563663", "sid": "defaultZone", "tid": "", "t": "60", "s": 0, "f": 0, "pr": 4, "we": "1", "v": "8", "par": "", "ty": "interstitial_video", "cap": "1", "mid": 0, "fpe": 0},
      {"p": "superawesome2", "pid": "99785", "sid": "", "tid": "", "t": "60", "s": 0, "f": 0, "pr": 5, "we": "1", "v": "8", "par": "", "ty": "interstitial", "cap": "1", "mid": 0, "fpe": 0},
      {"p": "superawesome2", "pid": "12625", "sid": "", "tid": "", "t": "60", "s": 0, "f": 0, "pr": 6, "we": "1", "v": "8", "par": "", "ty": "interstitial_video", "cap": "1", "mid": 0, "fpe": 0},
      {"p": "admob", "pid": "ca-app-pub-4497162211248183/7190555569", "sid": "ca-app-pub-4497162211248183~3890397658", "tid": "", "t": "60", "s": 0, "f": 0, "pr": 7, "we": "1", "v": "8", "par": "", "ty": "interstitial", "cap": "1", "mid": 0, "fpe": 0},
      {"p": "ironsource", "pid": "96221cbe", "sid": "DefaultInterstitial", "tid": "", "t": "60", "s": 0, "f": 0, "pr": 8, "we": "1", "v": "8", "par": "", "ty": "interstitial", "cap": "1", "mid": 0, "fpe": 0}
    ],
    "itunes": [
      {"p": "chartboost", "pid": "0c047623fe7af8a330ef08c7", "sid": "31acd33463bdcf4961d7c3552dc494ff3fda77c9", "tid": "13", "t": "60", "s": 0, "f": 0, "pr": 1, "we": "1", "v": "3", "par": "", "ty": "interstitial", "cap": "1", "mid": 0, "fpe": 1},
      {"p": "admob", "pid": "ca-app-pub-5638518681684448/9487167706", "sid": "ca-app-pub-5638518681684448~3912476054", "tid": "", "t": "60", "s": 0, "f": 0, "pr": 2, "we": "1", "v": "3", "par": "", "ty": "interstitial", "cap": "1", "mid": 0, "fpe": 0},
      {"p": "chartboost", "pid": "0c047623fe7af8a330ef08c7", "sid": "31acd33463bdcf4961d7c3552dc494ff3fda77c9", "tid": "13", "t": "60", "s": 0, "f": 0, "pr": 3, "we": "1", "v": "3", "par": "", "ty": "interstitial", "cap": "1", "mid": 0, "fpe": 1},
      {"p": "applovin", "pid": "pre-set", "sid": "", "tid": "", "t": "60", "s": 0, "f": 0, "pr": 4, "we": "1", "v": "3", "par": "", "ty": "interstitial", "cap": "1", "mid": 0, "fpe": 0},
      {"p": "unityads", "pid": "385004", "sid": "defaultZone", "tid": "", "t": "60", "s": 0, "f": 0, "pr": 5, "we": "1", "v": "3", "par": "", "ty": "interstitial_video", "cap": "1", "mid": 0, "fpe": 0},
      {"p": "admob", "pid": "ca-app-pub-6658018527100652/9765285135", "sid": "ca-app-pub-5638518681684448~3912476054", "tid": "", "t": "60", "s": 0, "f": 0, "pr": 1, "we": "1", "v": "3", "par": "", "ty": "banner", "cap": "1", "mid": 0, "fpe": 0}
    ],
    "amazon": [
      {"p": "adcolony", "pid": "app8405a8c8c4bf64ba41", "sid": "vz7a1968660a78bd28b4", "tid": "", "t": "60", "s": 0, "f": 0, "pr": 1, "we": "1", "v": "1", "par": "", "ty": "interstitial", "cap": "1", "mid": 0, "fpe": 0},
      {"p": "chartboost", "pid": "aa2f4f8379f7134d01139d04", "sid": "7ed853dc72ec004b07a325d344079f034c156fcf", "tid": "476", "t": "60", "s": 0, "f": 0, "pr": 2, "we": "1", "v": "1", "par": "", "ty": "interstitial", "cap": "1", "mid": 0, "fpe": 1},
      {"p": "applovin", "pid": "pre-set", "sid": "", "tid": "", "t": "60", "s": 0, "f": 0, "pr": 3, "we": "1", "v": "1", "par": "", "ty": "interstitial", "cap": "1", "mid": 0, "fpe": 0},
      {"p": "admob", "pid": "ca-app-pub-8004359826736500/1458218192", "sid": "ca-app-pub-8004359826736500~7861766728", "tid": "", "t": "60", "s": 0, "f": 0, "pr": 4, "we": "1", "v": "1", "par": "", "ty": "interstitial", "cap": "1", "mid": 0, "fpe": 0}
    ]
  }
})json";

// Each store maps provider names to a switch, and the stores do not name the same providers:
// "play" and "amazon" hold 18 names, "itunes" 13, without avocarrot, fyber, onemobile, smaato and
// startapp. A lookup must therefore cope with a name that is absent as well as one that is false.
// An entry in the settings above does not mean the provider is on: chartboost is listed there for
// all three stores and is false here for all three. Standard JSON forbids a comma before the
// closing brace, so this text needs a reader that drops or tolerates it.
constexpr std::string_view kBuiltinConfig = R"json({
  "play": {"zobrik": true, "adcolony": false, "admob": true, "applovin": true, "avocarrot": false, "chartboost": false, "fyber": false, "inmobi": true, "ironsource": true, "kidoz": false, "mobvista": false, "mytarget": true, "onemobile": false, "smaato": false, "startapp": false, "superawesome": true, "unityads": true, "vungle": false},
  "amazon": {"zobrik": true, "adcolony": true, "admob": true, "applovin": true, "avocarrot": false, "chartboost": false, "fyber": false, "inmobi": false, "ironsource": false, "kidoz": false, "mobvista": false, "mytarget": false, "onemobile": false, "smaato": false, "startapp": false, "superawesome": false, "unityads": false, "vungle": false},
  "itunes": {"zobrik": true, "adcolony": true, "admob": true, "applovin": true, "chartboost": false, "inmobi": true, "ironsource": true, "kidoz": true, "mobvista": true, "mytarget": true, "superawesome": true, "unityads": true, "vungle": true},
})json";

}  // namespace

// The view points at a string literal, so it stays valid for the whole run and the caller has
// nothing to free. The text is handed out unparsed: a slip made while editing the literal still
// compiles and shows up only when a reader parses it.
std::string_view builtinSettingsText() { return kBuiltinSettings; }
// Same lifetime as the settings text. A caller that has to alter the text before parsing, for
// instance to take out the last comma, must work on its own copy, since the view is read-only.
std::string_view builtinConfigText() { return kBuiltinConfig; }

}  // namespace lib_ads
