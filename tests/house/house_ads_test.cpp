// The house-ads provider against the kit's endpoint: loading through the creative, template
// and image steps, the failures and their texts, showing, the click, and the install report.
#include <gtest/gtest.h>

#include "app/maker_servers.h"
#include "house_fixture.h"
#include "lib_ads/house/cipher.h"
#include "lib_ads/house/house_ads.h"
#include "xp_server.h"

namespace {

using engine::Json;
using house::HouseAds;
using house_test::XpServer;
using test_support::DeviceProfile;
using test_support::RunningGame;

constexpr const char* kZeroId = "00000000-0000-0000-0000-000000000000";

const Json kHook = {{"pid", "3"}, {"url_params", "&creative=snowpaw"}};
const Json kBerrytopHook = {{"pid", "3"}, {"url_params", "&creative=berrytop"}};

class HouseAdsTest : public ::testing::Test {
 protected:
  // A 320 x 480 screen by default: plain pictures, no "-hd".
  void start(const DeviceProfile& device = {.width = 320, .height = 480},
             std::optional<std::string> packages = std::nullopt,
             std::optional<std::string> advertisingId = std::nullopt) {
    game_.reset();
    game_ = std::make_unique<RunningGame>(device, app::LaunchOptions{"play", true, app::serverOverrides(server_.url())});
    game_->context.log.setEnabled(true);
    events_.clear();
    game_->engine->events().addListener("interstitial_event", [this](const Json& e) { events_.push_back(e); });
    house::HouseEnvironment environment{game_->context, [this](const Json& e) { analytics_.push_back(e); },
                                        advertisingId, nullptr};
    if (packages) environment.packages = [packages] { return packages; };
    ads_ = std::make_unique<HouseAds>(environment);
  }
  void TearDown() override {
    ads_.reset();
    game_.reset();
  }

  // Loads and waits for the answer; returns the last "preload" event.
  Json load(const Json& hook = kHook) {
    const size_t before = events_.size();
    ads_->load_interstitial(hook);
    game_->wait(300);
    for (size_t i = events_.size(); i > before; --i) {
      if (events_[i - 1].value("action", "") == "preload") return events_[i - 1];
    }
    return nullptr;
  }
  std::vector<std::string> cacheFiles() const {
    std::vector<std::string> files;
    const auto cache = game_->engine->files().path("xpcache");
    if (!std::filesystem::exists(cache)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(cache)) files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
  }
  std::string log() const { return game_->log.str(); }

  XpServer server_{house_test::kKitContent};
  std::unique_ptr<RunningGame> game_;
  std::unique_ptr<HouseAds> ads_;
  std::vector<Json> events_;
  std::vector<Json> analytics_;
};

TEST_F(HouseAdsTest, ALoadBeforeInitAnswersNotInitialized) {
  start();
  const Json preload = load();
  EXPECT_EQ(preload["success"], false);
  EXPECT_EQ(preload["info"], "not initialized");
  EXPECT_EQ(preload["provider"], "zobrik");
  EXPECT_TRUE(server_.logOf("creative").empty());
}

TEST_F(HouseAdsTest, ALoadFetchesCreativeTemplateAndImagesThenAnswersAlreadyLoaded) {
  start();
  ads_->init({{"pid", "3"}});
  game_->wait(100);
  const Json preload = load();
  EXPECT_EQ(preload["success"], true) << preload.dump();
  EXPECT_TRUE(ads_->is_interstitial_loaded());

  const auto creative = server_.logOf("creative");
  ASSERT_EQ(creative.size(), 1u);
  EXPECT_EQ(creative[0]["aaid_decrypted"], kZeroId);  // the kit read the identifier back
  const std::string query = creative[0]["query"];
  EXPECT_EQ(query.rfind("o=portrait&s=play&aaid=" + ads_->AAID() + "&w=320&h=480&a=3&q=&app_version=1.37"
                        "&app_version_string=1.37&build=1&creative=snowpaw", 0), 0u) << query;
  EXPECT_EQ(server_.logOf("template").size(), 1u);
  EXPECT_EQ(server_.logOf("image").size(), 5u);
  const auto statistics = server_.logOf("statistics");
  ASSERT_EQ(statistics.size(), 1u);
  EXPECT_EQ(statistics[0]["cn"], "loaded");
  EXPECT_EQ(statistics[0]["rid"], creative[0]["request_id"]);
  EXPECT_EQ(cacheFiles(), (std::vector<std::string>{"bg_snowpaw.png", "button_play.png", "close_x.png",
                                                    "hero_snowpaw.png", "portrait_card", "title_snowpaw.png"}));

  const size_t requests = server_.log().size();
  const Json again = load();
  EXPECT_EQ(again["success"], true);
  EXPECT_EQ(again["info"], "already loaded");
  EXPECT_EQ(server_.log().size(), requests);
}

TEST_F(HouseAdsTest, CachedTemplateServesUntilACreativeNeedsANewerVersion) {
  std::filesystem::remove(server_.house() / "templates" / "portrait_card.v4.json");
  start();
  ads_->init({});
  ASSERT_EQ(load()["success"], true);
  EXPECT_EQ(server_.logOf("template").back()["version"], 3);
  ads_->show_interstitial(kHook);  // shown: the next load asks for a new creative
  game_->wait(50);
  ads_->interstitial()->view()->close();

  ASSERT_EQ(load()["success"], true);  // snowpaw again: tpl_version 3 <= cached 3
  EXPECT_EQ(server_.logOf("template").size(), 1u);
  EXPECT_NE(log().find("download template: no need all ok"), std::string::npos);

  std::filesystem::copy(house_test::kHouseContent / "templates" / "portrait_card.v4.json",
                        server_.house() / "templates" / "portrait_card.v4.json");
  ads_->show_interstitial(kHook);
  game_->wait(50);
  ads_->interstitial()->view()->close();
  ASSERT_EQ(load(kBerrytopHook)["success"], true);  // tpl_version 4 > cached 3
  ASSERT_EQ(server_.logOf("template").size(), 2u);
  EXPECT_EQ(game_->context.utils.loadTable("xpcache/portrait_card").value_or(Json())["version"], 4);
  // Pictures already cached are not fetched again.
  EXPECT_NE(log().find("asset exists: button_play.png"), std::string::npos);
}

TEST_F(HouseAdsTest, HighDensityScreensFetchAndCacheTheHdPictures) {
  start({.width = 1080, .height = 2340});
  ads_->init({});
  ASSERT_EQ(load()["success"], true);
  const auto images = server_.logOf("image");
  ASSERT_EQ(images.size(), 5u);
  for (const Json& image : images) EXPECT_NE(image["path"].get<std::string>().find("-hd.png"), std::string::npos);
  const std::string query = server_.logOf("creative")[0]["query"];
  EXPECT_NE(query.find("&w=320&h=693.33333333333&a=3&q=-hd&"), std::string::npos) << query;
  for (const std::string& file : cacheFiles()) {
    if (file != "portrait_card") {
      EXPECT_NE(file.find("-hd.png"), std::string::npos) << file;
    }
  }
}

struct RefusedCase {
  const char* name;
  Json creative;  // fields replacing snowpaw's
  std::string info;
};

// A creative naming a path, or a picture that is not one, fails with its text and leaves the
// cache as it was.
TEST_F(HouseAdsTest, RefusedCreativesLeaveTheCacheAsItWas) {
  const RefusedCase cases[] = {
      {"SlashInTemplateName", {{"template", "sub/portrait_card"}}, "Error: template failed"},
      {"DotsForTemplateName", {{"template", ".."}}, "Error: template failed"},
      {"BackslashInTemplateName", {{"template", "a\\b"}}, "Error: template failed"},
      {"NoTemplate", {{"template", nullptr}}, "Error: template failed"},
      {"AssetWithoutFileName", {{"assets", {{"bg", "house/images/"}}}}, "Error: bad asset data"},
      {"AssetNotText", {{"assets", {{"bg", 7}}}}, "Error: bad asset data"},
      {"NoAssets", {{"assets", nullptr}}, "Error: missing assets data"},
  };
  start();
  ads_->init({});
  ASSERT_EQ(load()["success"], true);  // the template and pictures are cached
  ads_->show_interstitial(kHook);
  game_->wait(50);
  ads_->interstitial()->view()->close();
  const Json original = house_test::readJson(server_.house() / "creatives.json");
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    Json document = original;
    for (const auto& [key, value] : c.creative.items()) {
      if (value.is_null()) {
        document["creatives"][0].erase(key);
      } else {
        document["creatives"][0][key] = value;
      }
    }
    std::ofstream(server_.house() / "creatives.json") << document.dump();
    const auto before = cacheFiles();
    const Json preload = load();
    EXPECT_EQ(preload["success"], false);
    EXPECT_EQ(preload["info"].get<std::string>().rfind(c.info, 0), 0u) << preload.dump();
    EXPECT_EQ(cacheFiles(), before);
  }
}

TEST_F(HouseAdsTest, APictureOfTheWrongTypeIsDeletedAndFailsTheLoad) {
  start();
  ads_->init({});
  server_.labelImagesAs("text/html");
  const Json preload = load();
  EXPECT_EQ(preload["success"], false);
  EXPECT_EQ(preload["info"], "asset content_type error: text/html");
  EXPECT_EQ(cacheFiles(), std::vector<std::string>{"portrait_card"});
  EXPECT_EQ(server_.logOf("image").size(), 1u);  // the queue stops at the first failure

  // A body that is no picture is refused even when labelled as one.
  server_.clearFaults();
  std::ofstream(server_.house() / "images" / "close_x.png") << "<html>not a picture</html>";
  const Json second = load();
  EXPECT_EQ(second["info"], "asset content_type error: image/png");
  for (const std::string& file : cacheFiles()) EXPECT_NE(file, "close_x.png");
}

TEST_F(HouseAdsTest, ServerFailuresBecomeNoAdsWithTheirTexts) {
  start();
  ads_->init({});
  server_.failWith("creative", 500);
  EXPECT_EQ(load()["info"], "creative status: 500");
  server_.clearFaults();
  EXPECT_EQ(load({{"pid", "3"}, {"url_params", "&creative=nosuch"}})["info"], "Creative request failed");
  server_.failWith("template", 404);
  EXPECT_EQ(load()["info"], "template status: 404");
  server_.clearFaults();
  server_.failWith("image", 503);
  EXPECT_EQ(load()["info"], "asset status: 503");
  EXPECT_TRUE(load({{"url_params", "x"}}).is_null());  // no pid: nothing happens
}

TEST_F(HouseAdsTest, InstalledAppsAreSentShortenedAndCutAtAWholeId) {
  std::string packages = ";com.zobrik.snowpaw;;com.zobrikgames.berrytop;";
  for (int i = 0; i < 200; ++i) packages += "com.zobrik.game" + std::to_string(i) + ";";
  start({.width = 320, .height = 480}, packages);
  ads_->init({});
  ASSERT_EQ(load()["success"], true);
  const std::string query = server_.logOf("creative")[0]["query"];
  const size_t from = query.find("&ia=") + 4;
  const std::string ia = query.substr(from, query.find("&creative=") - from);
  EXPECT_EQ(ia.rfind("z.snowpaw;;g.berrytop;z.game0;", 0), 0u) << ia;
  EXPECT_LE(ia.size(), 1250u);
  EXPECT_EQ(ia.back(), ';');
  // The next id would not have fitted.
  const size_t last = ia.rfind("z.game");
  const int next = std::stoi(ia.substr(last + 6)) + 1;
  EXPECT_GT(ia.size() + ("z.game" + std::to_string(next) + ";").size(), 1250u);
  EXPECT_NE(log().find("to many installed apps"), std::string::npos);
}

TEST_F(HouseAdsTest, AClickReportsClickedThenClosedWithTheStatistics) {
  const std::string adid = "38400000-8cf0-11bd-b23e-10b96e40000d";
  start({.width = 320, .height = 480}, std::nullopt, adid);
  ads_->init({});
  ASSERT_EQ(load()["success"], true);
  ads_->show_interstitial(kHook);
  game_->wait(50);
  ASSERT_TRUE(ads_->interstitial()->view());
  EXPECT_EQ(game_->context.KEY_EVENT_BLOCKED, true);
  const auto& view = *ads_->interstitial()->view();
  const house::Layout& layout = view.layout();
  engine::Point play;
  for (const auto& [index, node] : layout.items) {
    if (layout.nodes[static_cast<size_t>(node)].name != "play") continue;
    const auto box = house::viewBounds(layout, node);
    play = {view.object()->view()->x + (box.xMin + box.xMax) / 2, view.object()->view()->y + (box.yMin + box.yMax) / 2};
  }
  game_->tap(play.x, play.y);
  game_->wait(100);
  std::vector<std::string> actions;
  for (const Json& e : events_) actions.push_back(e["action"]);
  EXPECT_EQ(actions, (std::vector<std::string>{"preload", "displayed", "clicked", "closed"}));
  EXPECT_EQ(game_->context.KEY_EVENT_BLOCKED, false);
  EXPECT_FALSE(ads_->interstitial()->view());

  std::vector<std::string> reported;
  for (const Json& line : server_.logOf("statistics")) reported.push_back(line["cn"]);
  EXPECT_EQ(reported, (std::vector<std::string>{"loaded", "displayed", "clicked"}));
  const Json click = server_.logOf("statistics").back();
  EXPECT_EQ(click["asku_decrypted"], adid + "com.zobrik.snowpaw");
  EXPECT_EQ(click["aaid_decrypted"], adid);
  EXPECT_NE(game_->engine.platformLines().find("com.zobrik.snowpaw"), std::string::npos);
  const bool clickCounted = std::any_of(analytics_.begin(), analytics_.end(), [](const Json& e) {
    return e["category"] == "ads_zobrik" && e["action"] == "interstitial_clicked";
  });
  EXPECT_TRUE(clickCounted);
}

TEST_F(HouseAdsTest, TheInstallReportRepeatsAtEachStartUntilAccepted) {
  const std::filesystem::path documents = std::filesystem::temp_directory_path() /
                                          ("frostella-house-docs-" + std::to_string(::getpid()));
  std::filesystem::create_directories(documents);
  server_.failWith("install_report", 500);
  start({.width = 320, .height = 480, .documents = documents});
  ads_->init({});
  game_->wait(100);
  EXPECT_FALSE(std::filesystem::exists(documents / "lab_ref.json"));
  EXPECT_NE(log().find("on_referrer_request status error: 500"), std::string::npos);
  ads_->init({});  // a second init sends nothing more
  game_->wait(100);
  EXPECT_EQ(server_.logOf("install_report").size(), 1u);

  server_.clearFaults();
  start({.width = 320, .height = 480, .documents = documents});  // the next start
  ads_->init({});
  game_->wait(100);
  const auto reports = server_.logOf("install_report");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1]["asku_decrypted"], std::string(kZeroId) + "com.frostella.icecream");
  EXPECT_EQ(house_test::readJson(documents / "lab_ref.json"), (Json{{"checked", true}}));

  start({.width = 320, .height = 480, .documents = documents});
  ads_->init({});
  game_->wait(100);
  EXPECT_EQ(server_.logOf("install_report").size(), 2u);
  EXPECT_NE(log().find("referrer already checked"), std::string::npos);
  std::filesystem::remove_all(documents);
}

}  // namespace
