// Where an error was thrown. Every C++ throw on a thread (ours, and the standard library's)
// notes the call stack at the moment of the throw; inside a catch block currentError()
// describes the error being handled with that stack, symbolised (function, and file and line
// where the build keeps them), so that a report names the place of the fault rather than the
// place that caught it.
//
// The stack is taken by Boost.Stacktrace over libbacktrace. Only the newest throw of each
// thread is kept: an error caught and replaced inside the handling of another leaves its own
// stack in place of the first one's, and the trace then says so by the type it names.
#pragma once

#include <string>

namespace engine {

// An error that escaped the game's code, standard exception or any other thrown value.
struct UnhandledError {
  std::string message;     // what() of a standard exception; a description of any other value
  std::string type;        // the readable type of the thrown value, e.g. "std::out_of_range"
  bool standard = true;    // whether it derives from std::exception
  std::string stackTrace;  // one frame a line, innermost first, from the throw
};

// The error being handled. Call only inside a catch block (of any kind).
UnhandledError currentError();

// The stack of the newest throw on this thread, symbolised, one frame a line; or the stack
// of the caller when nothing was thrown on this thread yet.
std::string stackOfLastThrow();

}  // namespace engine
