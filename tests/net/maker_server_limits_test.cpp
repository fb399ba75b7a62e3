// The kit as a web server opened to a network (`make run-web LISTEN=0.0.0.0`): what a hostile
// or broken client may cost it, who may use its control endpoints, and what it serves of the
// page folder and how (ranges, caching, precompressed copies). Every case talks to the real
// kit over a socket.
#include <ifaddrs.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/maker_server.h"
#include "support/raw_http.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
// A kit built with AddressSanitizer keeps the blocks it frees in quarantine (256 MB at most by
// default) before it gives them back: a bounded cache of its own, on top of the kit's bound.
constexpr long kSanitizerQuarantineKb = 256 * 1024;
#else
constexpr long kSanitizerQuarantineKb = 0;
#endif

using test_support::MakerServer;
using test_support::RawAnswer;
using test_support::RawConnection;
using test_support::rawExchange;

std::string request(const std::string& method, const std::string& path, const std::string& headers = "") {
  return method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "Content-Length: 0\r\n\r\n";
}

long residentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  }
  return -1;
}

// Bytes that differ along the file, so that a wrong slice shows.
std::string patterned(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return bytes;
}

void write(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

bool kitAnswers(const MakerServer& kit) {
  const auto got = rawExchange(kit.httpPort(), request("GET", "/ads/get_settings_v3.php?store=play"));
  return got && got->status == 200;
}

constexpr size_t kBigFile = 9 * 1024 * 1024;

TEST(MakerServerKit, ServesAFewRangesThatDoNotOverlapAndRefusesTheRest) {
  test_support::TempFolder page("frostella-page");
  const std::string bytes = patterned(kBigFile);
  write(page / "frostella.data", bytes);
  MakerServer kit({.web = page.path()});
  std::string hundredOverlapping = "bytes=0-" + std::to_string(kBigFile - 1);
  for (int i = 1; i < 100; ++i) hundredOverlapping.append(",0-").append(std::to_string(kBigFile - 1));
  std::string thousand = "bytes=-1";
  for (int i = 1; i < 1000; ++i) thousand.append(",-1");
  const std::string size = std::to_string(kBigFile);
  struct Case {
    std::string range;
    int status;
    std::string contentRange;  // expected Content-Range, or empty
    std::string body;          // expected body; "*" for the whole file, "" for none checked
  };
  const Case cases[] = {
      {"bytes=0-9", 206, "bytes 0-9/" + size, bytes.substr(0, 10)},
      {"bytes=1000-1999", 206, "bytes 1000-1999/" + size, bytes.substr(1000, 1000)},
      {"bytes=-5", 206, "bytes " + std::to_string(kBigFile - 5) + "-" + std::to_string(kBigFile - 1) + "/" + size,
       bytes.substr(kBigFile - 5)},
      {"bytes=" + std::to_string(kBigFile - 3) + "-", 206, "", bytes.substr(kBigFile - 3)},
      {"bytes=" + std::to_string(kBigFile - 3) + "-99999999999", 206, "", bytes.substr(kBigFile - 3)},
      {"bytes=0-99,50-149", 416, "bytes */" + size, ""},
      {"bytes=100-199,0-100", 416, "bytes */" + size, ""},
      {hundredOverlapping, 416, "", ""},
      {thousand, 416, "", ""},
      {"bytes=" + size + "-", 416, "bytes */" + size, ""},
      {"bytes=0-0,2-2,4-4,6-6,8-8", 416, "", ""},  // more than a few, even apart
      {"bytes=5-3", 416, "", ""},                  // not a range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range.substr(0, 60));
    const auto got = rawExchange(kit.httpPort(), request("GET", "/frostella.data", "Range: " + c.range + "\r\n"), 20000);
    ASSERT_TRUE(got) << "no answer";
    EXPECT_EQ(got->status, c.status);
    if (!c.contentRange.empty()) {
      EXPECT_EQ(got->header("content-range"), c.contentRange);
    }
    if (c.body == "*") {
      EXPECT_TRUE(got->body == bytes) << "the whole file";
    } else if (!c.body.empty()) {
      EXPECT_TRUE(got->body == c.body);
    }
    EXPECT_LT(residentKb(kit.pid()), 96 * 1024) << "the answer is read from the file as it is sent";
  }
  ASSERT_TRUE(kitAnswers(kit));

  // Two ranges apart: one multipart answer holding both, each with its own Content-Range.
  const auto parts = rawExchange(kit.httpPort(), request("GET", "/frostella.data", "Range: bytes=0-3, 5000-5009\r\n"));
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->status, 206);
  EXPECT_TRUE(parts->header("content-type").starts_with("multipart/byteranges; boundary=")) << parts->header("content-type");
  EXPECT_NE(parts->body.find("Content-Range: bytes 0-3/" + size + "\r\n\r\n" + bytes.substr(0, 4)), std::string::npos);
  EXPECT_NE(parts->body.find("Content-Range: bytes 5000-5009/" + size + "\r\n\r\n" + bytes.substr(5000, 10)),
            std::string::npos);

  // A range of an older copy (If-Range names another tag): the whole new file instead.
  const auto stale = rawExchange(kit.httpPort(),
                                 request("GET", "/frostella.data", "Range: bytes=0-9\r\nIf-Range: \"older\"\r\n"), 20000);
  ASSERT_TRUE(stale);
  EXPECT_EQ(stale->status, 200);
  EXPECT_EQ(stale->body.size(), kBigFile);

  // The endpoints send their answers whole; many ranges are refused there too.
  const auto endpoint = rawExchange(kit.httpPort(), request("GET", "/ads/get_settings_v3.php?store=play", "Range: bytes=0-0\r\n"));
  ASSERT_TRUE(endpoint);
  EXPECT_EQ(endpoint->status, 200);
  EXPECT_TRUE(endpoint->body.starts_with("{"));
  const auto many = rawExchange(kit.httpPort(), request("GET", "/ads/get_settings_v3.php?store=play", "Range: " + thousand + "\r\n"));
  ASSERT_TRUE(many);
  EXPECT_EQ(many->status, 416);
}

// Bodies past the kit's cap are refused, never kept in memory: one with a length is read
// into nothing and answered 413, one without a length (chunked) or compressed is refused
// from its headers.
TEST(MakerServerKit, RefusesRequestBodiesPastItsCapWithoutKeepingThem) {
  MakerServer kit;
  struct Case {
    std::string name;
    std::string headers;
    std::string chunk;  // sent `times` times after the headers
    int times;
  };
  const std::string megabyte(1024 * 1024, 'x');
  const Case cases[] = {
      {"a length of 256 MB", "Content-Length: 268435456\r\n", megabyte, 256},
      {"chunked, without a length", "Transfer-Encoding: chunked\r\n", "100000\r\n" + megabyte + "\r\n", 64},
      {"a compressed body", "Content-Encoding: gzip\r\nContent-Length: 60000\r\n", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawConnection connection(kit.httpPort());
    ASSERT_TRUE(connection.send("POST /ads/get_settings_v3.php HTTP/1.1\r\nHost: 127.0.0.1\r\n" + c.headers + "\r\n"));
    // The client goes on sending as long as the kit takes bytes.
    for (int i = 0; i < c.times && connection.send(c.chunk, 1000); ++i) {
    }
    const auto got = connection.answer(20000);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 413);
    EXPECT_LT(residentKb(kit.pid()), 48 * 1024 + kSanitizerQuarantineKb);
  }
  EXPECT_TRUE(kitAnswers(kit));
}

// Requests held by a silent fault and idle connections hold only their own threads: the kit
// still answers everyone else at once, its control included.
TEST(MakerServerKit, SilentRequestsAndIdleConnectionsLeaveOthersAnswered) {
  MakerServer kit;
  kit.setFault("cooking_games/list.php", "body=silence");
  std::vector<RawConnection> silent;
  for (int i = 0; i < 66; ++i) {
    silent.emplace_back(kit.httpPort());
    ASSERT_TRUE(silent.back().send(request("GET", "/cooking_games/list.php?store=play")));
  }
  std::vector<RawConnection> idle;
  for (int i = 0; i < 1000; ++i) {
    idle.emplace_back(kit.httpPort());
    ASSERT_TRUE(idle.back().connected());
  }
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(kitAnswers(kit)) << "an endpoint, past 66 silent requests and 1000 idle connections";
  const auto reset = rawExchange(kit.httpPort(), request("POST", "/_kit/reset"));
  ASSERT_TRUE(reset) << "the control";
  EXPECT_EQ(reset->status, 200);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  // A reset ends the silences it cleared.
  for (RawConnection& connection : silent) {
    const auto got = connection.answer(3000);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 503);
  }
}

// A client that pauses its reading for longer than a socket write may wait (a phone on a slow
// network; a browser throttling one, which stops reading while its buffers drain) still gets
// the whole file. httplib's own limit gave up after about 10 s without progress (its 5 s for
// the send, then 5 s waiting for the socket to take more).
TEST(MakerServerKit, AClientThatReadsSlowlyGetsTheWholeFile) {
  test_support::TempFolder page("frostella-page");
  const std::string bytes = patterned(kBigFile);
  write(page / "frostella.wasm", bytes);
  MakerServer kit({.web = page.path()});
  RawConnection connection(kit.httpPort(), "127.0.0.1", 4096);
  ASSERT_TRUE(connection.send(request("GET", "/frostella.wasm")));
  std::this_thread::sleep_for(std::chrono::seconds(12));
  const auto got = connection.answer(20000);
  ASSERT_TRUE(got) << "the kit gave the slow client up";
  EXPECT_EQ(got->status, 200);
  EXPECT_TRUE(got->body == bytes);
}

// Stopping ends the kit promptly whatever its clients do: one that holds an answer unread
// would otherwise hold the kit for the whole write stall, and with it the test that stops it.
TEST(MakerServerKit, StopsPromptlyWhileAClientLeavesItsAnswerUnread) {
  test_support::TempFolder page("frostella-page");
  write(page / "frostella.wasm", patterned(kBigFile));
  std::optional<MakerServer> kit(std::in_place, test_support::MakerServerOptions{.web = page.path()});
  RawConnection unread(kit->httpPort(), "127.0.0.1", 4096);
  ASSERT_TRUE(unread.send(request("GET", "/frostella.wasm")));
  RawConnection idle(kit->httpPort());
  ASSERT_TRUE(idle.send(request("GET", "/ads/get_settings_v3.php?store=play")));
  ASSERT_TRUE(idle.answer()) << "a kept-alive connection, idle at the stop";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the big answer fills the buffers
  const auto started = std::chrono::steady_clock::now();
  kit.reset();  // a kit that does not end fails the test from the helper
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(6));
}

// A test program that crashes or is killed leaves no kit behind: the kit ends with the
// process that started it.
TEST(MakerServerKit, EndsWithTheProgramThatStartedIt) {
  int channel[2];
  ASSERT_EQ(pipe(channel), 0);
  const pid_t program = fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    close(channel[0]);
    auto* kit = new MakerServer;  // never stopped: the program ends without its destructor
    const pid_t pid = kit->pid();
    const bool sent = ::write(channel[1], &pid, sizeof pid) == sizeof pid;
    _exit(sent ? 0 : 1);
  }
  close(channel[1]);
  pid_t kitPid = 0;
  const bool read = ::read(channel[0], &kitPid, sizeof kitPid) == sizeof kitPid;
  close(channel[0]);
  const auto status = test_support::waitForChild(program, std::chrono::seconds(40));
  ASSERT_TRUE(read && status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "the program started no kit";
  // Ended: gone, or a zombie waiting for whoever inherited it.
  auto ended = [kitPid] {
    std::ifstream stat("/proc/" + std::to_string(kitPid) + "/stat");
    std::string pid, name, state;
    return !(stat >> pid >> name >> state) || state == "Z";
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ended() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(ended()) << "the kit " << kitPid << " outlived the program that started it";
  if (!ended()) kill(kitPid, SIGKILL);
}

// The non-loopback IPv4 address of this machine, if it has one.
std::string ownAddress() {
  ifaddrs* all = nullptr;
  if (getifaddrs(&all) != 0) return "";
  std::string found;
  for (ifaddrs* a = all; a && found.empty(); a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
    if (!std::string(text).starts_with("127.")) found = text;
  }
  freeifaddrs(all);
  return found;
}

// A web page must never reach the control: POST only, from a program of this machine (no
// browser's Origin), or with the token the kit printed.
TEST(MakerServerKit, ControlTakesPostFromThisMachineOrWithTheToken) {
  const std::string own = ownAddress();
  MakerServer kit({.listen = own.empty() ? "" : "0.0.0.0"});
  ASSERT_EQ(kit.token().size(), 32u);
  const std::string fault = "/_kit/fault?path=ads/get_settings_v3.php&status=500";
  struct Case {
    std::string name;
    std::string method;
    std::string headers;
    std::string address;
    int status;
  };
  std::vector<Case> cases{
      {"a GET, as a page's picture or link sends", "GET", "", "127.0.0.1", 405},
      {"a page's POST (Origin)", "POST", "Origin: http://evil.example\r\n", "127.0.0.1", 403},
      {"a page's POST of its own origin", "POST", "Origin: http://127.0.0.1:" + std::to_string(kit.httpPort()) + "\r\n",
       "127.0.0.1", 403},
      {"a navigation's POST (Sec-Fetch-Site)", "POST", "Sec-Fetch-Site: cross-site\r\n", "127.0.0.1", 403},
      {"a wrong token", "POST", "Origin: http://evil.example\r\nX-Kit-Token: 00000000000000000000000000000000\r\n",
       "127.0.0.1", 403},
  };
  if (!own.empty()) {
    cases.push_back({"another machine without the token", "POST", "", own, 403});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawConnection connection(kit.httpPort(), c.address);
    ASSERT_TRUE(connection.send(request(c.method, fault, c.headers)));
    const auto got = connection.answer();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, c.status);
    EXPECT_TRUE(kitAnswers(kit)) << "the fault was set";
  }
  const std::vector<Case> allowed{
      {"a program of this machine", "POST", "", "127.0.0.1", 200},
      {"with the token", "POST", "Origin: http://evil.example\r\nX-Kit-Token: " + kit.token() + "\r\n", own.empty() ? "127.0.0.1" : own, 200},
  };
  for (const Case& c : allowed) {
    SCOPED_TRACE(c.name);
    RawConnection connection(kit.httpPort(), c.address);
    ASSERT_TRUE(connection.send(request(c.method, fault, c.headers)));
    const auto got = connection.answer();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, c.status);
    const auto faulted = rawExchange(kit.httpPort(), request("GET", "/ads/get_settings_v3.php?store=play"));
    ASSERT_TRUE(faulted);
    EXPECT_EQ(faulted->status, 500);
    kit.resetFaults();
  }
}

// Only regular files whose real path lies in the page folder are served.
TEST(MakerServerKit, ServesOnlyRegularFilesInsideThePageFolder) {
  test_support::TempFolder root("frostella-page");
  const auto page = root.path() / "page";
  std::filesystem::create_directories(page / "icons");
  std::filesystem::create_directories(root.path() / "private");
  write(root.path() / "private" / "secret.txt", "outside the page");
  write(page / "index.html", "<!doctype html>page");
  std::filesystem::create_symlink(root.path() / "private" / "secret.txt", page / "secret.txt");
  std::filesystem::create_directory_symlink(root.path() / "private", page / "private");
  std::filesystem::create_symlink(page / "index.html", page / "icons" / "start.html");
  ASSERT_EQ(mkfifo((page / "pipe.js").c_str(), 0644), 0);
  MakerServer kit({.web = page});
  const std::pair<std::string, int> cases[] = {
      {"/secret.txt", 404},      {"/private/secret.txt", 404}, {"/pipe.js", 404},
      {"/icons", 404},           {"/icons/start.html", 200},   {"/icons/../index.html", 404},
      {"/%2E%2E/private/secret.txt", 404},
  };
  for (const auto& [path, status] : cases) {
    SCOPED_TRACE(path);
    const auto got = rawExchange(kit.httpPort(), request("GET", path));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, status);
    EXPECT_EQ(got->body.find("outside the page"), std::string::npos);
  }
}

// What a production server sends (tools/web/nginx has the same rules): long caching for
// content-named files only, tags that let an unchanged file be answered 304, and the
// precompressed copy the client accepts.
TEST(MakerServerKit, SendsCachingHeadersAndThePrecompressedCopyAccepted) {
  test_support::TempFolder page("frostella-page");
  write(page / "index.html", "<!doctype html>page");
  write(page / "sw.js", "self.x = 1;");
  write(page / "manifest.webmanifest", "{}");
  write(page / "frostella.0123456789abcdef.wasm", "wasm bytes");
  write(page / "frostella.0123456789abcde.wasm", "wasm bytes");
  write(page / "frostella.0123456789ABCDEF.wasm", "wasm bytes");
  write(page / "frostella.js", "plain script");
  write(page / "frostella.js.br", "brotli script");
  write(page / "frostella.js.gz", "gzip script");
  MakerServer kit({.web = page.path()});
  const std::string year = "public, max-age=31536000, immutable";
  const std::tuple<std::string, std::string, std::string> caching[] = {
      {"/", "no-cache", "text/html"},
      {"/index.html", "no-cache", "text/html"},
      {"/sw.js", "no-cache", "text/javascript"},
      {"/manifest.webmanifest", "no-cache", "application/manifest+json"},
      {"/frostella.0123456789abcdef.wasm", year, "application/wasm"},
      {"/frostella.0123456789abcde.wasm", "no-cache", "application/wasm"},
      {"/frostella.0123456789ABCDEF.wasm", "no-cache", "application/wasm"},
  };
  for (const auto& [path, cacheControl, type] : caching) {
    SCOPED_TRACE(path);
    const auto got = rawExchange(kit.httpPort(), request("GET", path));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->header("cache-control"), cacheControl);
    EXPECT_TRUE(got->header("content-type").starts_with(type)) << got->header("content-type");
    EXPECT_EQ(got->header("x-content-type-options"), "nosniff");
  }

  const std::tuple<std::string, std::string, std::string> encodings[] = {
      {"gzip, deflate, br", "br", "brotli script"},
      {"br;q=0, gzip", "gzip", "gzip script"},
      {"gzip", "gzip", "gzip script"},
      {"*", "br", "brotli script"},
      {"identity", "", "plain script"},
      {"", "", "plain script"},
  };
  for (const auto& [accept, encoding, body] : encodings) {
    SCOPED_TRACE("Accept-Encoding: " + accept);
    const auto got = rawExchange(kit.httpPort(), request("GET", "/frostella.js", accept.empty() ? "" : "Accept-Encoding: " + accept + "\r\n"));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->header("content-encoding"), encoding);
    EXPECT_EQ(got->header("vary"), "Accept-Encoding");
    EXPECT_TRUE(got->header("content-type").starts_with("text/javascript"));
    EXPECT_EQ(got->body, body);
  }

  // The tag stands for the bytes: 304 for it (also weakly), 200 for another tag, the same
  // tag after the file is written again unchanged, a new one when it changes.
  const auto first = rawExchange(kit.httpPort(), request("GET", "/index.html"));
  ASSERT_TRUE(first);
  const std::string tag = first->header("etag");
  ASSERT_FALSE(tag.empty());
  EXPECT_FALSE(first->header("last-modified").empty());
  const std::pair<std::string, int> conditions[] = {
      {"If-None-Match: " + tag + "\r\n", 304},
      {"If-None-Match: \"other\", W/" + tag + "\r\n", 304},
      {"If-None-Match: \"other\"\r\n", 200},
      {"If-Modified-Since: " + first->header("last-modified") + "\r\n", 304},
      {"If-Modified-Since: Thu, 01 Jan 1970 00:00:00 GMT\r\n", 200},
  };
  for (const auto& [header, status] : conditions) {
    SCOPED_TRACE(header);
    const auto got = rawExchange(kit.httpPort(), request("GET", "/index.html", header));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, status);
    if (status == 304) {
      EXPECT_EQ(got->header("etag"), tag);
      EXPECT_EQ(got->header("cache-control"), "no-cache");
    }
  }
  const auto brotliTag = rawExchange(kit.httpPort(), request("GET", "/frostella.js", "Accept-Encoding: br\r\n"));
  const auto plainTag = rawExchange(kit.httpPort(), request("GET", "/frostella.js"));
  ASSERT_TRUE(brotliTag && plainTag);
  EXPECT_NE(brotliTag->header("etag"), plainTag->header("etag")) << "each copy has its own tag";

  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  write(page / "index.html", "<!doctype html>page");
  const auto rewritten = rawExchange(kit.httpPort(), request("GET", "/index.html", "If-None-Match: " + tag + "\r\n"));
  ASSERT_TRUE(rewritten);
  EXPECT_EQ(rewritten->status, 304) << "a rebuilt file with the same bytes";
  write(page / "index.html", "<!doctype html>new page");
  const auto changed = rawExchange(kit.httpPort(), request("GET", "/index.html", "If-None-Match: " + tag + "\r\n"));
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->status, 200);
  EXPECT_EQ(changed->body, "<!doctype html>new page");
  EXPECT_NE(changed->header("etag"), tag);

  // HEAD: the headers and the length, no body.
  RawConnection head(kit.httpPort());
  ASSERT_TRUE(head.send(request("HEAD", "/frostella.0123456789abcdef.wasm")));
  const auto headers = head.answer(5000, true);
  ASSERT_TRUE(headers);
  EXPECT_EQ(headers->status, 200);
  EXPECT_EQ(headers->header("content-length"), "10");
  ASSERT_TRUE(head.send(request("GET", "/frostella.js")));
  const auto next = head.answer();
  ASSERT_TRUE(next) << "no body was sent after the HEAD's headers";
  EXPECT_EQ(next->body, "plain script");
}

}  // namespace
