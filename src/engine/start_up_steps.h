// A program's start-up as named steps, run once each, in the order they were added.
//
// In a browser page the whole start-up in one go is one long task: the page answers no input
// and paints nothing until it ends. There the window's loop (Engine::run) runs one step per
// turn of the page's event loop, before the first frame; elsewhere, and wherever a run needs
// everything started before it goes on (a script, a headless run), they run all at once.
#pragma once

#include <deque>
#include <functional>
#include <string>

namespace engine {

class StartUpSteps {
 public:
  void add(std::string name, std::function<void()> step);

  bool done() const { return steps_.empty(); }
  // The name of the step runNext() runs, or empty when none is left.
  std::string nextName() const { return done() ? std::string() : steps_.front().name; }

  // Runs the next step; false when none was left. A step may add steps: they run after the
  // ones already listed.
  bool runNext();
  void runAll();

 private:
  struct Step {
    std::string name;
    std::function<void()> run;
  };
  std::deque<Step> steps_;
};

}  // namespace engine
