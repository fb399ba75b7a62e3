/*
 * Pins down the engine's JSON helpers from text to value and back. The parsing tests compare
 * decoded values, or expect an empty optional for text that cannot be decoded; the writing tests
 * compare exact bytes or parse the output again. Two builders supply deep nesting, one as text and
 * one as a value, so that the parser's limits and the walks over values are tried separately. The
 * file tests work in a temporary folder made before each test and removed after it.
 */
#include "engine/json.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::Json;

namespace {

struct LenientCase {
  std::string text;
  std::string expected;  // the same value written strictly
};

TEST(ParseJson, AcceptsATrailingCommaBeforeAClosingBracket) {
  const LenientCase cases[] = {
      {R"({"a":1,})", R"({"a":1})"},
      {R"([1,2,])", R"([1,2])"},
      {"[1,2 ,\n\t ]", "[1,2]"},
      {"{\"a\":1,\r\n}", R"({"a":1})"},
      {R"({"a":[1,{"b":2,},],})", R"({"a":[1,{"b":2}]})"},
      {R"([[[],],])", R"([[[]]])"},
      {R"([{},])", R"([{}])"},
      {R"(["s",])", R"(["s"])"},
      {R"([true,null,])", R"([true,null])"},
      // Commas inside strings stay, whatever follows them.
      {R"({"s":"x,}"})", R"({"s":"x,}"})"},
      {R"({"s":"x,]",})", R"({"s":"x,]"})"},
      {R"(["a, ]", "b,}",])", R"(["a, ]","b,}"])"},
      // An escaped quote does not end the string...
      {R"({"s":"a\",}"})", R"({"s":"a\",}"})"},
      {R"({"s":"a\",}",})", R"({"s":"a\",}"})"},
      // ...but an escaped backslash before a quote does not escape the quote.
      {R"({"s":"a\\",})", R"({"s":"a\\"})"},
      {R"(["\\\"],",])", R"(["\\\"],"])"},
      // Commas between values are untouched.
      {R"({"a":1, "b":[1, 2]})", R"({"a":1,"b":[1,2]})"},
  };
  for (const auto& c : cases) {
    const auto value = engine::parseJson(c.text);
    ASSERT_TRUE(value.has_value()) << "text: " << c.text;
    // Values are compared, not text, so spacing does not matter. The expected text goes through
    // the strict parser, which throws on a trailing comma.
    EXPECT_EQ(*value, Json::parse(c.expected)) << "text: " << c.text;
  }
}

TEST(ParseJson, UndecodableTextIsAbsent) {
  // Only a single comma after a value is forgiven: [1,,] and [,] stay errors, and [1,2,]] still
  // has a bracket too many. The last text is built with its length, 5, since a plain literal would
  // end at the zero byte.
  const std::string cases[] = {
      "",
      "   ",
      "{",
      "[1,2",
      "[1,,]",
      "[,]",
      "{,}",
      ",",
      "[1 2]",
      "{\"a\"}",
      "{'a':1}",
      "{a:1}",
      "nope",
      "{\"a\":1}x",
      "{\"a\":1}}",
      "[1,2,]]",
      "\"unterminated,]",
      "// comment\n{}",
      "{} /* comment */",
      "\"\xff\"",
      "\"\xc3\"",
      std::string("[1,\0]", 5),
  };
  for (const auto& text : cases) {
    EXPECT_EQ(engine::parseJson(text), std::nullopt) << "text: " << text;
  }
}

TEST(ParseJson, ReadsPlainDocuments) {
  EXPECT_EQ(engine::parseJson("null"), Json(nullptr));
  EXPECT_EQ(engine::parseJson(" 42 "), Json(42));
  EXPECT_EQ(engine::parseJson("\"caf\xc3\xa9\""), Json("caf\xc3\xa9"));
  // The three leading bytes are the UTF-8 byte order mark, which must not count as part of the
  // document.
  EXPECT_EQ(engine::parseJson("\xef\xbb\xbf{\"bom\":true}"), Json({{"bom", true}}));
  const auto value = engine::parseJson(R"({"flavours":["mint","cherry"],"scoops":3})");
  ASSERT_TRUE(value);
  EXPECT_EQ((*value)["flavours"][1], "cherry");
  EXPECT_EQ((*value)["scoops"], 3);
}

TEST(ToJson, CompactAndPretty) {
  const Json value = {{"a", Json::array({1, 2})}, {"b", "x"}};
  EXPECT_EQ(engine::toJson(value), R"({"a":[1,2],"b":"x"})");
  EXPECT_EQ(engine::toJson(value, true), "{\n  \"a\": [\n    1,\n    2\n  ],\n  \"b\": \"x\"\n}");
  EXPECT_EQ(engine::toJson(Json::object()), "{}");
  EXPECT_EQ(engine::toJson(Json("caf\xc3\xa9")), "\"caf\xc3\xa9\"");  // not escaped to \u
}

TEST(ToJson, InvalidUtf8IsReplacedNotThrown) {
  // The literal is split because a hex escape swallows all hex digits after it, and the c of
  // "cream" is one. In the output the lone byte ff becomes U+FFFD, written as ef bf bd.
  const Json value = {{"name", std::string("ice\xff" "cream")}};
  std::string text;
  EXPECT_NO_THROW(text = engine::toJson(value));
  EXPECT_EQ(text, "{\"name\":\"ice\xef\xbf\xbd" "cream\"}");
  EXPECT_NO_THROW(text = engine::toJson(value, true));
  EXPECT_TRUE(engine::parseJson(text).has_value());
}

TEST(ToJson, RoundTrip) {
  // Holds what a round trip could lose: a comma and brace inside a string, the largest unsigned
  // 64-bit number, one near the signed minimum, and empty containers that must stay object and
  // list.
  const Json value = {
      {"name", "Frostella \xe2\x9d\x84"},
      {"escapes", "quote \" backslash \\ newline \n tab \t ,}"},
      {"numbers", Json::array({0, -7, 3.25, 1e-9, 18446744073709551615ull, -9223372036854775807ll})},
      {"flags", Json::array({true, false, nullptr})},
      {"nested", {{"empty_object", Json::object()}, {"empty_array", Json::array()}}},
  };
  for (const bool pretty : {false, true}) {
    const auto back = engine::parseJson(engine::toJson(value, pretty));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, value);
  }
}

// `depth` lists inside each other around `inner`: "[[...inner...]]".
std::string nestedLists(std::size_t depth, std::string_view inner = "") {
  return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

// A value nested `depth` levels, built without the parser (which refuses such depths).
Json nestedValue(std::size_t depth) {
  // Starts at one level, so the loop adds depth - 1 more: 3 gives [[[]]]. Moving the value avoids
  // copying the whole tree again at each level.
  Json value = Json::array();
  for (std::size_t level = 1; level < depth; ++level) value = Json::array({std::move(value)});
  return value;
}

TEST(ParseJson, DepthAndSizeAreBounded) {
  struct Case {
    const char* name;
    std::string text;
    bool decodes;
    const char* problem;
  };
  // The unclosed brackets and the 70 open braces are not valid JSON either, yet the depth is what
  // must be reported. The size row is two bytes over the cap: the spaces fill it and the brackets
  // come on top.
  const Case cases[] = {
      {"at the depth limit", nestedLists(engine::kMaxJsonDepth), true, ""},
      {"one level deeper", nestedLists(engine::kMaxJsonDepth + 1), false, "nested deeper than 64"},
      {"200 KB of nesting", nestedLists(100000), false, "nested deeper than 64"},
      {"unbalanced brackets", std::string(1 << 20, '['), false, "nested deeper than 64"},
      {"brackets inside a string count nothing", "\"" + std::string(1000, '[') + "\"", true, ""},
      {"objects count too", std::string(70, '{'), false, "nested deeper than 64"},
      {"over the size cap", "[" + std::string(engine::kMaxJsonBytes, ' ') + "]", false, "larger than"},
      {"not JSON", "{\"a\": ", false, "parse error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string problem;
    const auto value = engine::parseJson(c.text, &problem);
    EXPECT_EQ(value.has_value(), c.decodes);
    // An empty expected problem is found in any string, so the rows that decode make no demand on
    // the message.
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
  }
}

TEST(JsonWalks, DeepValuesAreMeasuredCopiedAndWrittenWithoutRecursion) {
  const Json deep = nestedValue(200000);
  EXPECT_EQ(engine::jsonDepth(deep), 200000u);
  EXPECT_EQ(engine::jsonDepth(Json(5)), 0u);
  // A scalar has depth 0 and each container on the way down adds one: object, list, object, empty
  // list make 4.
  EXPECT_EQ(engine::jsonDepth(Json::parse(R"({"a": [1, {"b": []}]})")), 4u);

  const Json copy = engine::copyJson(deep);
  EXPECT_EQ(engine::jsonDepth(copy), 200000u);
  // With a limit of 3, what lies inside the third list is replaced by null.
  const Json cut = engine::copyJson(deep, 3);
  EXPECT_EQ(cut, Json::parse("[[[null]]]"));

  // Written with the parts below the limit left out, never by recursing 200000 levels.
  const std::string text = engine::toJson(deep);
  EXPECT_EQ(text, nestedLists(engine::kMaxJsonDepth, "null"));
  const Json record = Json::parse(R"({"n": 1, "list": [1, "two", {"x": null}], "o": {}})");
  EXPECT_EQ(engine::copyJson(record), record);
}

class ReadJsonFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // create_directory returns false for a folder that already exists, so a leftover is never
    // adopted: the next counter value is tried, up to 100 times.
    for (int attempt = 0; attempt < 100 && dir_.empty(); ++attempt) {
      const fs::path candidate =
          fs::temp_directory_path() /
          ("frostella-json-" + std::string(info->name()) + "-" + std::to_string(::getpid()) +
           "-" + std::to_string(counter++));
      std::error_code error;
      if (fs::create_directory(candidate, error)) dir_ = candidate;
    }
    ASSERT_FALSE(dir_.empty());
  }

  void TearDown() override {
    std::error_code error;
    // dir_ is still empty if SetUp found no folder, and then there is nothing to remove.
    if (!dir_.empty()) fs::remove_all(dir_, error);
  }

  fs::path put(const std::string& name, const std::string& text) const {
    const fs::path path = dir_ / name;
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  fs::path dir_;
};

TEST_F(ReadJsonFileTest, ReadsLenientFiles) {
  const auto value = engine::readJsonFile(put("level.json", "{\n  \"stars\": [1, 2, 3,],\n}\n"));
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(*value, Json({{"stars", Json::array({1, 2, 3})}}));
}

TEST_F(ReadJsonFileTest, MissingOrUndecodableFilesAreAbsent) {
  EXPECT_EQ(engine::readJsonFile(dir_ / "missing.json"), std::nullopt);
  EXPECT_EQ(engine::readJsonFile(dir_), std::nullopt);
  EXPECT_EQ(engine::readJsonFile(put("broken.json", "{\"a\":")), std::nullopt);
  EXPECT_EQ(engine::readJsonFile(put("empty.json", "")), std::nullopt);
}

}  // namespace
