/*
 * Runs the store behind the rate dialog against a real options file in a temporary folder and
 * checks both what its calls return and what ends up on disk. The database asks a callback for the
 * time, so a test moves the clock by changing now_. Files are read back through the same LoadSave
 * object, or as raw text where the exact bytes matter. Because a database keeps its state in
 * memory, a test that must prove something came from the file builds a second database or lays the
 * file down before the first call.
 */
#include "app/database.h"

#include <cstdint>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "temp_folders.h"

using engine::Json;

namespace {

constexpr int64_t kDay = 86400;

class DatabaseTest : public app_test::TempFolders {
 protected:
  // Must stay declared before database_, which is built from it; members are initialised in order
  // of declaration, after the base class has set up files_ and log_.
  app::LoadSave loadSave_{files_, log_};
  // The callback captures this and reads now_ at each call, so a later change of now_ is seen
  // without building the database again.
  app::Database database_{loadSave_, [this] { return now_; }};

  std::optional<Json> stored() const { return loadSave_.Load(app::kOptionsFile); }
};

TEST_F(DatabaseTest, CreateWritesAFreshStoreOnce) {
  EXPECT_TRUE(database_.create());
  EXPECT_EQ(stored(), Json::parse(R"({"rate_dialog_choice": 1,
                                      "rate_dialog_first_show_date": 1766498400})"));
  EXPECT_EQ(logged_.str(), "");  // a first start is not a failed read

  // The second create() succeeds but must not write a new date: a restarted wait would read
  // 1766498400 + 86400 = 1766584800 here.
  now_ += kDay;
  EXPECT_TRUE(database_.create());
  EXPECT_EQ(database_.getRateDialog(), std::make_pair(app::kRateNotYet, app_test::kStartEpoch));
}

TEST_F(DatabaseTest, TheChoiceIsKeptAcrossRuns) {
  ASSERT_TRUE(database_.create());
  EXPECT_TRUE(database_.setRateDialog(app::kRateDone, app_test::kStartEpoch + 5));

  // A second database has no memory of the first, so its answer can only come from the file. Its
  // clock is ten days ahead, which would expose a date taken from now.
  app::Database nextRun(loadSave_, [this] { return now_ + 10 * kDay; });
  EXPECT_EQ(nextRun.getRateDialog(), std::make_pair(app::kRateDone, app_test::kStartEpoch + 5));
}

TEST_F(DatabaseTest, GetCreatesTheStoreWhenItIsMissing) {
  EXPECT_EQ(database_.getRateDialog(), std::make_pair(app::kRateNotYet, app_test::kStartEpoch));
  EXPECT_TRUE(files_.exists(app::kOptionsFile));
}

TEST_F(DatabaseTest, OtherKeysOfTheFileSurviveAndADamagedStoreIsRepaired) {
  // "maybe" is no choice and the date is missing, so both come back fresh, while the unrelated
  // theme entry has to survive the repair and the later save.
  put(documents() / "options.data", "theme<=>snow~rate_dialog_choice<=>maybe~");
  EXPECT_EQ(database_.getRateDialog(), std::make_pair(app::kRateNotYet, app_test::kStartEpoch));
  EXPECT_TRUE(database_.setRateDialog(app::kRateDone, 42));
  EXPECT_EQ(stored(), Json::parse(R"({"theme": "snow", "rate_dialog_choice": 2,
                                      "rate_dialog_first_show_date": 42})"));
}

// One value holding ":" once made the whole store unsavable, so the answer was never kept.
TEST_F(DatabaseTest, AStoredValueHoldingAColonDoesNotStopTheStoreFromSaving) {
  put(documents() / "options.data",
      "note<=>b:c~rate_dialog_choice<=>1~rate_dialog_first_show_date<=>100~");
  testing::internal::CaptureStderr();
  EXPECT_TRUE(database_.setRateDialog(app::kRateDone, 200));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(stored(), Json::parse(R"({"rate_dialog_choice": 2, "rate_dialog_first_show_date": 200})"));
  EXPECT_NE(said.find("options.data: left out 1 entry(ies) the key-value form cannot hold, the first "
                      "\"note<=>b\""),
            std::string::npos)
      << said;
}

// Stored numbers are checked before they become integers: one out of range is damage, and is
// replaced by its fresh value (choice 1, the wait counted from now) instead of wrapping or
// worse; the other value, when valid, is kept.
TEST_F(DatabaseTest, OutOfRangeStoredNumbersAreRepaired) {
  struct Case {
    const char* choice;
    const char* date;
    const char* named;
  };
  // Several of these would pass for valid after a careless conversion. 4294967297 is 2^32 + 1 and
  // -4294967295 is -2^32 + 1, so both become 1 when cut to 32 bits; 1.5 truncates to 1;
  // 18446744073709551615 wraps to -1 in a signed 64-bit integer. 9223372036854775807 does fit one
  // and is still refused as a date.
  const Case cases[] = {
      {"1e300", "100", "rate_dialog_choice holds 1e+300, not a choice"},
      {"1", "1e300", "rate_dialog_first_show_date holds 1e+300, not a date"},
      {"4294967297", "100", "rate_dialog_choice holds 4294967297, not a choice"},
      {"-4294967295", "100", "rate_dialog_choice holds -4294967295, not a choice"},
      {"1.5", "100", "rate_dialog_choice holds 1.5, not a choice"},
      {"1", "9223372036854775807", "rate_dialog_first_show_date holds 9223372036854775807, not a date"},
      {"1", "18446744073709551615", "rate_dialog_first_show_date holds 18446744073709551615, not a date"},
      {"1", "-1e19", "rate_dialog_first_show_date holds -1e+19, not a date"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.choice) + " " + c.date);
    const std::string text = std::string("theme<=>snow~rate_dialog_choice<=>") + c.choice +
                             "~rate_dialog_first_show_date<=>" + c.date + "~";
    put(documents() / "options.data", text);
    testing::internal::CaptureStderr();
    // A new database for each case, so that no state remembered from the previous case can answer
    // instead of the file.
    app::Database database(loadSave_, [this] { return now_; });
    const int64_t date = std::string(c.date) == "100" ? 100 : app_test::kStartEpoch;
    EXPECT_EQ(database.getRateDialog(), std::make_pair(app::kRateNotYet, date));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(stored(), Json({{"theme", "snow"}, {"rate_dialog_choice", 1},
                              {"rate_dialog_first_show_date", date}}));
    // From the second case on, an older damaged copy already stands there; the newest text must
    // take its place.
    EXPECT_EQ(contents(documents() / "options.data.damaged"), text);
    EXPECT_NE(said.find(std::string("options.data is damaged (") + c.named + ")"), std::string::npos)
        << said;
  }
  // In range, the stored values stand.
  put(documents() / "options.data", "rate_dialog_choice<=>2~rate_dialog_first_show_date<=>-5~");
  // A negative date is accepted. This is the first call on database_ in this test, so it reads the
  // file just written.
  EXPECT_EQ(database_.getRateDialog(), std::make_pair(app::kRateDone, int64_t{-5}));
}

TEST_F(DatabaseTest, AnUnwritableFolderKeepsTheStateInMemory) {
  breakDocuments();
  EXPECT_FALSE(database_.create());
  EXPECT_FALSE(database_.setRateDialog(app::kRateNotYet, app_test::kStartEpoch));
  // Later reads keep the date instead of restarting the wait at every call.
  now_ += 3 * kDay;
  // Three days have passed and nothing could be saved, yet the date is still the one create()
  // chose; taking it from the clock again would put the wait off for ever.
  EXPECT_EQ(database_.getRateDialog(), std::make_pair(app::kRateNotYet, app_test::kStartEpoch));
  EXPECT_FALSE(database_.setRateDialog(app::kRateDone, now_));
  EXPECT_EQ(database_.getRateDialog(), std::make_pair(app::kRateDone, now_));
}

}  // namespace
