// The script runner against a headless engine: every command of the script language, and the
// errors that stop a run with the line that caused them.
#include "engine/script.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/shapes.h"
#include "engine_fixture.h"
#include "support/disk_space.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Runs scripts through one ScriptRunner on the fixture's engine and checks what they leave behind:
// the ScriptResult, the engine's clock and frame count, the text in out_, the files under root()
// and the touches in touches_. A test that looks at touches has to call touchPad() before run(),
// since only its listener fills touches_. The clock carries on from one run() to the next within a
// test, so times are either totals or differences from a noted start.
class ScriptTest : public engine_logic_test::EngineTest {
 protected:
  ScriptResult run(const std::string& text) { return runner_.runText(text); }

  // A full-canvas rectangle that records every touch it gets.
  std::shared_ptr<Rect> touchPad() {
    // A Rect is placed by its centre, so (160, 240) with 320 x 480 covers x 0..320 and y 0..480.
    auto pad = engine().stage().add<Rect>(320, 480);
    pad->x = 160;
    pad->y = 240;
    pad->addTouchListener([this](TouchEvent& e) {
      // Stores a copy, so the event can still be checked after the run is over.
      touches_.push_back(e);
      return true;
    });
    return pad;
  }

  std::ostringstream out_;
  // Declared after out_, because members are initialised in order of declaration and the runner is
  // given out_. root() is the folder that paths in a script, such as that of "shot", start from.
  ScriptRunner runner_{engine(), out_, root()};
  std::vector<TouchEvent> touches_;
};

TEST_F(ScriptTest, WaitRunsFramesForThatMuchVirtualTime) {
  EXPECT_TRUE(run("wait 500\n# a comment\n\n   wait 500   # and another\n").ok);
  EXPECT_NEAR(engine().clock().millis(), 1000, 1e-6);
  // 60 frames for 1000 ms of virtual time: each wait of 500 runs 30 of them.
  EXPECT_EQ(engine().frameCount(), 60);
}

TEST_F(ScriptTest, TapPressMoveAndReleaseBecomeTouchPhases) {
  touchPad();
  ASSERT_TRUE(run("tap 10 20\npress 30 40\nmove 50.5 60\nrelease 70 80\n").ok);
  // One tap is two events, Began and Ended at the same point, so four commands give five touches.
  ASSERT_EQ(touches_.size(), 5u);
  const TouchPhase kPhases[] = {TouchPhase::Began, TouchPhase::Ended, TouchPhase::Began,
                                TouchPhase::Moved, TouchPhase::Ended};
  const float kXs[] = {10, 10, 30, 50.5f, 70};
  for (size_t i = 0; i < touches_.size(); ++i) {
    EXPECT_EQ(touches_[i].phase, kPhases[i]) << i;
    EXPECT_EQ(touches_[i].x, kXs[i]) << i;
  }
  // xStart stays where the finger went down: pressed at x 30, moved to 50.5, released at 70, it
  // still reads 30.
  EXPECT_EQ(touches_[4].xStart, 30);
  EXPECT_EQ(touches_[4].y, 80);
}

TEST_F(ScriptTest, DragMovesAlongTheLineOverItsTime) {
  touchPad();
  const double start = engine().clock().millis();
  // From (0, 100) to (200, 300), so y - x is 100 at every point of the line; the loop below uses
  // that to check each move.
  ASSERT_TRUE(run("drag 0 100 200 300 500").ok);
  ASSERT_GE(touches_.size(), 4u);
  EXPECT_EQ(touches_.front().phase, TouchPhase::Began);
  EXPECT_EQ(touches_.back().phase, TouchPhase::Ended);
  EXPECT_EQ(touches_.back().x, 200);
  EXPECT_EQ(touches_.back().y, 300);
  float lastX = 0;
  // Leaves out the first and last touch, which are Began and Ended. lastX begins at the drag's own
  // start, so even the first move must have gone forward.
  for (size_t i = 1; i + 1 < touches_.size(); ++i) {
    EXPECT_EQ(touches_[i].phase, TouchPhase::Moved) << i;
    EXPECT_GT(touches_[i].x, lastX) << "the finger went backwards at " << i;
    EXPECT_FLOAT_EQ(touches_[i].y - touches_[i].x, 100) << "off the line at " << i;
    lastX = touches_[i].x;
  }
  // The last move already reaches the end point; the release does not jump there.
  EXPECT_EQ(lastX, 200);
  // Events fall on frames, so the span may differ from 500 ms by up to two of them.
  EXPECT_NEAR(touches_.back().time - touches_.front().time, 500, 2 * Engine::kFrameMs);
  EXPECT_GE(engine().clock().millis() - start, 500);
}

TEST_F(ScriptTest, KeySendsDownThenUp) {
  std::vector<std::string> keys;
  engine().events().addKeyListener([&](const KeyEvent& k) {
    keys.push_back(k.keyName + " " + k.phase);
    return true;
  });
  ASSERT_TRUE(run("key back\nkey a\n").ok);
  EXPECT_EQ(keys, (std::vector<std::string>{"back down", "back up", "a down", "a up"}));
}

TEST_F(ScriptTest, AlertAnswersTheOpenAlertByButtonOrDismissal) {
  std::vector<int> answers;
  // Shows a fresh alert for each answer, since an answered alert is closed and "alert" fails when
  // none is open.
  auto ask = [&] {
    engine().native().alerts().show("Rate us", "Do you like it?", {"Later", "Yes", "No"},
                                    [&](int button) { answers.push_back(button); });
  };
  ask();
  ASSERT_TRUE(run("alert 2").ok);
  ask();
  ASSERT_TRUE(run("alert dismiss").ok);
  // Buttons count from 1, so "alert 2" is "Yes"; a dismissal reports 0.
  EXPECT_EQ(answers, (std::vector<int>{2, 0}));
  EXPECT_FALSE(engine().native().alerts().isOpen());
  EXPECT_NE(platformLines().find("PLATFORM: alert \"Rate us\""), std::string::npos) << platformLines();
}

TEST_F(ScriptTest, ErrorsStopTheRunAndNameTheirLine) {
  struct Case {
    std::string script;
    int line;
    std::string says;
  };
  const Case kCases[] = {
      {"wait 10\n# fine so far\n\nfly 3 4\nwait 10\n", 4, "fly"},
      {"alert 1\n", 1, "no alert"},
      {"wait\n", 1, "wait"},
      {"wait -5\n", 1, "wait"},
      {"wait inf\n", 1, "wait"},
      {"tap 10\n", 1, "tap"},
      {"tap 10 twenty\n", 1, "tap"},
      {"drag 0 0 10 10 nan\n", 1, "drag"},
      {"key\n", 1, "key"},
      {"pixel 1 2 3\n", 1, "pixel"},
      {"suspend\n", 1, "suspend"},
      {"shot\n", 1, "shot"},
      // Numbers out of bounds: each would run for ever or overflow a conversion.
      {"wait 10\nwait 1e300\n", 2, "wait: 1e300"},
      {"wait 86400001\n", 1, "wait: 86400001"},
      {"suspend 1e12\n", 1, "suspend: 1e12"},
      {"pixel 1e300 1e300\n", 1, "pixel: 1e300"},
      {"pixel 5 -1e39\n", 1, "pixel: -1e39"},
      {"tap 100001 5\n", 1, "tap: 100001"},
      {"move 5 1e300\n", 1, "move: 1e300"},
      {"drag 0 0 1e39 0 100\n", 1, "drag: 1e39"},
      {"drag 0 0 10 10 1e300\n", 1, "drag: 1e300"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.script);
    const ScriptResult result = run(c.script);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.line, c.line);
    // Looks for a part of the message only. The cases with numbers out of bounds expect the number
    // as the script wrote it, "1e300" and not its digits.
    EXPECT_NE(result.message.find(c.says), std::string::npos) << result.message;
  }
}

// The bounds themselves are allowed: 100000 runs here, while 100001 is an error in the test above.
// A drag or a wait of 0 ms is allowed too.
TEST_F(ScriptTest, NumbersAtTheirBoundsStillRun) {
  ASSERT_TRUE(engine().canDraw());
  EXPECT_TRUE(run("tap -100000 100000\nmove 0 0\nrelease 0 0\ndrag 0 0 5 5 0\nwait 0\n").ok);
  EXPECT_TRUE(run("pixel -100000 100000\n").ok);
  // Off the screen even alpha is 0, which tells it from an empty spot on the screen, read as 0 0 0
  // 255.
  EXPECT_EQ(out_.str(), "pixel -100000 100000 0 0 0 0\n");  // off the screen
}

TEST_F(ScriptTest, AByteOrderMarkBeforeTheFirstCommandIsSkipped) {
  // A hex escape takes in every hex digit that follows, and ends here only because 'w' is none. A
  // command beginning with a to f, such as "drag", would need its string split after the mark.
  const ScriptResult result = run("\xEF\xBB\xBFwait 100\nwait 50\n");
  EXPECT_TRUE(result.ok) << result.message;
  EXPECT_NEAR(engine().clock().millis(), 150, 1e-6);
  // Only at the very start: elsewhere the same bytes are no command.
  EXPECT_EQ(run("wait 1\n\xEF\xBB\xBFwait 1\n").line, 2);
}

TEST_F(ScriptTest, AlertFailsForAButtonTheAlertDoesNotHave) {
  // With two buttons, 3 and 0 are out of range, 1.5 is not whole, 99999999999 is more than a
  // 32-bit int holds and "yes" is no number.
  for (const char* answer : {"alert 3", "alert 0", "alert 1.5", "alert 99999999999", "alert yes"}) {
    SCOPED_TRACE(answer);
    bool answered = false;
    engine().native().alerts().show("Title", "Message", {"A", "B"}, [&](int) { answered = true; });
    EXPECT_FALSE(run(answer).ok);
    EXPECT_FALSE(answered);
    EXPECT_TRUE(engine().native().alerts().isOpen());
    // Closes the alert the script left open before the next round shows its own. Its callback
    // refers to this round's local variable, so it must not outlive the round.
    engine().native().alerts().answer(0);
  }
}

TEST_F(ScriptTest, SuspendSendsSuspendThenResumeAroundTheTimeAway) {
  struct Seen {
    std::string event;
    double gameTime;
    int64_t epochMs;
  };
  std::vector<Seen> seen;
  engine().events().addSystemListener([&](SystemEvent e) {
    // Reads both clocks at the moment of each event, so the differences below cover just the time
    // between suspend and resume.
    seen.push_back({systemEventName(e), engine().clock().millis(), engine().clock().epochMillis()});
  });
  ASSERT_TRUE(run("suspend 1000").ok);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].event, "applicationSuspend");
  EXPECT_EQ(seen[1].event, "applicationResume");
  // The time away passes on the time of day; the game's own time stands still through it.
  EXPECT_GE(seen[1].epochMs - seen[0].epochMs, 1000);
  EXPECT_LT(seen[1].gameTime - seen[0].gameTime, 2 * Engine::kFrameMs);
}

TEST_F(ScriptTest, QuitStopsTheRunThere) {
  // The third line would be an error if it were reached, so ok shows that the run ended at "quit".
  EXPECT_TRUE(run("wait 10\nquit\nno such command\n").ok);
  EXPECT_TRUE(engine().quitting());
}

TEST_F(ScriptTest, PixelPrintsTheColourUnderAPoint) {
  ASSERT_TRUE(engine().canDraw());
  auto red = engine().stage().add<Rect>(100, 100);
  red->x = 50;
  red->y = 50;
  red->setFillColor(1, 0, 0);
  ASSERT_TRUE(run("pixel 20 30\npixel 300 400\n").ok);
  // Each line repeats the point and adds red, green, blue and alpha. The square covers 0..100 both
  // ways, so (20, 30) is red and (300, 400) is the opaque black behind it.
  EXPECT_EQ(out_.str(), "pixel 20 30 255 0 0 255\npixel 300 400 0 0 0 255\n");
}

TEST_F(ScriptTest, ShotSavesWhatTheScreenShowsAsAPng) {
  ASSERT_TRUE(engine().canDraw());
  // The test makes no "shots" folder; the command has to create it.
  ASSERT_TRUE(run("wait 20\nshot shots/first.png\n").ok);
  const fs::path file = root() / "shots/first.png";
  ASSERT_TRUE(fs::exists(file));
  std::ifstream in(file, std::ios::binary);
  char signature[8] = {};
  in.read(signature, 8);
  // A PNG file begins with one non-text byte and then these three letters, hence the offset of 1.
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}

TEST_F(ScriptTest, AShotThatDoesNotFitOnTheDiskFailsAndLeavesNoFile) {
  ASSERT_TRUE(engine().canDraw());
  // Declared outside the block so that it outlives `full`, whose limit is meant for the run alone.
  // The directory_iterator at the end throws if "shots" is missing, so the failed command must
  // still have made the folder.
  ScriptResult result;
  {
    test_support::DiskSpace full(100);  // a PNG of the screen takes far more
    result = run("shot shots/full.png\n");
  }
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.message.find("cannot save"), std::string::npos) << result.message;
  // Neither the picture nor a part of it.
  for (const auto& entry : fs::directory_iterator(root() / "shots")) ADD_FAILURE() << "left behind: " << entry.path();
}

TEST_F(ScriptTest, AMissingScriptFileFails) {
  const ScriptResult result = runner_.runFile(root() / "missing.txt");
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.message.find("missing.txt"), std::string::npos);
}

TEST_F(ScriptTest, AScriptFileRunsLikeItsText) {
  const fs::path file = root() / "walk.txt";
  // The temporary stream closes the file at the end of this statement, before runFile() reads it.
  // The lines end in \r\n, and the \r must not become part of the number.
  std::ofstream(file) << "wait 100\r\nbogus\r\n";
  const ScriptResult result = runner_.runFile(file);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.line, 2);
  EXPECT_NEAR(engine().clock().millis(), 100, 1e-6);
}

}  // namespace
}  // namespace engine
