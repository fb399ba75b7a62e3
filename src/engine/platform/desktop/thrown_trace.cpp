#include "engine/thrown_trace.h"

#define BOOST_STACKTRACE_USE_BACKTRACE
#include <boost/stacktrace.hpp>
#include <cxxabi.h>
#include <dlfcn.h>

#include <array>
#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

namespace engine {

namespace {

using NativeFrame = boost::stacktrace::frame::native_frame_ptr_t;
constexpr size_t kMaxFrames = 64;

// The newest throw of this thread: the thrown type and the return addresses of its stack.
// Filled inside the throw itself, so it allocates nothing and cannot fail.
struct LastThrow {
  const std::type_info* type = nullptr;
  std::array<NativeFrame, kMaxFrames> frames{};
  size_t count = 0;
};
thread_local LastThrow lastThrow;

// Inlined into the throw hook, so that skipping one frame (the hook) leaves the function
// that threw as the first frame kept.
[[gnu::always_inline]] inline void noteThrow(const std::type_info* type) noexcept {
  constexpr size_t kHookFrames = 1;
  const size_t count = boost::stacktrace::safe_dump_to(kHookFrames, lastThrow.frames.data(),
                                                       lastThrow.frames.size() * sizeof(NativeFrame));
  lastThrow.type = type;
  lastThrow.count = std::min(count, kMaxFrames);
}

std::string readable(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
  return status == 0 && name ? name.get() : mangled;
}

// One frame a line. A return address lies just past its call, which for a call that never
// returns (a throw) can be past the end of the calling function: the address one byte
// earlier is inside the call and names the right function and line.
std::string describe(const NativeFrame* frames, size_t count) {
  std::string text;
  for (size_t i = 0; i < count && frames[i]; ++i) {
    const boost::stacktrace::frame call(static_cast<const char*>(frames[i]) - 1);
    text += std::to_string(i) + "# " + boost::stacktrace::to_string(call) + "\n";
  }
  if (!text.empty()) text.pop_back();
  return text;
}

}  // namespace

std::string stackOfLastThrow() {
  if (lastThrow.count == 0) {
    std::array<NativeFrame, kMaxFrames> here{};
    const size_t count = boost::stacktrace::safe_dump_to(1, here.data(), here.size() * sizeof(NativeFrame));
    return describe(here.data(), std::min(count, kMaxFrames));
  }
  return describe(lastThrow.frames.data(), lastThrow.count);
}

UnhandledError currentError() {
  UnhandledError error;
  const std::type_info* type = abi::__cxa_current_exception_type();
  error.type = type ? readable(type->name()) : "unknown";
  try {
    throw;
  } catch (const std::exception& standard) {
    error.message = standard.what();
  } catch (...) {
    error.standard = false;
    error.message = "a thrown value of type " + error.type + " (not a standard exception)";
  }
  // Rethrowing above is not a throw of its own (it does not pass the hook), so the stack kept
  // is still the original one's, as long as the types agree.
  error.stackTrace = lastThrow.count > 0 && lastThrow.type && type && *lastThrow.type == *type
                         ? stackOfLastThrow()
                         : "(thrown where no stack was noted; caught at)\n" + stackOfLastThrow();
  return error;
}

}  // namespace engine

// Every throw passes through here on its way to the C++ runtime: the program's own
// definition takes the place of the runtime's, which it then calls.
extern "C" {
using CxaThrow = void (*)(void*, void*, void (*)(void*));

[[noreturn]] void __cxa_throw(void* thrown, void* type, void (*destroy)(void*)) {
  static const auto runtimeThrow = reinterpret_cast<CxaThrow>(dlsym(RTLD_NEXT, "__cxa_throw"));
  engine::noteThrow(static_cast<const std::type_info*>(type));
  runtimeThrow(thrown, type, destroy);
  std::abort();  // the runtime's throw never returns
}
}
