// SIGINT and SIGTERM, the engine's own in every run of the program (Engine::stopOnSignals).
//
// A stop signal asks for a clean end: the next frame takes it, delivers applicationExit and
// quits, and the program saves and tidies as it ends. A frame that never ends would never take
// it, so two things end the run at once instead: a second signal (one that comes at least
// kSameRequestMs after the first: a signal sent to the process and to its group arrives twice
// within a moment and is one request, while a person's second Ctrl+C comes later), and a first signal that no frame has taken kStuckFrameMs after the last
// frame began. Ending at once runs nothing of the program: no exit handler, no destructor and
// no save starts on the way out, so the only file that can be cut short is a staged write's
// temporary, never a file it replaces; what the program saved before is whole.
#pragma once

namespace engine::stop_signals {

inline constexpr long kSameRequestMs = 250;
inline constexpr long kStuckFrameMs = 5000;

// Installs the handlers and the watch for frames that do not come.
void install();
// The signal that asked the run to stop, or 0.
int received();
// Called as each frame begins: the loop is alive.
void frameStarted();
// Called when a frame took the signal: the run now ends through its own quit.
void taken();

}  // namespace engine::stop_signals
