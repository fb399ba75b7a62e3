// What of a server's body may stand in a log line: text cut short with its size, and nothing
// but the size of a body that is not text (a picture, a gzip stream, a NUL inside).
#include <gtest/gtest.h>

#include <string>

#include "app/log.h"

namespace {

struct BodyCase {
  const char* name;
  std::string body;
  std::string logged;
};

class BodyText : public testing::TestWithParam<BodyCase> {};

TEST_P(BodyText, ShowsOnlyTextCutShort) { EXPECT_EQ(app::bodyText(GetParam().body, 12), GetParam().logged); }

INSTANTIATE_TEST_SUITE_P(
    Cases, BodyText,
    testing::Values(BodyCase{"short_text", "{\"a\":1}\n", "{\"a\":1}\n"},
                    BodyCase{"long_text", "abcdefghijklmnop", "abcdefghijkl... (16 bytes)"},
                    BodyCase{"cut_before_a_whole_letter", "abcdefghijk\xc3\xa9z", "abcdefghijk... (14 bytes)"},
                    BodyCase{"png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "(16 bytes that are not text)"},
                    BodyCase{"gzip", std::string("\x1f\x8b\x08\0\0\0\0\0", 8), "(8 bytes that are not text)"},
                    BodyCase{"nul_inside", std::string("ab\0cd", 5), "(5 bytes that are not text)"},
                    BodyCase{"broken_utf8", "ab\xc3(", "(4 bytes that are not text)"},
                    BodyCase{"empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
