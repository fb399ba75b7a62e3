// The settings download against the maker-server kit over HTTPS with its certificate
// authority: a fresh start, a start within the refresh interval, the kit's faults, the query
// as the kit received it, and a certificate the authority did not sign.
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "app/maker_servers.h"
#include "support/build_paths.h"
#include "support/maker_server.h"

namespace {

using ads_test::AdsFixture;
using ads_test::AdsSetup;
using engine::Json;
using test_support::MakerServer;

constexpr const char* kSettingsPath = "ads/get_settings_v3.php";

// Points the app's servers at the kit and has the client accept the kit's certificate authority.
// The timeout is the downloader's own unless a test needs a shorter one.
AdsSetup kitSetup(const MakerServer& kit, long timeoutMs = lib_ads::HttpSettingsDownloader::kTimeoutMs) {
  return AdsSetup{.settings = app::serverOverrides(kit.https()),
                  .realHttp = true,
                  .caFile = MakerServer::caFile(),
                  .httpTimeoutMs = timeoutMs};
}

std::vector<Json> settingsRequests(const MakerServer& kit) {
  std::vector<Json> found;
  for (const Json& request : kit.requests()) {
    if (request.value("path", "") == kSettingsPath) found.push_back(request);
  }
  return found;
}

Json kitDocument(const std::string& name) {
  auto document = engine::readJsonFile(std::filesystem::path(FROSTELLA_MAKER_SERVER_CONTENT) / "ads" / name);
  // A file that cannot be read gives a null document, which the validity assertion in the test
  // then reports.
  return document.value_or(Json());
}

TEST(AgainstTheKit, AFreshStartDownloadsCachesAndAppliesThenTheNextStartAsksNothing) {
  MakerServer kit;
  AdsFixture ads(kitSetup(kit));
  ads.loadAndStart();
  ads.wait(100);
  EXPECT_TRUE(ads.logged("Settings updated!"));

  const std::vector<Json> requests = settingsRequests(kit);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["scheme"], "https");
  EXPECT_EQ(requests[0]["query"], "app=frostella&store=play&version=8&app_version=1.37&app_version_string=1.37&build=1");

  Json expected = kitDocument("settings_play.json");
  ASSERT_TRUE(lib_ads::is_valid_settings(expected, "play", "frostella"));
  EXPECT_EQ(*ads.context.persistence.loadTable("lib_ads_settings.json"), expected);
  EXPECT_EQ(ads.context.persistence.loadTable("lib_ads_data.json")->at("last_update"), ads.context.now());
  EXPECT_EQ(ads.interstitials().hooks.size(), expected["s"]["play"].size());

  // A later start within "uh" sends nothing and applies the cached document at once.
  ads.makeManager();
  ads.loadAndStart();
  ads.wait(100);
  EXPECT_EQ(settingsRequests(kit).size(), 1u);
  EXPECT_TRUE(ads.logged("remote settings file loaded"));
  EXPECT_TRUE(ads.ads->road_map().contains(lib_ads::kInterstitial));
}

// One fault with its expected traces. An answer that arrives whole but is refused still counts as
// a check, while a transfer that fails does not, which leaves the next start free to ask again.
struct FaultCase {
  const char* name;
  std::string fault;  // the kit's fault query for the settings path
  bool checked;       // the answer counts as a check ("last_update" set)
  const char* logLine;
};

TEST(AgainstTheKit, FaultsChangeNothingTheyShouldNot) {
  MakerServer kit;
  auto redirectTo = [&kit](const std::string& store) {
    return "location=" + MakerServer::encoded(kit.https(std::string(kSettingsPath) + "?app=frostella&store=" + store)) +
           "&times=1";
  };
  const FaultCase cases[] = {
      {"a server error", "status=500", false, "Remote settings download error!"},
      {"a body that is not JSON", "body=garbage", true, "No updated settings!"},
      {"another app's document", redirectTo("wrong_app"), true, "No updated settings!"},
      {"a document of the wrong JSON types", redirectTo("wrong_types"), true, "No updated settings!"},
      {"a slow body past the timeout", "delay_ms=2500", false, "Remote settings download error!"},
      {"a body past the size cap", "body=oversize&bytes=2000000", false, "Remote settings download error!"},
      {"a truncated body", "body=truncate", false, "Remote settings download error!"},
      // A valid document, but behind a redirect down to plain http: never fetched in clear.
      {"a redirect to plain http", "location=" + MakerServer::encoded(kit.http(std::string(kSettingsPath) +
                                                                          "?app=frostella&store=play")),
       false, "Remote settings download error!"},
  };
  for (const FaultCase& c : cases) {
    kit.resetFaults();
    kit.setFault(kSettingsPath, c.fault);
    AdsFixture ads(kitSetup(kit, 1000));
    // A cached document of our own, marked by its spacing, must stay in force and on file.
    Json cached = lib_ads::builtinSettings();
    cached["tba"] = "45";
    ads.cacheSettings(cached);
    const Json onFileBefore = *ads.context.persistence.loadTable("lib_ads_settings.json");
    ads.loadAndStart();
    ads.wait(100);

    EXPECT_TRUE(ads.logged(c.logLine)) << c.name << "\n" << ads.logText();
    EXPECT_EQ(ads.context.persistence.loadTable("lib_ads_data.json")->contains("last_update"), c.checked) << c.name;
    EXPECT_EQ(*ads.context.persistence.loadTable("lib_ads_settings.json"), onFileBefore) << c.name;
    EXPECT_EQ(ads.ads->MIN_TIME_BETWEEN_ADS(), 45) << c.name;
    EXPECT_TRUE(ads.ads->road_map().contains(lib_ads::kInterstitial)) << c.name << ": the manager plays on";
  }
}

TEST(AgainstTheKit, ACertificateTheAuthorityDidNotSignIsRefused) {
  MakerServer kit(test_support::MakerServerOptions{.certificate = "other-server"});
  AdsFixture ads(kitSetup(kit));
  ads.loadAndStart();
  ads.wait(100);
  EXPECT_TRUE(ads.logged("Remote settings download error!"));
  EXPECT_FALSE(ads.context.persistence.fileExists("lib_ads_settings.json"));
  EXPECT_FALSE(ads.context.persistence.loadTable("lib_ads_data.json")->contains("last_update"));
  EXPECT_TRUE(ads.ads->road_map().contains(lib_ads::kInterstitial)) << "the built-in document applies";
}

}  // namespace
