// The consent server's answer as the notice reads it, the text cut into lines, and the bar's
// measures for one to three lines.
#include <gtest/gtest.h>

#include "safety/lib_gdpr_notice.h"

namespace {

using safety::ConsentAnswer;
using Kind = safety::ConsentAnswer::Kind;

// Feeds safety::readConsentAnswer a table of response bodies, each paired with the Kind and the
// notice fields it must give. my_split and NoticeGeometry are checked directly, with no game or
// server running. This address is passed as the fallback policy page, and is also the expected pp
// wherever a body gives no usable one.
constexpr const char* kPolicy = "https://www.frostella.app/privacy-policy.shtml";

// The separator is a backslash and an n, not a real line break. The fourth argument is a list the
// pieces are appended to: {"a"} and "b" give {"a", "b"}.
TEST(MySplit, KeepsThePieceAfterTheLastSeparator) {
  EXPECT_EQ(safety::my_split("a\\nb\\nc", "\\n"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(safety::my_split("one line", "\\n"), (std::vector<std::string>{"one line"}));
  EXPECT_EQ(safety::my_split("end\\n", "\\n"), (std::vector<std::string>{"end", ""}));
  EXPECT_EQ(safety::my_split("b", ",", {"a"}), (std::vector<std::string>{"a", "b"}));
}

// The defaults are what a notice holding only a text must give, so a row names just what differs.
struct AnswerCase {
  const char* name;
  const char* body;
  Kind kind;
  double ttc = 0;
  double y = 0;
  const char* pp = kPolicy;
  bool notify = false;
};

class ConsentAnswers : public testing::TestWithParam<AnswerCase> {};

TEST_P(ConsentAnswers, AreReadAsTheServerMeantThem) {
  const AnswerCase& c = GetParam();
  const ConsentAnswer answer = safety::readConsentAnswer(c.body, kPolicy);
  EXPECT_EQ(answer.kind, c.kind);
  if (c.kind != Kind::Notice) return;
  EXPECT_EQ(answer.notice.ttc, c.ttc);
  EXPECT_EQ(answer.notice.y, c.y);
  EXPECT_EQ(answer.notice.pp, c.pp);
  EXPECT_EQ(answer.notice.notify, c.notify);
}

// Texts past the notice's bound, each as a whole answer.
std::string noticeOf(const std::string& text) { return R"({"t":")" + text + R"("})"; }
std::string linesOf(size_t count, const std::string& line) {
  std::string text = line;
  for (size_t i = 1; i < count; ++i) text += "\\\\n" + line;  // the two characters of a line break, escaped for JSON
  return text;
}
// The cases keep only c_str() pointers, so these strings need static storage to last until the
// tests run.
const std::string kThirtyLines = noticeOf(linesOf(safety::NoticeTextBound::kMaxLines, "a"));
const std::string kThirtyOneLines = noticeOf(linesOf(safety::NoticeTextBound::kMaxLines + 1, "a"));
const std::string kHundredThousandLines = noticeOf(linesOf(100000, "We use cookies."));
const std::string kOneLongLine = noticeOf(std::string(safety::NoticeTextBound::kMaxLineCharacters + 1, 'w'));
// The overlong piece follows the last break, so measuring only the pieces that end in a separator
// would miss it.
const std::string kLongLastLine = noticeOf("short\\\\n" + std::string(safety::NoticeTextBound::kMaxLineCharacters + 1, 'w'));
const std::string kTooManyCharacters = noticeOf(linesOf(20, std::string(201, 'w')));

// A field of the wrong type falls back to its default and the notice stands, but a missing or
// wrongly typed t gives NoText. Undecodable is for bodies that do not parse; a trailing comma is
// tolerated.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsentAnswers,
    testing::Values(AnswerCase{"outside_the_eu", R"({"t":"e"})", Kind::NotInEu},
                    AnswerCase{"plain_notice", R"({"t":"We use cookies."})", Kind::Notice},
                    AnswerCase{"every_field", R"({"t":"a\\nb","ttc":5000,"y":12,"pp":"https://p.example/","n":1})",
                               Kind::Notice, 5000, 12, "https://p.example/", true},
                    AnswerCase{"n_zero_sends_nothing", R"({"t":"a","n":0})", Kind::Notice},
                    AnswerCase{"fields_of_the_wrong_type_are_absent",
                               R"({"t":"a","ttc":"5000","y":[1],"pp":7,"n":"1"})", Kind::Notice},
                    AnswerCase{"trailing_comma", R"({"t":"a","n":2,})", Kind::Notice, 0, 0, kPolicy, true},
                    AnswerCase{"no_text", R"({"ttc":5000})", Kind::NoText},
                    AnswerCase{"text_of_the_wrong_type", R"({"t":5})", Kind::NoText},
                    AnswerCase{"not_an_object", R"(["t","e"])", Kind::NoText},
                    AnswerCase{"not_json", "<html>busy</html>", Kind::Undecodable},
                    AnswerCase{"empty", "", Kind::Undecodable},
                    AnswerCase{"thirty_lines", kThirtyLines.c_str(), Kind::Notice},
                    AnswerCase{"thirty_one_lines", kThirtyOneLines.c_str(), Kind::TooLong},
                    AnswerCase{"a_hundred_thousand_lines", kHundredThousandLines.c_str(), Kind::TooLong},
                    AnswerCase{"one_line_too_long", kOneLongLine.c_str(), Kind::TooLong},
                    AnswerCase{"the_last_line_too_long", kLongLastLine.c_str(), Kind::TooLong},
                    AnswerCase{"too_many_characters_in_all", kTooManyCharacters.c_str(), Kind::TooLong}),
    [](const auto& info) { return std::string(info.param.name); });

// A single line is centred by its own rule: -23 / 2 + 13 would put it at 1.5, not 0.
TEST(NoticeGeometry, OneLineMakesA23PointBarWithTheLineOnItsMiddle) {
  const safety::NoticeGeometry one(1);
  EXPECT_FLOAT_EQ(one.height, 23);
  EXPECT_FLOAT_EQ(one.textOffset, 13);
  EXPECT_FLOAT_EQ(one.lineY(1), 0);
}

// Each line adds 13 to a base of 10, so 10 + 3 * 13 = 49. The first line sits at -49 / 2 + 10 =
// -14.5 and the next ones 13 further each.
TEST(NoticeGeometry, ThreeLinesMakeA49PointBar) {
  const safety::NoticeGeometry three(3);
  EXPECT_FLOAT_EQ(three.height, 49);
  EXPECT_FLOAT_EQ(three.textOffset, 10);
  EXPECT_FLOAT_EQ(three.lineY(1), -14.5f);
  EXPECT_FLOAT_EQ(three.lineY(2), -1.5f);
  EXPECT_FLOAT_EQ(three.lineY(3), 11.5f);
}

}  // namespace
