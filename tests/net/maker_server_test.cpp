// The kit's own behaviour that tests lean on: faults from a file, faults that wear off, and
// content that stays inside its folder, and the browser edition's page served beside the
// endpoints.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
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

// The page folder answers first, each file with the type a browser insists on; what it does not
// hold still reaches the endpoints, and no address leads out of it.
TEST(MakerServerKit, ServesThePageFolderBesideTheEndpoints) {
  test_support::TempFolder root("frostella-page");
  const auto page = root.path() / "page";
  std::filesystem::create_directories(page / "icons");
  const std::map<std::string, std::string> files{
      {"page/index.html", "<!doctype html>page"}, {"page/frostella.wasm", "wasm bytes"},
      {"page/frostella.js", "var Module;"},       {"page/frostella.data", "packed"},
      {"page/manifest.webmanifest", "{}"},        {"page/icons/icon-192.png", "png bytes"},
      {"secret.txt", "outside the page"}};
  for (const auto& [name, bytes] : files) std::ofstream(root.path() / name, std::ios::binary) << bytes;
  MakerServer kit({.web = page});
  engine::Http http(MakerServer::caFile());
  struct Case {
    std::string path;
    long status;
    std::string type;  // the start of the content type
    std::string body;  // the start of the body
    bool fromPage;     // answered from the page folder
  };
  const Case cases[] = {
      {"", 200, "text/html", "<!doctype html>page", true},
      {"index.html", 200, "text/html", "<!doctype html>page", true},
      {"frostella.wasm", 200, "application/wasm", "wasm bytes", true},
      {"frostella.js", 200, "text/javascript", "var Module;", true},
      {"frostella.data", 200, "application/octet-stream", "packed", true},
      {"manifest.webmanifest", 200, "application/manifest+json", "{}", true},
      {"icons/icon-192.png", 200, "image/png", "png bytes", true},
      {"ads/get_settings_v3.php?store=play", 200, "application/json", "{", false},
      {"cooking_games/banners/frostella_more_games_portrait.png", 200, "image/png", "", false},
      {"%2E%2E/secret.txt", 404, "", "", false},
      {"icons/%2E%2E/%2E%2E/secret.txt", 404, "", "", false},
      {"missing.js", 404, "", "", false},
  };
  for (const auto& c : cases) {
    for (const std::string& url : {kit.https(c.path), kit.http(c.path)}) {
      SCOPED_TRACE(url);
      engine::HttpResponse got;
      http.get({url}, [&got](const engine::HttpResponse& r) { got = r; });
      http.waitForAll();
      http.poll();
      ASSERT_TRUE(got.ok) << got.error;
      EXPECT_EQ(got.status, c.status);
      EXPECT_EQ(got.body.find("outside the page"), std::string::npos);
      if (c.status != 200) continue;
      EXPECT_TRUE(got.headers["content-type"].starts_with(c.type)) << got.headers["content-type"];
      EXPECT_TRUE(got.body.starts_with(c.body)) << got.body.substr(0, 40);
      if (c.fromPage) {
        EXPECT_EQ(got.headers["cache-control"], "no-cache") << "a new build must reach the page at once";
      }
    }
  }
}

// A socket bound to `address`:`port` and not listening: a connection there is refused, and
// nobody else can take the port at that address meanwhile. Invalid (-1) when it is taken.
struct HeldPort {
  HeldPort(const std::string& address, int port) : fd(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address.c_str(), &at.sin_addr);
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
      close(fd);
      fd = -1;
    }
  }
  ~HeldPort() {
    if (fd >= 0) close(fd);
  }
  HeldPort(const HeldPort&) = delete;
  int fd;
};

// By default only this machine's 127.0.0.1 reaches the kit; another address is served when
// asked for, and then alone (two addresses of the loopback range stand for two networks).
TEST(MakerServerKit, ListensOnLoopbackUnlessAnotherAddressIsAsked) {
  struct Case {
    std::string listen;
    std::string served;    // the address that reaches the kit
    std::string unserved;  // the one that must not
  };
  // The tests' proxy rule lets only 127.0.0.1 and localhost past; this one address joins them.
  setenv("no_proxy", "127.0.0.1,127.0.0.2,localhost", 1);
  for (const Case& c : {Case{"", "127.0.0.1", "127.0.0.2"}, Case{"127.0.0.2", "127.0.0.2", "127.0.0.1"}}) {
    SCOPED_TRACE("listen " + c.listen);
    // The kit's port is free at the address it does not serve only when nothing else on this
    // machine (another test's kit, say) listens there: it is held while the case runs, and a
    // kit on a port taken there is passed over for another.
    std::optional<MakerServer> kit;
    std::optional<HeldPort> held;
    for (int attempt = 0; attempt < 20 && !(held && held->fd >= 0); ++attempt) {
      held.reset();
      kit.reset();
      kit.emplace(test_support::MakerServerOptions{.listen = c.listen});
      held.emplace(c.unserved, kit->httpPort());
    }
    ASSERT_TRUE(held && held->fd >= 0) << "no port of the kit was free at " << c.unserved;
    engine::Http http;
    for (const auto& [host, reached] : {std::pair{c.served, true}, std::pair{c.unserved, false}}) {
      const std::string url = "http://" + host + ":" + std::to_string(kit->httpPort()) +
                              "/ads/get_settings_v3.php?store=play";
      EXPECT_EQ(statusOf(http, url), reached ? 200 : 0) << url;
    }
  }
}

}  // namespace
