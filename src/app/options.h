// The program's command line.
//
//   frostella [--edition play|amazon|itunes|windows|velmora] [--debug]
//             [--screen WxH] [--platform desktop|android|ios|simulator] [--api-level N]
//             [--model NAME] [--documents DIR] [--photos DIR] [--server URL]
//             [--ads-sandbox FILE|off]
//             [--headless] [--script FILE] [--now EPOCH] [--seed N] [--set KEY=VALUE ...]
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
  std::string server;      // empty: the maker's servers
  std::string resources;   // empty: the built-in resource folder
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
std::string usage();

}  // namespace app
