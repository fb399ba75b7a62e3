// The house-ads provider against the kit's endpoint: loading through the creative, template
// and image steps, the failures and their texts, showing, the click, and the install report.
#include <gtest/gtest.h>

#include "app/maker_servers.h"
#include "engine/picture_file.h"
#include "engine/text.h"
#include "house_fixture.h"
#include "lib_ads/house/cipher.h"
#include "lib_ads/house/house_ads.h"
#include "support/maker_server.h"
#include "support/temp_folder.h"

namespace {

using engine::Json;
using house::HouseAds;
using test_support::DeviceProfile;
using test_support::RunningGame;

constexpr const char* kZeroId = "00000000-0000-0000-0000-000000000000";

// The url_params text comes last in the creative query and picks the creative: snowpaw here,
// berrytop below. The pid matters too, since a load without one does nothing.
const Json kHook = {{"pid", "3"}, {"url_params", "&creative=snowpaw"}};
const Json kBerrytopHook = {{"pid", "3"}, {"url_params", "&creative=berrytop"}};

// The kit's log: the request lines of the house-ads server and the notes of what its
// endpoint found in them.
class KitLog {
 public:
  // Keeps a reference, so the kit must outlive this object; the fixture declares kit_ before
  // kitLog_ for that.
  explicit KitLog(const test_support::MakerServer& kit) : kit_(kit) {}

  // Requests by kind: "install_report", "statistics", "template", "creative" or "image".
  std::vector<Json> requests(const std::string& kind) const {
    std::vector<Json> lines;
    for (const Json& line : kit_.requests()) {
      if (line.contains("note")) continue;
      const std::string path = line.value("path", ""), query = line.value("query", "");
      // Pictures are told by their path. The other kinds share one script, so the query decides,
      // tested in this order: a leading ref=ref, then &cn=, then &tpl=, and whatever is left
      // counts as a creative request. Other paths get the empty text, which matches none of the
      // kinds listed above.
      const std::string found = path.starts_with("house/images/") ? "image"
                                : path != "zobrik_xp.php"         ? ""
                                : query.starts_with("ref=ref")    ? "install_report"
                                : query.find("&cn=") != std::string::npos  ? "statistics"
                                : query.find("&tpl=") != std::string::npos ? "template"
                                                                           : "creative";
      if (found == kind) lines.push_back(line);
    }
    return lines;
  }
  // What the endpoint noted about the requests of one kind, with their queries.
  std::vector<Json> notes(const std::string& kind) const {
    // A request answered with a set fault status, such as 500, leaves a request line but no note,
    // so this list can be shorter than that of requests().
    std::vector<Json> notes;
    for (const Json& line : kit_.requests()) {
      if (line.contains("note") && line["note"].value("kind", "") == kind) notes.push_back(line["note"]);
    }
    return notes;
  }

 private:
  const test_support::MakerServer& kit_;
};

class HouseAdsTest : public ::testing::Test {
 protected:
  // The body runs after kit_ has been built, so the server already has the path when the files
  // arrive. Tests edit this copy while the kit is running, and the kit's own content stays as it
  // is.
  HouseAdsTest() { std::filesystem::copy(house_test::kKitContent, content(), std::filesystem::copy_options::recursive); }

  std::filesystem::path content() const { return folder_.path() / "content"; }
  std::filesystem::path house() const { return content() / "house"; }

  // A 320 x 480 screen by default: plain pictures, no "-hd".
  void start(DeviceProfile device = {.width = 320, .height = 480},
             std::optional<std::string> packages = std::nullopt,
             std::optional<std::string> advertisingId = std::nullopt) {
    // The provider was built on the old game's context, so it goes before the game. On the first
    // call both are empty and nothing happens.
    ads_.reset();
    game_.reset();
    device.caFile = test_support::MakerServer::caFile();
    game_ = std::make_unique<RunningGame>(
        device, app::LaunchOptions{"play", true, app::serverOverrides("https://127.0.0.1:" + std::to_string(kit_.httpsPort()))});
    game_->context.log.setEnabled(true);
    // Each start begins with an empty event list, while analytics_ and the kit's log carry over;
    // the install report test counts requests across three starts this way.
    events_.clear();
    game_->engine->events().addListener("interstitial_event", [this](const Json& e) { events_.push_back(e); });
    house::HouseEnvironment environment{game_->context, [this](const Json& e) { analytics_.push_back(e); },
                                        advertisingId, nullptr};
    if (packages) environment.packages = [packages] { return packages; };
    ads_ = std::make_unique<HouseAds>(environment);
  }
  void TearDown() override {
    // The callbacks write to events_ and analytics_, which are declared after game_ and ads_ and
    // so would be destroyed before them. The provider and the game end here, while both vectors
    // still exist.
    ads_.reset();
    game_.reset();
  }

  // Loads and waits for the answer; returns the last "preload" event.
  Json load(const Json& hook = kHook) {
    // Events from before this point do not count, so the answer to an earlier load is not mistaken
    // for this one. The result is null when no preload event came, as with a hook that has no pid.
    const size_t before = events_.size();
    ads_->load_interstitial(hook);
    game_->wait(300);
    for (size_t i = events_.size(); i > before; --i) {
      if (events_[i - 1].value("action", "") == "preload") return events_[i - 1];
    }
    return nullptr;
  }
  // Shows the loaded creative and closes it, so that the next load asks for a new one.
  void showAndClose() {
    ads_->show_interstitial(kHook);
    game_->wait(50);
    ASSERT_TRUE(ads_->interstitial()->view());
    ads_->interstitial()->view()->close();
  }
  // Sorted, because a directory is listed in no fixed order. A missing cache folder gives an empty
  // list.
  std::vector<std::string> cacheFiles() const {
    std::vector<std::string> files;
    const auto cache = game_->engine->files().path("xpcache");
    if (!std::filesystem::exists(cache)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(cache)) files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
  }
  std::string log() const { return game_->log.str(); }
  void writeCreatives(const Json& document) const { std::ofstream(house() / "creatives.json") << document.dump(); }

  test_support::TempFolder folder_{"frostella-house-content"};
  test_support::MakerServer kit_{{.content = content()}};
  KitLog kitLog_{kit_};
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
  EXPECT_TRUE(kitLog_.notes("creative").empty());
}

TEST_F(HouseAdsTest, ALoadFetchesCreativeTemplateAndImagesThenAnswersAlreadyLoaded) {
  start();
  ads_->init({{"pid", "3"}});
  game_->wait(100);
  const Json preload = load();
  EXPECT_EQ(preload["success"], true) << preload.dump();
  EXPECT_TRUE(ads_->is_interstitial_loaded());

  const auto creative = kitLog_.notes("creative");
  ASSERT_EQ(creative.size(), 1u);
  EXPECT_EQ(creative[0]["aaid_decrypted"], kZeroId);  // the kit read the identifier back
  const std::string query = creative[0]["query"];
  EXPECT_EQ(query.rfind("o=portrait&s=play&aaid=" + ads_->AAID() + "&w=320&h=480&a=3&q=&app_version=1.37"
                        "&app_version_string=1.37&build=1&creative=snowpaw", 0), 0u) << query;
  EXPECT_EQ(kitLog_.notes("template").size(), 1u);
  EXPECT_EQ(kitLog_.requests("image").size(), 5u);
  const auto statistics = kitLog_.notes("statistics");
  ASSERT_EQ(statistics.size(), 1u);
  EXPECT_EQ(statistics[0]["cn"], "loaded");
  EXPECT_EQ(statistics[0]["rid"], creative[0]["request_id"]);
  EXPECT_EQ(cacheFiles(), (std::vector<std::string>{"bg_snowpaw.png", "button_play.png", "close_x.png",
                                                    "hero_snowpaw.png", "title_snowpaw.png"}));
  EXPECT_TRUE(game_->context.utils.loadTable("xptemplates/portrait_card"));

  const size_t requests = kit_.requests().size();
  const Json again = load();
  EXPECT_EQ(again["success"], true);
  EXPECT_EQ(again["info"], "already loaded");
  EXPECT_EQ(kit_.requests().size(), requests);
}

TEST_F(HouseAdsTest, CachedTemplateServesUntilACreativeNeedsANewerVersion) {
  std::filesystem::remove(house() / "templates" / "portrait_card.v4.json");
  start();
  ads_->init({});
  ASSERT_EQ(load()["success"], true);
  EXPECT_EQ(kitLog_.notes("template").back()["version"], 3);
  ads_->show_interstitial(kHook);  // shown: the next load asks for a new creative
  game_->wait(50);
  ads_->interstitial()->view()->close();

  ASSERT_EQ(load()["success"], true);  // snowpaw again: tpl_version 3 <= cached 3
  EXPECT_EQ(kitLog_.notes("template").size(), 1u);
  EXPECT_NE(log().find("download template: no need all ok"), std::string::npos);

  std::filesystem::copy(house_test::kHouseContent / "templates" / "portrait_card.v4.json",
                        house() / "templates" / "portrait_card.v4.json");
  ads_->show_interstitial(kHook);
  game_->wait(50);
  ads_->interstitial()->view()->close();
  ASSERT_EQ(load(kBerrytopHook)["success"], true);  // tpl_version 4 > cached 3
  ASSERT_EQ(kitLog_.notes("template").size(), 2u);
  EXPECT_EQ(game_->context.utils.loadTable("xptemplates/portrait_card").value_or(Json())["version"], 4);
  // Pictures already cached are not fetched again.
  EXPECT_NE(log().find("asset exists: button_play.png"), std::string::npos);
}

TEST_F(HouseAdsTest, HighDensityScreensFetchAndCacheTheHdPictures) {
  start({.width = 1080, .height = 2340});
  ads_->init({});
  ASSERT_EQ(load()["success"], true);
  const auto images = kitLog_.requests("image");
  ASSERT_EQ(images.size(), 5u);
  for (const Json& image : images) EXPECT_NE(image["path"].get<std::string>().find("-hd.png"), std::string::npos);
  const std::string query = kitLog_.notes("creative")[0]["query"];
  EXPECT_NE(query.find("&w=320&h=693.33333333333&a=3&q=-hd&"), std::string::npos) << query;
  for (const std::string& file : cacheFiles()) {
    EXPECT_NE(file.find("-hd.png"), std::string::npos) << file;
  }
}

// One broken creative. A null field is removed from the entry, other values replace the field
// whole, and info is compared as a prefix of the answer.
struct RefusedCase {
  const char* name;
  Json creative;  // fields replacing snowpaw's
  std::string info;
};

// A creative naming a path, or a picture that is not one, fails with its text and leaves the
// cache as it was.
TEST_F(HouseAdsTest, RefusedCreativesLeaveTheCacheAsItWas) {
  // The template name is also its file name in the cache, so a slash, a backslash or the dots of a
  // parent folder are refused, as is a missing name. A picture is cached under the last part of
  // its path: house/images/ ends in a slash and leaves no name, and 7 is not text.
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
  // Each case starts from this unchanged document, so one case's fields do not carry into the
  // next.
  const Json original = house_test::readJson(house() / "creatives.json");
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
    std::ofstream(house() / "creatives.json") << document.dump();
    const auto before = cacheFiles();
    // The failed load leaves nothing loaded, so the next case can ask again without a show in
    // between.
    const Json preload = load();
    EXPECT_EQ(preload["success"], false);
    EXPECT_EQ(preload["info"].get<std::string>().rfind(c.info, 0), 0u) << preload.dump();
    EXPECT_EQ(cacheFiles(), before);
  }
}

TEST_F(HouseAdsTest, APictureOfTheWrongTypeIsDeletedAndFailsTheLoad) {
  // A page saved under a picture's name: the kit sends it as the page it is.
  std::ofstream(house() / "images" / "close_x.png") << "<html>moved</html>";
  start();
  ads_->init({});
  const Json preload = load();
  EXPECT_EQ(preload["success"], false);
  EXPECT_EQ(preload["info"], "asset content_type error: text/html");
  // The picture before it stays; the queue stops at the failure.
  EXPECT_EQ(cacheFiles(), (std::vector<std::string>{"bg_snowpaw.png"}));
  EXPECT_EQ(kitLog_.requests("image").size(), 2u);

  std::filesystem::copy_file(house_test::kHouseContent / "images" / "close_x.png", house() / "images" / "close_x.png",
                             std::filesystem::copy_options::overwrite_existing);
  kit_.setFault("house/images/hero_snowpaw.png", "status=200&body=garbage&times=1");
  const Json second = load();
  EXPECT_EQ(second["info"], "asset content_type error: application/json");
  EXPECT_EQ(cacheFiles(), (std::vector<std::string>{"bg_snowpaw.png", "close_x.png"}));
  // A gzip stream labelled as a PNG: the label is right, the body is no picture.
  kit_.setFault("house/images/hero_snowpaw.png", "body=gzip_picture&times=1");
  EXPECT_EQ(load()["info"], "asset is not a PNG picture (content type image/png)");
  EXPECT_EQ(load()["success"], true);  // the next load reuses what it has and fetches the rest
}

TEST_F(HouseAdsTest, ServerFailuresBecomeNoAdsWithTheirTexts) {
  Json document = house_test::readJson(house() / "creatives.json");
  document["creatives"][0]["template"] = "no_such_template";
  writeCreatives(document);
  start();
  ads_->init({});
  game_->wait(50);
  kit_.setFault("zobrik_xp.php", "status=500&times=1");
  const Json failed = load();
  EXPECT_EQ(failed["info"], "creative status: 500");
  EXPECT_EQ(load({{"pid", "3"}, {"url_params", "&creative=nosuch"}})["info"], "Creative request failed");
  EXPECT_EQ(load()["info"], "Error: layout template failed");
  kit_.setFault("zobrik_xp.php", "status=200&body=garbage&times=1");
  EXPECT_EQ(load()["info"], "Creative request failed");
  kit_.setFault("house/images/*", "status=503");
  EXPECT_EQ(load(kBerrytopHook)["info"], "asset status: 503");
  EXPECT_EQ(load({{"url_params", "x"}})["info"], "no id");  // no pid: answered at once, no request
  std::vector<std::string> noads;
  for (const Json& e : analytics_) {
    if (e["action"] == "interstitial_noads") noads.push_back(e["action"]);
  }
  EXPECT_EQ(noads.size(), 5u);
}

// A show that cannot build its view tells only the provider's own event; the manager hears
// nothing and the app's keys stay its own.
TEST_F(HouseAdsTest, AShowWithoutItsTemplateIsADisplayErrorOnly) {
  start();
  ads_->init({});
  ASSERT_EQ(load()["success"], true);
  std::vector<Json> own;
  game_->engine->events().addListener("ZobrikAdsEvent", [&own](const Json& e) { own.push_back(e); });
  std::filesystem::remove(game_->engine->files().path("xptemplates/portrait_card"));
  const size_t before = events_.size();
  ads_->show_interstitial(kHook);
  game_->wait(50);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0]["status"], "display_error");
  EXPECT_EQ(own[0]["info"], "Creative data error");
  EXPECT_EQ(events_.size(), before);
  EXPECT_FALSE(game_->context.KEY_EVENT_BLOCKED.value_or(false));
  EXPECT_FALSE(ads_->is_interstitial_loaded());
}

TEST_F(HouseAdsTest, InstalledAppsAreSentShortenedAndCutAtAWholeId) {
  std::string packages = ";com.zobrik.snowpaw;;com.zobrikgames.berrytop;";
  // Shortened, these ids pass 1250 characters, so the list must be cut. The first two apps take
  // 22, game0 to game99 add 890, and each later id adds 10: after z.game132; the list has 1242
  // characters, and one more id would make 1252.
  for (int i = 0; i < 200; ++i) packages += "com.zobrik.game" + std::to_string(i) + ";";
  start({.width = 320, .height = 480}, packages);
  ads_->init({});
  ASSERT_EQ(load()["success"], true);
  const std::string query = kitLog_.notes("creative")[0]["query"];
  const size_t from = query.find("&ia=") + 4;
  const std::string ia = query.substr(from, query.find("&creative=") - from);
  // com.zobrik. becomes z. and com.zobrikgames. becomes g.; the leading separator is dropped,
  // while the doubled one in the middle is kept.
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
  // These references lead into the shown view, which the click closes. The tap point is therefore
  // copied out before the tap, and neither is read after it.
  const auto& view = *ads_->interstitial()->view();
  const house::Layout& layout = view.layout();
  engine::Point play;
  for (const auto& [index, node] : layout.items) {
    if (layout.nodes[static_cast<size_t>(node)].name != "play") continue;
    const auto box = house::viewBounds(layout, node);
    // viewBounds answers in the view's own coordinates, so the view's position is added to the
    // middle of the button to get the point to tap.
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
  for (const Json& line : kitLog_.notes("statistics")) reported.push_back(line["cn"]);
  // Closing is told to the game but not to the server, so there are three statistics for four
  // events.
  EXPECT_EQ(reported, (std::vector<std::string>{"loaded", "displayed", "clicked"}));
  const Json click = kitLog_.notes("statistics").back();
  // On a click the identifier is joined with the id of the advertised app, where the install
  // report joins it with the game's own.
  EXPECT_EQ(click["asku_decrypted"], adid + "com.zobrik.snowpaw");
  EXPECT_EQ(click["aaid_decrypted"], adid);
  EXPECT_NE(game_->engine.platformLines().find("com.zobrik.snowpaw"), std::string::npos);
  const bool clickCounted = std::any_of(analytics_.begin(), analytics_.end(), [](const Json& e) {
    return e["category"] == "ads_zobrik" && e["action"] == "interstitial_clicked";
  });
  EXPECT_TRUE(clickCounted);
}

// The provider's debug panel: its column of buttons, each driving the operation it names with
// the app's own id.
TEST_F(HouseAdsTest, ItsDebugPanelDrivesItsOperations) {
  start();
  const engine::Letterbox& box = game_->engine->letterbox();
  engine::GroupPtr panel = ads_->test(box.visibleLeft() + 10, box.visibleTop() + 120);
  game_->engine->stage().insert(panel);
  EXPECT_EQ(panel->x, box.visibleLeft() + 10);
  EXPECT_EQ(panel->y, box.visibleTop() + 120);
  ASSERT_EQ(panel->numChildren(), 4u);
  // 25 points apart, 25 more between groups: Init | load, show, ready.
  const float rows[] = {15, 65, 90, 115};
  const char* labels[] = {"Init", "Load interstitial", "Show interstitial", "Interstitial Ready"};
  for (size_t i = 0; i < panel->numChildren(); ++i) {
    auto button = std::dynamic_pointer_cast<engine::Group>(panel->child(i));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->x, 85);
    EXPECT_EQ(button->y, rows[i]);
    std::string label;
    for (size_t j = 0; j < button->numChildren(); ++j) {
      if (auto text = std::dynamic_pointer_cast<engine::Text>(button->child(j))) label = text->options().text;
    }
    EXPECT_EQ(label, labels[i]);
  }
  const auto press = [&](size_t index) {
    game_->tap(panel->x + panel->child(index)->x, panel->y + panel->child(index)->y);
    game_->wait(300);
  };
  press(0);
  EXPECT_TRUE(ads_->initialized());
  press(1);
  ASSERT_FALSE(events_.empty());
  EXPECT_EQ(events_.back()["action"], "preload");
  EXPECT_EQ(events_.back()["success"], true) << events_.back().dump();
  EXPECT_EQ(ads_->interstitial()->app_id, game_->context.zobrik_settings.value("more_games_app_id", ""));
  press(3);
  EXPECT_NE(log().find("is_interstitial_loaded: true"), std::string::npos);
  press(2);
  EXPECT_TRUE(ads_->interstitial()->view());
}

TEST_F(HouseAdsTest, TheInstallReportRepeatsAtEachStartUntilAccepted) {
  // The three starts share this folder, since an accepted report is remembered in lab_ref.json
  // there. The process id keeps test processes running at the same time apart.
  const std::filesystem::path documents = std::filesystem::temp_directory_path() /
                                          ("frostella-house-docs-" + std::to_string(::getpid()));
  std::filesystem::create_directories(documents);
  start({.width = 320, .height = 480, .documents = documents});
  // Set before init(), because init() itself sends the report. The fault is good for one request,
  // so the second start gets through.
  kit_.setFault("zobrik_xp.php", "status=500&times=1");
  ads_->init({});
  game_->wait(100);
  EXPECT_FALSE(std::filesystem::exists(documents / "lab_ref.json"));
  EXPECT_NE(log().find("on_referrer_request status error: 500"), std::string::npos);
  ads_->init({});  // a second init sends nothing more
  game_->wait(100);
  EXPECT_EQ(kitLog_.requests("install_report").size(), 1u);

  start({.width = 320, .height = 480, .documents = documents});  // the next start
  ads_->init({});
  game_->wait(100);
  ASSERT_EQ(kitLog_.requests("install_report").size(), 2u);
  const auto reports = kitLog_.notes("install_report");
  ASSERT_EQ(reports.size(), 1u);  // the kit noted the one it answered
  EXPECT_EQ(reports[0]["asku_decrypted"], std::string(kZeroId) + "com.frostella.icecream");
  EXPECT_EQ(house_test::readJson(documents / "lab_ref.json"), (Json{{"checked", true}}));

  start({.width = 320, .height = 480, .documents = documents});
  ads_->init({});
  game_->wait(100);
  // Still two: the kit's log has counted since the first start, and the file written during the
  // second keeps this one from sending.
  EXPECT_EQ(kitLog_.requests("install_report").size(), 2u);
  EXPECT_NE(log().find("referrer already checked"), std::string::npos);
  std::filesystem::remove_all(documents);
}

// Templates that ask for more than any view may cost: each is refused at load with "Creative
// data error" before a picture is fetched, so the manager can fill the slot elsewhere and a
// show finds nothing ready (no frozen window, no slot spent).
TEST_F(HouseAdsTest, TemplatesThatCostTooMuchAreRefusedAtLoad) {
  const Json hugeBlur = {{"type", "rect"}, {"w", 100000}, {"h", 100000}, {"blur", 1e308}};
  auto items = [](size_t count, const Json& item) {
    Json all = Json::object();
    for (size_t i = 0; i < count; ++i) all[std::to_string(i)] = item;
    return all;
  };
  const struct {
    const char* name;
    Json items;
  } cases[] = {
      {"one_huge_blur", items(1, hugeBlur)},
      {"ten_huge_blurs", items(10, hugeBlur)},
      {"rating_font_5000", {{"stars", {{"type", "rating"}, {"font_size", 5000}}}}},
      {"thousand_screens", items(1000, {{"type", "rect"}})},
      {"forty_full_screen_rects", items(40, {{"type", "rect"}})},
  };
  Json document = house_test::readJson(house() / "creatives.json");
  for (const auto& c : cases) {
    std::ofstream(house() / "templates" / (std::string(c.name) + ".v1.json"))
        << Json{{"version", 1}, {"layout", {{"items", c.items}}}}.dump();
  }
  start();
  ads_->init({});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    document["creatives"][0]["template"] = c.name;
    document["creatives"][0]["tpl_version"] = 1;
    writeCreatives(document);
    const size_t images = kitLog_.requests("image").size();
    const Json preload = load();
    EXPECT_EQ(preload["success"], false);
    EXPECT_EQ(preload["info"], "Creative data error") << preload.dump();
    EXPECT_EQ(kitLog_.requests("image").size(), images);
    EXPECT_FALSE(ads_->is_interstitial_loaded());
    std::vector<Json> own;
    const auto listener = game_->engine->events().addListener("ZobrikAdsEvent", [&own](const Json& e) { own.push_back(e); });
    ads_->show_interstitial(kHook);
    game_->wait(50);
    game_->engine->events().removeListener(listener);
    for (const Json& e : own) EXPECT_NE(e["status"], "displayed");
  }
}

// A hook without a text id asks the server nothing and is answered as a failure at once.
TEST_F(HouseAdsTest, AHookWithoutAnIdIsAnsweredAsAFailure) {
  start();
  ads_->init({});
  game_->wait(100);
  for (const Json& hook : {Json{{"pid", ""}}, Json{{"pid", 3}}, Json::object()}) {
    SCOPED_TRACE(hook.dump());
    const size_t creatives = kitLog_.requests("creative").size();
    const Json preload = load(hook);
    ASSERT_TRUE(preload.is_object());
    EXPECT_EQ(preload["success"], false);
    EXPECT_EQ(preload["info"], "no id");
    EXPECT_EQ(kitLog_.requests("creative").size(), creatives);
  }
}

// A template without a layout object has nothing to draw: it is refused at load, before a
// picture is fetched, so that no show is taken that could never be displayed.
TEST_F(HouseAdsTest, TemplatesWithoutALayoutAreRefusedAtLoad) {
  const struct {
    const char* name;
    Json record;
  } cases[] = {
      {"no_layout", {{"version", 1}}},
      {"layout_list", {{"version", 1}, {"layout", Json::array()}}},
      {"layout_text", {{"version", 1}, {"layout", "card"}}},
  };
  Json document = house_test::readJson(house() / "creatives.json");
  for (const auto& c : cases) std::ofstream(house() / "templates" / (std::string(c.name) + ".v1.json")) << c.record.dump();
  start();
  ads_->init({});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    document["creatives"][0]["template"] = c.name;
    document["creatives"][0]["tpl_version"] = 1;
    writeCreatives(document);
    const size_t images = kitLog_.requests("image").size();
    const Json preload = load();
    EXPECT_EQ(preload["success"], false);
    EXPECT_EQ(preload["info"], "Creative data error") << preload.dump();
    EXPECT_EQ(preload["_event"]["details"], "the template has no layout");
    EXPECT_EQ(kitLog_.requests("image").size(), images);
    EXPECT_FALSE(ads_->is_interstitial_loaded());
  }
}

// Answers that bring no usable picture or template are failures, never "loaded": a 304
// without a body, a picture whose header claims gigabytes, a template name no file can have.
TEST_F(HouseAdsTest, AnswersWithoutAUsablePictureOrTemplateAreNoAds) {
  const struct {
    const char* name;
    const char* fault;
    const char* info;
  } pictures[] = {
      {"not_modified_without_a_body", "status=304&type=image/png", "asset status: 304"},
      {"png_claiming_16384", "body=png_bomb&width=16384&height=16384", "asset picture error: 16384x16384 is larger"},
      {"png_wider_than_a_screen", "body=png_bomb&width=4096&height=8", "asset picture error: 4096x8 is larger"},
  };
  start();
  ads_->init({});
  for (const auto& c : pictures) {
    SCOPED_TRACE(c.name);
    kit_.setFault("house/images/hero_snowpaw.png", std::string(c.fault) + "&times=1");
    const Json preload = load();
    EXPECT_EQ(preload["success"], false);
    EXPECT_EQ(preload.value("info", "").rfind(c.info, 0), 0u) << preload.dump();
    EXPECT_FALSE(std::filesystem::exists(game_->engine->files().path("xpcache/hero_snowpaw.png")));
  }
  ASSERT_EQ(load()["success"], true);  // the picture as it should be
  showAndClose();

  const std::string longName(300, 't');
  std::ofstream(house() / "templates" / "aliases.json") << Json{{longName, "portrait_card"}}.dump();
  Json document = house_test::readJson(house() / "creatives.json");
  document["creatives"][0]["template"] = longName;
  writeCreatives(document);
  const Json preload = load();
  EXPECT_EQ(preload["success"], false);
  EXPECT_EQ(preload["info"], "Error: template failed") << preload.dump();
  EXPECT_EQ(kitLog_.notes("template").back()["tpl"], longName);  // the kit did answer it
  std::vector<Json> own;
  game_->engine->events().addListener("ZobrikAdsEvent", [&own](const Json& e) { own.push_back(e); });
  ads_->show_interstitial(kHook);
  game_->wait(50);
  for (const Json& e : own) EXPECT_NE(e["status"], "displayed");
  EXPECT_FALSE(game_->context.KEY_EVENT_BLOCKED.value_or(false));
}

}  // namespace

namespace {

// Answers of another 2xx than 200 for a picture: each fails the load and leaves nothing under
// the picture's name, so that the next load fetches it again and shows it whole.
TEST_F(HouseAdsTest, APictureAnsweredWithAnother2xxIsRemovedAndFetchedAgain) {
  const struct {
    const char* name;
    const char* fault;
    const char* info;
  } cases[] = {
      {"created_with_a_short_text", "status=201&type=image/png", "asset status: 201"},
      {"created_with_a_web_page", "status=201&type=text/html", "asset status: 201"},
      {"no_content", "status=204&type=image/png", "asset status: 204"},
      {"partial_content", "status=206&type=image/png", "asset status: 206"},
  };
  start();
  ads_->init({});
  const auto hero = game_->engine->files().path("xpcache/hero_snowpaw.png");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kit_.setFault("house/images/hero_snowpaw.png", std::string(c.fault) + "&times=1");
    const Json preload = load();
    EXPECT_EQ(preload["success"], false);
    EXPECT_EQ(preload["info"], c.info) << preload.dump();
    EXPECT_FALSE(std::filesystem::exists(hero));
  }
  const size_t heroRequests = kitLog_.requests("image").size();
  ASSERT_EQ(load()["success"], true);
  EXPECT_EQ(log().find("asset exists: hero_snowpaw.png"), std::string::npos);
  EXPECT_GT(kitLog_.requests("image").size(), heroRequests);
  EXPECT_TRUE(engine::isPictureFile(hero));
}

// A picture a run before kept broken (a web page under its name) is fetched again, not
// taken for the picture because the name exists.
TEST_F(HouseAdsTest, ABrokenCachedPictureIsFetchedAgain) {
  start();
  ads_->init({});
  const auto cache = game_->engine->files().path("xpcache");
  std::filesystem::create_directories(cache);
  std::ofstream(cache / "hero_snowpaw.png") << "<html>created</html>";
  ASSERT_EQ(load()["success"], true);
  EXPECT_EQ(log().find("asset exists: hero_snowpaw.png"), std::string::npos);
  EXPECT_TRUE(engine::isPictureFile(cache / "hero_snowpaw.png"));
}

// The cached template serves only the version the creative names; a template or creative
// whose version is beyond any real one is refused and replaces nothing.
TEST_F(HouseAdsTest, TemplateVersionsOutOfRangeAreRefusedAndOthersFetchedAgain) {
  // A template a run before kept with a version no creative can pass.
  start();
  ads_->init({});
  Json hollow = house_test::kitTemplate(3);
  hollow["version"] = 1e308;
  hollow["layout"] = Json::object();
  ASSERT_TRUE(game_->context.utils.saveTable(hollow, "xptemplates/portrait_card"));
  ASSERT_EQ(load()["success"], true);
  EXPECT_EQ(log().find("download template: no need all ok"), std::string::npos);
  EXPECT_EQ(kitLog_.notes("template").size(), 1u);
  EXPECT_EQ(game_->context.utils.loadTable("xptemplates/portrait_card").value_or(Json())["version"], 4);
  showAndClose();

  // The kit's newest template claims 1e308: refused, the one on file stays.
  Json hostile = house_test::kitTemplate(4);
  hostile["version"] = 1e308;
  std::ofstream(house() / "templates" / "portrait_card.v5.json") << hostile.dump();
  Json document = house_test::readJson(house() / "creatives.json");
  document["creatives"][0]["tpl_version"] = 5;
  writeCreatives(document);
  Json preload = load();
  EXPECT_EQ(preload["success"], false);
  EXPECT_EQ(preload["info"], "Error: layout template failed") << preload.dump();
  EXPECT_EQ(game_->context.utils.loadTable("xptemplates/portrait_card").value_or(Json())["version"], 4);

  // A creative asking for a version out of range is refused before any template request.
  const size_t templates = kitLog_.notes("template").size();
  for (const Json& version : {Json(1e308), Json(-1), Json(1e10)}) {
    SCOPED_TRACE(version.dump());
    document["creatives"][0]["tpl_version"] = version;
    writeCreatives(document);
    preload = load();
    EXPECT_EQ(preload["success"], false);
    EXPECT_EQ(preload["info"], "Error: template failed") << preload.dump();
  }
  EXPECT_EQ(kitLog_.notes("template").size(), templates);

  // An older version than the one on file is asked for again, as any other that differs.
  std::filesystem::remove(house() / "templates" / "portrait_card.v5.json");
  std::filesystem::remove(house() / "templates" / "portrait_card.v4.json");
  document["creatives"][0]["tpl_version"] = 3;
  writeCreatives(document);
  ASSERT_EQ(load()["success"], true);
  EXPECT_EQ(kitLog_.notes("template").size(), templates + 1);
  EXPECT_EQ(game_->context.utils.loadTable("xptemplates/portrait_card").value_or(Json())["version"], 3);
}

// A template named like a cached picture is stored apart from it: the picture stays whole
// and both creatives show.
TEST_F(HouseAdsTest, ATemplateNamedLikeACachedPictureLeavesThePictureWhole) {
  start();
  ads_->init({});
  ASSERT_EQ(load()["success"], true);
  showAndClose();
  const auto bg = game_->engine->files().path("xpcache/bg_snowpaw.png");
  ASSERT_TRUE(engine::isPictureFile(bg));
  std::ofstream(house() / "templates" / "aliases.json") << Json{{"bg_snowpaw.png", "portrait_card"}}.dump();
  Json document = house_test::readJson(house() / "creatives.json");
  document["creatives"][0]["template"] = "bg_snowpaw.png";
  writeCreatives(document);
  ASSERT_EQ(load()["success"], true);
  EXPECT_EQ(kitLog_.notes("template").back()["tpl"], "bg_snowpaw.png");
  EXPECT_TRUE(engine::isPictureFile(bg));
  showAndClose();
}

// Documents far longer than any creative or template are refused unread, as the failure of
// their request.
TEST_F(HouseAdsTest, CreativeAndTemplateAnswersAreCappedByWhatTheyNeed) {
  start();
  ads_->init({});
  game_->wait(50);
  kit_.setFault("zobrik_xp.php", "body=oversize&bytes=4000000&times=1");
  Json preload = load();
  EXPECT_EQ(preload["success"], false);
  EXPECT_EQ(preload["info"], "the body is longer than 65536 bytes") << preload.dump();

  // A template padded to 4 MB: its creative (a short answer) passes, the template does not.
  Json padded = house_test::kitTemplate(4);
  padded["padding"] = std::string(4 * 1024 * 1024, ' ');
  std::ofstream(house() / "templates" / "portrait_card.v4.json") << padded.dump();
  preload = load();
  EXPECT_EQ(preload["success"], false);
  EXPECT_EQ(preload["info"], "the body is longer than 262144 bytes") << preload.dump();
  EXPECT_FALSE(std::filesystem::exists(game_->engine->files().path("xptemplates/portrait_card")));
}

}  // namespace
