// Analytics: which services each edition starts, the JSON lines the desktop client writes,
// logEvent's argument rules and the Firebase text preparation.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/analytics.h"
#include "app/context.h"
#include "app/startup.h"
#include "support/headless_engine.h"
#include "support/temp_folder.h"

namespace {

using engine::Json;
using test_support::DeviceProfile;
using test_support::HeadlessEngine;

// Runs the real startup on a headless engine and reads back the analytics record it leaves. A test
// calls markStarted() once the start lines are written, makes its calls, then compares sent().
// Without that mark `started` stays 0, and sent() returns the start lines as well.
class AnalyticsRun {
 public:
  explicit AnalyticsRun(app::LaunchOptions launch = {"play", false, {}}, const DeviceProfile& device = {})
      : engine(device), context(*engine, launch, log) {
    // An empty scene stands in for the menu; it is registered before the startup runs.
    engine->scenes().add("menu", [] { return std::make_unique<engine::Scene>(); });
    app::StartUp(context).run();
  }

  // Every line of the analytics record, decoded, after those written so far were skipped.
  std::vector<Json> lines(size_t skip = 0) const {
    // The file is read anew on each call, so lines written since the last call are seen. When it
    // can't be opened, the loop ends at once and the result is empty, which is what the editions
    // without a service compare against.
    std::vector<Json> out;
    std::ifstream in(engine->files().path(app::kAnalyticsFile));
    std::string text;
    for (size_t n = 0; std::getline(in, text); ++n) {
      if (n >= skip) out.push_back(Json::parse(text));
    }
    return out;
  }
  // The lines written by the calls made after the start.
  std::vector<Json> sent() const { return lines(started); }
  // A count, not a file position: with one start line `started` becomes 1, and sent() begins at
  // the second line.
  void markStarted() { started = lines().size(); }

  // Members are initialised in declaration order, and the context is built from both the log and
  // the engine, so these two must stay above it.
  std::ostringstream log;
  // Mutable because the const lines() reaches the file system through it.
  mutable HeadlessEngine engine;
  app::Context context;
  size_t started = 0;
};

// Which services an edition starts, and what the start lines hold.
struct EditionCase {
  const char* edition;
  const char* platform;
  bool google;
  bool firebase;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case by name in a
// failure instead of dumping its bytes.
void PrintTo(const EditionCase& c, std::ostream* out) { *out << c.edition << " on " << c.platform; }

// The platform matters as well as the edition: "play" starts Firebase on the desktop but nothing
// on the simulator.
const EditionCase kEditionCases[] = {
    {"play", "desktop", false, true},    {"play", "simulator", false, false},
    {"itunes", "desktop", true, false},  {"amazon", "desktop", false, false},
    {"windows", "desktop", false, false}, {"velmora", "desktop", false, false},
};

class AnalyticsByEdition : public ::testing::TestWithParam<EditionCase> {};

TEST_P(AnalyticsByEdition, StartsTheServicesOfTheEdition) {
  const EditionCase& c = GetParam();
  DeviceProfile device;
  device.platform = c.platform;
  // The second launch field is the debug flag; the Firebase start line below repeats it as
  // "debug": true.
  AnalyticsRun run({c.edition, true, {}}, device);
  EXPECT_EQ(run.context.analytics.googleStarted(), c.google);
  EXPECT_EQ(run.context.analytics.firebaseStarted(), c.firebase);

  // Built in the order Google, then Firebase. No case expects both, so that order isn't put to the
  // test.
  std::vector<Json> expected;
  const int64_t now = run.context.now();
  if (c.google) {
    // The tracking id is taken from the settings, so a changed id doesn't break the test.
    expected.push_back({{"time", now}, {"service", "google_analytics"}, {"type", "start"},
                        {"appName", "Frostella"}, {"trackingId", run.context.zobrik_settings["gaId"]}});
  }
  if (c.firebase) {
    expected.push_back({{"time", now}, {"service", "firebase_analytics"}, {"type", "start"}, {"debug", true}});
  }
  // The whole record is compared, so an unexpected extra line fails too; for "amazon" the expected
  // list is empty.
  EXPECT_EQ(run.lines(), expected);
}

INSTANTIATE_TEST_SUITE_P(AnalyticsEditions, AnalyticsByEdition, ::testing::ValuesIn(kEditionCases),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores here and
                           // needs unique names: "play" appears twice and is told apart by its
                           // platform.
                           return std::string(info.param.edition) + "_" + info.param.platform;
                         });

TEST(Analytics, AnAdsFreeEditionSendsNothing) {
  AnalyticsRun run({"amazon", true, {}});
  // Even a service started by hand is never sent to without ads.
  run.context.zobrik_settings["google_firebase"] = true;
  // Were Firebase not running, the empty result below would prove nothing about ads, so a failure
  // here ends the test.
  ASSERT_TRUE(run.context.utils.init_firebase_analytics());
  // Placed after the manual start, so that whatever it wrote isn't counted as sent.
  run.markStarted();
  EXPECT_FALSE(run.context.utils.logEvent("crosspromo", "tap", "game"));
  EXPECT_FALSE(run.context.utils.logScreen("menu"));
  EXPECT_TRUE(run.sent().empty());
  // The run is a debug one, so the missing text shows that logEvent returns before it reaches its
  // own log line.
  EXPECT_EQ(run.log.str().find("logEvent"), std::string::npos);
}

TEST(Analytics, GoogleNeedsATrackingId) {
  // The third launch field overrides settings by name. The startup leaves Google off with this
  // one, and a later explicit init is refused as well.
  AnalyticsRun run({"itunes", false, {"gaId=\"\""}});
  EXPECT_FALSE(run.context.analytics.googleStarted());
  EXPECT_FALSE(run.context.utils.init_google_analytics());
}

// A logEvent call and what it returns and sends, in the "play" edition (Firebase only).
struct EventCase {
  const char* name;
  Json category;
  Json action;
  Json label;
  bool accepted;
  std::vector<Json> sent;  // the lines' fields after "time" and "service"
};

void PrintTo(const EventCase& c, std::ostream* out) { *out << c.name; }

// Builds the shape the cases expect: firebaseEvent("ads", {{"shown", "3"}}) gives the type
// "event", the name "ads" and one parameter, shown = "3".
Json firebaseEvent(const std::string& name, Json parameters) {
  return {{"type", "event"}, {"name", name}, {"parameters", std::move(parameters)}};
}

// 26 letters plus 19 make 45, five over the 40 characters allowed for a name. Both constants must
// stay above kEventCases, which is initialised from them.
const std::string kLong45 = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrs";
const std::string kLong120 = std::string(120, 'v');

// With a text action, the action becomes the parameter's name and the label its value, or
// "not_set" without a label. With a record as the action, its own keys become the parameters:
// numbers and booleans keep their type, while text has its line breaks replaced. The category
// "errors" gives an error line instead, action and label joined by a space.
const std::vector<EventCase> kEventCases = {
    {"NoAction", "crosspromo", nullptr, "label", false, {}},
    {"NoCategory", nullptr, "tap", "label", false, {}},
    {"ActionAndLabel", "crosspromo", "tap", "game_x", true, {firebaseEvent("crosspromo", {{"tap", "game_x"}})}},
    {"NoLabel", "crosspromo", "tap", nullptr, true, {firebaseEvent("crosspromo", {{"tap", "not_set"}})}},
    {"NumberLabelBecomesText", "ads", "shown", 3, true, {firebaseEvent("ads", {{"shown", "3"}})}},
    {"RecordAction", "crosspromo_v2",
     Json{{"count", 2}, {"ok", true}, {"where", "menu\nstrip"}}, nullptr, true,
     {firebaseEvent("crosspromo_v2", {{"count", 2}, {"ok", true}, {"where", "menu strip"}})}},
    {"LongNameAndValueAreCut", "ads", kLong45, kLong120, true,
     {firebaseEvent("ads", {{kLong45.substr(0, 40), kLong120.substr(0, 100)}})}},
    {"LineBreakInValue", "ads", "error", "first\r\nsecond\nthird", true,
     {firebaseEvent("ads", {{"error", "first second third"}})}},
    {"ErrorsWithLabel", "errors", "errorMessage: boom", "stackTrace: here", true,
     {{{"type", "error"}, {"text", "errorMessage: boom stackTrace: here"}}}},
    {"ErrorsWithoutLabel", "errors", "errorMessage: boom", nullptr, true,
     {{{"type", "error"}, {"text", "errorMessage: boom"}}}},
};

class AnalyticsEvent : public ::testing::TestWithParam<EventCase> {};

TEST_P(AnalyticsEvent, FollowsTheArgumentRules) {
  const EventCase& c = GetParam();
  AnalyticsRun run;
  run.markStarted();
  EXPECT_EQ(run.context.utils.logEvent(c.category, c.action, c.label), c.accepted);
  std::vector<Json> sent = run.sent();
  // By reference, because the fields common to all cases are removed from the lines themselves
  // before the comparison. The service is checked first, the time is dropped unchecked.
  for (Json& line : sent) {
    EXPECT_EQ(line["service"], "firebase_analytics");
    line.erase("time");
    line.erase("service");
  }
  EXPECT_EQ(sent, c.sent);
}

INSTANTIATE_TEST_SUITE_P(AnalyticsCalls, AnalyticsEvent, ::testing::ValuesIn(kEventCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Unlike Firebase, Google takes a record action as its JSON text, and a missing label leaves the
// key out rather than sending "not_set".
TEST(Analytics, GoogleGetsCategoryActionAndLabelAsText) {
  AnalyticsRun run({"itunes", false, {}});
  run.markStarted();
  ASSERT_TRUE(run.context.utils.logEvent("ads", Json{{"n", 1}}, 7));
  ASSERT_TRUE(run.context.utils.logEvent("ads", "closed"));
  ASSERT_TRUE(run.context.utils.logScreen("game"));
  const std::vector<Json> sent = run.sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0]["category"], "ads");
  EXPECT_EQ(sent[0]["action"], "{\"n\":1}");
  EXPECT_EQ(sent[0]["label"], "7");
  EXPECT_FALSE(sent[1].contains("label"));
  EXPECT_EQ(sent[2], (Json{{"time", run.context.now()}, {"service", "google_analytics"}, {"type", "screen"}, {"name", "game"}}));
}

TEST(Analytics, LogsItsStepsWordForWord) {
  AnalyticsRun run({"play", true, {}});
  // Drops what the startup logged, so the comparison covers just the three calls below.
  run.log.str("");
  run.context.utils.logEvent("crosspromo", "tap", "game_x");
  run.context.utils.logEvent("crosspromo_v2", Json{{"id", "x"}});
  run.context.utils.logScreen("menu");
  // The text pins the order of the steps: the call itself, for a record action a listing of its
  // fields, then the parameter's name and its value as they are prepared. The category gets no
  // preparation line.
  EXPECT_EQ(run.log.str(),
            "UTILS (1766498400): logEvent analytics category : crosspromo tap game_x\n"
            "UTILS (1766498400): firebase_prep_string: tap\n"
            "UTILS (1766498400): firebase_prep_string: game_x\n"
            "UTILS (1766498400): logEvent analytics category : crosspromo_v2 {\"id\":\"x\"}\n"
            "## logEvent: crosspromo_v2    [id] => x\n"
            "UTILS (1766498400): firebase_prep_string: id\n"
            "UTILS (1766498400): firebase_prep_string: x\n"
            "UTILS (1766498400): logScreen analytics screen_name : menu\n");
}

TEST(Analytics, TextThatIsNotUtf8IsStillRecorded) {
  AnalyticsRun run;
  run.markStarted();
  // The byte FF never occurs in valid UTF-8. The space after it matters: a hex escape takes in
  // every hex digit that follows, so "\xFFbyte" would swallow the b.
  EXPECT_TRUE(run.context.utils.logEvent("ads", "failed", "bad \xFF byte"));
  const std::vector<Json> sent = run.sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["parameters"]["failed"], "bad \xEF\xBF\xBD byte");  // the replacement character
}

TEST(Analytics, RecordLinesReadInOrder) {
  AnalyticsRun run;
  run.markStarted();
  run.context.utils.logScreen("menu");
  std::ifstream in(run.engine->files().path(app::kAnalyticsFile));
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  // Compared as raw text, not parsed, so this also pins the key order time, service, type, name.
  // The line before it is the start line.
  EXPECT_EQ(second, "{\"time\":1766498400,\"service\":\"firebase_analytics\",\"type\":\"screen\",\"name\":\"menu\"}");
}

// The desktop client alone, writing into a file of the test's choosing.
class AnalyticsRecord : public testing::Test {
 protected:
  // The clock is fixed, so whole lines can be compared. The warning callback holds `this`, so a
  // client must not outlive its fixture.
  app::AnalyticsFile client(const std::filesystem::path& file) {
    return app::AnalyticsFile(file, "firebase_analytics", [] { return int64_t{1766498400}; },
                              [this](const std::string& message) { warnings.push_back(message); });
  }
  static std::string contentsOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Declared before `file`, whose initialiser uses it.
  test_support::TempFolder documents{"frostella-analytics"};
  std::filesystem::path file = documents / "analytics.jsonl";
  std::vector<std::string> warnings;
};

TEST_F(AnalyticsRecord, ANewEventStartsAFreshLineAfterACutOne) {
  const std::string cut = "{\"time\":1766498399,\"service\":\"firebase_analytics\",\"ty";
  // The temporary stream closes at the end of this statement, so the cut line is on disk before
  // the client writes.
  std::ofstream(file, std::ios::binary) << cut;
  auto record = client(file);
  record.screen("menu");
  record.screen("game");
  // The line break that ends the cut line is added once, before the first new line; the second
  // follows with no blank line between. The cut text itself is kept.
  EXPECT_EQ(contentsOf(file), cut + "\n" +
                                  "{\"time\":1766498400,\"service\":\"firebase_analytics\",\"type\":\"screen\",\"name\":\"menu\"}\n"
                                  "{\"time\":1766498400,\"service\":\"firebase_analytics\",\"type\":\"screen\",\"name\":\"game\"}\n");
  EXPECT_TRUE(warnings.empty());
}

// A record that cannot take a line: a folder in its place, or a disk that is full (/dev/full
// takes every open and refuses every write with "No space left on device").
struct UnwritableRecord {
  const char* name;
  bool folderInItsPlace;
  // Part of the system's own error text, which the warning has to include.
  const char* says;
};

void PrintTo(const UnwritableRecord& c, std::ostream* out) { *out << c.name; }

// WithParamInterface rather than TestWithParam, because AnalyticsRecord already derives from
// testing::Test and a second copy of that base would be ambiguous.
class AnalyticsUnwritable : public AnalyticsRecord, public testing::WithParamInterface<UnwritableRecord> {};

TEST_P(AnalyticsUnwritable, SaysSoOnceUntilAWriteSucceeds) {
  const std::filesystem::path target = GetParam().folderInItsPlace ? file : std::filesystem::path("/dev/full");
  if (GetParam().folderInItsPlace) std::filesystem::create_directories(file);
  auto record = client(target);
  record.screen("menu");
  record.event({{"name", "ads"}});
  record.error("boom");
  // Three failed writes of three kinds share a single warning. The assertion also guards the index
  // into `warnings` below.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find(target.string()), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find(GetParam().says), std::string::npos) << warnings[0];
}

INSTANTIATE_TEST_SUITE_P(Records, AnalyticsUnwritable,
                         testing::Values(UnwritableRecord{"AFolderInItsPlace", true, "Is a directory"},
                                         UnwritableRecord{"AFullDisk", false, "No space left"}),
                         [](const testing::TestParamInfo<UnwritableRecord>& info) { return std::string(info.param.name); });

// The first failure warns, the successful write re-arms the warning, and of the two later failures
// just the first warns: two in all. The same client is used throughout, so it has to notice what
// now stands at its path.
TEST_F(AnalyticsRecord, AFailureAfterARecoveryIsReportedAgain) {
  std::filesystem::create_directories(file);
  auto record = client(file);
  record.screen("menu");
  std::filesystem::remove(file);
  record.screen("game");
  // The file written by the recovery has to go first, or the folder couldn't be created under the
  // same name.
  std::filesystem::remove(file);
  std::filesystem::create_directories(file);
  record.screen("menu");
  record.screen("menu");
  EXPECT_EQ(warnings.size(), 2u);
}

TEST(Analytics, ScreensNeedAName) {
  AnalyticsRun run;
  run.markStarted();
  // The refused call must leave no line behind; the count of 1 below belongs to the second call.
  EXPECT_FALSE(run.context.utils.logScreen(nullptr));
  EXPECT_TRUE(run.context.utils.logScreen("menu"));
  const std::vector<Json> sent = run.sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["type"], "screen");
  EXPECT_EQ(sent[0]["name"], "menu");
}

TEST(Analytics, GameAnalyticsDesignEventsGoNowhere) {
  AnalyticsRun run;
  run.markStarted();
  EXPECT_FALSE(run.context.utils.log(Json{{"event_id", "slider:open"}}, "crosspromo_v2"));
  EXPECT_TRUE(run.sent().empty());
}

TEST(Analytics, RecordKeepsEveryLineAcrossStarts) {
  test_support::TempFolder documents;
  DeviceProfile device;
  // Both runs share this folder. The first ends with its block, before the second starts, and the
  // second must append to the record rather than replace it.
  device.documents = documents.path();
  { AnalyticsRun first({"play", false, {}}, device); first.context.utils.logScreen("menu"); }
  AnalyticsRun second({"play", false, {}}, device);
  second.context.utils.logScreen("game");
  const std::vector<Json> lines = second.lines();
  ASSERT_EQ(lines.size(), 4u);  // start, screen, start, screen
  EXPECT_EQ(lines[1]["name"], "menu");
  EXPECT_EQ(lines[3]["name"], "game");
}

struct PrepareCase {
  Json value;
  // Counted in characters, not bytes, as the accented case shows.
  size_t limit;
  std::string prepared;
};

TEST(FirebaseText, IsJoinedAndCut) {
  const std::string accents = "\xC3\xA9";  // one character, two bytes
  std::string fortyAccents;
  for (int i = 0; i < 40; ++i) fortyAccents += accents;
  // Text of exactly 40 characters stays whole, and "\r\n" becomes one space, not two. Of 41
  // accented characters (82 bytes) 40 remain (80 bytes); a cut at 40 bytes would leave 20.
  const PrepareCase cases[] = {
      {"short", app::kFirebaseNameLength, "short"},
      {kLong45, app::kFirebaseNameLength, kLong45.substr(0, 40)},
      {kLong120, app::kFirebaseValueLength, kLong120.substr(0, 100)},
      {std::string(40, 'n'), app::kFirebaseNameLength, std::string(40, 'n')},
      {"a\nb\rc\r\nd", app::kFirebaseValueLength, "a b c d"},
      {fortyAccents + accents, app::kFirebaseNameLength, fortyAccents},
      {2.5, app::kFirebaseValueLength, "2.5"},
      {true, app::kFirebaseValueLength, "true"},
  };
  for (const PrepareCase& c : cases) {
    // The dumped value tells which case failed, since the loop runs them all within one test.
    EXPECT_EQ(app::prepareForFirebase(c.value, c.limit), c.prepared) << c.value.dump();
  }
}

}  // namespace
