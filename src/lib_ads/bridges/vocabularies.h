// What a network's native bridge says and answers to: its event name, its status words and
// the names of its operations. The sandbox bridge is one frame; a vocabulary makes it speak
// like one network.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace lib_ads::bridges {

// What the sandbox does when an operation is called.
enum class SandboxOp {
  Accept,                // takes the call and does nothing more (debug mode, test mode ...)
  Init,                  // starts the network; posts the init status when the vocabulary has one
  SetTestDevices, ListTestDevices,
  LoadInterstitial, IsInterstitialLoaded, ShowInterstitial,
  LoadBanner, ShowBanner, HideBanner, DestroyBanner,
  LoadVideo, IsVideoLoaded, ShowVideo,
  // A skippable video used as an interstitial: loaded and reported with the interstitial
  // type and words, shown as a video without a reward.
  LoadSkippableVideo, IsSkippableVideoLoaded, ShowSkippableVideo,
};

struct StatusWords {
  std::string loaded = "loaded";
  std::string noFill = "noads";
  std::string shown;     // "" when the bridge does not post it
  std::string closed;
  std::string clicked;
  std::string finished;  // rewarded videos
  std::string error;
  std::string aborted;
};

struct BridgeVocabulary {
  std::string providerKey;  // "admob"
  std::string network;      // "AdMob": the name written on the test ads
  std::string eventName;    // "AdmobEvent"
  std::string interstitialType = "interstitial";
  std::string bannerType = "banner";
  std::string videoType = "rewardedVideo";
  StatusWords interstitial;
  StatusWords banner;
  StatusWords video;
  bool noFillCarriesInfo = true;  // a "no fill" tells why in `info`
  int bannerEdgeValue = -1;       // the position of the edge among the banner load's values
  std::string initType;           // posted after init with initStatus ("" for nothing)
  std::string initStatus;
  std::map<std::string, SandboxOp> operations;
  // The network caches its rewarded videos by itself: one is loaded after init and after
  // every show, with no load call.
  bool loadsVideoItself = false;
};

BridgeVocabulary admobVocabulary();
// The other networks' vocabularies (network_vocabularies.cpp).
std::vector<BridgeVocabulary> networkVocabularies();

// Every vocabulary the sandbox knows, one per network.
std::vector<BridgeVocabulary> vocabularies();

}  // namespace lib_ads::bridges
