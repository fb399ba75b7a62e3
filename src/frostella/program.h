// Runs the program for a parsed command line: makes the engine for the device profile,
// starts the app and either runs a script headless or opens the window.
#pragma once

#include "app/options.h"

namespace frostella {

// Returns the process exit code: 0, or 2 when a script stopped on an error.
int runProgram(const app::Options& options);

// Runs the program as runProgram does, for the browser's page: the run belongs to the page,
// not to this call. There the call that starts the frames gives its stack back to the page by
// unwinding it (its destructors run) while the frames go on, so nothing the frames use may
// be owned by a caller's stack. Returns only on a failure to start.
int runProgramForPage(const app::Options& options);

}  // namespace frostella
