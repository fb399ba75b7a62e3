// The maker-server kit: a local stand-in for the maker's servers, for tests and `make run`.
//
//   maker-server [--https-port N] [--http-port N] [--port-file FILE] [--content DIR]
//                [--cert FILE --key FILE] [--log FILE] [--faults FILE] [--web DIR]
//                [--listen ADDRESS]
//
// Serves HTTPS and plain HTTP on 127.0.0.1 (or the --listen address) with the same endpoints,
// and with --web the browser edition's page from DIR beside them. A port of 0 (the default)
// picks a free port; the chosen ports are printed and written to the port file as
// {"https":N,"http":M} once both servers accept connections. SIGTERM or SIGINT stops it.
#include <csignal>
#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "faults.h"
#include "kit.h"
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

// Enough workers for many slow or silent requests at once.
constexpr size_t kWorkers = 64;
constexpr const char* kLoopback = "127.0.0.1";
constexpr size_t kKeepAliveRequests = 1000;
// How often the accepting loops look up, so that a stop is quick.
constexpr time_t kIdleIntervalUs = 50000;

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
};

const char* kUsage =
    "usage: maker-server [--https-port N] [--http-port N] [--port-file FILE] [--content DIR]\n"
    "                    [--cert FILE --key FILE] [--log FILE] [--faults FILE] [--web DIR]\n"
    "                    [--listen ADDRESS]\n";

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

// "/_kit/fault?path=..&status=..": sets a fault; "/_kit/reset[?path=..]": clears.
void registerControl(httplib::Server& server, Faults& faults) {
  auto setFault = [&faults](const httplib::Request& request, httplib::Response& response) {
    std::map<std::string, std::string> fields(request.params.begin(), request.params.end());
    std::string error;
    const auto fault = faultFrom(fields, error);
    if (!request.has_param("path") || !fault) {
      response.status = 400;
      response.set_content((fault ? "path= is needed" : error) + "\n", "text/plain");
      return;
    }
    faults.set(request.get_param_value("path"), *fault);
    response.set_content("ok\n", "text/plain");
  };
  auto reset = [&faults](const httplib::Request& request, httplib::Response& response) {
    faults.reset(request.has_param("path") ? request.get_param_value("path") : "");
    response.set_content("ok\n", "text/plain");
  };
  server.Get("/_kit/fault", setFault);
  server.Post("/_kit/fault", setFault);
  server.Get("/_kit/reset", reset);
  server.Post("/_kit/reset", reset);
}

bool setUp(httplib::Server& server, const std::string& scheme, const Kit& kit, Faults& faults,
           RequestLog& log, const std::string& web) {
  server.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
  server.set_idle_interval(0, kIdleIntervalUs);
  // Clients keep their connections, as with a real server, instead of a new handshake every
  // few requests.
  server.set_keep_alive_max_count(kKeepAliveRequests);
  server.set_pre_routing_handler([scheme, &faults, &log](const httplib::Request& request,
                                                        httplib::Response& response) {
    if (request.path.starts_with("/_kit/")) return httplib::Server::HandlerResponse::Unhandled;
    log.write(scheme, request);
    return applyFault(faults, request, response) ? httplib::Server::HandlerResponse::Handled
                                                 : httplib::Server::HandlerResponse::Unhandled;
  });
  registerControl(server, faults);
  for (RegisterEndpoints add : kEndpointSets) add(server, kit);
  return web.empty() || servePage(server, web);
}

bool writePortFile(const std::string& file, int https, int http) {
  if (file.empty()) return true;
  const std::string part = file + ".part";
  {
    std::ofstream out(part, std::ios::trunc);
    out << nlohmann::json{{"https", https}, {"http", http}}.dump() << '\n';
    if (!out) return false;
  }
  return std::rename(part.c_str(), file.c_str()) == 0;
}

int run(const KitOptions& options) {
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
  httplib::Server http;
  if (!setUp(https, "https", kit, faults, log, options.web) || !setUp(http, "http", kit, faults, log, options.web)) {
    std::cerr << "maker-server: no page folder " << options.web << '\n';
    return 2;
  }
  const char* host = options.listen.c_str();
  const int httpsPort = options.httpsPort ? (https.bind_to_port(host, options.httpsPort) ? options.httpsPort : -1)
                                          : https.bind_to_any_port(host);
  const int httpPort = options.httpPort ? (http.bind_to_port(host, options.httpPort) ? options.httpPort : -1)
                                        : http.bind_to_any_port(host);
  if (httpsPort <= 0 || httpPort <= 0) {
    std::cerr << "maker-server: cannot listen on " << options.listen << " at the ports asked for\n";
    return 2;
  }

  // The signals are taken by one thread, which stops the servers.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::thread httpsThread([&https] { https.listen_after_bind(); });
  std::thread httpThread([&http] { http.listen_after_bind(); });
  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    faults.stopping = true;
    https.stop();
    http.stop();
  });
  // The sockets accept from bind on; the port file says so to whoever waits for it.
  std::cout << "maker-server: https://" << options.listen << ":" << httpsPort << "/ http://" << options.listen
            << ":" << httpPort << "/ content " << options.content;
  if (!options.web.empty()) std::cout << " page " << options.web;
  std::cout << std::endl;
  if (!writePortFile(options.portFile, httpsPort, httpPort)) {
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
  return maker_server::run(options);
}
