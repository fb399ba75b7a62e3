#include "engine/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string_view>

#include "engine/engine.h"
#include "engine/files.h"

namespace engine {

namespace {

constexpr double kMaxDragFrames = 1e7;
// The longest a wait, a suspension or a drag may last: one day of virtual time, already
// about five million frames. Anything longer is a mistake, and "wait 1e300" would never end.
constexpr double kMaxDurationMs = 86'400'000;
// Points this far off the canvas are far beyond any screen, yet still exact as floats and
// as the whole pixels they are turned into.
constexpr double kMaxCoordinate = 100'000;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::vector<std::string> splitWords(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line.substr(0, line.find('#')));
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// A finite number: "inf" and "nan" parse as numbers but would make a wait or a drag endless.
bool toNumber(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

// Reads `count` numbers from words[1..]; false when any is missing or not a number.
bool numbers(const std::vector<std::string>& words, size_t count, std::vector<double>& out) {
  if (words.size() != count + 1) return false;
  out.resize(count);
  for (size_t i = 0; i < count; ++i) {
    if (!toNumber(words[i + 1], out[i])) return false;
  }
  return true;
}

// Why `value` (the argument `word`) cannot be a duration; empty when it can.
std::string durationProblem(const std::string& word, double value) {
  if (value >= 0 && value <= kMaxDurationMs) return {};
  return word + " is not a time from 0 to " + std::to_string(static_cast<int64_t>(kMaxDurationMs)) + " ms";
}

// Why words[first..first+count) cannot all be coordinates; empty when they can.
std::string coordinatesProblem(const std::vector<std::string>& words, const std::vector<double>& n,
                               size_t first, size_t count) {
  for (size_t i = first; i < first + count; ++i) {
    if (std::abs(n[i]) > kMaxCoordinate) {
      return words[i + 1] + " is not a point from -" + std::to_string(static_cast<int64_t>(kMaxCoordinate)) +
             " to " + std::to_string(static_cast<int64_t>(kMaxCoordinate));
    }
  }
  return {};
}

}  // namespace

ScriptRunner::ScriptRunner(Engine& engine, std::ostream& out, std::filesystem::path shotFolder)
    : engine_(engine), out_(out), shotFolder_(std::move(shotFolder)) {}

ScriptResult ScriptRunner::runFile(const std::filesystem::path& file) {
  auto text = readFile(file);
  if (!text) return {false, 0, "cannot read script " + file.string()};
  return runText(*text);
}

ScriptResult ScriptRunner::runText(const std::string& text) {
  // Editors may begin a UTF-8 file with a byte-order mark; it is not part of the first line.
  std::istringstream in(text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    const auto words = splitWords(line);
    if (words.empty()) continue;
    if (words[0] == "quit") {
      engine_.frame();
      engine_.quit();
      return {};
    }
    std::string problem = runCommand(words);
    if (!problem.empty()) return {false, number, problem};
    if (engine_.quitting()) return {};
  }
  return {};
}

void ScriptRunner::touch(TouchPhase phase, double x, double y) {
  engine_.queueTouch(phase, {static_cast<float>(x), static_cast<float>(y)});
  engine_.frame();
}

std::string ScriptRunner::runCommand(const std::vector<std::string>& words) {
  const std::string& command = words[0];
  if (command == "wait" || command == "suspend") return runWait(words);
  if (command == "tap" || command == "press" || command == "move" || command == "release") {
    return runTouch(words);
  }
  if (command == "drag") return runDrag(words);
  if (command == "key") return runKey(words);
  if (command == "alert") return runAlert(words);
  if (command == "shot") return runShot(words);
  if (command == "pixel") return runPixel(words);
  return "unknown command " + command;
}

std::string ScriptRunner::usage(const std::vector<std::string>& words) {
  return "bad arguments for " + words[0];
}

std::string ScriptRunner::runWait(const std::vector<std::string>& words) {
  std::vector<double> n;
  if (!numbers(words, 1, n)) return usage(words);
  if (std::string problem = durationProblem(words[1], n[0]); !problem.empty()) return words[0] + ": " + problem;
  if (words[0] == "wait") {
    engine_.runFor(n[0]);
    return {};
  }
  engine_.queueSystem(SystemEvent::ApplicationSuspend);
  engine_.frame();
  engine_.runFor(n[0]);
  engine_.queueSystem(SystemEvent::ApplicationResume);
  engine_.frame();
  return {};
}

std::string ScriptRunner::runTouch(const std::vector<std::string>& words) {
  std::vector<double> n;
  if (!numbers(words, 2, n)) return usage(words);
  if (std::string problem = coordinatesProblem(words, n, 0, 2); !problem.empty()) return words[0] + ": " + problem;
  const std::string& command = words[0];
  if (command == "tap" || command == "press") touch(TouchPhase::Began, n[0], n[1]);
  if (command == "move") touch(TouchPhase::Moved, n[0], n[1]);
  if (command == "tap" || command == "release") touch(TouchPhase::Ended, n[0], n[1]);
  return {};
}

std::string ScriptRunner::runDrag(const std::vector<std::string>& words) {
  std::vector<double> n;
  if (!numbers(words, 5, n)) return usage(words);
  std::string problem = coordinatesProblem(words, n, 0, 4);
  if (problem.empty()) problem = durationProblem(words[5], n[4]);
  if (!problem.empty()) return "drag: " + problem;
  // One move a frame; bounded so that an absurd time cannot overflow the count.
  const double frames = std::min(n[4] / Engine::kFrameMs, kMaxDragFrames);
  const int steps = std::max(1, static_cast<int>(frames));
  touch(TouchPhase::Began, n[0], n[1]);
  for (int i = 1; i <= steps && !engine_.quitting(); ++i) {
    const double t = static_cast<double>(i) / steps;
    touch(TouchPhase::Moved, n[0] + (n[2] - n[0]) * t, n[1] + (n[3] - n[1]) * t);
  }
  touch(TouchPhase::Ended, n[2], n[3]);
  return {};
}

std::string ScriptRunner::runKey(const std::vector<std::string>& words) {
  if (words.size() != 2) return usage(words);
  engine_.queueKey(words[1], "down");
  engine_.queueKey(words[1], "up");
  engine_.frame();
  return {};
}

std::string ScriptRunner::runAlert(const std::vector<std::string>& words) {
  if (words.size() != 2) return usage(words);
  Alerts& alerts = engine_.native().alerts();
  if (!alerts.isOpen()) return "no alert is open";
  double button = 0;
  const bool dismiss = words[1] == "dismiss";
  if (!dismiss && (!toNumber(words[1], button) || button < 1 || button != std::floor(button))) {
    return usage(words);
  }
  // Checked before the conversion to int, which a huge number would overflow.
  if (button > Alerts::kMaxButtons || !alerts.answer(static_cast<int>(button))) {
    return "the alert has no button " + words[1];
  }
  engine_.frame();
  return {};
}

std::string ScriptRunner::runShot(const std::vector<std::string>& words) {
  if (words.size() != 2) return usage(words);
  const std::filesystem::path file = shotFolder_.empty() ? std::filesystem::path(words[1]) : shotFolder_ / words[1];
  if (!engine_.saveScreen(file)) return "cannot save " + file.string();
  return {};
}

std::string ScriptRunner::runPixel(const std::vector<std::string>& words) {
  std::vector<double> n;
  if (!numbers(words, 2, n)) return usage(words);
  if (std::string problem = coordinatesProblem(words, n, 0, 2); !problem.empty()) return "pixel: " + problem;
  const Engine::Pixel p = engine_.pixelAt({static_cast<float>(n[0]), static_cast<float>(n[1])});
  out_ << "pixel " << words[1] << ' ' << words[2] << ' ' << p.r << ' ' << p.g << ' ' << p.b << ' '
       << p.a << '\n'
       << std::flush;
  return {};
}

}  // namespace engine
