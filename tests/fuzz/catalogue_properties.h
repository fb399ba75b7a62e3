// What must hold for any catalogue answer the cross-promotion modules take from the maker's
// web server, checked by the fuzz target on random inputs and by an ordinary test on every
// input that once broke it (corpus/catalogue/) and on the sample answers (seeds/catalogue/).
// The check returns what went wrong, or nothing when all holds.
#pragma once

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "crosspromo/catalogue.h"
#include "engine/json.h"

namespace fuzz {

// A read answer: at most kMaxGames games, each of them usable, none lost but the ones counted
// as left out; a version in range that goes into a query and comes back as the same number;
// every picture name, in each artwork density, a plain name that stays inside the folder it
// is kept in; reading the stored form again (the games as written and read back, or a new
// answer of the same version and games) gives the same catalogue; and the installed-games
// filter never leaves a non-empty list empty nor adds a game.
inline std::optional<std::string> checkCatalogue(std::string_view text) {
  const auto parsed = engine::parseJson(text);
  if (!parsed) return std::nullopt;
  const auto read = crosspromo::readCatalogueAnswer(*parsed);

  const engine::Json& games = read.games;
  if (!games.is_array()) return "the games are not a list";
  if (games.size() > crosspromo::kMaxGames) return "kept " + std::to_string(games.size()) + " games";
  const auto given = parsed->find("games");
  const size_t offered = parsed->is_object() && given != parsed->end() && given->is_array() ? given->size() : 0;
  if (games.size() + read.leftOut != offered) return "lost games without counting them as left out";
  for (const engine::Json& game : games) {
    if (!crosspromo::validGame(game)) return "kept an unusable game: " + engine::toJson(game).substr(0, 200);
    for (const char* suffix : {"", "-hd", "-xhd"}) {
      const auto name = crosspromo::pictureName(crosspromo::densityAddress(game, suffix));
      if (!name) return "a kept game has no picture name for \"" + std::string(suffix) + "\"";
      const std::filesystem::path folder = "/documents/cross";
      if ((folder / *name).lexically_normal().parent_path() != folder) {
        return "the picture \"" + *name + "\" leaves its folder";
      }
    }
  }

  const auto version = crosspromo::catalogueVersion(read.version);
  if (!version) return "kept a version out of range: " + engine::toJson(read.version);
  const auto sent = engine::parseJson(crosspromo::versionText(*version));
  if (!sent || !sent->is_number() || sent->get<double>() != *version) {
    return "the version " + engine::toJson(read.version) + " is sent as " + crosspromo::versionText(*version);
  }

  const auto stored = engine::parseJson(engine::toJson(games));
  if (!stored || crosspromo::usableGames(*stored) != games) return "the stored games read back as something else";
  const auto again = crosspromo::readCatalogueAnswer({{"version", read.version}, {"games", games}});
  if (again.games != games || again.leftOut != 0 || !again.problems.empty()) return "a second reading changed the catalogue";

  std::set<std::string> installed;
  for (const engine::Json& game : games) {
    if (auto package = crosspromo::packageOf(game["url_store"].get<std::string>()); package && installed.size() < 2) {
      installed.insert(*package);
    }
  }
  const engine::Json shown = crosspromo::filterInstalled(games, &installed);
  if (shown.size() > games.size() || (!games.empty() && shown.empty())) return "the installed filter emptied the list";
  for (const engine::Json& game : shown) {
    if (std::find(games.begin(), games.end(), game) == games.end()) return "the installed filter added a game";
  }
  return std::nullopt;
}

}  // namespace fuzz
