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
  app::LoadSave loadSave_{files_, log_};
  app::Database database_{loadSave_, [this] { return now_; }};

  std::optional<Json> stored() const { return loadSave_.Load(app::kOptionsFile); }
};

TEST_F(DatabaseTest, CreateWritesAFreshStoreOnce) {
  EXPECT_TRUE(database_.create());
  EXPECT_EQ(stored(), Json::parse(R"({"rate_dialog_choice": 1,
                                      "rate_dialog_first_show_date": 1766498400})"));
  EXPECT_EQ(logged_.str(), "");  // a first start is not a failed read

  now_ += kDay;
  EXPECT_TRUE(database_.create());
  EXPECT_EQ(database_.getRateDialog(), std::make_pair(app::kRateNotYet, app_test::kStartEpoch));
}

TEST_F(DatabaseTest, TheChoiceIsKeptAcrossRuns) {
  ASSERT_TRUE(database_.create());
  EXPECT_TRUE(database_.setRateDialog(app::kRateDone, app_test::kStartEpoch + 5));

  app::Database nextRun(loadSave_, [this] { return now_ + 10 * kDay; });
  EXPECT_EQ(nextRun.getRateDialog(), std::make_pair(app::kRateDone, app_test::kStartEpoch + 5));
}

TEST_F(DatabaseTest, GetCreatesTheStoreWhenItIsMissing) {
  EXPECT_EQ(database_.getRateDialog(), std::make_pair(app::kRateNotYet, app_test::kStartEpoch));
  EXPECT_TRUE(files_.exists(app::kOptionsFile));
}

TEST_F(DatabaseTest, OtherKeysOfTheFileSurviveAndADamagedStoreIsRepaired) {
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

TEST_F(DatabaseTest, AnUnwritableFolderKeepsTheStateInMemory) {
  breakDocuments();
  EXPECT_FALSE(database_.create());
  EXPECT_FALSE(database_.setRateDialog(app::kRateNotYet, app_test::kStartEpoch));
  // Later reads keep the date instead of restarting the wait at every call.
  now_ += 3 * kDay;
  EXPECT_EQ(database_.getRateDialog(), std::make_pair(app::kRateNotYet, app_test::kStartEpoch));
  EXPECT_FALSE(database_.setRateDialog(app::kRateDone, now_));
  EXPECT_EQ(database_.getRateDialog(), std::make_pair(app::kRateDone, now_));
}

}  // namespace
