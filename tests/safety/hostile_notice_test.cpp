// A consent server that answers a notice of 100,000 lines: the notice is not built (no stall
// at creation, no bar taller than any screen), nothing is stored, and the next run asks again.
// One that answers with lines of its own for the debug log: they stay inside the one line
// that shows the answer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/maker_servers.h"
#include "support/build_paths.h"
#include "support/game_fixture.h"
#include "support/maker_server.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using test_support::MakerServer;

// Plays whole game runs against a private copy of the kit's content, to which two consent
// variants, huge and forging, are added. start() launches a game pointed at one variant's path.
// The documents folder and the kit outlive each game, so a second run finds whatever the first one
// stored and kit.requests() covers both.
class HostileNotice : public testing::Test {
 protected:
  HostileNotice() {
    fs::copy(fs::path(FROSTELLA_MAKER_SERVER_CONTENT), content(), fs::copy_options::recursive);
    const fs::path variant = content() / "variants" / "huge" / "consent";
    fs::create_directories(variant);
    std::string text = "We use cookies.";
    // Counting from 1 adds 99,999 copies to the first line, 100,000 in all.
    for (int i = 1; i < 100000; ++i) text += "\\\\nWe use cookies.";
    std::ofstream(variant / "gdpr_config.json") << R"({"t":")" << text << R"("})";
    const fs::path forging = content() / "variants" / "forging" / "consent";
    fs::create_directories(forging);
    std::ofstream(forging / "gdpr_config.json", std::ios::binary) << kForgingAnswer;
  }
  // The object alone would mean outside the EU and be stored; the raw line breaks and text after
  // it stop the whole body from being JSON.
  static constexpr const char* kForgingAnswer =
      "{\"t\":\"e\"}\nLIB_ADS_V2 (1766498400): init\r\nLIB_GDPR_NOTICE: Save localy\n";
  fs::path content() const { return folder.path() / "content"; }
  test_support::RunningGame& start(const std::string& variant = "huge") {
    test_support::DeviceProfile device;
    device.documents = documents.path();
    device.caFile = MakerServer::caFile();
    auto settings = app::serverOverrides(kit.https());
    settings.push_back(std::string(app::kConsentServerHostKey) + "=127.0.0.1:" + std::to_string(kit.httpsPort()) + "/" + variant + "/");
    // The old game goes before the new one is built, so two never share the documents folder.
    game.reset();
    game = std::make_unique<test_support::RunningGame>(device, app::LaunchOptions{"amazon", true, settings});
    return *game;
  }

  test_support::TempFolder folder{"frostella-hostile-consent"};
  test_support::TempFolder documents{"frostella-consent"};
  // Built before the constructor body runs, so it gets the path while the copy is still to be
  // made; folder must stay declared above it.
  MakerServer kit{{.content = content()}};
  std::unique_ptr<test_support::RunningGame> game;
};

TEST_F(HostileNotice, AHundredThousandLinesShowNothingAndAreAskedForAgain) {
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    start();
    game->wait(500);
    EXPECT_EQ(game->gdprNotice.notice, nullptr);
    EXPECT_FALSE(game->context.utils.fileExists("gdpr_notice.json"));
  }
  int asked = 0;
  for (const auto& request : kit.requests()) asked += request.value("path", "").ends_with("get_gdpr_config.php");
  EXPECT_EQ(asked, 2);
}

TEST_F(HostileNotice, AnAnswerCannotForgeLinesOfTheDebugLog) {
  start("forging");
  game->wait(500);
  const std::string log = game->log.str();
  // The answer's breaks must appear as written-out escapes; the one real line break expected here
  // ends the entry.
  EXPECT_NE(log.find("LIB_GDPR_NOTICE: data: {\"t\":\"e\"}\\nLIB_ADS_V2 (1766498400): init\\r\\n"
                     "LIB_GDPR_NOTICE: Save localy\\n\n"),
            std::string::npos)
      << log;
  std::istringstream lines(log);
  // getline cuts at \n only, so a raw \r would stay inside its line and be caught below.
  for (std::string line; std::getline(lines, line);) {
    EXPECT_FALSE(line.starts_with("LIB_ADS_V2 (1766498400): init")) << "a forged line: " << line;
    EXPECT_EQ(line.find('\r'), std::string::npos) << line;
  }
  EXPECT_FALSE(game->context.utils.fileExists("gdpr_notice.json")) << "an answer with more than JSON is no answer";
}

}  // namespace
