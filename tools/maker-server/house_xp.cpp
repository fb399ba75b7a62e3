/*
 * Turns one request into one answer plus the fields for its log line, reading the content folder
 * afresh each time. answer() sends other paths to the pictures, and for the endpoint it first
 * tries to open the encrypted identifiers, then lets the query's keys choose between install
 * report, statistics, template and creative. Refusals at the endpoint are JSON with "success"
 * false under status 200; only a picture gives a 404. The rotation and the request counter change
 * without a lock, so callers on several threads must let one answer() finish before the next, as
 * the server's handler does with its mutex.
 */
#include "house_xp.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "lib_ads/house/cipher.h"

namespace maker_server {

using nlohmann::json;

namespace {

constexpr const char* kZeroId = "00000000-0000-0000-0000-000000000000";

// A file that cannot be opened reads as empty text. Binary mode keeps picture bytes unchanged.
std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Gives null for a missing file and a discarded value for broken JSON. Neither is an object, so
// callers test is_object() before looking inside.
json readJson(const std::filesystem::path& file) {
  std::error_code ignored;
  if (!std::filesystem::exists(file, ignored)) return nullptr;
  return json::parse(readText(file), nullptr, false);
}

XpResponse jsonAnswer(json body, json log) {
  XpResponse response;
  response.body = body.dump();
  response.log = std::move(log);
  return response;
}

// `log` may be null, as when a caller passes {}: the first assignment turns it into an object.
XpResponse failure(const std::string& info, json log) {
  log["answer"] = info;
  return jsonAnswer({{"success", false}, {"info", info}}, std::move(log));
}

// Accepts a name only if it is a single path component. A NUL is refused too, since system calls
// would end the name there.
bool plainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

// Only the first "=" splits a piece, so Base64 padding stays in the value: "a=1&b&c=x==" gives a
// "1", b "" and c "x==". When a key is repeated, the last value stays.
std::map<std::string, std::string> rawQueryValues(const std::string& rawQuery) {
  std::map<std::string, std::string> values;
  std::stringstream pieces(rawQuery);
  std::string piece;
  while (std::getline(pieces, piece, '&')) {
    if (piece.empty()) continue;
    const size_t equals = piece.find('=');
    values[piece.substr(0, equals)] = equals == std::string::npos ? "" : piece.substr(equals + 1);
  }
  return values;
}

HouseXp::HouseXp(std::filesystem::path contentFolder) : house_(std::move(contentFolder) / "house") {}

bool HouseXp::handles(const std::string& path) const {
  return path == kEndpoint || path.rfind(kImagePrefix, 0) == 0;
}

XpResponse HouseXp::answer(const XpRequest& request) {
  // Everything but the endpoint is taken for a picture, so the path must begin with kImagePrefix;
  // handles() tells beforehand.
  if (request.path != kEndpoint) return image(request.path);
  const auto query = rawQueryValues(request.rawQuery);
  json log = json::object();
  readIdentifiers(query, log);
  // The order decides when several keys are present: "ref" comes before "cn", and "cn" before
  // "tpl".
  if (query.contains("ref")) {
    log["kind"] = "install_report";
    return jsonAnswer({{"success", true}}, log);
  }
  if (query.contains("cn")) {
    log["kind"] = "statistics";
    log["cn"] = query.at("cn");
    log["rid"] = query.contains("rid") ? query.at("rid") : "";
    return jsonAnswer({{"success", true}}, log);
  }
  if (query.contains("tpl")) {
    XpResponse response = templateRecord(query.at("tpl"));
    // Adds the identifiers to the fields that the template or its failure has already logged.
    response.log.update(log);
    response.log["kind"] = "template";
    response.log["tpl"] = query.at("tpl");
    return response;
  }
  XpResponse response = creative(query, request.host);
  response.log.update(log);
  response.log["kind"] = "creative";
  return response;
}

// Needs a non-empty "a". A creative asked for by id is served without moving the rotation;
// otherwise the creatives take turns. The id is removed from the answer and appears in the log
// only.
XpResponse HouseXp::creative(const std::map<std::string, std::string>& query, const std::string& host) {
  if (!query.contains("a") || query.at("a").empty()) return failure("missing app id", {});
  const json document = readJson(house_ / "creatives.json");
  // The checks run in this order because a const json must not be indexed by a key it lacks. The
  // last one also keeps the remainder below from dividing by zero.
  if (!document.is_object() || !document.contains("creatives") || !document["creatives"].is_array() ||
      document["creatives"].empty()) {
    return failure("no creatives", {});
  }
  const json& list = document["creatives"];
  json chosen;
  if (query.contains("creative")) {
    for (const json& entry : list) {
      // There is no break, so among entries with the same id the last is served.
      if (entry.value("id", "") == query.at("creative")) chosen = entry;
    }
    if (chosen.is_null()) return failure("unknown creative", {{"creative", query.at("creative")}});
  } else {
    // With three creatives the picks are 0, 1, 2, 0 and so on.
    chosen = list[static_cast<size_t>(rotation_++) % list.size()];
  }
  json assets = chosen;
  assets.erase("id");
  if (assets.contains("assets") && assets["assets"].is_object()) {
    for (auto& [key, location] : assets["assets"].items()) {
      // "//host/path" names a server of its own (a hostile answer pointing elsewhere) and goes
      // out as "host/path"; any other location is a path under the kit.
      if (!location.is_string()) continue;
      const std::string text = location.get<std::string>();
      // "house/images/x.png" becomes the Host header, "/" and that path, with no scheme in front.
      location = text.starts_with("//") ? text.substr(2) : host + "/" + text;
    }
  }
  // The first id is "xp-1". Failed requests return earlier and use up no number.
  const std::string requestId = "xp-" + std::to_string(++requestCounter_);
  json log = {{"creative", chosen.value("id", "")}, {"request_id", requestId}};
  // Only the length is logged, not the value itself.
  if (query.contains("ia")) log["ia_length"] = query.at("ia").size();
  return jsonAnswer({{"success", true}, {"request_id", requestId}, {"assets", assets}}, log);
}

// The newest version of the template in content.
XpResponse HouseXp::templateRecord(const std::string& name) {
  if (!plainName(name)) return failure("bad template name", {});
  json newest;
  std::error_code ignored;
  // The error code makes a missing folder an empty listing instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(house_ / "templates", ignored)) {
    const std::string file = entry.path().filename().string();
    // The ".v" ends the name, so asking for "pizza" does not pick up "pizza_big.v1.json".
    const std::string prefix = name + ".v";
    if (file.rfind(prefix, 0) != 0 || entry.path().extension() != ".json") continue;
    json record = readJson(entry.path());
    if (!record.is_object() || !record.contains("version") || !record["version"].is_number()) continue;
    // The number inside the record decides, not the one in the file name, and it is compared as a
    // number, so 10 beats 9. On a tie the first file listed stays, in whatever order the folder
    // gives.
    if (newest.is_null() || record["version"].get<double>() > newest["version"].get<double>()) newest = record;
  }
  // A name too long for any file (a client must refuse to store it) is served from the
  // stored template that templates/aliases.json lists for it.
  if (newest.is_null()) {
    const json aliases = readJson(house_ / "templates" / "aliases.json");
    if (aliases.is_object() && aliases.contains(name) && aliases[name].is_string() && aliases[name] != name) {
      return templateRecord(aliases[name].get<std::string>());
    }
  }
  if (newest.is_null()) return failure("unknown template", {});
  return jsonAnswer({{"success", true}, {"template", newest}}, {{"version", newest["version"]}});
}

// The log is filled only on success, so a 404 leaves it empty and the server writes no note for
// it.
XpResponse HouseXp::image(const std::string& path) const {
  XpResponse response;
  const std::string name = path.substr(std::string(kImagePrefix).size());
  std::error_code ignored;
  const auto file = house_ / "images" / name;
  // The name is checked first, so the disk is not asked about a name that could leave the folder.
  if (!plainName(name) || !std::filesystem::is_regular_file(file, ignored)) {
    response.status = 404;
    response.contentType = "text/plain";
    response.body = "no such image";
    return response;
  }
  response.body = readText(file);
  // Labelled by what the file holds, as a web server that sniffs would: a page saved under a
  // picture's name is sent as the page it is.
  response.contentType = response.body.rfind("\x89PNG\r\n\x1a\n", 0) == 0 ? "image/png"
                         : response.body.rfind("<", 0) == 0             ? "text/html"
                                                                        : "application/octet-stream";
  response.log = {{"kind", "image"}, {"file", name}};
  return response;
}

// Opens AAID (the id under itself) and ASKU (the id and a store id under the id) with every
// id the kit knows; an id the kit does not know leaves them unread.
void HouseXp::readIdentifiers(const std::map<std::string, std::string>& query, json& log) const {
  std::string id;
  if (query.contains("aaid")) {
    // An empty result means that no known id opened it; the log then holds null, while a query
    // without "aaid" logs no such field.
    id = knownIdFor(query.at("aaid"));
    log["aaid_decrypted"] = id.empty() ? json(nullptr) : json(id);
  }
  if (!query.contains("asku")) return;
  std::vector<std::string> candidates = knownIds();
  // The id that opened AAID most likely opens ASKU too, so it is tried before the rest.
  if (!id.empty()) candidates.insert(candidates.begin(), id);
  log["asku_decrypted"] = nullptr;
  for (const std::string& candidate : candidates) {
    const auto plain = house::decryptFromBase64(query.at("asku"), candidate);
    // The text must begin with the very id used as password, which turns down whatever a wrong
    // password yields. What follows that id is the store id.
    if (plain && plain->rfind(candidate, 0) == 0) {
      log["asku_decrypted"] = *plain;
      log["asku_store_id"] = plain->substr(candidate.size());
      return;
    }
  }
}

std::vector<std::string> HouseXp::knownIds() const {
  // The built-in id comes first, so the list is never empty, even without the file.
  std::vector<std::string> ids{kZeroId};
  std::istringstream known(readText(house_ / "advertising_ids.txt"));
  for (std::string line; std::getline(known, line);) {
    // Lines are taken whole, so a trailing space or carriage return would become part of the id.
    // Those starting with "#" are notes.
    if (!line.empty() && line[0] != '#') ids.push_back(line);
  }
  return ids;
}

std::string HouseXp::knownIdFor(const std::string& aaid) const {
  for (const std::string& candidate : knownIds()) {
    const auto plain = house::decryptFromBase64(aaid, candidate);
    // The right password is recognised by the text being equal to it.
    if (plain && *plain == candidate) return candidate;
  }
  return {};
}

}  // namespace maker_server
