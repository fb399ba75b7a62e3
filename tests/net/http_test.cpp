// The engine's HTTP against the maker-server kit: answers, failures, certificates, cancel,
// downloads and the time at which answers arrive.
#include "engine/http.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/build_paths.h"
#include "support/maker_server.h"
#include "support/quiet_listener.h"
#include "support/temp_folder.h"

namespace {

using engine::Http;
using engine::HttpRequest;
using engine::HttpResponse;
using test_support::MakerServer;

// The path has no leading slash because the same text serves as the argument of kit.https() and
// setFault() and as the "path" expected in the kit's request log. A URL put together by hand has
// to add the slash itself.
constexpr const char* kSettingsPath = "ads/get_settings_v3.php";
// The delay faults are chosen around this value: a delay of 100 ms has to arrive in time and one
// of 1500 ms has to fail, so changing it means checking both.
constexpr long kShortTimeoutMs = 700;

// Binary mode keeps the bytes as they are on disk, which the body comparisons need. A path that
// cannot be opened reads as an empty string, with no failure reported here.
std::string kitContent(const std::string& relative) {
  std::ifstream in(std::filesystem::path(FROSTELLA_MAKER_SERVER_CONTENT) / relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs one request to its end and returns what its callback got (nothing if it never ran).
std::optional<HttpResponse> fetch(Http& http, const HttpRequest& request) {
  std::optional<HttpResponse> got;
  // Counted apart from `got`, since a second callback would only overwrite the first response and
  // go unnoticed.
  int calls = 0;
  http.get(request, [&](const HttpResponse& r) {
    got = r;
    ++calls;
  });
  // The order matters: waitForAll() ends the transfers but runs no callback, and the poll() after
  // it delivers them. Both come before the return because the callback writes to locals of this
  // function.
  http.waitForAll();
  http.poll();
  EXPECT_EQ(calls, 1);
  return got;
}

// The cap of 1 MiB (1048576 bytes) lies below the 3000000 bytes that the oversize faults ask for,
// so those answers have to run into it.
HttpRequest shortRequest(const std::string& url) {
  HttpRequest request{url};
  request.connectTimeoutMs = kShortTimeoutMs;
  request.timeoutMs = kShortTimeoutMs;
  request.maxBodyBytes = 1024 * 1024;
  return request;
}

// GoogleTest builds a new fixture for each test, so faults, the request log and the list of
// allowed servers do not carry over. Members are destroyed in reverse order, which ends the client
// before the server it talks to.
class HttpAgainstKit : public ::testing::Test {
 protected:
  MakerServer kit;
  Http http{MakerServer::caFile()};
};

// `ok` means that an answer arrived whole, not that the server was content: a 500 has ok = true. A
// `status` of 0 leaves the status unchecked.
struct AnswerCase {
  const char* name;
  const char* fault;  // the control endpoint's query; "" for none
  bool ok;
  long status;
  bool jsonBody;
};

// The failures end at different stages, which shows in the status: a truncated or oversized body
// still reports the 200 received before it, and a refused redirect reports its own 302.
const AnswerCase kAnswers[] = {
    {"the document", "", true, 200, true},
    {"a server error is an answer", "status=500", true, 500, false},
    {"garbage is an answer", "body=garbage", true, 200, false},
    {"only slow is still in time", "delay_ms=100", true, 200, true},
    {"a truncated body", "body=truncate", false, 200, false},
    {"past the cap with a length", "body=oversize&bytes=3000000", false, 200, false},
    {"past the cap in chunks", "body=oversize_chunked&bytes=3000000", false, 200, false},
    {"slower than the total timeout", "delay_ms=1500", false, 0, false},
    {"a redirect to another scheme", "location=ftp://127.0.0.1/settings.json", false, 302, false},
};

TEST_F(HttpAgainstKit, AnswersAndFailuresReachTheCallback) {
  for (const AnswerCase& c : kAnswers) {
    SCOPED_TRACE(c.name);
    // One kit serves all the cases, so the fault of the case before has to be cleared first.
    kit.resetFaults();
    if (*c.fault) kit.setFault(kSettingsPath, c.fault);
    const auto response = fetch(http, shortRequest(kit.https(std::string(kSettingsPath) + "?store=play")));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->ok, c.ok) << response->error;
    // Callers may rely on either sign: the error text is empty exactly when ok is true.
    EXPECT_EQ(response->ok, response->error.empty()) << response->error;
    if (c.status) {
      EXPECT_EQ(response->status, c.status);
    }
    // Garbage arrives whole and is ok, yet does not parse. A failed case has an empty body, which
    // must not parse either.
    EXPECT_EQ(engine::parseJson(response->body).has_value(), c.jsonBody) << response->body.substr(0, 80);
    if (!c.ok) {
      EXPECT_TRUE(response->body.empty());
    }
  }
}

struct RedirectCase {
  const char* name;
  bool fromHttps;
  bool toHttps;
  bool followed;
};

// A redirect is followed within a scheme and from http up to https; an https request never
// follows one down to plain http, where its answer could be read and changed on the way.
TEST_F(HttpAgainstKit, RedirectsAreFollowedExceptFromHttpsToHttp) {
  const RedirectCase cases[] = {
      {"https to https", true, true, true},
      {"http to http", false, false, true},
      {"http to https", false, true, true},
      {"https to http", true, false, false},
  };
  const std::string banners = "cooking_games/banners.php?store=itunes";
  for (const RedirectCase& c : cases) {
    SCOPED_TRACE(c.name);
    kit.resetFaults();
    // The target URL has its own "?" and "=", so it is encoded to stay one value inside the
    // control endpoint's query.
    kit.setFault(kSettingsPath, "location=" + MakerServer::encoded(c.toHttps ? kit.https(banners) : kit.http(banners)));
    // Each comparison adds 0 or 1, so this counts the log lines for the redirect's target whatever
    // their query.
    auto targetRequests = [&] {
      int count = 0;
      for (const auto& line : kit.requests()) count += line.at("path") == "cooking_games/banners.php";
      return count;
    };
    // Taking the difference from this count keeps requests of earlier cases out of the check. A
    // redirect that is not followed must add 0, which shows that the target was not even asked,
    // not merely that an error came back.
    const int before = targetRequests();
    const std::string asked = std::string(kSettingsPath) + "?store=play";
    const auto response = fetch(http, shortRequest(c.fromHttps ? kit.https(asked) : kit.http(asked)));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->ok, c.followed) << response->error;
    EXPECT_EQ(targetRequests() - before, c.followed ? 1 : 0) << "the redirect's address was asked";
    if (c.followed) {
      EXPECT_EQ(response->status, 200);
      EXPECT_EQ(response->headers.at("content-type"), "application/json");
      EXPECT_FALSE(response->headers.contains("location")) << "headers of the redirect itself";
      // The first request asks for store=play and the target for store=itunes, so this content can
      // only have come from the redirect's target.
      EXPECT_EQ(response->body, kitContent("cooking_games/banners_itunes.json"));
    } else {
      EXPECT_TRUE(response->body.empty());
      EXPECT_NE(response->error.find("redirect"), std::string::npos) << response->error;
    }
  }
}

// Once the run names its servers, nothing takes a request elsewhere: an address of another
// server, one with a user part, or a redirect to either, fails without a connection, its error
// naming the host. A redirect within the server is still followed, its own body dropped.
TEST_F(HttpAgainstKit, OnlyTheAllowedServersAreConnectedTo) {
  test_support::QuietListener other;
  const std::string kitServer = "127.0.0.1:" + std::to_string(kit.httpsPort());
  // The entry ends in a slash here and has none in the download test below; both forms have to
  // name the same server.
  http.allowOnly(engine::ServerList({kitServer + "/"}));
  const std::string elsewhere = "https://" + other.hostPort() + "/" + kSettingsPath;
  const std::string banners = "cooking_games/banners.php?store=itunes";
  // Expected errors are only the beginnings of the real ones. They also fix how a host is named:
  // LOCALHOST is reported in lower case, and an https address without a port is reported with 443.
  const struct {
    const char* name;
    std::string url;
    std::string redirect;  // the kit's answer: a redirect there; empty for none
    std::string error;     // empty: answered
  } cases[] = {
      {"another server", elsewhere, "", "refused a connection to " + other.hostPort() + ": not a configured server"},
      {"another server by name", "https://LOCALHOST:" + std::to_string(other.port()) + "/x", "",
       "refused a connection to localhost:" + std::to_string(other.port())},
      {"a user part", "https://user:pw@" + kitServer + "/" + kSettingsPath, "", "refused an address with a user part"},
      {"the default port of the host", "https://127.0.0.1/" + std::string(kSettingsPath), "",
       "refused a connection to 127.0.0.1:443"},
      {"a redirect to another server", kit.https(kSettingsPath), elsewhere,
       "refused a redirect: refused a connection to " + other.hostPort()},
      {"a redirect with a user part", kit.https(kSettingsPath), "https://u:p@" + other.hostPort() + "/x",
       "refused a redirect: refused an address with a user part (host 127.0.0.1)"},
      {"a redirect to the plain port of the kit", kit.https(kSettingsPath), kit.http(banners),
       "refused a redirect to a scheme other than https"},
      {"a redirect within the server", kit.https(kSettingsPath), kit.https(banners), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kit.resetFaults();
    if (!c.redirect.empty()) kit.setFault(kSettingsPath, "location=" + MakerServer::encoded(c.redirect));
    const auto response = fetch(http, shortRequest(c.url));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->ok, c.error.empty()) << response->error;
    // rfind with position 0 matches only at the start of the text. For the answered case the
    // expected text is empty and matches anything, so there the check of `ok` decides.
    EXPECT_EQ(response->error.rfind(c.error, 0), 0u) << response->error;
    if (c.error.empty()) {
      EXPECT_EQ(response->status, 200);
      EXPECT_EQ(response->body, kitContent("cooking_games/banners_itunes.json"));
    }
  }
  // Checked once after all cases, so a connection made by any of them would show, even where the
  // request itself failed as expected.
  EXPECT_EQ(other.connections(), 0);
}

TEST_F(HttpAgainstKit, ADownloadBehindARedirectKeepsOnlyTheLastAnswer) {
  test_support::TempFolder folder("frostella-redirect");
  http.allowOnly(engine::ServerList({"127.0.0.1:" + std::to_string(kit.httpsPort())}));
  const std::string banners = "cooking_games/banners.php?store=itunes";
  // A 301 here, where the other redirects use the kit's own choice of status. Any bytes of that
  // first answer written to the file would break the comparison at the end.
  kit.setFault(kSettingsPath, "location=" + MakerServer::encoded(kit.https(banners)) + "&status=301");
  std::optional<HttpResponse> got;
  http.download(shortRequest(kit.https(kSettingsPath)), folder.path() / "banners.json",
                [&](const HttpResponse& r) { got = r; });
  http.waitForAll();
  http.poll();
  ASSERT_TRUE(got);
  ASSERT_TRUE(got->ok) << got->error;
  std::ifstream in(folder.path() / "banners.json", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kitContent("cooking_games/banners_itunes.json"));
}

TEST_F(HttpAgainstKit, ASilentServerIsGivenUpOnAtTheTimeout) {
  kit.setFault(kSettingsPath, "body=silence");
  const auto start = std::chrono::steady_clock::now();
  const auto response = fetch(http, shortRequest(kit.https(kSettingsPath)));
  // The steady clock cannot be set back or forward, so the measured wait holds even if the system
  // time changes.
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  ASSERT_TRUE(response);
  EXPECT_FALSE(response->ok);
  EXPECT_EQ(response->status, 0);
  // The wait must lie from 650 ms up to, but not including, 1700 ms. The lower bound shows that
  // the request ran into its timeout instead of failing at once, with 50 ms of slack; the upper
  // one leaves room for a busy machine.
  EXPECT_GE(waited.count(), kShortTimeoutMs - 50);
  EXPECT_LT(waited.count(), kShortTimeoutMs + 1000);
}

TEST_F(HttpAgainstKit, TheLogHoldsTheQueryExactlyAsSent) {
  // Base64 text travels with its "+", "/" and "=", as the maker's servers expect; a blank,
  // which may not stand in a URL, is sent as "%20".
  const std::string query = "app=frostella&store=play&version=8&app_version=1.37&adid=ab+c/d==&v=1.37 (7)";
  // The response is ignored on purpose: this test reads what the kit logged.
  fetch(http, shortRequest(kit.https(std::string(kSettingsPath) + "?" + query)));
  const auto lines = kit.requests();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].at("path"), kSettingsPath);
  EXPECT_EQ(lines[0].at("scheme"), "https");
  EXPECT_EQ(lines[0].at("query"), "app=frostella&store=play&version=8&app_version=1.37&adid=ab+c/d==&v=1.37%20(7)");
  EXPECT_EQ(lines[0].at("params").at("store"), "play");
  // `params` holds decoded values, so the "%20" in the raw query is a blank again here.
  EXPECT_EQ(lines[0].at("params").at("v"), "1.37 (7)");
}

struct CertificateCase {
  const char* name;
  const char* serverCertificate;
  std::filesystem::path trusted;  // empty: the system's authorities only
  bool ok;
};

// The first four rows pair the certificates with different authorities: "other-server" fails under
// one and passes under the other, so trust alone decides. The last row has the right authority and
// fails on the host name.
const CertificateCase kCertificates[] = {
    {"signed by the trusted authority", "server", MakerServer::caFile(), true},
    {"signed by another authority", "other-server", MakerServer::caFile(), false},
    {"the other authority trusted instead", "other-server", MakerServer::otherCaFile(), true},
    {"no extra authority", "server", {}, false},
    // Signed by the trusted authority, but the host only in the subject's CN.
    {"no subjectAltName", "cn-only-server", MakerServer::caFile(), false},
};

TEST(HttpCertificates, OnlyAServerSignedByATrustedAuthorityIsAnswered) {
  for (const CertificateCase& c : kCertificates) {
    SCOPED_TRACE(c.name);
    // The certificate is fixed when the kit is constructed, so each case needs its own kit and
    // client, and the shared fixture is not used.
    MakerServer kit({.certificate = c.serverCertificate});
    Http http(c.trusted);
    const auto response = fetch(http, shortRequest(kit.https(kSettingsPath)));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->ok, c.ok) << response->error;
    if (!c.ok) {
      // Requiring this word keeps a failure of another kind, such as a timeout, from passing as a
      // rejected certificate.
      EXPECT_NE(response->error.find("certificate"), std::string::npos) << response->error;
    }
  }
}

TEST_F(HttpAgainstKit, CallbacksRunOnlyFromPoll) {
  int calls = 0;
  http.get({"ftp://127.0.0.1/refused-at-once"}, [&](const HttpResponse& r) {
    EXPECT_FALSE(r.ok);
    ++calls;
  });
  http.get(shortRequest(kit.https(kSettingsPath)), [&](const HttpResponse&) { ++calls; });
  EXPECT_EQ(calls, 0);
  // The ftp request is refused at once but still counts as in flight, because its callback has not
  // been delivered. running() leaves such requests out, so it can be 0 while callbacks still wait
  // for poll().
  EXPECT_EQ(http.inFlight(), 2u);
  http.waitForAll();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(http.running(), 0u);
  http.poll();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(http.inFlight(), 0u);
}

TEST_F(HttpAgainstKit, ACancelledTransferNeverCallsBack) {
  std::vector<std::string> called;
  const auto first = http.get(shortRequest(kit.https(kSettingsPath)), [&](const HttpResponse&) { called.push_back("first"); });
  // Declared before the second request because that callback captures it by reference. The real id
  // is assigned further down, in time because callbacks run only from poll().
  engine::HttpId third = 0;
  http.get(shortRequest(kit.https(kSettingsPath)), [&](const HttpResponse&) {
    called.push_back("second");
    // This relies on poll() delivering in the order of the requests: were the third delivered
    // first, its name would be in `called` before this cancel.
    http.cancel(third);  // finished too, waiting its turn in this same poll
    http.cancel(third);
  });
  third = http.get(shortRequest(kit.https(kSettingsPath)), [&](const HttpResponse&) { called.push_back("third"); });
  http.cancel(first);
  // Cancelling again, or with an id that no request here returned, must leave the other transfers
  // alone.
  http.cancel(first);
  http.cancel(12345);
  http.waitForAll();
  http.poll();
  EXPECT_EQ(called, std::vector<std::string>{"second"});
  EXPECT_EQ(http.inFlight(), 0u);
}

// An address that names no server (the maker's, when none is configured) is never handed to
// libcurl, which would take its first path segment for a host and look that up: it fails at
// the next poll with the cause, and a download leaves no file.
TEST(HttpWithoutAHost, FailsAtOnceUnsent) {
  test_support::TempFolder folder;
  Http http;
  for (const char* url : {"https:///ads/get_settings_v3.php?store=play", "http:///cooking_games/list.php",
                          "https://:8443/zobrik_xp.php", "https://someone@/x"}) {
    SCOPED_TRACE(url);
    std::vector<HttpResponse> got;
    const auto started = std::chrono::steady_clock::now();
    http.get(shortRequest(url), [&](const HttpResponse& r) { got.push_back(r); });
    http.download(shortRequest(url), folder / "file.png", [&](const HttpResponse& r) { got.push_back(r); });
    EXPECT_TRUE(got.empty()) << "answers come from poll only";
    EXPECT_EQ(http.running(), 0u) << "nothing was handed to libcurl";
    http.poll();
    // A single poll() without waitForAll() delivers both answers, since there is no transfer to
    // wait for.
    ASSERT_EQ(got.size(), 2u);
    for (const HttpResponse& r : got) {
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.url, url);
      EXPECT_NE(r.error.find("no server configured"), std::string::npos) << r.error;
      EXPECT_TRUE(r.file.empty());
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(kShortTimeoutMs));
    // Not even a temporary file may be left, so the folder itself is checked and not just the
    // target name.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
  }
}

class HttpDownloads : public HttpAgainstKit {
 protected:
  test_support::TempFolder folder;
  // One path serves as the URL, the fault's key and the name of the expected content in the kit's
  // folder.
  const std::string picture = "cooking_games/banners/frostella_more_games_portrait.png";

  std::optional<HttpResponse> download(const std::filesystem::path& target) {
    std::optional<HttpResponse> got;
    http.download(shortRequest(kit.https(picture)), target, [&](const HttpResponse& r) { got = r; });
    http.waitForAll();
    http.poll();
    return got;
  }
  // Lists whatever is in the folder, so a leftover temporary file shows beside the target.
  // Directory order is unspecified, so a comparison with more than one name would need sorting
  // first.
  std::vector<std::string> filesInFolder() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) names.push_back(entry.path().filename());
    return names;
  }
};

TEST_F(HttpDownloads, AWholeBodyIsWrittenUnderTheTargetName) {
  const auto target = folder / "banner.png";
  const auto response = download(target);
  // The optional is tested before it is read, in the condition and in the message, so a callback
  // that never ran fails the test without reading an empty optional.
  ASSERT_TRUE(response && response->ok) << (response ? response->error : "");
  EXPECT_EQ(response->file, target);
  // A download's bytes go to the file only; `file` names it and `body` stays empty.
  EXPECT_TRUE(response->body.empty());
  std::ifstream in(target, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kitContent(picture));
  EXPECT_EQ(filesInFolder(), std::vector<std::string>{"banner.png"});
}

struct FailedDownloadCase {
  const char* name;
  const char* fault;
  bool ok;
};

// A 404 is a complete answer and has ok = true, yet it must not replace the picture. Whether a new
// file was written is told by `file`, which is empty in all three cases, and not by `ok`.
TEST_F(HttpDownloads, AFailedDownloadLeavesTheOldFileWholeAndNoPartBehind) {
  const FailedDownloadCase cases[] = {
      {"truncated", "body=truncate", false},
      {"past the cap", "body=oversize_chunked&bytes=3000000", false},
      {"not found", "status=404", true},
  };
  const auto target = folder / "banner.png";
  for (const FailedDownloadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The temporary stream closes at the end of this statement, so the old content is on disk
    // before the download starts.
    std::ofstream(target) << "the picture from before";
    kit.setFault(picture, c.fault);
    const auto response = download(target);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->ok, c.ok) << response->error;
    EXPECT_TRUE(response->file.empty());
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the picture from before");
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{"banner.png"});
  }
}

TEST_F(HttpDownloads, ACancelledDownloadLeavesNothing) {
  // The 300 ms keep the transfer unfinished at the cancel, yet lie below the 700 ms timeout:
  // without the cancel the download would succeed, call back and leave a file.
  kit.setFault(picture, "delay_ms=300");
  bool called = false;
  const auto id = http.download(shortRequest(kit.https(picture)), folder / "banner.png", [&](const HttpResponse&) { called = true; });
  http.poll();
  http.cancel(id);
  // Waiting and polling again gives a transfer that survived the cancel the chance to finish and
  // be noticed.
  http.waitForAll();
  http.poll();
  EXPECT_FALSE(called);
  EXPECT_TRUE(filesInFolder().empty());
}

}  // namespace
