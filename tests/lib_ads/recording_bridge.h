// The part every test bridge shares: it records each call with its values, offers every
// operation but the ones a test names as missing, and holds the answers to its questions until
// the test releases them. What it answers is the deriving bridge's.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/ad_bridges.h"

namespace lib_ads_test {

class RecordingBridge : public app::NativeBridge {
 public:
  std::vector<std::string> missing;  // operations it does not offer

  bool offers(std::string_view operation) const override {
    return std::find(missing.begin(), missing.end(), operation) == missing.end();
  }
  // Delivers the answers asked for so far.
  void release() {
    auto answers = std::move(pending);
    pending.clear();
    for (auto& answer : answers) answer();
  }
  std::vector<std::string> operations() const {
    std::vector<std::string> names;
    for (const auto& [name, values] : calls) names.push_back(name);
    return names;
  }
  int count(const std::string& operation) const {
    const std::vector<std::string> names = operations();
    return static_cast<int>(std::count(names.begin(), names.end(), operation));
  }
  // The values of the first call of `operation`; null when it was never called.
  engine::Json valuesOf(const std::string& operation) const {
    for (const auto& [name, values] : calls) {
      if (name == operation) return values;
    }
    return nullptr;
  }

  std::vector<std::pair<std::string, engine::Json>> calls;
  std::vector<std::function<void()>> pending;

 protected:
  void record(std::string_view operation, const engine::Json& values) {
    calls.push_back({std::string(operation), values});
  }
};

}  // namespace lib_ads_test
