// Runs the program for a parsed command line: makes the engine for the device profile,
// starts the app and either runs a script headless or opens the window.
#pragma once

#include "app/options.h"

namespace frostella {

// Returns the process exit code: 0, or 2 when a script stopped on an error.
int runProgram(const app::Options& options);

}  // namespace frostella
