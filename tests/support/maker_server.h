// The maker-server kit for a test: started on free ports of 127.0.0.1 in a folder of its own,
// stopped when the test ends (and with the test program, should that end first). Starting
// and stopping are bounded: a kit that does not come up or does not go fails the test. Faults are set through its control endpoint; its request log
// is read back as JSON lines.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifndef FROSTELLA_KIT_WITHOUT_GTEST
#include <gtest/gtest.h>
#else
#include <iostream>
#endif

#include "engine/http.h"
#include "engine/json.h"
#include "support/build_paths.h"
#include "support/child_process.h"
#include "support/raw_http.h"
#include "support/temp_folder.h"

extern char** environ;

namespace test_support {

inline const std::filesystem::path kMakerServerProgram = FROSTELLA_MAKER_SERVER;
inline const std::filesystem::path kMakerServerCerts = FROSTELLA_MAKER_SERVER_CERTS;

struct MakerServerOptions {
  // The server certificate: "server" (signed by ca.pem) or "other-server" (signed only by
  // other-ca.pem, for the refused-certificate cases).
  std::string certificate = "server";
  std::string faultsJson;  // a faults file's content; empty: none
  std::filesystem::path content;  // the answers; empty: the kit's own content folder
  std::filesystem::path web;      // a page folder served beside the endpoints; empty: none
  std::string listen;             // the address to listen on; empty: the kit's default
};

class MakerServer {
 public:
  explicit MakerServer(const MakerServerOptions& options = {}) : folder_("frostella-kit") {
    std::vector<std::string> args{kMakerServerProgram.string(),
                                  "--port-file", (folder_ / "ports.json").string(),
                                  "--log", logFile().string(),
                                  "--cert", (kMakerServerCerts / (options.certificate + ".pem")).string(),
                                  "--key", (kMakerServerCerts / (options.certificate + ".key")).string(),
                                  "--parent", std::to_string(getpid())};
    if (!options.content.empty()) args.insert(args.end(), {"--content", options.content.string()});
    if (!options.web.empty()) args.insert(args.end(), {"--web", options.web.string()});
    if (!options.listen.empty()) args.insert(args.end(), {"--listen", options.listen});
    if (!options.faultsJson.empty()) {
      std::ofstream(folder_ / "faults.json") << options.faultsJson;
      args.insert(args.end(), {"--faults", (folder_ / "faults.json").string()});
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (folder_ / "out.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Nothing of the test's own: not the output ctest reads to its end (a kit holding it would
    // keep ctest waiting), nor any socket of the test, whose close the peer would never see.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (folder_ / "err.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    const int failed = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) throw std::runtime_error("cannot start " + kMakerServerProgram.string());
    try {
      readPorts();
    } catch (...) {
      if (pid_ > 0) waitForChild(pid_, std::chrono::milliseconds(0));  // killed and reaped: no kit left running
      throw;
    }
  }
  ~MakerServer() {
    kill(pid_, SIGTERM);
    const std::optional<int> status = waitForChild(pid_, kStopBound);
    if (!status) {
      fault("the maker-server kit did not end within " + std::to_string(kStopBound.count()) +
            " ms of SIGTERM and was killed; it said: " + said());
    } else if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
      fault("the maker-server kit ended badly at its stop (wait status " + std::to_string(*status) +
            "); it said: " + said());
    }
  }
  MakerServer(const MakerServer&) = delete;
  MakerServer& operator=(const MakerServer&) = delete;

  int httpsPort() const { return httpsPort_; }
  pid_t pid() const { return pid_; }
  // The token the kit takes control requests with from other machines.
  const std::string& token() const { return token_; }
  int httpPort() const { return httpPort_; }
  // "https://127.0.0.1:PORT/" followed by `path`.
  std::string https(const std::string& path = "") const {
    return "https://127.0.0.1:" + std::to_string(httpsPort_) + "/" + path;
  }
  std::string http(const std::string& path = "") const {
    return "http://127.0.0.1:" + std::to_string(httpPort_) + "/" + path;
  }
  static std::filesystem::path caFile() { return kMakerServerCerts / "ca.pem"; }
  static std::filesystem::path otherCaFile() { return kMakerServerCerts / "other-ca.pem"; }
  std::filesystem::path logFile() const { return folder_ / "requests.log"; }

  // A value for a control query (a redirect address, say): all but letters, digits and
  // "-._~" percent-encoded.
  static std::string encoded(const std::string& value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : value) {
      if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
        out += static_cast<char>(c);
      } else {
        out += {'%', hex[c >> 4], hex[c & 15]};
      }
    }
    return out;
  }
  // `query` as the control endpoint takes it, e.g. "status=500&body=garbage".
  void setFault(const std::string& path, const std::string& query) { control("_kit/fault?path=" + path + "&" + query); }
  void resetFaults() { control("_kit/reset"); }

  // The request log, one JSON object a request.
  std::vector<engine::Json> requests() const {
    std::vector<engine::Json> lines;
    std::ifstream in(logFile());
    for (std::string line; std::getline(in, line);) {
      if (auto json = engine::parseJson(line)) lines.push_back(std::move(*json));
    }
    return lines;
  }

 private:
  // The kit's own stop waits a couple of seconds at most for its connections; well past that,
  // it is stuck.
  static constexpr std::chrono::milliseconds kStopBound{10000};
  // A loaded machine can keep a new process from running for seconds.
  static constexpr std::chrono::milliseconds kStartBound{30000};

  // A failure of the running test; outside the tests (the benchmarks) a line on stderr.
  static void fault(const std::string& what) {
#ifndef FROSTELLA_KIT_WITHOUT_GTEST
    ADD_FAILURE() << what;
#else
    std::cerr << what << '\n';
#endif
  }

  // What the kit wrote to its error output.
  std::string said() const {
    std::ifstream in(folder_ / "err.txt");
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    return text.empty() ? "nothing" : text;
  }

  void readPorts() {
    const auto until = std::chrono::steady_clock::now() + kStartBound;
    while (std::chrono::steady_clock::now() < until) {
      if (auto ports = engine::readJsonFile(folder_ / "ports.json")) {
        httpsPort_ = ports->value("https", 0);
        httpPort_ = ports->value("http", 0);
        token_ = ports->value("token", std::string());
        return;
      }
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = 0;
        throw std::runtime_error("the maker-server kit ended at start: " + said());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    throw std::runtime_error("the maker-server kit wrote no port file within " +
                             std::to_string(kStartBound.count()) + " ms: " + said());
  }

  // The control endpoints take POST, from this machine.
  void control(const std::string& pathAndQuery) {
    const auto answer = rawExchange(httpPort_, "POST /" + pathAndQuery + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                               "Content-Length: 0\r\nConnection: close\r\n\r\n");
    if (!answer || answer->status != 200) {
      throw std::runtime_error("the kit refused " + pathAndQuery + ": " +
                               (answer ? std::to_string(answer->status) + " " + answer->body : "no answer"));
    }
  }

  TempFolder folder_;
  pid_t pid_ = 0;
  int httpsPort_ = 0;
  int httpPort_ = 0;
  std::string token_;
};

}  // namespace test_support
