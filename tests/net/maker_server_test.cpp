// The kit's own behaviour that tests lean on: faults from a file, faults that wear off, and
// content that stays inside its folder.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/http.h"
#include "support/maker_server.h"

namespace {

using test_support::MakerServer;

// Checks the kit itself by sending it plain requests through engine::Http. The helper queues a
// request, waits for it and polls, then returns the status; 0 stands for a failed transfer and -1
// for a callback that did not run. Error statuses such as 503 come back as numbers because they
// count as answers.
long statusOf(engine::Http& http, const std::string& url) {
  long status = -1;
  http.get({url}, [&status](const engine::HttpResponse& r) { status = r.ok ? r.status : 0; });
  http.waitForAll();
  http.poll();
  return status;
}

TEST(MakerServerKit, FaultsFromAFileApplyAtStartAndWearOffAfterTheirTimes) {
  // The two 503 answers are used up by one request per scheme, so the third gets 200. The banner
  // rule has no "times" and lasts until resetFaults; its status may be a string.
  MakerServer kit({.faultsJson = R"({"ads/get_settings_v3.php": {"status": 503, "times": 2},
                                     "cooking_games/banners/*": {"status": "404"}})"});
  engine::Http http(MakerServer::caFile());
  const std::string settings = kit.https("ads/get_settings_v3.php?store=play");
  EXPECT_EQ(statusOf(http, settings), 503);
  EXPECT_EQ(statusOf(http, kit.http("ads/get_settings_v3.php?store=play")), 503) << "both schemes";
  EXPECT_EQ(statusOf(http, settings), 200);
  EXPECT_EQ(statusOf(http, kit.https("cooking_games/banners/frostella_more_games_portrait.png")), 404);
  kit.resetFaults();
  EXPECT_EQ(statusOf(http, kit.https("cooking_games/banners/frostella_more_games_portrait.png")), 200);
}

TEST(MakerServerKit, NamesFromTheQueryNeverLeaveTheContentFolder) {
  MakerServer kit;
  engine::Http http(MakerServer::caFile());
  for (const char* store : {"..%2Fads%2Fsettings_play", "../ads/settings_play", ".hidden", "play%00"}) {
    SCOPED_TRACE(store);
    std::string body;
    http.get({kit.https(std::string("ads/get_settings_v3.php?store=") + store)},
             [&body](const engine::HttpResponse& r) { body = r.body; });
    http.waitForAll();
    http.poll();
    // The body starts empty, so "{}" also proves that an answer came.
    EXPECT_EQ(body, "{}");
  }
  EXPECT_EQ(statusOf(http, kit.https("cooking_games/banners/..%2F..%2Fads%2Fsettings_play.json")), 404);
}

}  // namespace
