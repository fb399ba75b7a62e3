// The house banner on the "itunes" edition with its data answered by hand: the request and
// its once-a-day rule, answers that must leave the held data alone, where the banner and the
// banner frame sit, the tap behind the parental gate, and what switches the banner off.
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "app/analytics.h"
#include "lib_ads/house_banner.h"

namespace {

using ads_test::AdsFixture;
using ads_test::AdsSetup;
using ads_test::documentWith;
using ads_test::entry;
using engine::Json;

// Compared with the end of the requested address, so the server in front of it is left open while
// the order of the query's fields is fixed.
constexpr const char* kBannerQuery = "cooking_games/banners.php?app=frostella&store=itunes&orientation=portrait&suffix=-hd";
// The url differs from the other answers used here, so a test that finds "kept" knows the link
// came from the data on file and not from the built-in data.
const Json kHeldData{{"name", "house_banner"}, {"url", "www.frostella.app/kept"}};

// A list passed as settings replaces the default one entirely, so a caller that still wants no
// parental gate must repeat parental_gate=false.
AdsSetup houseSetup(std::vector<std::string> settings = {"parental_gate=false"}, int width = 1080, int height = 2340) {
  return AdsSetup{.edition = "itunes", .settings = std::move(settings), .width = width, .height = height, .measured = true};
}

// A manager on a 1080 x 2340 phone whose visible area is limited to the design area.
struct HouseRun {
  // Kept apart from the gtest fixture so that tests which need a different setup per parameter or
  // per case can build their own run inside the test body.
  explicit HouseRun(const AdsSetup& setup = houseSetup()) : ads(setup) {}

  // Starts with one banner hook and the house banner switched on by the caller.
  void start(const std::string& yAlign = "top") {
    // The yAlign of this hook decides the edge on which the house banner and its frame are placed.
    ads.cacheSettings(documentWith("itunes", Json::array({entry("admob", "banner", 1, {{"yAlign", yAlign}})})));
    // Marks the settings as just checked, but holds no last_banner_update, so the banner data
    // counts as never fetched and the start asks for it.
    ads.context.persistence.saveTable({{"last_update", ads.context.now()}}, "lib_ads_data.json");
    ads.ads->set_zobrik_banner_disabled(false);
    ads.loadAndStart();
  }
  int bannerRequests() const {
    int count = 0;
    // Adds the comparison as 0 or 1. The count runs over the addresses recorded since the fixture
    // was made, so tests compare totals: 1 after the start, 2 after the next request.
    for (const std::string& url : ads.downloader->urls) count += url.find("cooking_games/banners.php") != std::string::npos;
    return count;
  }
  std::optional<Json> savedData() { return ads.context.persistence.loadTable(lib_ads::kBannerDataFile); }
  const app::VisibleArea& visible() const { return ads.context.metrics.visible; }

  AdsFixture ads;
};

class HouseBanner : public testing::Test, public HouseRun {
 protected:
  // Takes the setup as an argument so that a derived fixture can change the settings before the
  // manager is built.
  explicit HouseBanner(const AdsSetup& setup = houseSetup()) : HouseRun(setup) {}
};

TEST_F(HouseBanner, TheDataIsAskedForOnceADayAndTheHeldDataServesMeanwhile) {
  start();
  ASSERT_EQ(bannerRequests(), 1);
  EXPECT_TRUE(ads.downloader->urls.back().ends_with(kBannerQuery)) << ads.downloader->urls.back();
  EXPECT_EQ(ads.ads->houseBanner().image(), nullptr) << "nothing is shown before the answer";
  const Json answer{{"name", "house_banner"}, {"url", "www.frostella.app/games"}};
  ads.downloader->answer(answer.dump());
  ASSERT_NE(ads.ads->houseBanner().image(), nullptr) << "the built-in picture from the resources";
  EXPECT_TRUE(ads.ads->houseBanner().image()->loaded());
  EXPECT_EQ(*savedData(), answer);
  // The clock has not moved since the answer, so the recorded time can be compared exactly with
  // the present one.
  EXPECT_EQ(ads.context.persistence.loadTable("lib_ads_data.json")->at("last_banner_update"), ads.context.now());

  // One minute of engine time, far below the age limit: the second call must place the banner
  // without adding to the request count.
  ads.wait(60000);
  EXPECT_TRUE(ads.ads->show_zobrik_banner(true));
  EXPECT_EQ(bannerRequests(), 1) << "within a day the held data is placed at once";
  EXPECT_NE(ads.ads->houseBanner().image(), nullptr);

  ads.engine->clock().advance((lib_ads::BANNER_DATA_MAX_AGE + 1) * 1000.0);
  ads.ads->show_zobrik_banner(true);
  EXPECT_EQ(bannerRequests(), 2) << "a day later fresh data is asked for";
}

// One answer per case. When transferFails is set, the body and status are not used.
struct BadAnswer {
  const char* name;
  std::string body;
  long status;
  bool transferFails;
};

TEST_F(HouseBanner, AnAnswerThatIsNotValidDataLeavesTheHeldDataAlone) {
  const BadAnswer cases[] = {
      {"not JSON", "<html>maintenance</html>", 200, false},
      {"a name holding a path", R"({"name": "../../lib_ads_settings", "url": "www.frostella.app/x"})", 200, false},
      {"a name in a folder", R"({"name": "pictures/banner", "url": "www.frostella.app/x"})", 200, false},
      {"an empty url", R"({"name": "other_banner", "url": ""})", 200, false},
      {"no name", R"({"url": "www.frostella.app/x"})", 200, false},
      {"a server error", R"({"name": "other_banner", "url": "www.frostella.app/x"})", 500, false},
      {"a failed transfer", "", 0, true},
  };
  // Must be on file before the start, since the manager is expected to hold this data from then on
  // and to place the banner with it after each bad answer.
  ads.context.persistence.saveTable(kHeldData, lib_ads::kBannerDataFile);
  start();
  for (const BadAnswer& bad : cases) {
    SCOPED_TRACE(bad.name);
    ads.engine->clock().advance((lib_ads::BANNER_DATA_MAX_AGE + 1) * 1000.0);
    // A missing time reads as null, so the check after the answer also holds when no update has
    // ever been recorded: null before, null after.
    const Json lastUpdate = ads.ads->data().value("last_banner_update", Json());
    ads.ads->show_zobrik_banner(true);
    // Exactly one request may be waiting, in the first round too, where start() has already run
    // with no banner update on record.
    ASSERT_EQ(ads.downloader->pending.size(), 1u);
    bad.transferFails ? ads.downloader->failTransfer() : ads.downloader->answer(bad.body, bad.status);
    EXPECT_EQ(ads.ads->houseBanner().data(), kHeldData);
    EXPECT_EQ(*savedData(), kHeldData);
    EXPECT_EQ(ads.ads->data().value("last_banner_update", Json()), lastUpdate) << "no update is recorded";
    EXPECT_NE(ads.ads->houseBanner().image(), nullptr) << "placed with what is held";
  }
}

// One combination of edge and orientation with the expected geometry. The banner itself touches
// the visible edge in all four; only the frame is shifted by frameOffset.
struct Placement {
  const char* name;
  const char* yAlign;
  const char* orientation;
  bool bottom;
  float frameOffset;  // beyond the visible edge
  float bannerWidth;
};

// Holds no run of its own, because the orientation has to be in the settings before the manager is
// made and is known only from the parameter.
class HousePlacement : public testing::TestWithParam<Placement> {};

TEST_P(HousePlacement, TheBannerAndItsFrameSitOnTheEdgeOfTheFirstBannerHook) {
  const Placement& p = GetParam();
  HouseRun run(houseSetup({"parental_gate=false", std::string("orientation=") + p.orientation}));
  run.start(p.yAlign);
  run.ads.downloader->failTransfer();  // the built-in data, held
  const auto& banner = run.ads.ads->houseBanner().image();
  const auto& frame = run.ads.ads->bannerFrame().frame();
  ASSERT_NE(banner, nullptr);
  ASSERT_NE(frame, nullptr);
  const app::VisibleArea& area = run.visible();
  EXPECT_EQ(banner->width(), p.bannerWidth);
  EXPECT_FLOAT_EQ(banner->x, 160);
  EXPECT_FLOAT_EQ(frame->x, 160);
  EXPECT_TRUE(frame->isVisible);
  // At the bottom the frame is turned by 180 degrees and its offset is added; at the top it is
  // subtracted, so both move outward. With an offset of 8, a top edge at 40 would put the frame at
  // 32, and a bottom edge at 440 would put it at 448.
  if (p.bottom) {
    EXPECT_FLOAT_EQ(banner->contentBounds().yMax, static_cast<float>(area.bottom()));
    EXPECT_EQ(frame->rotation, 180);
    EXPECT_FLOAT_EQ(frame->y, static_cast<float>(area.bottom()) + p.frameOffset);
  } else {
    EXPECT_FLOAT_EQ(banner->contentBounds().yMin, static_cast<float>(area.top));
    EXPECT_EQ(frame->rotation, 0);
    EXPECT_FLOAT_EQ(frame->y, static_cast<float>(area.top) - p.frameOffset);
  }
}

// Covers both edges in both orientations. The names become part of the test names, where gtest
// accepts only letters, digits and underscores, so they hold no spaces.
INSTANTIATE_TEST_SUITE_P(Edges, HousePlacement,
                         testing::Values(Placement{"TopPortrait", "top", "portrait", false, 0, 360},
                                         Placement{"BottomPortrait", "bottom", "portrait", true, 0, 360},
                                         Placement{"TopLandscape", "top", "landscape", false, 8, 570},
                                         Placement{"BottomLandscape", "bottom", "landscape", true, 8, 570}),
                         [](const testing::TestParamInfo<Placement>& info) { return std::string(info.param.name); });

TEST_F(HouseBanner, ATapSendsTheEventAndOpensTheLinkWithoutAGateWhenTheEditionHasNone) {
  // Analytics is initialised before the tap so that the banner's event ends up in the file read
  // below.
  ads.context.utils.init_google_analytics();
  ads.context.utils.init_firebase_analytics();
  ads.context.persistence.saveTable(kHeldData, lib_ads::kBannerDataFile);
  start();
  ads.downloader->failTransfer();
  ASSERT_NE(ads.ads->houseBanner().image(), nullptr);
  // The hook is at the top by default, so a point 20 units below the visible top edge falls on the
  // banner.
  ads.engine.tap({160, static_cast<float>(visible().top) + 20});
  ads.wait(20);
  EXPECT_NE(ads.engine.platformLines().find("openURL https://www.frostella.app/kept"), std::string::npos)
      << ads.engine.platformLines();
  const std::string sent = ads.context.engine.files().read(app::kAnalyticsFile).value_or("");
  EXPECT_NE(sent.find("crosspromo_banner"), std::string::npos) << sent;
  EXPECT_NE(sent.find("itunes"), std::string::npos);
  EXPECT_NE(sent.find("frostella"), std::string::npos);
}

// The link's scheme follows the store: "zune:" on "windows", "https://" everywhere else. The
// "windows" store has no provider enable map, so a provider mode with a fixed map serves it.
TEST(HouseBannerLink, TheWindowsStoreOpensAZuneLink) {
  struct LinkCase {
    const char* edition;
    const char* opened;
  };
  // The expected text ends with a line break, so the match covers the link to its very end and not
  // just its beginning.
  const LinkCase cases[] = {{"windows", "openURL zune:www.frostella.app/kept\n"},
                            {"itunes", "openURL https://www.frostella.app/kept\n"}};
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.edition);
    HouseRun run(AdsSetup{.edition = c.edition,
                          .settings = {"parental_gate=false", "showAds=true", "banners_disabled=false",
                                       "ads_provider_mode=fyber"},
                          .width = 1080, .height = 2340, .measured = true});
    AdsFixture& ads = run.ads;
    ads.context.persistence.saveTable(kHeldData, lib_ads::kBannerDataFile);
    // HouseRun::start() writes a document for "itunes", so the same steps are repeated here with
    // the edition of the case.
    ads.cacheSettings(documentWith(c.edition, Json::array({entry("admob", "banner", 1)})));
    ads.context.persistence.saveTable({{"last_update", ads.context.now()}}, "lib_ads_data.json");
    ads.ads->set_zobrik_banner_disabled(false);
    ads.loadAndStart();
    ads.downloader->failTransfer();
    ASSERT_NE(ads.ads->houseBanner().image(), nullptr);
    ads.engine.tap({160, static_cast<float>(run.visible().top) + 20});
    ads.wait(20);
    EXPECT_NE(ads.engine.platformLines().find(c.opened), std::string::npos) << ads.engine.platformLines();
  }
}

// Differs from HouseBanner only in the setting that puts the gate in front of the link.
class HouseBannerGated : public HouseBanner {
 protected:
  HouseBannerGated() : HouseBanner(houseSetup({"parental_gate=true"})) {}
};

TEST_F(HouseBannerGated, TheLinkWaitsForTheParentalGate) {
  ads.context.persistence.saveTable(kHeldData, lib_ads::kBannerDataFile);
  start();
  ads.downloader->failTransfer();
  ads.engine.tap({160, static_cast<float>(visible().top) + 20});
  ads.wait(20);
  engine::Alerts& alerts = ads.engine->native().alerts();
  // The tap must open the alert and, while it is unanswered, no link; the same search is repeated
  // after the answer.
  ASSERT_TRUE(alerts.isOpen());
  EXPECT_EQ(alerts.title(), "Adult Verification");
  EXPECT_EQ(ads.engine.platformLines().find("openURL"), std::string::npos);
  alerts.answer(0);
  ads.wait(20);
  EXPECT_EQ(ads.engine.platformLines().find("openURL"), std::string::npos) << "a dismissed gate opens nothing";
}

// Goes through three states in order: hidden by a caller, hidden while a data request is under
// way, and replaced by a loaded network banner. Each show_banner() lifts the previous hide,
// without which show_zobrik_banner() returns false.
TEST_F(HouseBanner, CallersAndANetworkBannerSwitchItOff) {
  start();
  ads.downloader->failTransfer();
  ASSERT_NE(ads.ads->houseBanner().image(), nullptr);

  ads.ads->hide_banner();
  EXPECT_EQ(ads.ads->houseBanner().image(), nullptr) << "hiding removes the house banner";
  EXPECT_FALSE(ads.ads->bannerFrame().frame()->isVisible);
  EXPECT_FALSE(ads.ads->show_zobrik_banner(true)) << "a caller wants no banner";

  // Data arriving after a hide places nothing.
  ads.ads->show_banner();
  // Ageing the data makes the next call send a request, which is still waiting when the banner is
  // hidden.
  ads.engine->clock().advance((lib_ads::BANNER_DATA_MAX_AGE + 1) * 1000.0);
  ads.ads->show_zobrik_banner(true);
  ads.ads->hide_banner();
  ads.downloader->failTransfer();
  EXPECT_EQ(ads.ads->houseBanner().image(), nullptr);

  ads.ads->show_banner();
  ads.ads->show_zobrik_banner(true);
  ads.downloader->failTransfer();
  ASSERT_NE(ads.ads->houseBanner().image(), nullptr);
  ads.wait(1100);
  // The house banner stays up while the network banner is only loading; it is the successful
  // answer that removes it.
  ASSERT_TRUE(ads.provider("admob").loadPending());
  ads.provider("admob").answerLoad(true);
  ads.wait(20);
  EXPECT_EQ(ads.ads->houseBanner().image(), nullptr) << "the network banner took its place";
  // Still refused although the caller has not hidden anything this time: a loaded network banner
  // keeps the house banner off.
  EXPECT_FALSE(ads.ads->show_zobrik_banner(true));
  EXPECT_TRUE(ads.logged("show_zobrik_banner - zobrik banner disabled"));
}

}  // namespace
