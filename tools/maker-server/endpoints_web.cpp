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
// games), and "manyN" ("many50000"), a catalogue made on the spot of N games whose pictures
// are all answered with one picture, for what a huge catalogue costs the app.
#include <charconv>

#include "kit.h"

namespace maker_server {

namespace {

constexpr size_t kMostGames = 1000000;
// The games past this many name a short made-up host, so that even 50,000 games stay under
// the app's size limit for a document; the first ones have pictures on the kit.
constexpr size_t kGamesOnTheKit = 200;

// N of a variant "manyN".
std::optional<size_t> manyGames(const std::string& variant) {
  constexpr std::string_view kMany = "many";
  if (!variant.starts_with(kMany)) return std::nullopt;
  size_t count = 0;
  const char* end = variant.data() + variant.size();
  const auto [ptr, ec] = std::from_chars(variant.data() + kMany.size(), end, count);
  if (ec != std::errc() || ptr != end || count > kMostGames) return std::nullopt;
  return count;
}

std::string manyGamesCatalogue(size_t count) {
  std::string text = R"({"version":1,"games":[)";
  for (size_t i = 1; i <= count; ++i) {
    const std::string id = std::string("m").append(std::to_string(i));
    const std::string icon = (i <= kGamesOnTheKit ? "www.frostella.app/cooking_games/icons/" : "x/") + id + ".png";
    if (i > 1) text += ',';
    text += R"({"app_id":")" + id + R"(","url_store":"s?id=)" + id + R"(","url_icon":")" + icon + R"("})";
  }
  return text + "]}";
}

void answerCatalogue(const Kit& kit, const httplib::Request& request, const std::string& base,
                     httplib::Response& response) {
  const auto store = fileWord(request, "store");
  const std::filesystem::path own = "cooking_games/" + base + "_" + store.value_or("") + ".json";
  const std::filesystem::path plain = "cooking_games/" + base + ".json";
  const std::string variant = request.matches.size() > 1 ? request.matches[1].str() : "";
  if (const auto many = manyGames(variant); many && base != "version") {
    response.set_content(manyGamesCatalogue(*many), "application/json");
    return;
  }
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

// One path segment of safe characters: no way out of the picture folder. In a "manyN"
// variant every name is answered with `anyPicture` (a file of the same folder).
void registerPictures(httplib::Server& server, const Kit& kit, const std::string& folder, const std::string& anyPicture) {
  server.Get(variantPattern(folder + R"(/([A-Za-z0-9_][A-Za-z0-9_.\-]*))"),
             [&kit, folder, anyPicture](const httplib::Request& request, httplib::Response& response) {
               const bool many = manyGames(request.matches[1].str()).has_value();
               const std::string name = many ? anyPicture : request.matches[2].str();
               answerVariantFile(kit, request, std::filesystem::path(folder) / name, response);
             });
}

}  // namespace

void registerWebEndpoints(httplib::Server& server, const Kit& kit) {
  registerCatalogue(server, kit, R"(cooking_games/crosspromo\.php)", "crosspromo");
  registerCatalogue(server, kit, R"(cooking_games/list\.php)", "list");
  registerCatalogue(server, kit, R"(cooking_games/version\.php)", "version");
  registerPictures(server, kit, "cooking_games/crosspromo", "v2_banner_pizza.png");
  registerPictures(server, kit, "cooking_games/new_icons", "icon_pizza.png");
}

}  // namespace maker_server
