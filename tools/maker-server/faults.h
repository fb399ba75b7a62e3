// Faults the kit is told to make, per endpoint path: a delay, a status, a body that is not
// what the endpoint would send, a redirect, or silence. Tests use them to make every failure
// of the network happen on purpose.
//
// A fault is set by the control endpoint "/_kit/fault" (its query holds the fields below) or
// read at start from a JSON file {"path": {field: value, ...}, ...}; "/_kit/reset" clears them.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace maker_server {

enum class FaultBody {
  Normal,           // what the endpoint answers (or, with a status, a short text)
  Garbage,          // text that is not JSON
  Truncate,         // a Content-Length longer than what is sent, then the connection closes
  Oversize,         // `bytes` of body (20 MB by default) with its Content-Length
  OversizeChunked,  // the same without a length, in chunks
  Silence,          // the request is taken and never answered (until a reset, the kit stops, or kMostHoldMs)
  GzipPicture,      // a gzip stream labelled as a PNG picture (Content-Encoding gzip)
  PngBomb,          // a small PNG claiming `width` x `height` (picture_bombs.h), as image/png
  JpegBomb,         // a small JPEG claiming `width` x `height`, as image/jpeg
};

// The longest a fault holds a request unanswered (a delay, a silence): the request holds only
// its own connection's thread, but not for ever.
constexpr long kMostHoldMs = 120000;

struct Fault {
  int status = 0;        // 0: the endpoint's own
  long delayMs = 0;      // before anything is sent
  FaultBody body = FaultBody::Normal;
  std::string location;  // a redirect to this address (status 302 unless given)
  size_t bytes = 20 * 1024 * 1024;
  int times = -1;        // requests it applies to; -1: until reset
  std::string type;      // the Content-Type of a short text answer (text/plain unless given)
  int width = 16384;     // the size a picture bomb claims
  int height = 16384;
};

// The fault described by `fields` (the control endpoint's query or one member of a faults
// file); an error text when a field is wrong.
std::optional<Fault> faultFrom(const std::map<std::string, std::string>& fields, std::string& error);

class Faults {
 public:
  void set(const std::string& path, const Fault& fault);
  // Clears the fault of `path`, or every fault when `path` is empty.
  void reset(const std::string& path = {});
  // The fault for a request of `path` (without its leading "/"), counting one use of it.
  // A fault set for "prefix*" applies to every path that starts with the prefix.
  std::optional<Fault> take(const std::string& path);
  // Reads a faults file; false (with `error`) when it is not such a document.
  bool load(const std::string& jsonText, std::string& error);

  // Waits `ms`, or less when the kit stops or, with `untilReset`, when a reset comes first.
  // False when the wait was cut short.
  bool hold(long ms, bool untilReset);
  // The kit stops: every hold ends at once.
  void stop();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  unsigned long resets_ = 0;  // a reset ends the silences held until then
  std::map<std::string, Fault> faults_;
};

// Applies the fault of the request, if any, before the endpoints see it. Returns true when
// the fault made the whole answer.
bool applyFault(Faults& faults, const httplib::Request& request, httplib::Response& response);

}  // namespace maker_server
