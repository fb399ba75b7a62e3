#include "engine/start_up_steps.h"

#include <utility>

namespace engine {

void StartUpSteps::add(std::string name, std::function<void()> step) {
  steps_.push_back({std::move(name), std::move(step)});
}

bool StartUpSteps::runNext() {
  if (steps_.empty()) return false;
  // Taken off the list first: a step that adds steps, or throws, never runs twice.
  Step step = std::move(steps_.front());
  steps_.pop_front();
  step.run();
  return true;
}

void StartUpSteps::runAll() {
  while (runNext()) {
  }
}

}  // namespace engine
