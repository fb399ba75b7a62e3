#include "app/load_save.h"

#include <string>

#include <gtest/gtest.h>

#include "temp_folders.h"

using engine::Json;

namespace {

class LoadSaveTest : public app_test::TempFolders {
 protected:
  app::LoadSave store_{files_, log_};
};

TEST_F(LoadSaveTest, NumbersComeBackAsNumbers) {
  const Json record = {{"version", 3}, {"last_update", app_test::kStartEpoch}};
  ASSERT_TRUE(store_.Save(record, "crossPromoVersion.data"));
  const auto loaded = store_.Load("crossPromoVersion.data");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, record);
  EXPECT_TRUE(loaded->at("version").is_number_integer());
  EXPECT_TRUE(loaded->at("last_update").is_number_integer());
}

TEST_F(LoadSaveTest, AListOfOneRecordComesBackAsAList) {
  const Json list = Json::array({{{"url_icon", "cdn.example.org/icons/frostella.png"}}});
  ASSERT_TRUE(store_.Save(list, "crossPromo.data"));
  EXPECT_EQ(contents(documents() / "crossPromo.data"),
            "1:url_icon<=>cdn.example.org/icons/frostella.png~");
  EXPECT_EQ(store_.Load("crossPromo.data"), list);
}

TEST_F(LoadSaveTest, MixedRecordsRoundTrip) {
  const Json record = Json::parse(R"({
    "is_first_run": 0, "flag": true, "off": false, "ratio": 0.25, "negative": -7,
    "name": "frostella", "blank": "",
    "game": {"id": "snow", "order": 2, "new": true},
    "numbers": [10, 20, 30],
    "nothing_yet": {}
  })");
  ASSERT_TRUE(store_.Save(record));
  EXPECT_EQ(store_.Load(), record);
}

TEST_F(LoadSaveTest, ReadingRulesForHandWrittenFiles) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"", "{}"},
      {"~~a<=>1~", R"({"a":1})"},
      {"~a<=>1", R"({"a":1})"},  // no closing "~": still the last entry
      {"a<=>1~~~b<=>true~", R"({"a":1,"b":true})"},
      // The value's ":" makes it a nested entry under the text before that ":".
      {"url<=>http://cdn.example.org/x.png~", R"({"url<=>http":{}})"},
      {"rec:k<=>v:ignored~", R"({"rec":{"k":"v"}})"},
      {"rec:~", R"({"rec":{}})"},
      {"rec:no-value~", R"({"rec":{}})"},
      {"no-value~k<=>~", R"({"k":""})"},
      {"k<=>a<=>b~", R"({"k":"a"})"},
      {"n<=>-2.5~z<=>007~t<=>True~e<=>1e3~s<=>12abc~p<=>+4~",
       R"({"n":-2.5,"z":7,"t":"True","e":1000.0,"s":"12abc","p":4})"},
      // Numeric keys, in any order, make a list only when they are exactly 1..n.
      {"2<=>b~1<=>a~", R"(["a","b"])"},
      {"1.0<=>a~02<=>b~", R"(["a","b"])"},
      {"1<=>a~3<=>c~", R"({"1":"a","3":"c"})"},
      {"0<=>a~1<=>b~", R"({"0":"a","1":"b"})"},
      {"list:2<=>y~list:1<=>x~", R"({"list":["x","y"]})"},
      // A nested entry replaces a plain value of the same key, and the other way round.
      {"a<=>1~a:b<=>2~", R"({"a":{"b":2}})"},
      {"a:b<=>2~a<=>1~", R"({"a":1})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    put(documents() / "data.txt", c.text);
    const auto loaded = store_.Load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, Json::parse(c.expected));
  }
}

TEST_F(LoadSaveTest, AMissingFileLogsAndReadsAsNothing) {
  EXPECT_EQ(store_.Load("options.data"), std::nullopt);
  EXPECT_EQ(logged_.str(), "No data to load yet.\n");

  logged_.str("");
  log_.setEnabled(false);
  EXPECT_EQ(store_.Load("options.data"), std::nullopt);
  EXPECT_EQ(logged_.str(), "");
}

TEST_F(LoadSaveTest, LoadsFromTheResourceFolder) {
  put(resources() / "defaults.data", "version<=>4~");
  EXPECT_EQ(store_.Load("defaults.data", engine::Folder::Resources), Json({{"version", 4}}));
  EXPECT_EQ(store_.Load("defaults.data"), std::nullopt);
}

TEST_F(LoadSaveTest, RecordsTheFormCannotHoldAreRefusedAndTheOldFileKept) {
  const char* refusals[] = {
      R"({"url": "http://cdn.example.org"})", R"({"note": "a~b"})",
      R"({"note": "a<=>b"})",                 R"({"a:b": 1})",
      R"({"rec": {"k~": 1}})",                R"({"rec": {"deep": {"x": 1}}})",
      R"({"rec": [[1]]})",                    R"({"games": [{"id": "a"}]})",
      R"(5)",
      R"("text")",
  };
  ASSERT_TRUE(store_.Save(Json{{"kept", 1}}));
  for (const char* record : refusals) {
    SCOPED_TRACE(record);
    EXPECT_FALSE(store_.Save(Json::parse(record)));
    EXPECT_EQ(contents(documents() / "data.txt"), "kept<=>1~");
  }
}

TEST_F(LoadSaveTest, NullValuesAreLeftOut) {
  ASSERT_TRUE(store_.Save(Json::parse(R"({"a": null, "b": 1, "rec": {"x": null}})")));
  EXPECT_EQ(store_.Load(), Json::parse(R"({"b": 1, "rec": {}})"));
}

TEST_F(LoadSaveTest, AnUnwritableFolderMakesSaveFail) {
  breakDocuments();
  EXPECT_FALSE(store_.Save(Json{{"a", 1}}));
  EXPECT_EQ(store_.Load(), std::nullopt);
}

}  // namespace
