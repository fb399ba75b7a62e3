#include "engine/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/engine.h"
#include "engine/files.h"

namespace engine {

namespace {

constexpr double kMaxDragFrames = 1e7;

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

}  // namespace

ScriptRunner::ScriptRunner(Engine& engine, std::ostream& out, std::filesystem::path shotFolder)
    : engine_(engine), out_(out), shotFolder_(std::move(shotFolder)) {}

ScriptResult ScriptRunner::runFile(const std::filesystem::path& file) {
  auto text = readFile(file);
  if (!text) return {false, 0, "cannot read script " + file.string()};
  return runText(*text);
}

ScriptResult ScriptRunner::runText(const std::string& text) {
  std::istringstream in(text);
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

void ScriptRunner::touch(int phase, float x, float y) {
  engine_.queueTouch(static_cast<TouchPhase>(phase), {x, y});
  engine_.frame();
}

std::string ScriptRunner::runCommand(const std::vector<std::string>& words) {
  const std::string& command = words[0];
  std::vector<double> n;
  const std::string usage = "bad arguments for " + command;
  if (command == "wait" || command == "suspend") {
    if (!numbers(words, 1, n) || n[0] < 0) return usage;
    if (command == "suspend") {
      engine_.queueSystem(SystemEvent::ApplicationSuspend);
      engine_.frame();
      engine_.runFor(n[0]);
      engine_.queueSystem(SystemEvent::ApplicationResume);
      engine_.frame();
    } else {
      engine_.runFor(n[0]);
    }
    return {};
  }
  if (command == "tap" || command == "press" || command == "move" || command == "release") {
    if (!numbers(words, 2, n)) return usage;
    const float x = static_cast<float>(n[0]), y = static_cast<float>(n[1]);
    if (command == "tap" || command == "press") touch(static_cast<int>(TouchPhase::Began), x, y);
    if (command == "move") touch(static_cast<int>(TouchPhase::Moved), x, y);
    if (command == "tap" || command == "release") touch(static_cast<int>(TouchPhase::Ended), x, y);
    return {};
  }
  if (command == "drag") {
    if (!numbers(words, 5, n) || n[4] < 0) return usage;
    // One move a frame; bounded so that an absurd time cannot overflow the count.
    const double frames = std::min(n[4] / Engine::kFrameMs, kMaxDragFrames);
    const int steps = std::max(1, static_cast<int>(frames));
    touch(static_cast<int>(TouchPhase::Began), static_cast<float>(n[0]), static_cast<float>(n[1]));
    for (int i = 1; i <= steps; ++i) {
      const double t = static_cast<double>(i) / steps;
      touch(static_cast<int>(TouchPhase::Moved), static_cast<float>(n[0] + (n[2] - n[0]) * t),
            static_cast<float>(n[1] + (n[3] - n[1]) * t));
    }
    touch(static_cast<int>(TouchPhase::Ended), static_cast<float>(n[2]), static_cast<float>(n[3]));
    return {};
  }
  if (command == "key") {
    if (words.size() != 2) return usage;
    engine_.queueKey(words[1], "down");
    engine_.queueKey(words[1], "up");
    engine_.frame();
    return {};
  }
  if (command == "alert") {
    if (words.size() != 2) return usage;
    if (!engine_.native().alerts().isOpen()) return "no alert is open";
    double button = 0;
    const bool dismiss = words[1] == "dismiss";
    if (!dismiss && (!toNumber(words[1], button) || button < 1 || button != std::floor(button))) {
      return usage;
    }
    // Checked before the conversion to int, which a huge number would overflow.
    if (button > Alerts::kMaxButtons || !engine_.native().alerts().answer(static_cast<int>(button))) {
      return "the alert has no button " + words[1];
    }
    engine_.frame();
    return {};
  }
  if (command == "shot") {
    if (words.size() != 2) return usage;
    const std::filesystem::path file = shotFolder_.empty() ? std::filesystem::path(words[1]) : shotFolder_ / words[1];
    if (!engine_.saveScreen(file)) return "cannot save " + file.string();
    return {};
  }
  if (command == "pixel") {
    if (!numbers(words, 2, n)) return usage;
    const Engine::Pixel p = engine_.pixelAt({static_cast<float>(n[0]), static_cast<float>(n[1])});
    out_ << "pixel " << words[1] << ' ' << words[2] << ' ' << p.r << ' ' << p.g << ' ' << p.b
         << ' ' << p.a << '\n'
         << std::flush;
    return {};
  }
  return "unknown command " + command;
}

}  // namespace engine
