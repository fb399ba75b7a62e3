// How the ads sandbox's networks behave in a run, read from the JSON file of `--ads-sandbox`.
//
//   {
//     "default": {"fill_rate": 1, "delay_ms": 1000},
//     "admob": {
//       "fill_rate": 0.5,                 // share of loads that fill, 0 to 1
//       "delay_ms": 2000,                 // from a load to its answer
//       "interstitial": {"fill_rate": 0}, // per format ("interstitial", "banner",
//       "banner": {"delay_ms": 300},      //   "rewardedVideo"): overrides the two above
//       "video_seconds": 5,               // length of a rewarded test video
//       "viewer": {                       // what the simulated viewer does with a shown ad
//         "interstitial": {"does": "close", "after_ms": 3000},
//         "rewardedVideo": {"does": "close", "after_ms": 2000}
//       }
//     }
//   }
//
// Every network not named takes "default"; every field not given takes the default's value,
// and the default's own missing fields are: fill 1, 1000 ms, 10 s videos, a viewer who waits.
// The viewer "waits" (a person or a script taps), "close"s after `after_ms`, for a video
// "watch"es to the end and closes `after_ms` later, or meets an "error" as playback starts.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "engine/json_fwd.h"

namespace lib_ads::bridges {

struct SandboxFill {
  double fillRate = 1;    // 0 to 1
  double delayMs = 1000;
};

enum class ViewerDoes { Wait, Close, Watch, Error };

struct SandboxViewerStep {
  ViewerDoes does = ViewerDoes::Wait;
  double afterMs = 2000;
};

struct SandboxNetwork {
  SandboxFill interstitial;
  SandboxFill banner;
  SandboxFill rewardedVideo;
  double videoSeconds = 10;
  SandboxViewerStep interstitialViewer;
  SandboxViewerStep videoViewer{ViewerDoes::Wait, 1000};
};

class SandboxConfig {
 public:
  // The default of a run without a file: every network fills after 1 s.
  SandboxConfig() = default;

  // A configuration from a JSON document, or absent with `error` naming what is wrong.
  static std::optional<SandboxConfig> parse(const engine::Json& document, std::string& error);
  static std::optional<SandboxConfig> load(const std::filesystem::path& file, std::string& error);

  const SandboxNetwork& network(const std::string& providerKey) const;

 private:
  SandboxNetwork defaults_;
  std::map<std::string, SandboxNetwork> networks_;
};

}  // namespace lib_ads::bridges
