// The command line: a number out of its range is refused with a message naming the option,
// before it can overflow anything the run computes from it.
#include "app/options.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct OptionCase {
  const char* name;
  std::vector<std::string> args;
  const char* error;  // a part of the message, or nullptr when the line is accepted
};

void PrintTo(const OptionCase& c, std::ostream* out) { *out << c.name; }

class OptionsTest : public testing::TestWithParam<OptionCase> {};

TEST_P(OptionsTest, AcceptsNumbersInRangeAndRefusesTheRest) {
  const OptionCase& c = GetParam();
  const app::ParsedOptions parsed = app::parseOptions(c.args);
  if (!c.error) {
    EXPECT_TRUE(parsed.options) << parsed.error;
    return;
  }
  EXPECT_FALSE(parsed.options);
  EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, OptionsTest,
    testing::Values(OptionCase{"NowLargest", {"--now", "253402300799"}, nullptr},
                    OptionCase{"NowZero", {"--now", "0"}, nullptr},
                    // Its milliseconds would not fit the clock.
                    OptionCase{"NowOverflowing", {"--now", "9223372036854775807"}, "bad time 9223372036854775807"},
                    OptionCase{"NowPastYear9999", {"--now", "253402300800"}, "bad time"},
                    OptionCase{"NowBeyondInt64", {"--now", "99999999999999999999"}, "bad time"},
                    OptionCase{"NowNegative", {"--now", "-1"}, "bad time"},
                    OptionCase{"NowFraction", {"--now", "1.5"}, "bad time"},
                    OptionCase{"ApiLevel", {"--api-level", "33"}, nullptr},
                    OptionCase{"ApiLevelNegative", {"--api-level", "-23"}, "bad API level"},
                    OptionCase{"ApiLevelHuge", {"--api-level", "4294967297"}, "bad API level"},
                    OptionCase{"SeedLargest", {"--seed", "4294967295"}, nullptr},
                    OptionCase{"SeedTooLarge", {"--seed", "4294967296"}, "bad seed"},
                    OptionCase{"SeedNegative", {"--seed", "-1"}, "bad seed"},
                    OptionCase{"ScreenLargest", {"--screen", "8192x8192"}, nullptr},
                    OptionCase{"ScreenTooWide", {"--screen", "8193x10"}, "bad screen size"},
                    OptionCase{"ScreenOverflowing", {"--screen", "99999999999x10"}, "bad screen size"},
                    OptionCase{"ScreenZero", {"--screen", "0x960"}, "bad screen size"}),
    [](const testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

}  // namespace
