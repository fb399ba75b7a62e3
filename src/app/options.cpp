#include "app/options.h"

#include <charconv>
#include <set>
#include <string>

namespace app {

namespace {

const std::set<std::string> kEditions{"play", "amazon", "itunes", "windows", "velmora"};
const std::set<std::string> kPlatforms{"desktop", "android", "ios", "simulator"};
// The last second of the year 9999: any later start would overflow the clock's milliseconds.
constexpr int64_t kLatestEpoch = 253'402'300'799;
// Far above any Android release, yet small enough for every comparison made with it.
constexpr int kHighestApiLevel = 1000;

template <class T>
bool readNumber(const std::string& text, T& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

bool readScreen(const std::string& text, int& width, int& height) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  return readNumber(text.substr(0, x), width) && readNumber(text.substr(x + 1), height) &&
         width > 0 && height > 0 && width <= 8192 && height <= 8192;
}

}  // namespace

std::string usage() {
  return "usage: frostella [--edition play|amazon|itunes|windows|velmora] [--debug]\n"
         "                 [--screen WxH] [--platform desktop|android|ios|simulator]\n"
         "                 [--api-level N] [--model NAME] [--documents DIR] [--photos DIR]\n"
         "                 [--server URL] [--resources DIR] [--headless] [--script FILE]\n"
         "                 [--now EPOCH] [--seed N] [--set KEY=VALUE ...]\n";
}

ParsedOptions parseOptions(const std::vector<std::string>& args) {
  Options o;
  auto fail = [](std::string message) { return ParsedOptions{std::nullopt, std::move(message), false}; };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (flag == "--help" || flag == "-h") return {std::nullopt, "", true};
    if (flag == "--debug") { o.debug = true; continue; }
    if (flag == "--headless") { o.headless = true; continue; }
    if (i + 1 >= args.size()) return fail("missing value after " + flag);
    const std::string& value = args[++i];
    if (flag == "--edition") {
      if (!kEditions.contains(value)) return fail("unknown edition " + value);
      o.edition = value;
    } else if (flag == "--screen") {
      if (!readScreen(value, o.screenWidth, o.screenHeight)) return fail("bad screen size " + value);
    } else if (flag == "--platform") {
      if (!kPlatforms.contains(value)) return fail("unknown platform " + value);
      o.platform = value;
    } else if (flag == "--api-level") {
      if (!readNumber(value, o.apiLevel) || o.apiLevel < 0 || o.apiLevel > kHighestApiLevel) {
        return fail("bad API level " + value + " (0 to " + std::to_string(kHighestApiLevel) + ")");
      }
    } else if (flag == "--model") {
      o.model = value;
    } else if (flag == "--documents") {
      o.documents = value;
    } else if (flag == "--photos") {
      o.photos = value;
    } else if (flag == "--server") {
      o.server = value;
    } else if (flag == "--resources") {
      o.resources = value;
    } else if (flag == "--script") {
      o.script = value;
    } else if (flag == "--now") {
      if (!readNumber(value, o.now) || o.now < 0 || o.now > kLatestEpoch) {
        return fail("bad time " + value + " (epoch seconds, 0 to " + std::to_string(kLatestEpoch) + ")");
      }
    } else if (flag == "--seed") {
      if (!readNumber(value, o.seed)) return fail("bad seed " + value);
    } else if (flag == "--set") {
      if (value.find('=') == std::string::npos || value.front() == '=') return fail("--set needs KEY=VALUE");
      o.settings.push_back(value);
    } else {
      return fail("unknown option " + flag);
    }
  }
  return {o, "", false};
}

}  // namespace app
