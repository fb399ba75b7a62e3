/*
 * Turns catalogue JSON from a server or a file into a bounded list of checked games, and derives
 * package identifiers, picture names and request addresses from their fields. readCatalogueAnswer
 * takes in a whole answer: the version goes through catalogueVersion and the games through
 * usableGames, which keeps what validGame accepts. The functions share no state and hand back new
 * values. validGame tests picture addresses with the same pictureName that later names the files,
 * so a game should pass it before its pictures are fetched.
 */
#include "crosspromo/catalogue.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "app/maker_servers.h"
#include "app/record.h"
#include "engine/files.h"

namespace crosspromo {

namespace {

// A missing key passes, but a key that is present with null or a number does not.
bool optionalText(const engine::Json& game, std::string_view key) {
  auto found = game.find(key);
  return found == game.end() || found->is_string();
}

bool optionalPicture(const engine::Json& game, std::string_view key) {
  auto found = game.find(key);
  return found == game.end() || (found->is_string() && pictureName(found->get<std::string>()));
}

}  // namespace

// Separators other than "=" do not end the identifier: "x?id=com.a&r=1" gives "com.a&r". An
// address that ends in its first "=" gives an empty text rather than nothing.
std::optional<std::string> packageOf(std::string_view urlStore) {
  const auto first = urlStore.find('=');
  if (first == std::string_view::npos) return std::nullopt;
  const auto rest = urlStore.substr(first + 1);
  return std::string(rest.substr(0, rest.find('=')));
}

std::set<std::string> splitPackages(std::string_view text) {
  std::set<std::string> packages;
  size_t from = 0;
  // With "<=", a text ending in ";" gets one last pass with `from` equal to the size, where substr
  // is still valid and gives an empty piece. "a;;b" splits into "a", "" and "b", and the empty one
  // is dropped.
  while (from <= text.size()) {
    const auto at = text.find(';', from);
    const auto piece = text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
    if (!piece.empty()) packages.emplace(piece);
    if (at == std::string_view::npos) break;
    from = at + 1;
  }
  return packages;
}

engine::Json filterInstalled(const engine::Json& games, const std::set<std::string>* installed) {
  if (!installed || !games.is_array()) return games;
  engine::Json kept = engine::Json::array();
  for (const engine::Json& game : games) {
    const auto package = packageOf(app::textOr(game, "url_store", ""));
    // A game whose address holds no "=" cannot be matched, so it stays in the list.
    if (package && installed->contains(*package)) continue;
    kept.push_back(game);
  }
  return kept.empty() ? games : kept;
}

std::string densityAddress(const engine::Json& game, std::string_view suffix) {
  const char* key = suffix == "-xhd" ? "url_icon_xhd" : suffix == "-hd" ? "url_icon_hd" : "url_icon";
  // An empty density field falls back to "url_icon" just as a missing one does.
  const std::string own = app::textOr(game, key, "");
  return own.empty() ? app::textOr(game, "url_icon", "") : own;
}

std::optional<std::string> pictureName(std::string_view address) {
  // "host/icons/a.png" gives "a.png"; an address without a slash is tested whole.
  const auto slash = address.rfind('/');
  return engine::safeFileName(slash == std::string_view::npos ? address : address.substr(slash + 1));
}

bool validGame(const engine::Json& game) {
  if (!game.is_object()) return false;
  for (const char* key : {"app_id", "url_store", "url_icon"}) {
    auto found = game.find(key);
    if (found == game.end() || !found->is_string() || found->get<std::string>().empty()) return false;
  }
  // "url_icon" is known to be a non-empty text by now; it is passed on here for the test of its
  // file name.
  return optionalText(game, "app_name") && optionalPicture(game, "url_icon") &&
         optionalPicture(game, "url_icon_hd") && optionalPicture(game, "url_icon_xhd");
}

engine::Json usableGames(const engine::Json& games, std::size_t* leftOut) {
  engine::Json usable = engine::Json::array();
  std::size_t dropped = 0;
  if (games.is_array()) {
    for (const engine::Json& game : games) {
      // Once the list is full, the remaining entries count as dropped without being checked: 60
      // valid games give 50 and a count of 10.
      if (usable.size() < kMaxGames && validGame(game)) {
        usable.push_back(game);
      } else {
        ++dropped;
      }
    }
  }
  // Anything that is not a list leaves the count at 0, so readCatalogueAnswer tells that case
  // apart itself.
  if (leftOut) *leftOut = dropped;
  return usable;
}

std::optional<double> catalogueVersion(const engine::Json& value) {
  if (!value.is_number()) return std::nullopt;
  // Integers are compared before any conversion: a uint64 or int64 past the range must not
  // reach a double that rounds it into the range.
  if (value.is_number_unsigned()) {
    const auto whole = value.get<uint64_t>();
    // The limit itself passes. 2^53 + 1 is refused here, while as a double it would round to 2^53
    // and pass.
    if (whole > static_cast<uint64_t>(kMaxVersion)) return std::nullopt;
    return static_cast<double>(whole);
  }
  if (value.is_number_integer()) {
    const auto whole = value.get<int64_t>();
    if (whole > static_cast<int64_t>(kMaxVersion) || whole < -static_cast<int64_t>(kMaxVersion)) return std::nullopt;
    return static_cast<double>(whole);
  }
  const double real = value.get<double>();
  // NaN needs the finite test, because its comparison with the limit is false.
  if (!std::isfinite(real) || std::fabs(real) > kMaxVersion) return std::nullopt;
  return real;
}

std::string versionText(double version) {
  // 3.0 gives "3", and 2.5 keeps its fraction. The cast relies on a version within kMaxVersion, as
  // catalogueVersion returns it.
  if (std::trunc(version) == version) return std::to_string(static_cast<int64_t>(version));
  return engine::toJson(engine::Json(version));
}

CatalogueAnswer readCatalogueAnswer(const engine::Json& answer) {
  CatalogueAnswer read;
  if (!answer.is_object()) {
    read.problems.emplace_back("the answer is not an object");
    return read;
  }
  if (const auto version = answer.find("version"); version != answer.end()) {
    if (catalogueVersion(*version)) {
      // The JSON number itself is kept rather than the converted double, so an integer is stored
      // as an integer.
      read.version = *version;
    } else {
      read.problems.emplace_back("\"version\" is not a number in range, read as 0");
    }
  }
  if (const auto rotate = answer.find("rotate_time"); rotate != answer.end()) {
    if (rotate->is_number()) {
      read.rotateTime = rotate->get<double>();
    } else {
      read.problems.emplace_back("\"rotate_time\" is not a number, the default is taken");
    }
  }
  if (const auto games = answer.find("games"); games != answer.end()) {
    if (games->is_array()) {
      read.games = usableGames(*games, &read.leftOut);
      // An empty list drops nothing and so is not unusable; a list of two bad entries gives
      // leftOut 2 and is.
      read.gamesUnusable = read.games.empty() && read.leftOut > 0;
    } else {
      read.problems.emplace_back("\"games\" is not a list");
      read.gamesUnusable = true;
    }
  }
  return read;
}

std::set<std::string> appIds(const engine::Json& games) {
  std::set<std::string> ids;
  if (!games.is_array()) return ids;
  for (const engine::Json& game : games) {
    if (auto id = app::textOr(game, "app_id", ""); !id.empty()) ids.insert(id);
  }
  return ids;
}

std::string replaceFirst(std::string text, std::string_view from, std::string_view to) {
  if (const auto at = text.find(from); at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

}  // namespace crosspromo

namespace crosspromo {

std::string catalogueAddress(const engine::Json& settings, std::string_view scheme, std::string_view address) {
  std::string url(scheme);
  if (address.starts_with(app::kCatalogueWebHost)) {
    // The catalogue's name for the web server becomes the one the app is pointed at (with
    // none, an address without a host, which is never sent).
    const std::string host = app::textOr(settings, app::kWebServerHostKey, "");
    url += host.empty() ? "/" : host;
    // The remainder is joined on without a separator, so the host setting has to end the way
    // kCatalogueWebHost does.
    url += address.substr(app::kCatalogueWebHost.size());
  } else {
    url += address;
  }
  return url;
}

}  // namespace crosspromo
