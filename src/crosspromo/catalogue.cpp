#include "crosspromo/catalogue.h"

#include <array>

#include "app/maker_servers.h"
#include "app/record.h"
#include "engine/files.h"

namespace crosspromo {

namespace {

bool optionalText(const engine::Json& game, std::string_view key) {
  auto found = game.find(key);
  return found == game.end() || found->is_string();
}

bool optionalPicture(const engine::Json& game, std::string_view key) {
  auto found = game.find(key);
  return found == game.end() || (found->is_string() && pictureName(found->get<std::string>()));
}

}  // namespace

std::optional<std::string> packageOf(std::string_view urlStore) {
  const auto first = urlStore.find('=');
  if (first == std::string_view::npos) return std::nullopt;
  const auto rest = urlStore.substr(first + 1);
  return std::string(rest.substr(0, rest.find('=')));
}

std::set<std::string> splitPackages(std::string_view text) {
  std::set<std::string> packages;
  size_t from = 0;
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
    if (package && installed->contains(*package)) continue;
    kept.push_back(game);
  }
  return kept.empty() ? games : kept;
}

std::string densityAddress(const engine::Json& game, std::string_view suffix) {
  const char* key = suffix == "-xhd" ? "url_icon_xhd" : suffix == "-hd" ? "url_icon_hd" : "url_icon";
  const std::string own = app::textOr(game, key, "");
  return own.empty() ? app::textOr(game, "url_icon", "") : own;
}

std::optional<std::string> pictureName(std::string_view address) {
  const auto slash = address.rfind('/');
  return engine::safeFileName(slash == std::string_view::npos ? address : address.substr(slash + 1));
}

bool validGame(const engine::Json& game) {
  if (!game.is_object()) return false;
  for (const char* key : {"app_id", "url_store", "url_icon"}) {
    auto found = game.find(key);
    if (found == game.end() || !found->is_string() || found->get<std::string>().empty()) return false;
  }
  return optionalText(game, "app_name") && optionalPicture(game, "url_icon") &&
         optionalPicture(game, "url_icon_hd") && optionalPicture(game, "url_icon_xhd");
}

bool validGames(const engine::Json& games) {
  if (!games.is_array()) return false;
  for (const engine::Json& game : games) {
    if (!validGame(game)) return false;
  }
  return true;
}

std::set<std::string> appIds(const engine::Json& games) {
  std::set<std::string> ids;
  if (!games.is_array()) return ids;
  for (const engine::Json& game : games) {
    if (auto id = app::textOr(game, "app_id", ""); !id.empty()) ids.insert(id);
  }
  return ids;
}

std::string incomingName(std::string_view fileName) { return "incoming_" + std::string(fileName); }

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
    url += address.substr(app::kCatalogueWebHost.size());
  } else {
    url += address;
  }
  return url;
}

}  // namespace crosspromo
