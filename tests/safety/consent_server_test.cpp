// The consent notice against the maker-server kit: "e" stores the answer and is never asked
// again, the answer's variants shape the bar, the auto-close, the open and close reports only
// with "n" above 0, a failed "open" report, answers that are not JSON or not 200, and an
// answer that comes after the menu was left.
#include <gtest/gtest.h>

#include "app/maker_servers.h"
#include "support/game_fixture.h"
#include "support/maker_server.h"
#include "support/temp_folder.h"

namespace {

using test_support::MakerServer;
using test_support::RunningGame;

constexpr const char* kEndpoint = "get_gdpr_config.php";

class ConsentServer : public testing::Test {
 protected:
  // A game on the shared documents folder whose consent server is the kit, in a variant.
  RunningGame& start(const std::string& variant = "") {
    test_support::DeviceProfile device;
    device.documents = documents.path();
    device.caFile = MakerServer::caFile();
    auto settings = app::serverOverrides(kit.https());
    settings.push_back(std::string(app::kConsentServerHostKey) + "=127.0.0.1:" + std::to_string(kit.httpsPort()) +
                       "/" + (variant.empty() ? "" : variant + "/"));
    game.reset();
    game = std::make_unique<RunningGame>(device, app::LaunchOptions{"amazon", true, settings});
    return *game;
  }
  // The consent requests the kit saw, by their "action" ("" for the configuration).
  std::vector<std::string> actions() {
    std::vector<std::string> seen;
    for (const auto& r : kit.requests()) {
      const std::string path = r.value("path", "");
      if (path.size() < std::string(kEndpoint).size() || !path.ends_with(kEndpoint)) continue;
      seen.push_back(r["params"].value("action", ""));
    }
    return seen;
  }
  safety::LibGdprNotice& notices() { return game->gdprNotice; }
  bool stored() { return game->context.utils.fileExists("gdpr_notice.json"); }
  void tapClose() {
    const auto& v = game->context.metrics.visible;
    game->tap(static_cast<float>(160 + v.width() / 2 - 13), static_cast<float>(v.top + 13));
  }

  MakerServer kit;
  test_support::TempFolder documents{"frostella-consent"};
  std::unique_ptr<RunningGame> game;
};

TEST_F(ConsentServer, OutsideTheEuNothingShowsAndTheNextRunDoesNotAsk) {
  start("e");
  EXPECT_EQ(notices().notice, nullptr);
  EXPECT_TRUE(stored());
  EXPECT_NE(game->log.str().find("LIB_GDPR_NOTICE: Not in EU"), std::string::npos);
  start("e");
  EXPECT_EQ(actions(), std::vector<std::string>{""});
}

struct VariantCase {
  const char* variant;
  float height;
  double offset;
};

class ConsentVariants : public ConsentServer, public testing::WithParamInterface<VariantCase> {};

TEST_P(ConsentVariants, ShapeTheBar) {
  start(GetParam().variant);
  ASSERT_NE(notices().notice, nullptr);
  const auto& view = notices().notice->view();
  EXPECT_FLOAT_EQ(notices().notice->items.at("background").object->height(), GetParam().height);
  EXPECT_FLOAT_EQ(view->y, static_cast<float>(game->context.metrics.visible.top + GetParam().offset +
                                               GetParam().height / 2));
  EXPECT_TRUE(stored());
}

INSTANTIATE_TEST_SUITE_P(Kit, ConsentVariants,
                         testing::Values(VariantCase{"one", 23, 0}, VariantCase{"three", 49, 0},
                                         VariantCase{"y", 36, 40}),
                         [](const auto& info) { return std::string(info.param.variant); });

TEST_F(ConsentServer, ClosesItselfAfterFiveSecondsAndReportsNothingWithoutN) {
  start("ttc");
  game->wait(4500);
  ASSERT_NE(notices().notice, nullptr);
  game->wait(700);
  EXPECT_EQ(notices().notice, nullptr);
  EXPECT_EQ(actions(), std::vector<std::string>{""});
}

TEST_F(ConsentServer, WithNItReportsTheOpeningAndTheClosing) {
  start("n");
  ASSERT_NE(notices().notice, nullptr);
  EXPECT_EQ(actions(), (std::vector<std::string>{"", "open"}));
  EXPECT_TRUE(stored());
  tapClose();
  game->wait(200);
  EXPECT_EQ(notices().notice, nullptr);
  EXPECT_EQ(actions(), (std::vector<std::string>{"", "open", "close"}));
  EXPECT_NE(game->log.str().find("LIB_GDPR_NOTICE: CLOSE: https://127.0.0.1:"), std::string::npos);
}

TEST_F(ConsentServer, AFailedOpenReportLeavesTheNoticeDueNextRun) {
  start();
  kit.setFault("n/get_gdpr_config.php", "body=truncate");
  game->context.zobrik_settings[std::string(app::kConsentServerHostKey)] =
      "127.0.0.1:" + std::to_string(kit.httpsPort()) + "/n/";
  notices().createNotice({"Shown once", 0, 0, "https://policy.example/", true});
  std::filesystem::remove(documents / "gdpr_notice.json");  // written by the plain answer above
  game->wait(200);
  EXPECT_NE(notices().notice, nullptr);
  EXPECT_FALSE(stored());
}

TEST_F(ConsentServer, AnswersThatAreNotJsonOrNotOkShowAndStoreNothing) {
  for (const char* fault : {"body=garbage", "status=500", "status=404&body=garbage"}) {
    kit.setFault(kEndpoint, fault);
    start();
    EXPECT_EQ(notices().notice, nullptr) << fault;
    EXPECT_FALSE(stored()) << fault;
  }
}

TEST_F(ConsentServer, AnAnswerAfterTheMenuWasLeftIsIgnored) {
  kit.setFault(kEndpoint, "status=503");  // the first visit gets no notice
  start();
  kit.resetFaults();
  notices().init();  // asks again
  ASSERT_TRUE(notices().requestRunning());
  game->engine->scenes().gotoScene("game");  // leaves the menu before the answer's frame
  game->wait(500);
  EXPECT_EQ(notices().notice, nullptr);
  EXPECT_FALSE(stored());
  game->engine->scenes().gotoScene("menu");  // a later visit does not ask again this run
  game->wait(500);
  EXPECT_EQ(notices().notice, nullptr);
  EXPECT_FALSE(notices().requestRunning());
}

}  // namespace
