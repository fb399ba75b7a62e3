// The kit's house-ads endpoint served in the test process over plain HTTP on a free port of
// 127.0.0.1, from a copy of the kit's content that a test may change, with the faults the
// tests need and every request kept as a log line.
#pragma once

#include <httplib.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <chrono>
#include <thread>
#include <vector>

#include "house_xp.h"
#include "support/temp_folder.h"

namespace house_test {

class XpServer {
 public:
  explicit XpServer(const std::filesystem::path& content) {
    std::filesystem::copy(content, folder_.path() / "content", std::filesystem::copy_options::recursive);
    endpoint_.emplace(folder_.path() / "content");
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      serve(request, response);
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~XpServer() {
    server_.stop();
    thread_.join();
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::filesystem::path house() const { return folder_.path() / "content" / "house"; }

  // Answers every request of one kind ("install_report", "creative", "template",
  // "statistics", "image") with this status and an empty body.
  void failWith(const std::string& kind, int status) {
    std::lock_guard lock(mutex_);
    statusFaults_[kind] = status;
  }
  void clearFaults() {
    std::lock_guard lock(mutex_);
    statusFaults_.clear();
    imageType_.reset();
  }
  // Labels every picture with this content type.
  void labelImagesAs(const std::string& type) {
    std::lock_guard lock(mutex_);
    imageType_ = type;
  }

  // The log lines so far: the endpoint's fields with "path" and "query".
  std::vector<nlohmann::json> log() const {
    std::lock_guard lock(mutex_);
    return log_;
  }
  std::vector<nlohmann::json> logOf(const std::string& kind) const {
    std::vector<nlohmann::json> lines;
    for (const auto& line : log()) {
      if (line.value("kind", "") == kind) lines.push_back(line);
    }
    return lines;
  }

 private:
  void serve(const httplib::Request& request, httplib::Response& response) {
    const auto question = request.target.find('?');
    const maker_server::XpRequest asked{request.path,
                                        question == std::string::npos ? "" : request.target.substr(question + 1),
                                        request.get_header_value("Host")};
    std::lock_guard lock(mutex_);
    maker_server::XpResponse answer = endpoint_->handles(asked.path)
                                          ? endpoint_->answer(asked)
                                          : maker_server::XpResponse{404, "text/plain", "not here", {}};
    if (!answer.log.contains("kind") && asked.path.rfind(maker_server::HouseXp::kImagePrefix, 0) == 0) {
      answer.log["kind"] = "image";
    }
    const std::string kind = answer.log.value("kind", "");
    if (const auto fault = statusFaults_.find(kind); fault != statusFaults_.end()) {
      answer.status = fault->second;
      answer.body.clear();
    }
    if (kind == "image" && imageType_) answer.contentType = *imageType_;
    answer.log["path"] = asked.path;
    answer.log["query"] = asked.rawQuery;
    answer.log["status"] = answer.status;
    log_.push_back(answer.log);
    response.status = answer.status;
    response.set_content(answer.body, answer.contentType);
  }

  test_support::TempFolder folder_{"frostella-xp"};
  std::optional<maker_server::HouseXp> endpoint_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, int> statusFaults_;
  std::optional<std::string> imageType_;
  std::vector<nlohmann::json> log_;
};

}  // namespace house_test
