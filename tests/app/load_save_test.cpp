/*
 * Covers a store that writes JSON records as key-value text in the documents folder and reads them
 * back. Tests go in from either end: some save a record and inspect the bytes or load it again,
 * others put raw text on disk and compare what Load makes of it. Entries end with "~", "<=>" parts
 * key from value, and ":" puts a key inside a record. Save and Load called without a file name use
 * data.txt. One test skips the files and calls the encoder and decoder directly.
 */
#include "app/load_save.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "temp_folders.h"

using engine::Json;
namespace fs = std::filesystem;

namespace {

class LoadSaveTest : public app_test::TempFolders {
 protected:
  app::LoadSave store_{files_, log_};
};

TEST_F(LoadSaveTest, NumbersComeBackAsNumbers) {
  // The text form stores no types, so the integer checks matter: a reader giving back a
  // floating-point 3.0 would fail them.
  const Json record = {{"version", 3}, {"last_update", app_test::kStartEpoch}};
  ASSERT_TRUE(store_.Save(record, "crossPromoVersion.data"));
  const auto loaded = store_.Load("crossPromoVersion.data");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, record);
  EXPECT_TRUE(loaded->at("version").is_number_integer());
  EXPECT_TRUE(loaded->at("last_update").is_number_integer());
}

TEST_F(LoadSaveTest, AListOfOneRecordComesBackAsAList) {
  // Lists are written with keys counted from 1, so the single record becomes "1:url_icon". The
  // reader turns keys that are exactly 1..n back into a list, even when n is 1.
  const Json list = Json::array({{{"url_icon", "cdn.example.org/icons/frostella.png"}}});
  ASSERT_TRUE(store_.Save(list, "crossPromo.data"));
  EXPECT_EQ(contents(documents() / "crossPromo.data"),
            "1:url_icon<=>cdn.example.org/icons/frostella.png~");
  EXPECT_EQ(store_.Load("crossPromo.data"), list);
}

TEST_F(LoadSaveTest, MixedRecordsRoundTrip) {
  // Nesting stops at one level here, since the form cannot hold more. The empty record survives
  // because a key ending in ":" with nothing after it reads as {}.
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
  // Values get their type from their text: "007" reads as 7 and "+4" as 4, "1e3" as the
  // floating-point 1000.0, while "12abc" and "True" stay strings. Empty pieces between "~" are
  // skipped, and only the text up to a second "<=>" counts, so "k<=>a<=>b~" gives "a".
  const Case cases[] = {
      {"", "{}"},
      {"~~a<=>1~", R"({"a":1})"},
      {"~a<=>1", R"({"a":1})"},  // no closing "~": still the last entry
      {"a<=>1~~~b<=>true~", R"({"a":1,"b":true})"},
      // The value's ":" would make it a nested entry under "url<=>http", a key that could never
      // be written back: the entry is left out, and the rest of the file is kept.
      {"url<=>http://cdn.example.org/x.png~k<=>1~", R"({"k":1})"},
      {"a<=>b:c~", "{}"},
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
    // Even an empty file must load, as an empty record; nullopt is kept for a missing or damaged
    // one.
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, Json::parse(c.expected));
  }
}

TEST_F(LoadSaveTest, AMissingFileLogsAndReadsAsNothing) {
  EXPECT_EQ(store_.Load("options.data"), std::nullopt);
  EXPECT_EQ(logged_.str(), "No data to load yet.\n");

  // Emptying the captured text lets the last check see only what the second Load logs, which must
  // be nothing once the log is disabled.
  logged_.str("");
  log_.setEnabled(false);
  EXPECT_EQ(store_.Load("options.data"), std::nullopt);
  EXPECT_EQ(logged_.str(), "");
}

// 50 MB of "~" once took 1.2 GB to read; now more than a few MB is damage, kept aside.
TEST_F(LoadSaveTest, LoadCapsWhatItReadsAndKeepsDamageAside) {
  // The explicit length 13 is needed: 6 bytes, the NUL, then 6 more. Without it the string would
  // end at the NUL and hold only the valid "a<=>1~".
  const std::pair<const char*, std::string> damaged[] = {
      {"big.data", std::string(50 << 20, '~')},
      {"nul.data", std::string("a<=>1~\0b<=>2~", 13)},
  };
  for (const auto& [name, text] : damaged) {
    SCOPED_TRACE(name);
    put(documents() / name, text);
    EXPECT_EQ(store_.Load(name), std::nullopt);
    // The damaged file is moved rather than copied: its old name is gone and the ".damaged" one
    // holds the same bytes.
    EXPECT_FALSE(fs::exists(documents() / name));
    EXPECT_EQ(contents(documents() / (std::string(name) + ".damaged")), text);
  }
  // Just under the cap still reads.
  std::string full = "a<=>1~";
  // Padding brings the text to exactly kMaxStoredFileBytes, so a file of that very size must still
  // be accepted. The "~" filler adds no entries.
  full.append(app::kMaxStoredFileBytes - full.size(), '~');
  put(documents() / "full.data", full);
  EXPECT_EQ(store_.Load("full.data"), Json({{"a", 1}}));
}

TEST_F(LoadSaveTest, LoadsFromTheResourceFolder) {
  put(resources() / "defaults.data", "version<=>4~");
  EXPECT_EQ(store_.Load("defaults.data", engine::Folder::Resources), Json({{"version", 4}}));
  // Without a folder argument Load looks in the documents and does not fall back to the resources.
  EXPECT_EQ(store_.Load("defaults.data"), std::nullopt);
}

// An entry the form cannot hold is left out with a log line naming it; the rest is saved.
TEST_F(LoadSaveTest, EntriesTheFormCannotHoldAreLeftOutAndTheRestSaved) {
  struct Case {
    const char* record;
    const char* written;
    const char* named;
  };
  // Each record loses exactly one entry, named by its full path with list positions counted from
  // 1, as in "games:1". A parent whose only child is dropped is still written, as "rec:~".
  const Case cases[] = {
      {R"({"url": "http://cdn.example.org", "kept": 1})", "kept<=>1~", "url"},
      {R"({"note": "a~b", "kept": 1})", "kept<=>1~", "note"},
      {R"({"note": "a<=>b", "kept": 1})", "kept<=>1~", "note"},
      {R"({"a:b": 1, "kept": 1})", "kept<=>1~", "a:b"},
      {R"({"rec": {"k~": 1, "ok": 2}})", "rec:ok<=>2~", "rec:k~"},
      {R"({"rec": {"deep": {"x": 1}}})", "rec:~", "rec:deep"},
      {R"({"rec": [[1]]})", "rec:~", "rec:1"},
      {R"({"games": [{"id": "a"}]})", "games:~", "games:1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    testing::internal::CaptureStderr();
    // Dropping an entry does not make Save fail; the message on stderr is the only sign of it.
    EXPECT_TRUE(store_.Save(Json::parse(c.record)));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(contents(documents() / "data.txt"), c.written);
    EXPECT_NE(said.find("data.txt: not saving 1 entry(ies) the key-value form cannot hold, the first \"" +
                        std::string(c.named) + "\""),
              std::string::npos)
        << said;
  }
}

TEST_F(LoadSaveTest, WhatIsNotARecordIsRefusedAndTheOldFileKept) {
  ASSERT_TRUE(store_.Save(Json{{"kept", 1}}));
  for (const char* record : {"5", "\"text\"", "null"}) {
    SCOPED_TRACE(record);
    EXPECT_FALSE(store_.Save(Json::parse(record)));
    EXPECT_EQ(contents(documents() / "data.txt"), "kept<=>1~");
  }
}

// Whatever the reader accepts, the writer can write back, and it reads back the same.
TEST_F(LoadSaveTest, EveryFileReadCanBeWrittenBack) {
  // The records are compared, not the texts, which may differ: "a<=>b:c~" reads as {} and has
  // nothing to write. "nan" must not become a floating-point NaN, which would not equal itself in
  // the last check.
  const char* texts[] = {
      "a<=>b:c~", "x:y<=>1:2~x:z<=>a<=>b~", "1<=>a~2:k<=>v~", "rec:~n<=>1e300~",
      ":<=>~<=>~::~", "k<=>nan~j<=>-0.0~", "a<=>b:c<=>d~e:f<=>g~",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const Json read = app::decodeKeyValue(text);
    std::vector<std::string> dropped;
    const auto written = app::encodeKeyValue(read, &dropped);
    ASSERT_TRUE(written);
    EXPECT_EQ(dropped, std::vector<std::string>());
    EXPECT_EQ(app::decodeKeyValue(*written), read);
  }
}

TEST_F(LoadSaveTest, NullValuesAreLeftOut) {
  // A null inside a record removes only that key, so "rec" stays as an empty record.
  ASSERT_TRUE(store_.Save(Json::parse(R"({"a": null, "b": 1, "rec": {"x": null}})")));
  EXPECT_EQ(store_.Load(), Json::parse(R"({"b": 1, "rec": {}})"));
}

TEST_F(LoadSaveTest, AnUnwritableFolderMakesSaveFail) {
  breakDocuments();
  EXPECT_FALSE(store_.Save(Json{{"a", 1}}));
  EXPECT_EQ(store_.Load(), std::nullopt);
}

}  // namespace
