// The house banner against the maker-server kit: the data request's query as the kit received
// it, the picture downloaded once per data refresh, and a download that is not a picture.
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "app/maker_servers.h"
#include "lib_ads/house_banner.h"
#include "support/maker_server.h"

namespace {

using ads_test::AdsFixture;
using ads_test::AdsSetup;
using ads_test::documentWith;
using ads_test::entry;
using engine::Json;
using test_support::MakerServer;

constexpr const char* kDataPath = "cooking_games/banners.php";
// The picture's name is the data's name followed by the orientation and suffix of the query:
// frostella_more_games, then _portrait, then -hd. The same string serves as the last part of the
// download path and as the name of the saved file.
constexpr const char* kPicture = "frostella_more_games_portrait-hd.png";

// Compares whole paths, so a request for a picture under cooking_games/banners/ does not count as
// a request for banners.php. A request without a path reads as empty and matches neither.
std::vector<Json> requestsFor(const MakerServer& kit, const std::string& path) {
  std::vector<Json> found;
  for (const Json& request : kit.requests()) {
    if (request.value("path", "") == path) found.push_back(request);
  }
  return found;
}

class HouseBannerKit : public testing::Test {
 protected:
  // Reads the kit's https address while building ads, so kit must stay declared before ads:
  // members are built in declaration order and destroyed in reverse.
  HouseBannerKit()
      : ads(AdsSetup{.edition = "itunes", .settings = app::serverOverrides(kit.https()), .realHttp = true,
                     .caFile = MakerServer::caFile(), .measured = true}) {}

  void start() {
    ads.cacheSettings(documentWith("itunes", Json::array({entry("admob", "banner", 1)})));
    // A settings check stamped with the present time keeps the cached document in force without a
    // new settings download. Both files must be written before loadAndStart() reads them.
    ads.context.persistence.saveTable({{"last_update", ads.context.now()}}, "lib_ads_data.json");
    ads.ads->set_zobrik_banner_disabled(false);
    ads.loadAndStart();
    ads.wait(100);
  }
  bool pictureSaved() const { return ads.context.engine.files().exists(kPicture); }

  MakerServer kit;
  AdsFixture ads;
};

TEST_F(HouseBannerKit, TheDataThenThePictureOnceAndAlreadyTriedAfter) {
  start();
  const std::vector<Json> asked = requestsFor(kit, kDataPath);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0]["query"], "app=frostella&store=itunes&orientation=portrait&suffix=-hd");
  ASSERT_EQ(requestsFor(kit, std::string("cooking_games/banners/") + kPicture).size(), 1u);
  EXPECT_TRUE(pictureSaved());
  ASSERT_NE(ads.ads->houseBanner().image(), nullptr);
  EXPECT_TRUE(ads.ads->houseBanner().image()->loaded()) << "the \"-hd\" file found from its base name";
  EXPECT_EQ(ads.ads->houseBanner().data()->value("name", ""), "frostella_more_games");

  // Within the day: no new data request; a lost picture is not fetched a second time.
  ads.context.engine.files().remove(kPicture);
  ads.ads->show_zobrik_banner(true);
  ads.wait(100);
  EXPECT_EQ(requestsFor(kit, kDataPath).size(), 1u);
  EXPECT_EQ(requestsFor(kit, std::string("cooking_games/banners/") + kPicture).size(), 1u);
  EXPECT_TRUE(ads.logged("ZOBRIK image download already tried"));
  EXPECT_EQ(ads.ads->houseBanner().image(), nullptr);

  // Fresh data clears the mark, so the picture is fetched once more.
  ads.engine->clock().advance((lib_ads::BANNER_DATA_MAX_AGE + 1) * 1000.0);
  // The age limit is in seconds and the clock in milliseconds, hence the factor of 1000; the extra
  // second puts the data just past the limit.
  ads.ads->show_zobrik_banner(true);
  ads.wait(100);
  EXPECT_EQ(requestsFor(kit, kDataPath).size(), 2u);
  EXPECT_EQ(requestsFor(kit, std::string("cooking_games/banners/") + kPicture).size(), 2u);
  EXPECT_NE(ads.ads->houseBanner().image(), nullptr);
}

TEST_F(HouseBannerKit, ADownloadThatIsNotAPictureLeavesNothingBehind) {
  // The fault must be in place before start(), because the picture is requested during the start.
  kit.setFault(std::string("cooking_games/banners/") + kPicture, "body=garbage");
  start();
  EXPECT_EQ(requestsFor(kit, std::string("cooking_games/banners/") + kPicture).size(), 1u);
  EXPECT_FALSE(pictureSaved());
  // Checks the name with the incoming_ prefix as well as the final one, so a rejected download may
  // not linger under either.
  EXPECT_FALSE(ads.context.engine.files().exists(std::string("incoming_") + kPicture));
  EXPECT_EQ(ads.ads->houseBanner().image(), nullptr);
  EXPECT_TRUE(ads.logged("ZOBRIK image download already tried")) << "placed again after the download, once";
}

}  // namespace
