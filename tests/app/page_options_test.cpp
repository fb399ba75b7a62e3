// The browser edition's options from its page address: what each address becomes as the
// program's command line, and that the result is a command line the program accepts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"
#include "frostella/page_options.h"

namespace {

using Args = std::vector<std::string>;

const Args kFolders{"--documents", "/documents", "--photos", "/photos"};
constexpr const char* kOrigin = "https://127.0.0.1:8443";
constexpr const char* kScreen = "780x1688";
constexpr const char* kSandboxFile = "/tmp/ads-sandbox.json";

Args withFolders(const Args& rest) {
  Args all = kFolders;
  all.insert(all.end(), rest.begin(), rest.end());
  return all;
}

struct AddressCase {
  const char* name;
  const char* query;
  const char* origin;
  Args expected;  // after the folders
};

class PageAddress : public testing::TestWithParam<AddressCase> {};

TEST_P(PageAddress, BecomesTheProgramsOptions) {
  const AddressCase& c = GetParam();
  const frostella::PageOptions page = frostella::pageOptions(c.query, c.origin, kScreen, kSandboxFile);
  EXPECT_EQ(page.arguments, withFolders(c.expected));
  const app::ParsedOptions parsed = app::parseOptions(page.arguments);
  EXPECT_TRUE(parsed.options.has_value()) << parsed.error;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, PageAddress,
    testing::Values(
        // No address options: the page's own origin serves the maker's endpoints.
        AddressCase{"bare", "", kOrigin, {"--server", kOrigin, "--screen", kScreen}},
        AddressCase{"question_mark_only", "?", kOrigin, {"--server", kOrigin, "--screen", kScreen}},
        AddressCase{"edition_and_debug", "?edition=itunes&debug=1", kOrigin,
                    {"--edition", "itunes", "--debug", "--server", kOrigin, "--screen", kScreen}},
        AddressCase{"debug_words", "?debug=true&debug=0", kOrigin, {"--debug", "--server", kOrigin, "--screen", kScreen}},
        AddressCase{"debug_off", "?debug=0", kOrigin, {"--server", kOrigin, "--screen", kScreen}},
        // A named server wins over the origin; its escapes are decoded.
        AddressCase{"server_named", "?server=http%3A%2F%2F127.0.0.1%3A8080", kOrigin,
                    {"--server", "http://127.0.0.1:8080", "--screen", kScreen}},
        AddressCase{"screen_named", "?screen=1536x2048", kOrigin, {"--screen", "1536x2048", "--server", kOrigin}},
        // A page opened from a file has the origin "null": no maker servers at all.
        AddressCase{"file_page", "", "null", {"--screen", kScreen}},
        AddressCase{"sandbox_off", "?ads-sandbox=off", kOrigin,
                    {"--ads-sandbox", "off", "--server", kOrigin, "--screen", kScreen}},
        AddressCase{"settings_repeat", "?set=a%3D1&set=b=two+words", kOrigin,
                    {"--set", "a=1", "--set", "b=two words", "--server", kOrigin, "--screen", kScreen}},
        AddressCase{"empty_pairs", "?&&edition=amazon&", kOrigin,
                    {"--edition", "amazon", "--server", kOrigin, "--screen", kScreen}}),
    [](const testing::TestParamInfo<AddressCase>& info) { return std::string(info.param.name); });

TEST(PageAddress, KeysThatAreNoOptionAreIgnoredAndNamed) {
  // Not even the desktop-only options: a page cannot name files of the machine or run scripts.
  const auto page = frostella::pageOptions("?headless=1&script=/etc/x&documents=/x&utm_source=mail&edition=play",
                                           kOrigin, kScreen, kSandboxFile);
  EXPECT_EQ(page.arguments, withFolders({"--edition", "play", "--server", kOrigin, "--screen", kScreen}));
  EXPECT_EQ(page.ignored, (Args{"headless", "script", "documents", "utm_source"}));
}

TEST(PageAddress, ASandboxDocumentInTheAddressGoesToItsFile) {
  const auto page = frostella::pageOptions("?ads-sandbox=%7B%22fill%22%3A1%7D", kOrigin, kScreen, kSandboxFile);
  EXPECT_EQ(page.adsSandboxDocument, R"({"fill":1})");
  EXPECT_EQ(page.arguments, withFolders({"--ads-sandbox", kSandboxFile, "--server", kOrigin, "--screen", kScreen}));
}

TEST(PageAddress, ABadValueIsRefusedByTheProgramsOwnRules) {
  const auto page = frostella::pageOptions("?screen=wide", kOrigin, kScreen, kSandboxFile);
  EXPECT_FALSE(app::parseOptions(page.arguments).options.has_value());
}

TEST(QueryValue, DecodesEscapesAndPlusAndLeavesBrokenEscapesAlone) {
  EXPECT_EQ(frostella::decodeQueryValue("a%20b+c%2Bd"), "a b c+d");
  EXPECT_EQ(frostella::decodeQueryValue("100%"), "100%");
  EXPECT_EQ(frostella::decodeQueryValue("%zz%4"), "%zz%4");
  EXPECT_EQ(frostella::decodeQueryValue("%C3%A9"), "\xC3\xA9");
}

}  // namespace
