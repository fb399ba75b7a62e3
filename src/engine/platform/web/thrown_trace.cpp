// Errors in the browser: the browser keeps no native stack of a throw that C++ could read,
// so an error is described by its type and message, with the trace saying so.
#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

#include "engine/thrown_trace.h"

namespace engine {

namespace {

constexpr const char* kNoStack = "(no stack in the browser)\n";

std::string readable(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
  return status == 0 && name ? name.get() : mangled;
}

}  // namespace

std::string stackOfLastThrow() { return kNoStack; }

UnhandledError currentError() {
  UnhandledError error;
  // The runtime here cannot name the type of any thrown value, only of standard exceptions.
  try {
    throw;
  } catch (const std::exception& standard) {
    error.type = readable(typeid(standard).name());
    error.message = standard.what();
  } catch (...) {
    error.type = "unknown";
    error.standard = false;
    error.message = "a thrown value of type unknown (not a standard exception)";
  }
  error.stackTrace = kNoStack;
  return error;
}

}  // namespace engine
