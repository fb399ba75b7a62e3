// The house-ads endpoint "zobrik_xp.php" of the maker-server kit, and the images it names.
//
// It answers from the folder content/house/:
//   creatives.json            {"creatives": [creative record, ...]}; an asset location is a
//                             path under the kit ("house/images/x.png"); the answer puts the
//                             kit's own host in front of it; one written "//host/path"
//                             goes out as "host/path", naming another server
//   templates/<name>.v<N>.json  the template record of version N; the newest one is served
//   images/*.png              the pictures ("-hd" variants beside them)
//   advertising_ids.txt       advertising ids the kit knows, one a line, to read AAID and ASKU
// Files are read at every request, so a test may change the content between requests.
//
// The identifiers arrive encrypted with the advertising id itself as the password, so only
// an id the kit knows (the all-zero one of devices without an id, or one of the list) opens
// them; what was opened goes into the request's log line.
//
// The endpoint knows nothing of HTTP servers: the kit's main passes each request in and
// sends back what it returns.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace maker_server {

struct XpRequest {
  std::string path;      // "/zobrik_xp.php" or "/house/images/x.png"
  std::string rawQuery;  // as it came, not decoded: Base64 keeps its "+"
  std::string host;      // the Host header: "127.0.0.1:8443"
};

struct XpResponse {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  nlohmann::json log = nlohmann::json::object();  // fields for the request's log line
};

// The query's values by key, undecoded; a key without "=" has an empty value.
std::map<std::string, std::string> rawQueryValues(const std::string& rawQuery);

class HouseXp {
 public:
  static constexpr const char* kEndpoint = "/zobrik_xp.php";
  static constexpr const char* kImagePrefix = "/house/images/";

  explicit HouseXp(std::filesystem::path contentFolder);

  bool handles(const std::string& path) const;
  XpResponse answer(const XpRequest& request);

 private:
  XpResponse creative(const std::map<std::string, std::string>& query, const std::string& host);
  XpResponse templateRecord(const std::string& name);
  XpResponse image(const std::string& path) const;
  void readIdentifiers(const std::map<std::string, std::string>& query, nlohmann::json& log) const;
  std::vector<std::string> knownIds() const;
  std::string knownIdFor(const std::string& aaid) const;

  std::filesystem::path house_;
  int requestCounter_ = 0;
  int rotation_ = 0;
};

}  // namespace maker_server
