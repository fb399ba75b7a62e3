/*
 * Keeps a table from endpoint path to fault and, for each request, decides whether a fault
 * replaces the answer. Faults enter through set(), directly or from load(), and both text forms go
 * through faultFrom(), so one set of field checks serves them. applyFault() takes the fault for
 * the request, which uses up one of its counted times, then waits, redirects or writes a spoiled
 * body. One mutex guards the table, the reset counter and the stop flag; the condition variable on
 * it lets reset() and stop() wake requests that are being held.
 */
#include "faults.h"

#include <algorithm>

#include <charconv>
#include <chrono>

#include "picture_bombs.h"

namespace maker_server {

namespace {

// Breaks a JSON parser at its first character, "<", although the answer is labelled
// application/json.
constexpr const char* kGarbage = "<html><body>Service temporarily unavailable{\"a\":";
// The start of a plausible document; the answer promises far more than this.
constexpr const char* kTruncatedStart = "{\"a\":\"frostella\",\"uh\":\"6\",\"s\":{\"play\":[{\"p\":\"adm";
// Must stay larger than the text above, or the client would receive a complete body instead of a
// cut one.
constexpr size_t kTruncatedPromise = 4096;
constexpr size_t kChunkBytes = 64 * 1024;
// "a picture?" compressed by gzip.
constexpr unsigned char kGzipBody[] = {0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0x4b, 0x54,
                                       0x28, 0xc8, 0x4c, 0x2e, 0x29, 0x2d, 0x4a, 0xb5, 0x07, 0x00, 0x89, 0x78,
                                       0x6a, 0xca, 0x0a, 0x00, 0x00, 0x00};

// The words accepted in the "body" field, one for each FaultBody. A new kind needs an entry here
// and a case in applyFault().
const std::map<std::string, FaultBody> kBodies{
    {"normal", FaultBody::Normal},         {"garbage", FaultBody::Garbage},
    {"truncate", FaultBody::Truncate},     {"oversize", FaultBody::Oversize},
    {"oversize_chunked", FaultBody::OversizeChunked}, {"silence", FaultBody::Silence},
    {"gzip_picture", FaultBody::GzipPicture},
    {"png_bomb", FaultBody::PngBomb},      {"jpeg_bomb", FaultBody::JpegBomb},
};
// JPEG stores each side in 16 bits, so no larger size can be claimed.
constexpr int kLargestJpegSide = 65535;

// Accepts a whole, non-negative number and nothing else: "12ms" stops before the end, "" has no
// digits, and a value too big for T comes back as an error.
template <class T>
bool readNumber(const std::string& text, T& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && value >= 0;
}

// Sleeps `ms`, or less when the kit stops meanwhile; false when it stopped.
bool matches(const std::string& pattern, const std::string& path) {
  // "list*" compares the first four characters, so "list.php" matches and "lis" does not. A lone
  // "*" compares none and matches every path.
  if (!pattern.empty() && pattern.back() == '*') {
    return path.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
  }
  return pattern == path;
}

// The body is made while it is being sent, after the handler has returned, so the lambda copies
// the byte count instead of referring to the fault. The default 20 MB goes out as 320 chunks of 64
// KB without ever being held in memory.
void sendOversize(httplib::Response& response, const Fault& fault, bool chunked) {
  auto provider = [bytes = fault.bytes](size_t offset, httplib::DataSink& sink) {
    static const std::string chunk(kChunkBytes, 'x');
    // Without a length only done() ends the body, so the chunked form depends on this branch.
    if (offset >= bytes) {
      sink.done();
      return true;
    }
    // The last piece is cut to fit: for 100000 bytes the writes are 65536 and then 34464.
    return sink.write(chunk.data(), std::min(chunk.size(), bytes - offset));
  };
  if (chunked) {
    response.set_chunked_content_provider("application/json", provider);
  } else {
    response.set_content_provider(fault.bytes, "application/json",
                                  [provider](size_t offset, size_t, httplib::DataSink& sink) {
                                    return provider(offset, sink);
                                  });
  }
}

// The first call sends the start; the library asks again because 4096 bytes were promised, and the
// refusal then ends the transfer.
void sendTruncated(httplib::Response& response) {
  response.set_content_provider(kTruncatedPromise, "application/json",
                                [](size_t offset, size_t, httplib::DataSink& sink) {
                                  if (offset > 0) return false;  // closes the connection
                                  const std::string start = kTruncatedStart;
                                  return sink.write(start.data(), start.size());
                                });
}

}  // namespace

// Stops at the first bad field in key order and returns no fault at all. Fields left out keep the
// defaults of Fault.
std::optional<Fault> faultFrom(const std::map<std::string, std::string>& fields, std::string& error) {
  Fault fault;
  for (const auto& [key, value] : fields) {
    bool ok = true;
    // The control endpoint's query also carries the path the fault is for, which is not part of
    // the fault.
    if (key == "path") {
      continue;
    } else if (key == "status") {
      ok = readNumber(value, fault.status) && fault.status >= 100 && fault.status <= 599;
    } else if (key == "delay_ms") {
      ok = readNumber(value, fault.delayMs) && fault.delayMs <= kMostHoldMs;
    } else if (key == "bytes") {
      ok = readNumber(value, fault.bytes);
    } else if (key == "width" || key == "height") {
      int& side = key == "width" ? fault.width : fault.height;
      ok = readNumber(value, side) && side > 0;
    } else if (key == "type") {
      fault.type = value;
    } else if (key == "times") {
      // Negative numbers are refused, so "until reset" is asked for by leaving the field out.
      ok = readNumber(value, fault.times);
    } else if (key == "location") {
      fault.location = value;
    } else if (key == "body") {
      const auto found = kBodies.find(value);
      ok = found != kBodies.end();
      if (ok) fault.body = found->second;
    } else {
      ok = false;
    }
    if (!ok) {
      error = "bad fault field " + key + "=" + value;
      return std::nullopt;
    }
  }
  return fault;
}

// The mutex is released while waiting, so other requests can still use the table. The counter is
// read first, so only a reset after this point ends the wait, and a wake-up for any other reason
// goes back to waiting.
bool Faults::hold(long ms, bool untilReset) {
  std::unique_lock lock(mutex_);
  const unsigned long resets = resets_;
  return !changed_.wait_for(lock, std::chrono::milliseconds(ms),
                            [&] { return stopping_ || (untilReset && resets_ != resets); });
}

void Faults::stop() {
  std::lock_guard lock(mutex_);
  // Never set back: holds that begin later return false at once.
  stopping_ = true;
  changed_.notify_all();
}

void Faults::set(const std::string& path, const Fault& fault) {
  std::lock_guard lock(mutex_);
  faults_[path] = fault;
}

void Faults::reset(const std::string& path) {
  std::lock_guard lock(mutex_);
  // Counted whatever the path, so a reset of one path also ends the silences held on others.
  ++resets_;
  changed_.notify_all();
  if (path.empty()) {
    faults_.clear();
  } else {
    faults_.erase(path);
  }
}

std::optional<Fault> Faults::take(const std::string& path) {
  std::lock_guard lock(mutex_);
  // An exact path wins over a prefix.
  auto found = faults_.find(path);
  if (found == faults_.end()) {
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
      if (matches(it->first, path)) found = it;
    }
  }
  if (found == faults_.end()) return std::nullopt;
  Fault fault = found->second;
  // With times=2 the first request leaves 1 and the second removes the entry; -1 is never counted
  // down.
  if (found->second.times > 0 && --found->second.times == 0) faults_.erase(found);
  // An entry set with times=0 stays in the table and does nothing, yet as an exact path it still
  // shields that path from a prefix fault.
  if (fault.times == 0) return std::nullopt;
  return fault;
}

bool Faults::load(const std::string& jsonText, std::string& error) {
  // With exceptions off, broken text parses to a discarded value, which is not an object and so
  // fails the next check.
  const auto document = nlohmann::json::parse(jsonText, nullptr, false);
  if (!document.is_object()) {
    error = "a faults file holds a JSON object from path to fault";
    return false;
  }
  for (const auto& [path, fields] : document.items()) {
    if (!fields.is_object()) {
      error = "the fault of " + path + " is not an object";
      return false;
    }
    std::map<std::string, std::string> texts;
    for (const auto& [key, value] : fields.items()) {
      // Numbers become text for faultFrom(), so 503 and "503" mean the same. Entries before a bad
      // one remain set.
      texts[key] = value.is_string() ? value.get<std::string>() : value.dump();
    }
    const auto fault = faultFrom(texts, error);
    if (!fault) return false;
    set(path, *fault);
  }
  return true;
}

bool applyFault(Faults& faults, const httplib::Request& request, httplib::Response& response) {
  const std::string path = request.path.empty() ? "" : request.path.substr(1);
  const auto fault = faults.take(path);
  if (!fault) return false;
  // A delay cut short means the kit is stopping, so the request is closed with 503 instead of
  // going on to an endpoint.
  if (fault->delayMs > 0 && !faults.hold(fault->delayMs, false)) {
    response.status = 503;
    return true;
  }
  if (fault->body == FaultBody::Silence) {
    // Holds this connection's thread until a reset, the kit's stop or kMostHoldMs; the
    // client usually gives up first.
    faults.hold(kMostHoldMs, true);
    response.status = 503;
    return true;
  }
  // A location outranks the body kind, which is then ignored.
  if (!fault->location.empty()) {
    response.set_redirect(fault->location, fault->status ? fault->status : 302);
    return true;
  }
  // Returning false lets the real endpoint answer after the delay.
  if (fault->body == FaultBody::Normal && fault->status == 0) return false;  // only delayed
  if (fault->status) response.status = fault->status;
  switch (fault->body) {
    case FaultBody::Normal:
      // A 304 has no body by definition: it says only what the headers say.
      if (fault->status == 304) {
        if (!fault->type.empty()) response.set_header("Content-Type", fault->type);
      } else {
        response.set_content("kit fault: status " + std::to_string(fault->status) + "\n",
                             fault->type.empty() ? "text/plain" : fault->type);
      }
      break;
    case FaultBody::Garbage:
      response.set_content(kGarbage, "application/json");
      break;
    case FaultBody::Truncate:
      sendTruncated(response);
      break;
    case FaultBody::Oversize:
    case FaultBody::OversizeChunked:
      sendOversize(response, *fault, fault->body == FaultBody::OversizeChunked);
      break;
    case FaultBody::GzipPicture:
      response.set_header("Content-Encoding", "gzip");
      response.set_content(std::string(reinterpret_cast<const char*>(kGzipBody), sizeof kGzipBody), "image/png");
      break;
    // Answered above; listed so that the switch names every kind.
    case FaultBody::Silence:
      break;
    case FaultBody::PngBomb:
      response.set_content(pngBomb(fault->width, fault->height), "image/png");
      break;
    case FaultBody::JpegBomb:
      // A width of 100000 is claimed as 65535. The PNG above gets its sides unchanged.
      response.set_content(jpegBomb(std::min(fault->width, kLargestJpegSide), std::min(fault->height, kLargestJpegSide)),
                           "image/jpeg");
      break;
  }
  return true;
}

}  // namespace maker_server
