/*
 * Checks how the hosts and scheme of outgoing requests are decided, from three sources: a server
 * URL, a resource file and the command line. A URL becomes "key=value" overrides, which are
 * written into the JSON settings, and makerUrl then builds each full address from those settings.
 * The resource file takes another way in: its hosts are loaded first and handed to buildSettings.
 * Bad input is refused as a whole on the command line, but costs only the affected host in the
 * file.
 */
#include "app/maker_servers.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/options.h"
#include "app/settings.h"
#include "engine/json.h"
#include "support/build_paths.h"
#include "support/temp_folder.h"
#include "temp_folders.h"

namespace {

struct ServerUrlCase {
  const char* name;
  const char* url;
  std::vector<std::string> expected;  // empty: refused
};

// Builds the five overrides expected for one URL. The vectors are compared element by element, so
// this order is part of what is checked. The scheme includes its "://", and rest must already end
// in the slash that the tested code adds.
std::vector<std::string> pointedAt(const std::string& scheme, const std::string& rest) {
  return {"network_mode=" + scheme, "ads_server_host=" + rest, "house_ads_server_host=" + rest,
          "consent_server_host=" + rest, "web_server_host=" + rest};
}

const ServerUrlCase kServerUrls[] = {
    {"https with a port", "https://127.0.0.1:8443", pointedAt("https://", "127.0.0.1:8443/")},
    {"plain http keeps its path", "http://localhost:8080/maker/", pointedAt("http://", "localhost:8080/maker/")},
    {"scheme in capitals", "HTTPS://localhost", pointedAt("https://", "localhost/")},
    {"another scheme", "ftp://127.0.0.1", {}},
    {"no scheme", "127.0.0.1:8443", {}},
    {"no host", "https://", {}},
    {"a query", "https://127.0.0.1:8443/?x=1", {}},
    {"a user part", "https://me@127.0.0.1", {}},
    {"a blank", "https://127.0.0.1 :8443", {}},
};

TEST(MakerServers, ServerUrlsBecomeTheSchemeAndEveryHost) {
  for (const ServerUrlCase& c : kServerUrls) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::serverOverrides(c.url), c.expected);
  }
}

// The program names no server of its own: without one configured, every address names no
// host, and the engine never sends such an address.
TEST(MakerServers, AddressesFollowTheSettingsThatServerOverridesWrite) {
  engine::Json settings = app::buildSettings({});
  EXPECT_EQ(app::makerUrl(settings, app::MakerServer::Ads, "ads/get_settings_v3.php"),
            "https:///ads/get_settings_v3.php");
  EXPECT_EQ(app::makerUrl(settings, app::MakerServer::Consent, "get_gdpr_config.php"),
            "https:///get_gdpr_config.php");
  EXPECT_FALSE(app::hasMakerServer(settings, app::MakerServer::Web));

  // The overrides change this settings object in place, so the addresses below take both the new
  // host and http instead of the https seen above.
  EXPECT_TRUE(app::applyOverrides(settings, app::serverOverrides("http://127.0.0.1:9000")).empty());
  EXPECT_EQ(app::makerUrl(settings, app::MakerServer::HouseAds, "zobrik_xp.php"),
            "http://127.0.0.1:9000/zobrik_xp.php");
  EXPECT_EQ(app::makerUrl(settings, app::MakerServer::Web, "cooking_games/list.php"),
            "http://127.0.0.1:9000/cooking_games/list.php");
  EXPECT_TRUE(app::hasMakerServer(settings, app::MakerServer::Web));
}

TEST(MakerServers, MissingOrWrongKeysNameNoServer) {
  const engine::Json settings = {{"network_mode", 3}, {"web_server_host", false}, {"ads_server_host", ""}};
  EXPECT_EQ(app::makerUrl(settings, app::MakerServer::Web, "cooking_games/version.php"),
            "https:///cooking_games/version.php");
  EXPECT_EQ(app::makerUrl(settings, app::MakerServer::Ads, "ads/x.php"), "https:///ads/x.php");
  EXPECT_EQ(app::makerUrl(engine::Json::object(), app::MakerServer::HouseAds, "zobrik_xp.php"),
            "https:///zobrik_xp.php");
}

class MakerServersFile : public app_test::TempFolders {
 protected:
  // Loads the hosts from a resource file holding this text, or from no file at all when text is
  // nullopt.
  app::MakerServerHosts loaded(const std::optional<std::string>& text) {
    // Several cases run in one fixture, so a file left by the previous case would otherwise be
    // read again by a case that wants none.
    std::filesystem::remove(resources() / std::string(app::kMakerServersFile));
    if (text) put(resources() / std::string(app::kMakerServersFile), *text);
    return app::loadMakerServerHosts(files_);
  }
};

TEST_F(MakerServersFile, ABuildNamesItsServersThere) {
  // The consent host lacks its closing slash here and is expected to gain it on loading.
  const app::MakerServerHosts hosts = loaded(R"({"ads_server_host": "ads.maker.test/",
      "house_ads_server_host": "xp.maker.test:8443/v2/", "consent_server_host": "consent.maker.test",
      "web_server_host": ""})");
  EXPECT_EQ(hosts, (app::MakerServerHosts{"ads.maker.test/", "xp.maker.test:8443/v2/", "consent.maker.test/", ""}));
  app::SettingsOptions options;
  options.servers = hosts;
  const engine::Json settings = app::buildSettings(options);
  EXPECT_EQ(app::makerUrl(settings, app::MakerServer::HouseAds, "zobrik_xp.php"),
            "https://xp.maker.test:8443/v2/zobrik_xp.php");
  EXPECT_EQ(settings.at("web_server_host"), "");
}

TEST_F(MakerServersFile, WhatCannotBeReadLeavesThatServerUnset) {
  // Each host is judged alone: the number 7 drops the ads server while the web server beside it is
  // kept. A host with a scheme, a blank, a user part or nothing before its path is refused, and
  // text that is cut off or no JSON object yields no hosts.
  const std::pair<std::optional<std::string>, app::MakerServerHosts> cases[] = {
      {std::nullopt, {}},
      {"{\"ads_server_host\": ", {}},
      {"[\"ads.maker.test/\"]", {}},
      {R"({"ads_server_host": 7, "web_server_host": "web.maker.test/"})", {"", "", "", "web.maker.test/"}},
      {R"({"ads_server_host": "https://ads.maker.test/", "consent_server_host": "a b/"})", {}},
      {R"({"ads_server_host": "/path/only", "house_ads_server_host": "me@xp.maker.test/"})", {}},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text.value_or("(no file)"));
    EXPECT_EQ(loaded(text), expected);
  }
}

// The shipped file names no server: a build fills it in, a plain build plays offline.
TEST(MakerServersShipped, TheResourceFileNamesNoServer) {
  const auto document = engine::readJsonFile(std::filesystem::path(FROSTELLA_RESOURCE_DIR) /
                                             std::string(app::kMakerServersFile));
  ASSERT_TRUE(document && document->is_object());
  for (const char* key : {"ads_server_host", "house_ads_server_host", "consent_server_host", "web_server_host"}) {
    // Stops before at(), since an absent key is a different failure from an empty one.
    ASSERT_TRUE(document->contains(key)) << key;
    EXPECT_EQ(document->at(key), "") << key;
  }
}

TEST(MakerServers, TheCommandLineChecksTheServerAndTheCertificateFile) {
  test_support::TempFolder folder;
  const std::string ca = (folder / "ca.pem").string();
  // The temporary stream closes at the end of this statement, so the file is on disk before the
  // options are parsed. One header line is enough for parsing to accept it.
  std::ofstream(ca) << "-----BEGIN CERTIFICATE-----\n";

  const auto good = app::parseOptions({"--server", "https://127.0.0.1:8443", "--ca-file", ca});
  ASSERT_TRUE(good.options);
  EXPECT_EQ(good.options->server, "https://127.0.0.1:8443");
  EXPECT_EQ(good.options->caFile, ca);

  const auto badServer = app::parseOptions({"--server", "127.0.0.1:8443"});
  EXPECT_FALSE(badServer.options);
  EXPECT_NE(badServer.error.find("bad server URL"), std::string::npos);
  const auto noFile = app::parseOptions({"--ca-file", (folder / "missing.pem").string()});
  EXPECT_FALSE(noFile.options);
  EXPECT_NE(noFile.error.find("no certificate file"), std::string::npos);
}

TEST(MakerServers, AnExplicitSetWinsOverTheServersOverrides) {
  const auto parsed = app::parseOptions({"--set", "network_mode=http://", "--server", "https://localhost:9443"});
  ASSERT_TRUE(parsed.options);
  engine::Json settings = app::buildSettings({});
  // The --set came first on the command line, yet its scheme replaces the one from --server. Only
  // that key is affected: the host stays localhost:9443.
  app::applyOverrides(settings, app::settingOverrides(*parsed.options));
  EXPECT_EQ(app::makerUrl(settings, app::MakerServer::Ads, "ads/get_settings_v3.php"),
            "http://localhost:9443/ads/get_settings_v3.php");
  EXPECT_EQ(app::settingOverrides(app::Options{}), std::vector<std::string>{});
}

}  // namespace
