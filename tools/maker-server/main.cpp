// The maker-server kit: a local stand-in for the maker's servers, for tests and `make run`.
//
//   maker-server [--https-port N] [--http-port N] [--port-file FILE] [--content DIR]
//                [--cert FILE --key FILE] [--log FILE] [--faults FILE] [--web DIR]
//                [--listen ADDRESS] [--parent PID]
//
// Serves HTTPS and plain HTTP on 127.0.0.1 (or the --listen address) with the same endpoints,
// and with --web the browser edition's page from DIR beside them. A port of 0 (the default)
// picks a free port; the chosen ports are printed and written to the port file as
// {"https":N,"http":M} once both servers accept connections. SIGTERM or SIGINT stops it, and
// with --parent so does the end of that process (a test program that crashed or was killed
// leaves no kit behind).
#include <atomic>
#include <chrono>
#include <csignal>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "byte_ranges.h"
#include "connections.h"
#include "control.h"
#include "faults.h"
#include "kit.h"
#include "page_folder.h"
#include "request_log.h"

namespace maker_server {

namespace {

// Every server's endpoints; a new server adds its registration function here.
constexpr RegisterEndpoints kEndpointSets[] = {
    registerAdsEndpoints,
    registerConsentEndpoints,
    registerWebEndpoints,
    registerHouseEndpoints,
};

constexpr const char* kLoopback = "127.0.0.1";
constexpr size_t kKeepAliveRequests = 1000;
// How often the accepting loops look up, so that a stop is quick.
constexpr time_t kIdleIntervalUs = 50000;
// How long a stop waits for the connections being served to end.
constexpr auto kStopGrace = std::chrono::seconds(2);

struct KitOptions {
  int httpsPort = 0;
  int httpPort = 0;
  std::string portFile;
  std::string content = MAKER_SERVER_CONTENT;
  std::string cert = MAKER_SERVER_CERTS "/server.pem";
  std::string key = MAKER_SERVER_CERTS "/server.key";
  std::string log;
  std::string faults;
  std::string web;                  // the browser edition's page folder, or none
  std::string listen = kLoopback;   // another device of the network reaches 0.0.0.0 or an own address
  int parent = 0;                   // the process whose end stops the kit; 0: none
};

const char* kUsage =
    "usage: maker-server [--https-port N] [--http-port N] [--port-file FILE] [--content DIR]\n"
    "                    [--cert FILE --key FILE] [--log FILE] [--faults FILE] [--web DIR]\n"
    "                    [--listen ADDRESS] [--parent PID]\n";

bool parse(int argc, char** argv, KitOptions& o) {
  const std::map<std::string, std::string*> texts{
      {"--port-file", &o.portFile}, {"--content", &o.content}, {"--cert", &o.cert},
      {"--key", &o.key},            {"--log", &o.log},         {"--faults", &o.faults},
      {"--web", &o.web},            {"--listen", &o.listen}};
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (auto found = texts.find(flag); found != texts.end()) {
      *found->second = value;
    } else if (flag == "--parent") {
      try {
        o.parent = std::stoi(value);
      } catch (const std::exception&) {
        return false;
      }
      if (o.parent <= 0) return false;
    } else if (flag == "--https-port" || flag == "--http-port") {
      int& port = flag == "--https-port" ? o.httpsPort : o.httpPort;
      try {
        port = std::stoi(value);
      } catch (const std::exception&) {
        return false;
      }
      if (port < 0 || port > 65535) return false;
    } else {
      return false;
    }
  }
  return true;
}

std::optional<std::string> readText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The longest request body taken: the kit's endpoints take queries, never uploads.
constexpr size_t kMostBodyBytes = 64 * 1024;
// Past this many connections at once, a new one waits for a free thread.
constexpr size_t kMostConnections = 4096;
// How long a client may take no bytes before its answer is given up: a phone on a slow
// network (or a browser throttling one) pauses its reading for many seconds at a time.
constexpr time_t kWriteStallSeconds = 300;

// Whether a request brings a body the kit refuses before reading a byte of it: one without a
// length (chunked), or compressed (httplib would inflate it whole). A body with a length past
// kMostBodyBytes is refused by httplib, which reads it into nothing before it answers.
bool bodyRefused(const httplib::Request& request) {
  return request.has_header("Transfer-Encoding") || request.has_header("Content-Encoding");
}

// httplib listens with a queue of 5 connections not yet accepted: a burst of new connections
// past that loses its handshakes for a second each (1000 connections took minutes). The
// listening socket is taken when it is made, and listens again with the longest queue.
constexpr int kListenQueue = 4096;

void setUp(httplib::Server& server, const std::string& scheme, const Kit& kit, Faults& faults,
           RequestLog& log, const PageFolder* page, const std::string& token, int& listening) {
  server.set_socket_options([&listening](int socket) {
    const int on = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    listening = socket;
  });
  server.new_task_queue = [] { return new ConnectionThreads(kMostConnections); };
  server.set_idle_interval(0, kIdleIntervalUs);
  // Clients keep their connections, as with a real server, instead of a new handshake every
  // few requests.
  server.set_keep_alive_max_count(kKeepAliveRequests);
  server.set_write_timeout(kWriteStallSeconds);
  server.set_payload_max_length(kMostBodyBytes);
  server.set_pre_routing_handler([scheme, &faults, &log, page](const httplib::Request& request,
                                                              httplib::Response& response) {
    // Ranges are answered here (the page's files) or not at all (the endpoints' answers are
    // sent whole), never by httplib, which would build any number of overlapping ranges in
    // memory. The request is the server's own object, handed over as const.
    const std::string rangeHeader = request.get_header_value("Range");
    const_cast<httplib::Request&>(request).ranges.clear();
    if (request.path.starts_with("/_kit/")) return httplib::Server::HandlerResponse::Unhandled;
    log.write(scheme, request);
    if (bodyRefused(request)) {
      response.status = 413;
      response.set_header("Connection", "close");
      response.set_content("the kit takes bodies of " + std::to_string(kMostBodyBytes) + " bytes at most\n",
                           "text/plain");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (applyFault(faults, request, response)) return httplib::Server::HandlerResponse::Handled;
    if (!rangeHeader.empty() && rangeCount(rangeHeader) > kMostRanges) {
      response.status = 416;
      return httplib::Server::HandlerResponse::Handled;
    }
    return page && page->answer(request, response) ? httplib::Server::HandlerResponse::Handled
                                                   : httplib::Server::HandlerResponse::Unhandled;
  });
  registerControl(server, faults, token);
  for (RegisterEndpoints add : kEndpointSets) add(server, kit);
}

bool writePortFile(const std::string& file, int https, int http, const std::string& token) {
  if (file.empty()) return true;
  const std::string part = file + ".part";
  {
    std::ofstream out(part, std::ios::trunc);
    out << nlohmann::json{{"https", https}, {"http", http}, {"token", token}}.dump() << '\n';
    if (!out) return false;
  }
  return std::rename(part.c_str(), file.c_str()) == 0;
}

int run(const KitOptions& options) {
  if (options.parent) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != options.parent) return 0;  // it ended before the line above
  }
  Faults faults;
  if (!options.faults.empty()) {
    std::string error;
    const auto text = readText(options.faults);
    if (!text || !faults.load(*text, error)) {
      std::cerr << "maker-server: " << options.faults << ": " << (text ? error : "cannot read") << '\n';
      return 2;
    }
  }
  RequestLog log(options.log);
  if (!log.ok()) {
    std::cerr << "maker-server: cannot write the log " << options.log << '\n';
    return 2;
  }
  const Kit kit{options.content, &log};
  httplib::SSLServer https(options.cert.c_str(), options.key.c_str());
  if (!https.is_valid()) {
    std::cerr << "maker-server: cannot use the certificate " << options.cert << " and key " << options.key
              << '\n';
    return 2;
  }
  const std::optional<PageFolder> page = options.web.empty() ? std::nullopt : PageFolder::open(options.web);
  if (!options.web.empty() && !page) {
    std::cerr << "maker-server: no page folder " << options.web << '\n';
    return 2;
  }
  const std::string token = newControlToken();
  if (token.empty()) {
    std::cerr << "maker-server: no random bytes for the control token\n";
    return 2;
  }
  raiseOpenFileLimit();
  httplib::Server http;
  int httpsSocket = -1;
  int httpSocket = -1;
  setUp(https, "https", kit, faults, log, page ? &*page : nullptr, token, httpsSocket);
  setUp(http, "http", kit, faults, log, page ? &*page : nullptr, token, httpSocket);
  const char* host = options.listen.c_str();
  const int httpsPort = options.httpsPort ? (https.bind_to_port(host, options.httpsPort) ? options.httpsPort : -1)
                                          : https.bind_to_any_port(host);
  const int httpPort = options.httpPort ? (http.bind_to_port(host, options.httpPort) ? options.httpPort : -1)
                                        : http.bind_to_any_port(host);
  if (httpsPort <= 0 || httpPort <= 0) {
    std::cerr << "maker-server: cannot listen on " << options.listen << " at the ports asked for\n";
    return 2;
  }
  for (const int socket : {httpsSocket, httpSocket}) ::listen(socket, kListenQueue);

  // The signals are taken by one thread, which stops the servers.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::atomic<int> listening{2};  // the servers whose accepting loops have not ended
  std::thread httpsThread([&] {
    https.listen_after_bind();
    --listening;
  });
  std::thread httpThread([&] {
    http.listen_after_bind();
    --listening;
  });
  // A server's stop() does nothing before its loop runs; a stop signalled that early (a test
  // that ends at once) is repeated until both loops have ended.
  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    faults.stop();
    // A client may hold its connection's thread well past the stop: an idle keep-alive for
    // httplib's keep-alive timeout, a client that reads nothing for kWriteStallSeconds. Their
    // answers no longer matter; past the grace the kit ends without them.
    const auto until = std::chrono::steady_clock::now() + kStopGrace;
    while (listening > 0) {
      if (std::chrono::steady_clock::now() >= until) {
        std::cerr << "maker-server: connections still open "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(kStopGrace).count()
                  << " ms after the stop; ending without them" << std::endl;
        std::_Exit(0);
      }
      https.stop();
      http.stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  // The sockets accept from bind on; the port file says so to whoever waits for it, once both
  // loops run.
  while (listening == 2 && !(https.is_running() && http.is_running())) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::cout << "maker-server: https://" << options.listen << ":" << httpsPort << "/ http://" << options.listen
            << ":" << httpPort << "/ content " << options.content;
  if (!options.web.empty()) std::cout << " page " << options.web;
  std::cout << "\nmaker-server: control token " << token << " (X-Kit-Token header, for /_kit/ requests from other machines)"
            << std::endl;
  if (!writePortFile(options.portFile, httpsPort, httpPort, token)) {
    std::cerr << "maker-server: cannot write the port file " << options.portFile << '\n';
    kill(getpid(), SIGTERM);
  }
  httpsThread.join();
  httpThread.join();
  stopper.join();
  return 0;
}

}  // namespace

}  // namespace maker_server

int main(int argc, char** argv) {
  maker_server::KitOptions options;
  if (!maker_server::parse(argc, argv, options)) {
    std::cerr << maker_server::kUsage;
    return 2;
  }
  const int code = maker_server::run(options);
  // Ended without the exit-time clean-ups: a connection's detached thread may still be on its
  // way out, and OpenSSL's clean-up must not run under a thread that uses it. The log is
  // flushed line by line; what remains is flushed here.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(code);
}
