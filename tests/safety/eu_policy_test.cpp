// The EU policy alert: due until "Close message", still due after "See details", and its
// message by the settings' `coppa` flag.
#include <gtest/gtest.h>

#include "safety/eu_policy.h"
#include "safety/parental_gate.h"
#include "support/game_fixture.h"

namespace {

using test_support::RunningGame;

// Runs safety::EuPolicy inside a RunningGame and reads the outcome from the game's alerts,
// platform log and saved files. show() opens the alert, and answer(n) presses a button counted
// from 1, which triggers what the policy does next. A further show() then tells whether the
// message is still due.
class EuPolicyTest : public testing::Test {
 protected:
  explicit EuPolicyTest(std::vector<std::string> settings = {}) : game({}, {"amazon", false, std::move(settings)}) {}
  engine::Alerts& alerts() { return game.engine->native().alerts(); }

  RunningGame game;
  // Declared after game because it is built from game.context; it is also destroyed first.
  safety::EuPolicy policy{game.context};
};

TEST_F(EuPolicyTest, CloseMessageEndsIt) {
  EXPECT_EQ(policy.load_eu_privacy(), 1);
  policy.show();
  ASSERT_TRUE(alerts().isOpen());
  EXPECT_EQ(alerts().title(), "Notice");
  EXPECT_EQ(alerts().buttons(), (std::vector<std::string>{"Close message", "See details"}));
  alerts().answer(1);
  EXPECT_EQ(policy.load_eu_privacy(), 0);
  // The default of -1 makes a missing key fail instead of passing as 0.
  EXPECT_EQ(game.context.load_save.Load("eu_policy.data")->value("is_first_run", -1), 0);
  policy.show();
  EXPECT_FALSE(alerts().isOpen());
}

TEST_F(EuPolicyTest, SeeDetailsOpensThePageAndLeavesItDue) {
  policy.show();
  alerts().answer(2);
  EXPECT_NE(game.engine.platformLines().find("openURL https://www.frostella.app/eu-policy.shtml"), std::string::npos);
  EXPECT_FALSE(game.context.utils.fileExists("eu_policy.data"));
  policy.show();
  EXPECT_TRUE(alerts().isOpen());
}

class EuPolicyBehindTheGate : public EuPolicyTest {
 protected:
  EuPolicyBehindTheGate() : EuPolicyTest({"parental_gate=true"}) {}
};

TEST_F(EuPolicyBehindTheGate, SeeDetailsAsksTheGateFirst) {
  policy.show();
  alerts().answer(2);
  // The gate's question arrives through the same alerts object, so the title is what tells it from
  // the policy's own alert.
  ASSERT_TRUE(alerts().isOpen());
  EXPECT_EQ(alerts().title(), safety::ParentalGate::kTitle);
  alerts().answer(3);  // "Cancel": the page stays shut
  EXPECT_EQ(game.engine.platformLines().find("openURL"), std::string::npos);
}

TEST_F(EuPolicyTest, TheMessageFollowsTheChildDirectedFlag) {
  EXPECT_EQ(policy.message().find("We use device identifiers to personalise content and ads"), 0u);
  // Set after the policy was built: message() has to look at the flag when it is called.
  game.context.zobrik_settings["coppa"] = true;
  EXPECT_EQ(policy.message(),
            "We use device identifiers to deliver ads. We also share such identifiers and other information from "
            "your device with our advertising partners.");
}

}  // namespace
