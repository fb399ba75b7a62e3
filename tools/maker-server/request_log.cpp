/*
 * Turns requests and endpoint findings into JSON lines appended to one file. Each line is built in
 * full first, then written and flushed under the mutex that write() and note() share, so lines
 * from concurrent worker threads don't mix. Without an open file both return at once.
 */
#include "request_log.h"

#include <chrono>

#include <nlohmann/json.hpp>

namespace maker_server {

namespace {

std::string rawQuery(const httplib::Request& request) {
  const auto mark = request.target.find('?');
  return mark == std::string::npos ? "" : request.target.substr(mark + 1);
}

nlohmann::json paramsOf(const httplib::Request& request) {
  nlohmann::json params = nlohmann::json::object();
  for (const auto& [key, value] : request.params) {
    if (!params.contains(key)) {
      params[key] = value;
    } else {
      // Values are strings, so an array means the name has already repeated: a=1&a=2&a=3 goes from
      // "1" to ["1","2"] to ["1","2","3"].
      if (!params[key].is_array()) params[key] = nlohmann::json::array({params[key]});
      params[key].push_back(value);
    }
  }
  return params;
}

double epochSeconds() {
  using namespace std::chrono;
  // Dividing by 1000.0, not 1000, keeps the milliseconds: 1766498400123 becomes 1766498400.123.
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() / 1000.0;
}

}  // namespace

RequestLog::RequestLog(const std::string& file) : file_(file) {
  // A failed open leaves out_ null, which ok() reports when a name was given.
  if (!file_.empty()) out_ = std::fopen(file_.c_str(), "a");
}

RequestLog::~RequestLog() {
  if (out_) std::fclose(out_);
}

void RequestLog::write(const std::string& scheme, const httplib::Request& request) {
  if (!out_) return;
  const nlohmann::json line{
      {"time", epochSeconds()},
      {"scheme", scheme},
      {"method", request.method},
      {"path", request.path.empty() ? "" : request.path.substr(1)},
      {"query", rawQuery(request)},
      {"params", paramsOf(request)},
      {"remote", request.remote_addr + ":" + std::to_string(request.remote_port)},
  };
  // Bytes that are not UTF-8 are replaced rather than refused: the log must never throw.
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::lock_guard lock(mutex_);
  std::fprintf(out_, "%s\n", text.c_str());
  // Flushed per line so that a reader sees it while the server still runs.
  std::fflush(out_);
}

void RequestLog::note(const std::string& path, const nlohmann::json& fields) {
  if (!out_) return;
  const nlohmann::json line{{"time", epochSeconds()}, {"path", path}, {"note", fields}};
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::lock_guard lock(mutex_);
  std::fprintf(out_, "%s\n", text.c_str());
  std::fflush(out_);
}

}  // namespace maker_server
