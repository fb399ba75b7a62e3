// The maker's web server: the catalogues of the maker's other games and their pictures.
//
//   [V/]cooking_games/crosspromo.php?store=..&app=..&version=..   the strip's catalogue,
//        content/cooking_games/crosspromo_<store>.json, else crosspromo.json
//   [V/]cooking_games/crosspromo/<file>     the strip's banners
//   [V/]cooking_games/list.php?store=..&app=..&version=..   the slider's catalogue,
//        content/cooking_games/list_<store>.json, else list.json
//   [V/]cooking_games/version.php?store=..  the slider's newest version,
//        content/cooking_games/version_<store>.json, else version.json
//   [V/]cooking_games/new_icons/<file>      the slider's icons
//
// Catalogues are answered whatever the version asked for. Their picture addresses name the
// maker's web host; the app sends them to the host it was pointed at, variant included.
// Variants (content/variants/<name>/): "wrongtypes" (fields of the wrong types), "pathname"
// (a picture named by a path), "notpicture" (a picture that is a web page), "empty" (no
// games).
#include "kit.h"

namespace maker_server {

namespace {

void answerCatalogue(const Kit& kit, const httplib::Request& request, const std::string& base,
                     httplib::Response& response) {
  const auto store = fileWord(request, "store");
  const std::filesystem::path own = "cooking_games/" + base + "_" + store.value_or("") + ".json";
  const std::filesystem::path plain = "cooking_games/" + base + ".json";
  const std::string variant = request.matches.size() > 1 ? request.matches[1].str() : "";
  std::error_code ignored;
  for (const auto& candidate : {own, plain}) {
    if (!store && candidate == own) continue;
    if ((!variant.empty() && std::filesystem::is_regular_file(kit.content / "variants" / variant / candidate, ignored)) ||
        std::filesystem::is_regular_file(kit.content / candidate, ignored)) {
      answerVariantFile(kit, request, candidate, response);
      return;
    }
  }
  response.set_content("{}", "application/json");
}

void registerCatalogue(httplib::Server& server, const Kit& kit, const std::string& endpoint, const std::string& base) {
  server.Get(variantPattern(endpoint), [&kit, base](const httplib::Request& request, httplib::Response& response) {
    answerCatalogue(kit, request, base, response);
  });
}

// One path segment of safe characters: no way out of the picture folder.
void registerPictures(httplib::Server& server, const Kit& kit, const std::string& folder) {
  server.Get(variantPattern(folder + R"(/([A-Za-z0-9_][A-Za-z0-9_.\-]*))"),
             [&kit, folder](const httplib::Request& request, httplib::Response& response) {
               answerVariantFile(kit, request, std::filesystem::path(folder) / request.matches[2].str(), response);
             });
}

}  // namespace

void registerWebEndpoints(httplib::Server& server, const Kit& kit) {
  registerCatalogue(server, kit, R"(cooking_games/crosspromo\.php)", "crosspromo");
  registerCatalogue(server, kit, R"(cooking_games/list\.php)", "list");
  registerCatalogue(server, kit, R"(cooking_games/version\.php)", "version");
  registerPictures(server, kit, "cooking_games/crosspromo");
  registerPictures(server, kit, "cooking_games/new_icons");
}

}  // namespace maker_server
