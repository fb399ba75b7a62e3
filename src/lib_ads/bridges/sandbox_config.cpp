/*
 * Turns the sandbox's JSON file into settings per network, refusing the whole document at the
 * first mistake with an error that names the field's path. Loading checks the file and hands its
 * content to parse(), which reads "default" first and starts each network from a copy of it. The
 * reader then overwrites just the fields an entry gives, so everything else is inherited. A lookup
 * for a network the file does not name gets the defaults.
 */
#include "lib_ads/bridges/sandbox_config.h"

#include <set>

#include "engine/json.h"

namespace lib_ads::bridges {

namespace {

using engine::Json;

// Reads fields into a network, starting from `base`. Returns an error text, or "" when fine.
class NetworkReader {
 public:
  explicit NetworkReader(std::string path) : path_(std::move(path)) {}

  // Fields are written as they are read, so after an error the network may be half changed;
  // parse() then discards the whole configuration.
  std::string read(const Json& entry, SandboxNetwork& network) {
    if (!entry.is_object()) return path_ + " must be an object";
    // Unknown fields are refused so that a misspelling such as "fillrate" is reported instead of
    // quietly leaving the default in force.
    static const std::set<std::string> known{"fill_rate", "delay_ms", "interstitial", "banner",
                                             "rewardedVideo", "video_seconds", "viewer"};
    for (const auto& [key, value] : entry.items()) {
      if (!known.contains(key)) return path_ + " has an unknown field \"" + key + "\"";
    }
    const std::pair<const char*, SandboxFill*> formats[] = {
        {"interstitial", &network.interstitial}, {"banner", &network.banner}, {"rewardedVideo", &network.rewardedVideo}};
    // The network's own rate and delay apply to every format, then each format's own.
    for (auto [name, fill] : formats) {
      // This also replaces a format's value inherited from "default": if the default gives banner
      // a rate of 0.2 and the network says 0.5 at its top level, its banner gets 0.5 unless the
      // network has a banner rate of its own. The loop must run before the next one, or it would
      // overwrite those.
      if (std::string e = readFill(entry, path_, *fill); !e.empty()) return e;
    }
    for (auto [name, fill] : formats) {
      if (!entry.contains(name)) continue;
      const Json& format = entry.at(name);
      const std::string where = path_ + "." + name;
      if (!format.is_object()) return where + " must be an object";
      for (const auto& [key, value] : format.items()) {
        if (key != "fill_rate" && key != "delay_ms") return where + " has an unknown field \"" + key + "\"";
      }
      if (std::string e = readFill(format, where, *fill); !e.empty()) return e;
    }
    if (entry.contains("video_seconds")) {
      const Json& seconds = entry.at("video_seconds");
      // The type is tested first, so the value is read as a double only when it is a number. 0 is
      // refused and 600 is accepted.
      if (!seconds.is_number() || seconds.get<double>() <= 0 || seconds.get<double>() > 600) {
        return path_ + ".video_seconds must be a number of seconds above 0 and at most 600";
      }
      network.videoSeconds = seconds.get<double>();
    }
    if (entry.contains("viewer")) return readViewer(entry.at("viewer"), network);
    return "";
  }

 private:
  // A missing field leaves the fill as it was, which is what lets default, network and format
  // values be laid over each other.
  static std::string readFill(const Json& entry, const std::string& where, SandboxFill& fill) {
    if (entry.contains("fill_rate")) {
      const Json& rate = entry.at("fill_rate");
      if (!rate.is_number() || rate.get<double>() < 0 || rate.get<double>() > 1) {
        return where + ".fill_rate must be a number from 0 to 1";
      }
      fill.fillRate = rate.get<double>();
    }
    if (entry.contains("delay_ms")) {
      const Json& delay = entry.at("delay_ms");
      if (!delay.is_number() || delay.get<double>() < 0 || delay.get<double>() > 600000) {
        return where + ".delay_ms must be a number of milliseconds from 0 to 600000";
      }
      fill.delayMs = delay.get<double>();
    }
    return "";
  }

  std::string readViewer(const Json& viewer, SandboxNetwork& network) {
    const std::string where = path_ + ".viewer";
    if (!viewer.is_object()) return where + " must be an object";
    for (const auto& [key, value] : viewer.items()) {
      const bool video = key == "rewardedVideo";
      if (key != "interstitial" && !video) return where + " has an unknown field \"" + key + "\"";
      // The step already holds the inherited values, so an entry with only "after_ms" keeps the
      // inherited action.
      SandboxViewerStep& step = video ? network.videoViewer : network.interstitialViewer;
      if (std::string e = readStep(value, where + "." + key, video, step); !e.empty()) return e;
    }
    return "";
  }

  static std::string readStep(const Json& value, const std::string& where, bool video, SandboxViewerStep& step) {
    if (!value.is_object()) return where + " must be an object";
    static const std::map<std::string, ViewerDoes> words{
        {"wait", ViewerDoes::Wait}, {"close", ViewerDoes::Close}, {"watch", ViewerDoes::Watch}, {"error", ViewerDoes::Error}};
    for (const auto& [key, field] : value.items()) {
      if (key != "does" && key != "after_ms") return where + " has an unknown field \"" + key + "\"";
    }
    if (value.contains("does")) {
      const Json& does = value.at("does");
      // A value that is not a string is treated like an unknown word and gets the same error.
      auto found = does.is_string() ? words.find(does.get<std::string>()) : words.end();
      // An interstitial takes just "wait" and "close", the two actions that
      // SandboxBridge::showInterstitial() tells apart; "watch" and "error" need a video.
      const bool fits = found != words.end() && (video || found->second == ViewerDoes::Wait || found->second == ViewerDoes::Close);
      if (!fits) return where + ".does must be " + (video ? "\"wait\", \"close\", \"watch\" or \"error\"" : "\"wait\" or \"close\"");
      step.does = found->second;
    }
    if (value.contains("after_ms")) {
      const Json& after = value.at("after_ms");
      if (!after.is_number() || after.get<double>() < 0) return where + ".after_ms must be a number of milliseconds, 0 or more";
      step.afterMs = after.get<double>();
    }
    return "";
  }

  std::string path_;
};

}  // namespace

std::optional<SandboxConfig> SandboxConfig::parse(const Json& document, std::string& error) {
  if (!document.is_object()) {
    error = "the ads sandbox file must hold a JSON object";
    return std::nullopt;
  }
  SandboxConfig config;
  if (document.contains("default")) {
    // Read ahead of the loop, wherever "default" stands in the document, because every network
    // copies the result.
    error = NetworkReader("default").read(document.at("default"), config.defaults_);
    if (!error.empty()) return std::nullopt;
  }
  for (const auto& [key, entry] : document.items()) {
    if (key == "default") continue;
    SandboxNetwork network = config.defaults_;
    // Any other key is taken as a network's name and begins the error path, as in
    // "admob.banner.fill_rate must be a number from 0 to 1".
    error = NetworkReader(key).read(entry, network);
    if (!error.empty()) return std::nullopt;
    config.networks_[key] = network;
  }
  return config;
}

std::optional<SandboxConfig> SandboxConfig::load(const std::filesystem::path& file, std::string& error) {
  // With an error code the check returns false instead of throwing, so a missing file and a
  // directory both end in the message below.
  std::error_code missing;
  if (!std::filesystem::is_regular_file(file, missing)) {
    error = "cannot read the ads sandbox file " + file.string();
    return std::nullopt;
  }
  const std::optional<Json> document = engine::readJsonFile(file);
  if (!document) {
    error = "the ads sandbox file " + file.string() + " is not valid JSON";
    return std::nullopt;
  }
  return parse(*document, error);
}

// The reference points into this configuration and is valid only while it lives.
const SandboxNetwork& SandboxConfig::network(const std::string& providerKey) const {
  auto found = networks_.find(providerKey);
  return found == networks_.end() ? defaults_ : found->second;
}

}  // namespace lib_ads::bridges
