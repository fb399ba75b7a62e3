// What of a server's body may stand in a log line: text cut short with its size, and nothing
// but the size of a body that is not text (a picture, a gzip stream, a NUL inside); and every
// line of the log one line, whatever the text in it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/log.h"
#include "app/print_r.h"
#include "engine/json.h"
#include "engine/native.h"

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


// Every log line stays one line whatever a server put in it: a line end, a NUL, an ESC and the
// other control characters are written out, so no answer can forge a line of the system's
// own or drive the terminal; print_r keeps one line a field.
struct HostileText {
  const char* name;
  std::string text;
  std::string logged;
};

void PrintTo(const HostileText& c, std::ostream* out) { *out << c.name; }

class LogLine : public testing::TestWithParam<HostileText> {};

TEST_P(LogLine, IsOneLineWithItsControlsEscaped) {
  const HostileText& c = GetParam();
  std::ostringstream out;
  app::Log log(true, [] { return int64_t{1766498400}; }, out);
  log.line("LIB_GDPR_NOTICE", c.text);
  log.plain(c.text);
  log.always(c.text);
  std::ostringstream platform;
  engine::PlatformLog(&platform).line("openURL " + c.text);
  EXPECT_EQ(out.str(), "LIB_GDPR_NOTICE (1766498400): " + c.logged + "\n" + c.logged + "\n" + c.logged + "\n");
  EXPECT_EQ(platform.str(), "PLATFORM: openURL " + c.logged + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogLine,
    testing::Values(
        HostileText{"plain", "data: {\"t\":\"e\"}", "data: {\"t\":\"e\"}"},
        HostileText{"a_forged_line", "ok\nLIB_ADS_V2 (1766498400): start", "ok\\nLIB_ADS_V2 (1766498400): start"},
        HostileText{"carriage_return_and_tab", "a\r\tb\r\n", "a\\r\\tb\\r\\n"},
        HostileText{"nul_and_esc", std::string("a\0b\x1b[2Jc", 8), "a\\x00b\\x1b[2Jc"},
        HostileText{"bell_and_del", "\x07x\x7f", "\\x07x\\x7f"},
        HostileText{"c1_csi", "a\xc2\x9b" "31mb", "a\\u009b31mb"},
        HostileText{"letters_and_backslashes_left_alone", "caf\xc3\xa9 \\n \xe2\x82\xac", "caf\xc3\xa9 \\n \xe2\x82\xac"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LogLine, PrintRKeepsOneLineAField) {
  std::ostringstream out;
  app::Log log(true, [] { return int64_t{1766498400}; }, out);
  const auto value = engine::Json::parse(R"({"a": "x\nLIB_ADS_V2 (1766498400): forged", "b\u001b": {"c": "\u0000"}})");
  app::print_r(log, value, "EVENT:");
  EXPECT_EQ(out.str(),
            "EVENT:    [a] => x\\nLIB_ADS_V2 (1766498400): forged\n"
            "EVENT:    [b\\x1b] => {\n"
            "EVENT:        [c] => \\x00\n"
            "EVENT:    }\n");
}

}  // namespace
