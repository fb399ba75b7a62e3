// The kit's request log: one JSON line per request, written when the request arrives (so a
// request that is never answered is logged too):
//
//   {"time":1766498400.123,"scheme":"https","method":"GET","path":"ads/get_settings_v3.php",
//    "query":"app=frostella&store=play","params":{"app":"frostella","store":"play"},
//    "remote":"127.0.0.1:40122"}
//
// "query" is the query text exactly as the request line carried it (no decoding); "params"
// is the decoded map (a name given twice holds a list). Requests of the kit's own control
// endpoints are not logged.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace maker_server {

class RequestLog {
 public:
  // Appends to `file`; an empty name logs nothing.
  explicit RequestLog(const std::string& file);
  ~RequestLog();
  RequestLog(const RequestLog&) = delete;
  RequestLog& operator=(const RequestLog&) = delete;

  bool ok() const { return file_.empty() || out_ != nullptr; }
  void write(const std::string& scheme, const httplib::Request& request);
  // A line of what an endpoint found in a request (identifiers it decrypted, say), written
  // after the request's own line: {"time", "path", "note": {...}}.
  void note(const std::string& path, const nlohmann::json& fields);

 private:
  std::string file_;
  std::FILE* out_ = nullptr;
  std::mutex mutex_;
};

}  // namespace maker_server
