// What both cross-promotion modules take from a catalogue: the package inside a store
// address, the installed-games filter, the entries they accept and the picture names by
// density.
#include <gtest/gtest.h>

#include "crosspromo/catalogue.h"
#include "support/temp_folder.h"

namespace {

using engine::Json;

// Builds a catalogue entry whose id doubles as its name and its icon's file name. The store
// address goes in untouched, so each test decides through it whether a package can be read from
// the entry.
Json game(const std::string& id, const std::string& store) {
  return {{"app_id", id}, {"app_name", id}, {"url_store", store}, {"url_icon", "h/cooking_games/icons/" + id + ".png"}};
}

TEST(PackageOf, IsTheTextBetweenTheFirstAndSecondEquals) {
  EXPECT_EQ(crosspromo::packageOf("play.google.com/store/apps/details?id=app.a"), "app.a");
  // A second equals sign ends the package: the text splits into "x?id", "app.b" and "ref", and the
  // middle piece is taken.
  EXPECT_EQ(crosspromo::packageOf("x?id=app.b=ref"), "app.b");
  // With no equals sign the result is nullopt rather than an empty name, so callers can tell that
  // there is nothing to compare.
  EXPECT_EQ(crosspromo::packageOf("apps.apple.com/app/id1"), std::nullopt);
}

TEST(SplitPackages, KeepsTheNonEmptyPieces) {
  // The leading, doubled and trailing semicolons each produce an empty piece, which must not enter
  // the set as a package.
  EXPECT_EQ(crosspromo::splitPackages(";app.a;;app.b;"), (std::set<std::string>{"app.a", "app.b"}));
  EXPECT_TRUE(crosspromo::splitPackages("").empty());
}

TEST(FilterInstalled, LeavesOutInstalledGamesButNeverAll) {
  // The third address has no equals sign, so packageOf finds no package in it.
  const Json games{game("a", "s?id=app.a"), game("b", "s?id=app.b"), game("c", "apps/id3")};
  const std::set<std::string> some{"app.a"};
  const Json kept = crosspromo::filterInstalled(games, &some);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0]["app_id"], "b");
  EXPECT_EQ(kept[1]["app_id"], "c");  // no package to compare: always shown

  // With every game installed the filter would leave nothing to show, so the list comes back whole
  // instead of empty.
  const Json two{game("a", "s?id=app.a"), game("b", "s?id=app.b")};
  const std::set<std::string> every{"app.a", "app.b"};
  EXPECT_EQ(crosspromo::filterInstalled(two, &every), two);
  // A null set means no list of installed games was given, and nothing is filtered out.
  EXPECT_EQ(crosspromo::filterInstalled(two, nullptr), two);
}

TEST(DensityAddress, FollowsTheArtworkSuffix) {
  const Json entry{{"url_icon", "h/i/a.png"}, {"url_icon_hd", "h/i/a_hd.png"}, {"url_icon_xhd", "h/i/a_xhd.png"}};
  EXPECT_EQ(crosspromo::densityAddress(entry, ""), "h/i/a.png");
  EXPECT_EQ(crosspromo::densityAddress(entry, "-hd"), "h/i/a_hd.png");
  EXPECT_EQ(crosspromo::densityAddress(entry, "-xhd"), "h/i/a_xhd.png");
  // An entry without an address for the asked density falls back to its plain url_icon.
  EXPECT_EQ(crosspromo::densityAddress({{"url_icon", "h/i/a.png"}}, "-hd"), "h/i/a.png");
}

// The name becomes part of the generated test's name, so it must be unique and hold only letters,
// digits and underscores.
struct EntryCase {
  const char* name;
  Json entry;
  bool valid;
};

class Entries : public testing::TestWithParam<EntryCase> {};

TEST_P(Entries, AreTakenOnlyWithTheirTypesAndPlainPictureNames) {
  EXPECT_EQ(crosspromo::validGame(GetParam().entry), GetParam().valid);
}

// Each rejected entry breaks one rule. app_name may be absent, while an optional density address
// is still checked when present: a bad url_icon_hd rejects an entry whose url_icon is good.
INSTANTIATE_TEST_SUITE_P(
    Cases, Entries,
    testing::Values(
        EntryCase{"whole", game("a", "s?id=a"), true},
        EntryCase{"without_name", {{"app_id", "a"}, {"url_store", "s"}, {"url_icon", "h/i/a.png"}}, true},
        EntryCase{"id_a_number", {{"app_id", 5}, {"url_store", "s"}, {"url_icon", "h/i/a.png"}}, false},
        EntryCase{"store_missing", {{"app_id", "a"}, {"url_icon", "h/i/a.png"}}, false},
        EntryCase{"icon_a_list", {{"app_id", "a"}, {"url_store", "s"}, {"url_icon", Json::array()}}, false},
        EntryCase{"icon_ends_in_a_folder", {{"app_id", "a"}, {"url_store", "s"}, {"url_icon", "h/i/.."}}, false},
        EntryCase{"icon_ends_in_a_slash", {{"app_id", "a"}, {"url_store", "s"}, {"url_icon", "h/i/"}}, false},
        EntryCase{"hd_icon_ends_in_a_folder",
                  {{"app_id", "a"}, {"url_store", "s"}, {"url_icon", "h/a.png"}, {"url_icon_hd", "h/i/.."}}, false},
        EntryCase{"not_an_object", Json("a"), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PictureName, IsTheLastSegmentWhenItIsAPlainName) {
  EXPECT_EQ(crosspromo::pictureName("www.x/cooking_games/icons/a.png"), "a.png");
  EXPECT_EQ(crosspromo::pictureName("a.png"), "a.png");
  // The last segment here is "..", which names a parent folder and not a file, so no picture name
  // is given.
  EXPECT_EQ(crosspromo::pictureName("x/.."), std::nullopt);
}

TEST(CatalogueAddress, SendsTheMakersAddressesToTheRunsServer) {
  // The configured host carries its own closing slash, and the path follows it without a second
  // one.
  const Json settings{{"web_server_host", "127.0.0.1:8443/"}};
  EXPECT_EQ(crosspromo::catalogueAddress(settings, "https://", "www.frostella.app/cooking_games/new_icons/a.png"),
            "https://127.0.0.1:8443/cooking_games/new_icons/a.png");
  // A host other than the maker's keeps its address; only the scheme is put in front.
  EXPECT_EQ(crosspromo::catalogueAddress(settings, "https://", "cdn.example/a.png"), "https://cdn.example/a.png");
  // With no web server configured the catalogue's name for it is never looked up: the
  // address names no host, and the engine does not send it.
  EXPECT_EQ(crosspromo::catalogueAddress(Json::object(), "http://", "www.frostella.app/x.png"), "http:///x.png");
  EXPECT_EQ(crosspromo::catalogueAddress({{"web_server_host", ""}}, "https://", "www.frostella.app/x.png"),
            "https:///x.png");
}

}  // namespace
