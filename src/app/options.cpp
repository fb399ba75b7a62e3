/*
 * Turns the command line into Options, or into an error message or a help request. parseOptions
 * goes through the arguments once, from left to right, and stops at the first bad one, so a caller
 * never gets half-filled options. Values are checked here only as far as their form allows, and
 * settings stay KEY=VALUE texts. settingOverrides then joins the server's settings and the user's
 * own into one list.
 */
#include "app/options.h"

#include "app/maker_servers.h"

#include <charconv>
#include <filesystem>
#include <set>
#include <string>

namespace app {

namespace {

// The names in these two sets are also spelled out in usage(), so a change here needs one there.
const std::set<std::string> kEditions{"play", "amazon", "itunes", "windows", "velmora"};
const std::set<std::string> kPlatforms{"desktop", "android", "ios", "simulator"};
// The last second of the year 9999: any later start would overflow the clock's milliseconds.
constexpr int64_t kLatestEpoch = 253'402'300'799;
// Far above any Android release, yet small enough for every comparison made with it.
constexpr int kHighestApiLevel = 1000;

// Succeeds only when the whole text is a number that fits T: "12x", " 12", "+12" and the empty
// text all fail. `value` may be changed even on failure, as "12x" stores 12 before the leftover is
// noticed.
template <class T>
bool readNumber(const std::string& text, T& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

// Cuts at the first "x", so "1024x768" gives 1024 and 768, while "1024x768x2" fails because
// "768x2" is not a whole number. Each side must be 1 to 8192.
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
         "                 [--resources DIR] [--server URL] [--ca-file FILE]\n"
         "                 [--installed-apps \"id;id\"] [--ads-sandbox FILE|off]\n"
         "                 [--headless] [--script FILE] [--now EPOCH] [--seed N]\n"
         "                 [--set KEY=VALUE ...]\n"
         "  --server URL     send every request to the maker's servers to this one server\n"
         "                   (http:// or https://, host and port: https://127.0.0.1:8443)\n"
         "  --ca-file FILE   also trust this certificate authority (a PEM file)\n"
         "  --installed-apps \"id;id\"  the maker's apps the maker's native library reports as\n"
         "                   installed (without it the desktop has no such library)\n"
         "  --ads-sandbox FILE|off  how the simulated ad networks answer (a JSON file), or\n"
         "                   off for a build without the native ad plugins\n";
}

ParsedOptions parseOptions(const std::vector<std::string>& args) {
  Options o;
  auto fail = [](std::string message) { return ParsedOptions{std::nullopt, std::move(message), false}; };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // Help ends the parsing at once, but only when reached: a bad argument before it is reported
    // instead.
    if (flag == "--help" || flag == "-h") return {std::nullopt, "", true};
    if (flag == "--debug") { o.debug = true; continue; }
    if (flag == "--headless") { o.headless = true; continue; }
    // The flags without a value are done with by now. This comes before the name is looked at, so
    // an unknown flag in last place is reported as missing its value.
    if (i + 1 >= args.size()) return fail("missing value after " + flag);
    // Steps past the value so that the loop does not read it as a flag. It is taken as it stands,
    // even when it begins with dashes: "--model --debug" sets the model to "--debug".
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
      // An empty list is how serverOverrides refuses a URL. Checking it here means
      // settingOverrides can later expand the same text without a failure case.
      if (serverOverrides(value).empty()) {
        return fail("bad server URL " + value + " (want http:// or https:// and a host)");
      }
      o.server = value;
    } else if (flag == "--ca-file") {
      // The overload with an error code returns false for a missing or unreachable path, where the
      // other one could throw.
      std::error_code error;
      if (!std::filesystem::is_regular_file(value, error)) return fail("no certificate file " + value);
      o.caFile = value;
    } else if (flag == "--installed-apps") {
      o.installedApps = value;
    } else if (flag == "--ads-sandbox") {
      // The word "off" is passed on like a file name; nothing here tells the two apart or looks
      // for the file.
      if (value.empty()) return fail("--ads-sandbox needs a file or off");
      o.adsSandbox = value;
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
      // The order of the tests keeps front() away from an empty value, which has no "=" and fails
      // first. "KEY=" passes with an empty value, and "a=b=c" passes whole.
      if (value.find('=') == std::string::npos || value.front() == '=') return fail("--set needs KEY=VALUE");
      o.settings.push_back(value);
    } else {
      return fail("unknown option " + flag);
    }
  }
  return {o, "", false};
}

std::vector<std::string> settingOverrides(const Options& options) {
  // The server's five entries come first and each --set follows in the order given, so "--set
  // web_server_host=localhost/" stands after the entry --server made for that key.
  std::vector<std::string> overrides = options.server.empty() ? std::vector<std::string>{}
                                                              : serverOverrides(options.server);
  overrides.insert(overrides.end(), options.settings.begin(), options.settings.end());
  return overrides;
}

}  // namespace app
