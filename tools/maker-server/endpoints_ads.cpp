// The maker's ads server: the ads settings document per store, and the house banner's data
// and pictures.
//
//   ads/get_settings_v3.php?app=..&store=..&version=..   content/ads/settings_<store>.json
//   cooking_games/banners.php?app=..&store=..&orientation=..&suffix=..
//                                    content/cooking_games/banners_<store>.json, else banners.json
//   cooking_games/banners/<file>     content/cooking_games/banners/<file>
//
// The settings document is answered whatever the version asked for: the app decides whether
// it is new. An unknown store gets "{}", which the app takes for "no update".
#include "kit.h"

namespace maker_server {

namespace {

constexpr const char* kNoDocument = "{}";

void answerSettings(const Kit& kit, const httplib::Request& request, httplib::Response& response) {
  const auto store = fileWord(request, "store");
  const std::filesystem::path file = "ads/settings_" + store.value_or("") + ".json";
  std::error_code ignored;
  if (!store || !std::filesystem::is_regular_file(kit.content / file, ignored)) {
    response.set_content(kNoDocument, "application/json");
    return;
  }
  answerFile(kit, file, response);
}

void answerBannerData(const Kit& kit, const httplib::Request& request, httplib::Response& response) {
  const auto store = fileWord(request, "store");
  if (!store) {
    response.set_content(kNoDocument, "application/json");
    return;
  }
  answerFirstFile(kit, {"cooking_games/banners_" + *store + ".json", "cooking_games/banners.json"},
                  response);
}

}  // namespace

void registerAdsEndpoints(httplib::Server& server, const Kit& kit) {
  server.Get("/ads/get_settings_v3.php", [&kit](const httplib::Request& request, httplib::Response& response) {
    answerSettings(kit, request, response);
  });
  server.Get("/cooking_games/banners.php", [&kit](const httplib::Request& request, httplib::Response& response) {
    answerBannerData(kit, request, response);
  });
  // One path segment of safe characters: no way out of the picture folder.
  server.Get(R"(/cooking_games/banners/([A-Za-z0-9_][A-Za-z0-9_.\-]*))",
             [&kit](const httplib::Request& request, httplib::Response& response) {
               answerFile(kit, std::filesystem::path("cooking_games/banners") / request.matches[1].str(),
                          response);
             });
}

}  // namespace maker_server
