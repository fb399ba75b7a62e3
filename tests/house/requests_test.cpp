// The request texts: the base address in its fixed order, the installed-apps list and the
// "-hd" insertion.
#include <gtest/gtest.h>

#include "lib_ads/house/requests.h"

namespace {

// The first address is checked with no API level set, so the `api` parameter is left out
// altogether rather than sent empty.
TEST(HouseRequests, BaseAddressKeepsItsOrderAndAddsTheApiLevelOnAndroidOnly) {
  house::RequestFacts facts{.endpoint = "https://xp.example.test/zobrik_xp.php", .orientation = "portrait",
                            .edition = "play", .aaid = "ab+c/d==", .W = 320, .H = 568.5, .appId = "12",
                            .suffix = "-hd", .appVersion = "1.37", .appVersionString = "1.37.0", .build = "88"};
  // Values go in as they stand: `ab+c/d==` is not percent-encoded, and 568.5 keeps its fraction
  // while 320 has none.
  EXPECT_EQ(house::baseRequestUrl(facts),
            "https://xp.example.test/zobrik_xp.php?o=portrait&s=play&aaid=ab+c/d==&w=320&h=568.5&a=12&q=-hd"
            "&app_version=1.37&app_version_string=1.37.0&build=88");
  facts.apiLevel = 19;
  EXPECT_TRUE(house::baseRequestUrl(facts).ends_with("&build=88&api=19"));
}

TEST(HouseRequests, InstalledAppsSplitShortenAndStopAtTheFirstIdThatDoesNotFit) {
  // Both prefixes end in a dot, so `com.zobrik.` does not match inside `com.zobrikgames.b`.
  const std::vector<house::StorePrefix> prefixes{{"com.zobrik.", "z."}, {"com.zobrikgames.", "g."}};
  struct Case {
    std::string packages;
    std::string text;
    bool cut;
  };
  // With its semicolon this id makes 1250 characters, which still fit. After `ab;` the total would
  // be 1253, so the whole id is dropped and `cut` is set.
  const std::string longId(1249, 'x');
  // A leading separator disappears, an empty id between two others stays, and a prefix is
  // shortened wherever it occurs in an id.
  const Case cases[] = {
      {"", "", false},
      {";", "", false},
      {";com.zobrik.a;;com.zobrikgames.b;", "z.a;;g.b;", false},
      {"com.zobrik.a;com.other.c", "z.a;com.other.c;", false},
      {"a.com.zobrik.x.com.zobrik.y", "a.z.x.z.y;", false},
      {longId, longId + ";", false},
      {"ab;" + longId, "ab;", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.packages.substr(0, 40));
    const house::InstalledApps apps = house::installedAppsText(c.packages, prefixes);
    EXPECT_EQ(apps.text, c.text);
    EXPECT_EQ(apps.cut, c.cut);
  }
}

// A name that does not end in `.png` stays unchanged, and in `a.png.png` just the last ending
// moves.
TEST(HouseRequests, TheSuffixGoesBeforeTheFinalPng) {
  EXPECT_EQ(house::withSuffix("host/x/a.png", "-hd"), "host/x/a-hd.png");
  EXPECT_EQ(house::withSuffix("a.png.png", "-hd"), "a.png-hd.png");
  EXPECT_EQ(house::withSuffix("a.jpg", "-hd"), "a.jpg");
  EXPECT_EQ(house::withSuffix("a.png", ""), "a.png");
}

}  // namespace
