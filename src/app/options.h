// The program's command line.
//
//   frostella [--edition play|amazon|itunes|windows|velmora] [--debug]
//             [--screen WxH] [--platform desktop|android|ios|simulator] [--api-level N]
//             [--model NAME] [--documents DIR] [--photos DIR] [--resources DIR]
//             [--server URL] [--ca-file FILE] [--installed-apps "id;id"] [--ads-sandbox FILE|off]
//             [--headless] [--script FILE] [--now EPOCH] [--seed N] [--set KEY=VALUE ...]
//
// `--server URL` (http or https, with host and port) sends every request to the maker's
// servers to that one server: its settings overrides (the scheme as `network_mode`, the rest
// as every server host) are applied before the `--set` items. `--ca-file FILE` trusts one more
// certificate authority (a PEM file) beside the system's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  std::string edition = "play";
  bool debug = false;
  int screenWidth = 640;
  int screenHeight = 960;
  std::string platform = "desktop";
  int apiLevel = 0;
  std::string model;
  std::string documents;   // empty: a per-user folder
  std::string photos;      // empty: the user's pictures folder
  std::string server;      // empty: the maker's servers; else an http or https URL
  std::string caFile;      // empty: the system's certificate authorities only
  std::string resources;   // empty: the built-in resource folder
  // The package ids the maker's native library reports as installed; absent: no such library.
  std::optional<std::string> installedApps;
  // The simulated ad networks: empty for the defaults (every network fills after 1 s), a
  // JSON file setting them, or "off" for a build without the native ad plugins.
  std::string adsSandbox;
  bool headless = false;
  std::string script;
  int64_t now = 0;         // epoch seconds for the virtual clock; 0 = the real time
  unsigned seed = 0;
  std::vector<std::string> settings;  // KEY=VALUE
};

struct ParsedOptions {
  std::optional<Options> options;
  std::string error;  // set when options is empty
  bool help = false;
};

ParsedOptions parseOptions(const std::vector<std::string>& args);
// The settings overrides of a run: those of `--server` first, then the `--set` items, so that
// an explicit `--set` wins.
std::vector<std::string> settingOverrides(const Options& options);
std::string usage();

}  // namespace app
