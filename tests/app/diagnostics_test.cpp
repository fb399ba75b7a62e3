// The unhandled-error handler with its counter, the debug console and its scrolling, the value
// helpers, and the on-screen debug aids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/context.h"
#include "app/helpers.h"
#include "app/print_r.h"
#include "support/headless_engine.h"

namespace {

using engine::Json;
using test_support::DeviceProfile;
using test_support::HeadlessEngine;

// Positions are sums of float heights and offsets, so they are compared within a hundredth of a
// canvas unit instead of exactly.
constexpr float kTolerance = 0.01f;

// A tall phone, so the visible area has bands above and below the canvas (top -45, bottom 525).
DeviceProfile tallPhone() {
  // With 320 canvas units across 1080 pixels, one unit is 3.375 pixels and 2340 pixels are about
  // 693 units. That leaves some 106 units above and below the 480-unit canvas, more than the 45
  // that remain after VisibleArea::limit().
  DeviceProfile device;
  device.width = 1080;
  device.height = 2340;
  return device;
}

// One app on a headless engine, without the normal start-up, so a test switches on just the parts
// it needs. The launch options give the edition, whether it is a debug build, and "name=value"
// settings.
class AppRun {
 public:
  explicit AppRun(app::LaunchOptions launch = {"play", true, {}}, const DeviceProfile& device = tallPhone())
      : engine(device), context(*engine, launch, log) {
    // Set by hand because no start-up code runs here. It has to happen before a test creates a
    // console, banner, strip or grid, whose expected positions all derive from this area.
    context.metrics.visible = app::VisibleArea::limit(engine->letterbox());
  }

  const app::VisibleArea& visible() const { return context.metrics.visible; }
  // Queues both phases before running a single frame, so the whole tap is delivered by the time
  // this returns. Coordinates are canvas units, and y may be negative in the band above the
  // canvas.
  void tap(float x, float y) {
    engine->queueTouch(engine::TouchPhase::Began, {x, y});
    engine->queueTouch(engine::TouchPhase::Ended, {x, y});
    engine->frame();
  }
  // Reads the file from its beginning at every call, so the result is the whole history and not
  // just what is new. A missing file gives an empty list; a line that is not JSON throws and fails
  // the test.
  std::vector<Json> analyticsLines() {
    std::vector<Json> out;
    std::ifstream in(engine->files().path(app::kAnalyticsFile));
    for (std::string text; std::getline(in, text);) out.push_back(Json::parse(text));
    return out;
  }

  // The order of these three matters: the context is built from the engine and the log, so both
  // must be constructed before it and destroyed after it.
  std::ostringstream log;
  HeadlessEngine engine;
  app::Context context;
};

std::vector<std::string> texts(const app::Console& console) {
  std::vector<std::string> out;
  for (const auto& line : console.lines()) out.push_back(line->text());
  return out;
}

// Exact comparison is fine because the colours are set from literal 0 and 1, never computed. Alpha
// is ignored.
bool isRed(const engine::Color& c) { return c.r == 1 && c.g == 0 && c.b == 0; }

// --- The unhandled-error handler ---

TEST(ErrorHandler, DebugBuildAbsorbsTenErrorsThenLeavesThemToThePlatform) {
  AppRun run({"play", true, {}});
  run.context.utils.handleErrors();
  app::ErrorHandler& handler = *run.context.errorHandler;
  // Twelve errors go two past the limit: the first ten are absorbed, the eleventh and twelfth are
  // refused.
  for (int error = 1; error <= 12; ++error) {
    EXPECT_EQ(handler.report("boom " + std::to_string(error), "trace"), error <= 10) << error;
  }
  // After twelve errors the counter is -1 and not -2, so it stops once it has passed zero.
  EXPECT_EQ(handler.counter(), -1);

  const std::vector<std::string> lines = texts(*run.context.console);
  ASSERT_EQ(lines.size(), 48u);
  EXPECT_EQ(lines[0], "> -- RUNTIME ERROR ( 9 ) -------------------------------------------");
  EXPECT_EQ(lines[1], "> boom 1");
  EXPECT_EQ(lines[2], "> trace");
  EXPECT_EQ(lines[3], "> ---------------------------------------------------------------");
  EXPECT_EQ(lines[36], "> -- RUNTIME ERROR ( 0 ) -------------------------------------------");
  EXPECT_EQ(lines[40], "> -- RUNTIME ERROR ( -1 ) -------------------------------------------");
  for (const auto& line : run.context.console->lines()) EXPECT_TRUE(isRed(line->options().color));
}

TEST(ErrorHandler, ReleaseBuildAbsorbsEveryErrorSilently) {
  AppRun run({"play", false, {}});
  run.context.utils.handleErrors();
  // Twice the debug limit, to show that no limit applies here. The counter stays at its start, and
  // the console is on but receives no line.
  for (int error = 1; error <= 20; ++error) EXPECT_TRUE(run.context.errorHandler->report("boom", "trace"));
  EXPECT_EQ(run.context.errorHandler->counter(), app::ErrorHandler::kCounterStart);
  EXPECT_TRUE(run.context.console->enabled());
  EXPECT_TRUE(run.context.console->lines().empty());
}

// Kept out of line so that each function has its own stack frame; inlined into the timer's lambda,
// its name could vanish from the trace that the test searches.
[[gnu::noinline]] void lookUpAMissingItem() { throw std::out_of_range("no such item"); }
[[gnu::noinline]] void throwAnErrorCode() { throw 42; }

// An error thrown in a timer reaches analytics under "errors" with its message and, as its
// stack trace, its type and the symbolised stack of the throw; a thrown value that is not a
// standard exception is reported the same way.
TEST(ErrorHandler, ReportsAnErrorToAnalyticsWithTheStackOfItsThrow) {
  AppRun run({"play", false, {}});
  run.context.utils.init_firebase_analytics();
  run.context.utils.handleErrors();
  run.context.engine.timers().performWithDelay(0, [](const engine::TimerEvent&) { lookUpAMissingItem(); });
  run.context.engine.timers().performWithDelay(20, [](const engine::TimerEvent&) { throwAnErrorCode(); });
  EXPECT_NO_THROW(run.context.engine.runFor(100));
  const std::vector<Json> lines = run.analyticsLines();
  ASSERT_EQ(lines.size(), 3u);  // the start, then the two errors
  EXPECT_EQ(lines[1]["type"], "error");
  const std::string standard = lines[1]["text"];
  // rfind with position 0 can match only at the very beginning, so this is a starts-with test:
  // message, type and first stack frame must follow each other exactly.
  EXPECT_EQ(standard.rfind("errorMessage: no such item stackTrace: std::out_of_range\n0# ", 0), 0u) << standard;
  EXPECT_NE(standard.find("lookUpAMissingItem"), std::string::npos) << standard;
  const std::string plain = lines[2]["text"];
  // An int carries no message of its own, so only its type name and the trace after it are
  // checked.
  EXPECT_NE(plain.find("stackTrace: int\n0# "), std::string::npos) << plain;
  EXPECT_NE(plain.find("throwAnErrorCode"), std::string::npos) << plain;
}

TEST(ErrorHandler, AdsFreeEditionAbsorbsWithoutSending) {
  AppRun run({"amazon", false, {"google_firebase=true"}});
  run.context.utils.init_firebase_analytics();
  run.context.utils.handleErrors();
  // The error counts as handled although nothing is sent. The single analytics line was written by
  // the initialisation, which shows that analytics itself was running.
  EXPECT_TRUE(run.context.errorHandler->report(engine::UnhandledError{"boom", "std::runtime_error", true, "0# here"}));
  EXPECT_EQ(run.analyticsLines().size(), 1u);  // only the start
}

TEST(ErrorHandler, RemoveFlagStopsListeningAndKeepsTheConsole) {
  AppRun run;
  run.context.utils.handleErrors();
  // A plain pointer, kept only to compare identity later; the context still owns the console.
  app::Console* console = run.context.console.get();
  ASSERT_NE(console, nullptr);
  EXPECT_FLOAT_EQ(console->font_size(), 6);
  EXPECT_TRUE(console->enabled());

  run.context.utils.handleErrors(true);
  EXPECT_EQ(run.context.console.get(), console);
  // While the handler is off, false leaves the error to the platform, and neither the console nor
  // the counter is touched. Calling handleErrors() again below brings the same handling back.
  EXPECT_FALSE(run.context.errorHandler->report("boom", "trace"));
  EXPECT_TRUE(console->lines().empty());
  EXPECT_EQ(run.context.errorHandler->counter(), app::ErrorHandler::kCounterStart);

  run.context.utils.handleErrors();
  EXPECT_TRUE(run.context.errorHandler->report("boom", "trace"));
}

// --- The debug console ---

class ConsoleTest : public ::testing::Test {
 protected:
  // Declared before the console under test, which uses its engine, visible area and log. This
  // console is separate from the one handleErrors() creates in the context.
  AppRun run;
  app::Console console{*run.engine, run.context.metrics.visible, run.context.log};

  // A line's y is relative to the group, and scrolling moves the group, so only the sum is a
  // position on the canvas. Lines are anchored at their top, which makes y the upper edge.
  float bottomOf(const engine::Text& line) const { return console.group()->y + line.y + line.height(); }
  float topOf(const engine::Text& line) const { return console.group()->y + line.y; }
};

TEST_F(ConsoleTest, NewestLineEndsOnTheVisibleBottomAndOldLinesScrollOff) {
  app::ConsoleOptions options;
  // Low enough that thirty lines cannot fit, so old ones must scroll off: with the visible bottom
  // at 525, no line may start above 485.
  options.height = 40;
  console.start(options);
  const float bottom = static_cast<float>(run.visible().bottom());
  for (int n = 1; n <= 30; ++n) {
    console.print("line " + std::to_string(n));
    const auto& lines = console.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NEAR(bottomOf(*lines.back()), bottom, kTolerance) << n;
    EXPECT_EQ(lines.back()->text(), "> line " + std::to_string(n));
    for (const auto& line : lines) EXPECT_GE(topOf(*line), bottom - 40 - kTolerance) << n;
  }
  // What is left are the newest lines, in order, one directly below the other.
  const auto& lines = console.lines();
  // Two lines are needed for the loop below to compare anything, and fewer than thirty proves that
  // some were dropped. The upper bound also keeps the unsigned subtraction in the expected text
  // from wrapping.
  ASSERT_GE(lines.size(), 2u);
  ASSERT_LT(lines.size(), 30u);
  // Dropped lines must leave the display group as well as the list, or they would pile up on the
  // stage unseen.
  EXPECT_EQ(console.group()->numChildren(), lines.size());
  for (size_t i = 1; i < lines.size(); ++i) {
    EXPECT_NEAR(lines[i]->y, lines[i - 1]->y + lines[i - 1]->height(), kTolerance);
    EXPECT_EQ(lines[i]->text(), "> line " + std::to_string(30 - lines.size() + 1 + i));
  }
}

TEST_F(ConsoleTest, LinesAreAsWideAsTheVisibleAreaAtItsLeftEdge) {
  console.start();
  console.print("first");
  console.print("second", engine::Color{1, 0, 0, 1});
  const auto& lines = console.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_FLOAT_EQ(lines[0]->x, static_cast<float>(run.visible().left));
  // This is the position inside the group. The first line keeps the visible top as its y even
  // after a second is printed, because the group moves and not the lines.
  EXPECT_FLOAT_EQ(lines[0]->y, static_cast<float>(run.visible().top));
  EXPECT_FLOAT_EQ(lines[0]->options().width, static_cast<float>(run.visible().width()));
  EXPECT_FLOAT_EQ(lines[0]->options().fontSize, app::Console::kDefaultFontSize);
  EXPECT_EQ(lines[0]->options().font, app::Console::kFont);
  EXPECT_EQ(lines[0]->options().color.g, 1);  // green by default
  EXPECT_TRUE(isRed(lines[1]->options().color));
  EXPECT_FLOAT_EQ(lines[0]->anchorX, 0);
  EXPECT_FLOAT_EQ(lines[0]->anchorY, 0);
}

TEST_F(ConsoleTest, PrintsNothingUnlessStartedAndStopRemovesEverything) {
  console.print("before start");
  EXPECT_TRUE(console.lines().empty());
  console.start();
  console.print("shown");
  // Held here so that the group can still be asked whether it was removed after the console has
  // let go of it.
  const engine::GroupPtr group = console.group();
  EXPECT_EQ(run.engine->stage().indexOf(group.get()) + 1, run.engine->stage().numChildren());  // on top
  console.stop();
  EXPECT_FALSE(console.enabled());
  EXPECT_TRUE(console.lines().empty());
  EXPECT_TRUE(group->isRemoved());
  console.print("after stop");
  EXPECT_TRUE(console.lines().empty());
}

TEST_F(ConsoleTest, StartKeepsOptionsNotGivenAndDropsOldLines) {
  app::ConsoleOptions small;
  small.font_size = 6;
  console.start(small);
  console.print("old");
  app::ConsoleOptions terminal;
  terminal.terminal = true;
  // Only terminal is given this time, so the font size of 6 must come from the first start. The
  // height was given in neither, so it is the full visible height, 525 + 45 = 570.
  console.start(terminal);
  EXPECT_TRUE(console.lines().empty());
  EXPECT_FLOAT_EQ(console.font_size(), 6);
  EXPECT_TRUE(console.terminal());
  EXPECT_DOUBLE_EQ(console.console_height(), run.visible().height());

  // Cleared so that the exact comparison below sees this one print only. In terminal mode the line
  // also goes to the log, with the time that the screen text does not show.
  run.log.str("");
  console.print("hello");
  EXPECT_EQ(run.log.str(), "> (1766498400): hello\n");
}

// --- Value helpers ---

TEST(FormatTime, GivesHoursMinutesAndSeconds) {
  // Hours are neither padded nor limited to two digits, fractions are cut and not rounded (59.9
  // gives 59), and a minus sign stands before the whole time. 3725 is 3600 + 2 * 60 + 5, hence
  // 1:02:05.
  const std::pair<double, const char*> cases[] = {
      {0, "0:00:00"},       {59, "0:00:59"},     {60, "0:01:00"},      {3599, "0:59:59"},
      {3600, "1:00:00"},    {3725, "1:02:05"},   {59.9, "0:00:59"},    {36000 + 61, "10:01:01"},
      {360000, "100:00:00"}, {-5, "-0:00:05"},
      // No integer holds these: shown as no time rather than converted out of range.
      {1e300, "0:00:00"},    {-1e300, "0:00:00"}, {std::numeric_limits<double>::quiet_NaN(), "0:00:00"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(app::formatTime(seconds), text) << seconds;
}

TEST(Rgb2unit, DividesBy255AndFillsMissingComponentsWithOne) {
  // 51 / 255 is 0.2 and 127.5 / 255 is 0.5. A component that is not a number, such as "red",
  // counts as missing and becomes 1; a fifth component is ignored; an empty array or null gives
  // opaque white.
  const std::pair<Json, std::array<double, 4>> cases[] = {
      {Json::array({255, 0, 51}), {1, 0, 0.2, 1}},
      {Json::array({0, 0, 0, 0}), {0, 0, 0, 0}},
      {Json::array({255, 255, 255, 127.5}), {1, 1, 1, 0.5}},
      {Json::array({"red", 0}), {1, 0, 1, 1}},
      {Json::array({10, 20, 30, 40, 50}), {10 / 255.0, 20 / 255.0, 30 / 255.0, 40 / 255.0}},
      {Json::array(), {1, 1, 1, 1}},
      {nullptr, {1, 1, 1, 1}},
  };
  for (const auto& [colour, unit] : cases) {
    const auto result = app::rgb2unit(colour);
    for (size_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(result[i], unit[i]) << colour.dump() << " component " << i;
  }
}

TEST(CopyTable, CopiesNestedRecordsDeeply) {
  const Json original = {{"a", {{"b", {1, 2, {{"c", "d"}}}}}}, {"n", 1}};
  Json copy = app::copy_table(original);
  EXPECT_EQ(copy, original);
  // Changed inside an object within an array within two objects: a copy that shared any inner
  // level would show the change in the original too.
  copy["a"]["b"][2]["c"] = "changed";
  copy["n"] = 2;
  EXPECT_EQ(original["a"]["b"][2]["c"], "d");
  EXPECT_EQ(original["n"], 1);
  EXPECT_EQ(app::copy_table(3), 3);
}

// Values nested far deeper than any document: copied, and printed down to the depth limit,
// without recursing level by level (which once ran the stack out on a damaged session).
TEST(CopyTableAndPrintR, HandleValuesOfAnyDepth) {
  Json deep = Json::array();
  // Wraps the empty array in 199999 objects, which makes 200000 levels. Moving the value in avoids
  // copying everything built so far at each step.
  for (int level = 1; level < 200000; ++level) deep = Json::object({{"k", std::move(deep)}});
  const Json copy = app::copy_table(deep);
  EXPECT_EQ(engine::jsonDepth(copy), 200000u);

  const std::string printed = app::formatPrintR(deep);
  // The first cut-off marker is also the last object opened, so printing stops at exactly one
  // place and nothing deeper follows.
  EXPECT_EQ(printed.find("[k] => {...}"), printed.rfind("[k] => {"));
  // Sixty-three levels are opened and closed, with one cut-off line between them: 63 + 1 + 63 =
  // 127 lines. There is no newline after the last, which leaves 126.
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 2 * 63);
  EXPECT_EQ(app::formatPrintR(Json::parse(R"({"a": {"b": 1}})"), "cap"),
            "cap    [a] => {\ncap        [b] => 1\ncap    }");
}

TEST(GetTimezone, IsTheOffsetFromUtcInSeconds) {
  const char* saved = std::getenv("TZ");
  // Copied into a string because setenv() below may invalidate the pointer that getenv() returned.
  const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
  const std::time_t winter = 1766498400;  // 2025-12-23
  const std::time_t summer = 1750680000;  // 2025-06-23
  const struct {
    const char* zone;
    std::time_t at;
    long offset;
  } cases[] = {
      {"UTC", winter, 0},
      {"Europe/Berlin", winter, 3600},
      {"Europe/Berlin", summer, 7200},
      {"America/New_York", winter, -18000},
      {"Asia/Kolkata", summer, 19800},
  };
  // TZ belongs to the whole process and is restored after this loop. The checks in it must not end
  // the test early, or later tests would run in the last zone.
  for (const auto& c : cases) {
    setenv("TZ", c.zone, 1);
    // Makes the C library read the changed TZ. Berlin appears twice because daylight saving makes
    // the offset depend on the moment: 3600 in winter, 7200 in summer.
    tzset();
    EXPECT_EQ(app::get_timezone(c.at), c.offset) << c.zone;
  }
  if (previous) {
    setenv("TZ", previous->c_str(), 1);
  } else {
    // Removed and not set to an empty text, since an empty TZ selects UTC while an absent one
    // selects the system's own zone.
    unsetenv("TZ");
  }
  tzset();
}

// --- Debug aids ---

TEST(Diagnostics, LoadingTextShowsAtTheCentreAndGoes) {
  AppRun run;
  run.context.utils.show_loading(true);
  const auto text = run.context.utils.diagnostics().loadingText();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "Loading...");
  EXPECT_EQ(text->options().font, "FredokaOne-Regular");
  EXPECT_FLOAT_EQ(text->options().fontSize, 22);
  EXPECT_FLOAT_EQ(text->x, 160);
  EXPECT_FLOAT_EQ(text->y, 240);
  // The second call puts up a new text and removes the old one, which is why the object fetched
  // above reports itself removed.
  run.context.utils.show_loading(true);  // shown again: still one
  EXPECT_TRUE(text->isRemoved());
  run.context.utils.show_loading(false);
  EXPECT_EQ(run.context.utils.diagnostics().loadingText(), nullptr);
}

TEST(Diagnostics, SimulatedBannerNeedsBothSettings) {
  // The cases also fix the defaults: showAds counts as on when it is not given, simulateAds as
  // off.
  const struct {
    std::vector<std::string> settings;
    bool shown;
  } cases[] = {
      {{"simulateAds=true"}, true},
      {{}, false},
      {{"simulateAds=true", "showAds=false"}, false},
      {{"simulateAds=false"}, false},
  };
  for (const auto& c : cases) {
    AppRun run({"play", false, c.settings});
    run.context.utils.simulateAds();
    EXPECT_EQ(run.context.utils.diagnostics().simulatedBanner() != nullptr, c.shown) << c.settings.size();
  }
}

TEST(Diagnostics, SimulatedBannerHangsFromTheVisibleTopAndTakesTouches) {
  AppRun run({"play", false, {"simulateAds=true"}});
  int touches = 0;
  run.context.utils.simulateAds([&touches](engine::TouchEvent& e) {
    // Counts the beginning of a touch only, so that a tap, which also delivers an end, adds one.
    if (e.phase == engine::TouchPhase::Began) ++touches;
    return true;
  });
  const auto banner = run.context.utils.diagnostics().simulatedBanner();
  ASSERT_NE(banner, nullptr);
  EXPECT_FLOAT_EQ(banner->width(), 360);
  EXPECT_FLOAT_EQ(banner->height(), 50);
  EXPECT_FLOAT_EQ(banner->anchorY, 0);
  EXPECT_FLOAT_EQ(banner->x, 160);
  // Anchored at its top edge, the 50-unit banner reaches from -45 to 5, so the tap at -35 below
  // lands on it although it lies above the canvas.
  EXPECT_FLOAT_EQ(banner->y, static_cast<float>(run.visible().top));
  run.tap(160, static_cast<float>(run.visible().top) + 10);
  EXPECT_EQ(touches, 1);

  run.context.utils.simulateAds();  // replaces the previous one
  EXPECT_TRUE(banner->isRemoved());
  run.context.utils.removeSimulateAds();
  EXPECT_EQ(run.context.utils.diagnostics().simulatedBanner(), nullptr);
}

TEST(Diagnostics, GridMarksZeroHalfAndWholeCanvasInRed) {
  AppRun run;  // visible area x 0..320, y -45..525
  const engine::GroupPtr grid = run.context.utils.grid();
  std::vector<std::pair<float, bool>> vertical, horizontal;  // coordinate, red
  for (const auto& child : grid->children()) {
    auto* line = dynamic_cast<engine::Line*>(child.get());
    // The group also holds the labels; the cast picks out the lines and skips the rest.
    if (!line) continue;
    const bool red = line->stroke.r == 1 && line->stroke.g == 0;
    const bool isVertical = line->points()[0].x == line->points()[1].x;
    (isVertical ? vertical : horizontal).push_back({isVertical ? line->points()[0].x : line->points()[0].y, red});
  }
  // Lines stand on multiples of 20, not at steps from the visible edge: 320 / 20 + 1 = 17 vertical
  // ones, and from -40 to 520 there are 560 / 20 + 1 = 29 horizontal ones, although the area
  // begins at -45.
  ASSERT_EQ(vertical.size(), 17u);    // 0, 20, ... 320
  ASSERT_EQ(horizontal.size(), 29u);  // -40, -20, ... 500, 520
  EXPECT_FLOAT_EQ(vertical.front().first, 0);
  EXPECT_FLOAT_EQ(horizontal.back().first, 520);
  for (const auto& [x, red] : vertical) EXPECT_EQ(red, x == 0 || x == 160 || x == 320) << x;
  for (const auto& [y, red] : horizontal) EXPECT_EQ(red, y == 0 || y == 240 || y == 480) << y;
  // Every line has its label.
  EXPECT_EQ(grid->numChildren(), 2 * (vertical.size() + horizontal.size()));

  const engine::GroupPtr dense = run.context.utils.grid(1, 1);
  // A step of 1 would need hundreds of lines each way, so both directions stop at the limit. The
  // factors are two directions, and a line plus its label for each.
  EXPECT_EQ(dense->numChildren(), 2u * 2 * app::Diagnostics::kMaxGridLines);
}

TEST(Diagnostics, ScreenshotStripSavesNumberedPictures) {
  AppRun run({"play", true, {}});
  run.context.utils.screenshotButton();
  const auto strip = run.context.utils.diagnostics().screenshotStrip();
  ASSERT_NE(strip, nullptr);
  EXPECT_FLOAT_EQ(strip->alpha, 0.01f);
  EXPECT_FLOAT_EQ(strip->height(), 50);
  EXPECT_FLOAT_EQ(strip->width(), static_cast<float>(run.visible().width()));
  run.log.str("");
  // The strip reaches from -45 to 5, so this is -25, well inside it. The last tap, 40 lower at 15,
  // misses it, and no third picture may appear.
  const float y = static_cast<float>(run.visible().top) + 20;
  run.tap(100, y);
  run.tap(200, y);
  EXPECT_TRUE(std::filesystem::exists(run.engine->files().path("shots_android_1.jpg")));
  EXPECT_TRUE(std::filesystem::exists(run.engine->files().path("shots_android_2.jpg")));
  EXPECT_EQ(run.log.str(),
            "UTILS (1766498400): taking screenshot: shots_android_1.jpg\n"
            "UTILS (1766498400): taking screenshot: shots_android_2.jpg\n");
  // Below the strip nothing is taken.
  run.tap(100, y + 40);
  EXPECT_FALSE(std::filesystem::exists(run.engine->files().path("shots_android_3.jpg")));
}

TEST(MemUsage, LogsCurrentAndHighestValues) {
  AppRun run;
  app::MemoryMonitor monitor(*run.engine, run.context.log);
  constexpr size_t MB = 1024 * 1024;
  EXPECT_EQ(monitor.usageLine("menu", 2 * MB, MB), "menu| MEM: 2.00000000 - high: 2.00000000 | TEX: 1.000000 - high: 1.000000 |");
  // The monitor remembers its peaks between calls, so the order of these three matters: memory
  // falls to 1 while its high stays 2, and textures rise to a new high of 3 that the next line
  // still shows.
  EXPECT_EQ(monitor.usageLine("", MB, 3 * MB), "| MEM: 1.00000000 - high: 2.00000000 | TEX: 3.000000 - high: 3.000000 |");
  EXPECT_EQ(monitor.usageLine("x", MB / 2, 0), "x| MEM: 0.50000000 - high: 2.00000000 | TEX: 0.000000 - high: 3.000000 |");
}

TEST(MemUsage, CountsEachPictureOnceAndMonitorsEveryFrame) {
  AppRun run;
  engine::Group& stage = run.engine->stage();
  const auto first = run.engine->graphics().newImage(&stage, "zobrik_banner-vertical.png", 360, 50);
  // Must hold before the texture is used below; a picture that failed to load would leave nothing
  // to measure.
  ASSERT_TRUE(first->loaded());
  const size_t one = app::MemoryMonitor::textureMemory(stage);
  // Four bytes for each pixel of the texture itself; the 360 by 50 at which it is drawn plays no
  // part.
  EXPECT_EQ(one, static_cast<size_t>(first->texture()->width()) * first->texture()->height() * 4);
  run.engine->graphics().newImage(&stage, "zobrik_banner-vertical.png", 360, 50);  // the same picture
  EXPECT_EQ(app::MemoryMonitor::textureMemory(stage), one);

  const std::regex line(R"(UTILS \(\d+\): \| MEM: \d+\.\d{8} - high: \d+\.\d{8} \| TEX: \d+\.\d{6} - high: \d+\.\d{6} \|)");
  run.log.str("");
  // One line is logged for each frame while monitoring is on. Passing true stops it, so of the
  // three frames only the first two are counted.
  run.context.utils.monitorMem();
  run.engine->frame();
  run.engine->frame();
  run.context.utils.monitorMem(true);
  run.engine->frame();
  std::istringstream logged(run.log.str());
  int lines = 0;
  // regex_match has to match the whole line, so extra text before or after the expected form also
  // fails.
  for (std::string text; std::getline(logged, text); ++lines) EXPECT_TRUE(std::regex_match(text, line)) << text;
  EXPECT_EQ(lines, 2);
}

}  // namespace
