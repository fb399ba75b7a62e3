// The browser's description of an escaped error (platform/web/thrown_trace.cpp), compiled with
// the browser build's exceptions and run by node: each kind of thrown value, thrown by our code
// or by the standard library, caught the way Engine::guarded catches it and rethrown the way
// Events::deliverPosted rethrows it, must be named by its type and message.
#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/thrown_trace.h"

namespace {

struct WorkshopFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct NotStandard {
  int code = 7;
};

struct Case {
  const char* name;
  std::function<void()> raise;
  const char* type;     // expected type, "" when any
  bool standard;
  const char* message;  // expected message, "" when any non-empty one
};

// Described inside the handler, as the engine's guard does, after passing through a rethrow.
engine::UnhandledError described(const std::function<void()>& raise) {
  try {
    try {
      raise();
    } catch (...) {
      throw;  // as a listener's failure goes on up
    }
  } catch (...) {
    return engine::currentError();
  }
  return {"nothing was thrown", "", true, ""};
}

}  // namespace

int main() {
  const std::vector<Case> cases = {
      {"a standard exception of our own", [] { throw std::runtime_error("the cone fell"); }, "std::runtime_error", true, "the cone fell"},
      {"a type derived from a standard one", [] { throw WorkshopFault("no scoop left"); }, "", true, "no scoop left"},
      {"thrown by the standard library", [] { (void)std::vector<int>(2).at(5); }, "std::out_of_range", true, ""},
      {"a map's missing key", [] { (void)std::map<std::string, int>().at("x"); }, "std::out_of_range", true, ""},
      {"an int", [] { throw 42; }, "unknown", false, "a thrown value of type unknown (not a standard exception)"},
      {"a struct of no standard kind", [] { throw NotStandard{}; }, "unknown", false, "a thrown value of type unknown (not a standard exception)"},
  };
  int faults = 0;
  for (const auto& one : cases) {
    const auto error = described(one.raise);
    const bool typeOk = *one.type ? error.type == one.type : error.type.find("WorkshopFault") != std::string::npos;
    const bool messageOk = *one.message ? error.message == one.message : !error.message.empty();
    const bool ok = typeOk && messageOk && error.standard == one.standard && error.stackTrace == "(no stack in the browser)\n";
    if (!ok) {
      ++faults;
      std::printf("FAULT %s: type \"%s\", message \"%s\", standard %d, trace \"%s\"\n", one.name, error.type.c_str(), error.message.c_str(),
                  error.standard, error.stackTrace.c_str());
    }
  }
  if (engine::stackOfLastThrow() != "(no stack in the browser)\n") {
    ++faults;
    std::printf("FAULT stackOfLastThrow: \"%s\"\n", engine::stackOfLastThrow().c_str());
  }
  std::printf("%zu of %zu cases hold\n", cases.size() + 1 - faults, cases.size() + 1);
  return faults == 0 ? 0 : 1;
}
