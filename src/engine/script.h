// Scripted runs: one command a line, driving the engine as a person would.
//
//   wait MS | tap X Y | press X Y | move X Y | release X Y | drag X1 Y1 X2 Y2 MS
//   key NAME | alert N | alert dismiss | shot FILE.png | pixel X Y | suspend MS | quit
//
// "#" starts a comment; a UTF-8 byte-order mark before the first line is skipped. Points are
// canvas points, at most 100000 from the origin; times are at most one day. An unknown
// command, a number out of its range, or a command that cannot act (no alert open) stops the
// run with a message naming the line.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/touch_event.h"

namespace engine {

class Engine;

struct ScriptResult {
  bool ok = true;
  int line = 0;          // the line that stopped the run
  std::string message;   // why
};

class ScriptRunner {
 public:
  // `out` receives the "pixel ..." lines; shots are written relative to `shotFolder`.
  ScriptRunner(Engine& engine, std::ostream& out, std::filesystem::path shotFolder = {});

  ScriptResult runFile(const std::filesystem::path& file);
  ScriptResult runText(const std::string& text);

 private:
  // Each returns an empty string when the command ran, or the reason it could not.
  std::string runCommand(const std::vector<std::string>& words);
  std::string runWait(const std::vector<std::string>& words);  // wait and suspend
  std::string runTouch(const std::vector<std::string>& words);  // tap, press, move, release
  std::string runDrag(const std::vector<std::string>& words);
  std::string runKey(const std::vector<std::string>& words);
  std::string runAlert(const std::vector<std::string>& words);
  std::string runShot(const std::vector<std::string>& words);
  std::string runPixel(const std::vector<std::string>& words);
  static std::string usage(const std::vector<std::string>& words);
  // Queues one touch phase and runs the frame that delivers it.
  void touch(TouchPhase phase, double x, double y);

  Engine& engine_;
  std::ostream& out_;
  std::filesystem::path shotFolder_;
};

}  // namespace engine
