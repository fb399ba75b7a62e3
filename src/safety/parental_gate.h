// `parental_gate`: a simple sum in a native alert, in front of every action that leaves the
// app or opens a web page. Only a right answer runs the caller's action. Whether the gate asks
// at all is the edition's `parental_gate` setting, read once when the gate is made.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace app {
class Context;
}

namespace safety {

struct GateOptions {
  std::function<void()> success_callback;  // a right answer, or at once when the gate is off
  std::function<void()> fail_callback;     // a wrong answer, "Cancel" or a dismissed alert
};

// One question as it is put to the player.
struct GateQuestion {
  int a = 0;
  int b = 0;
  int sum = 0;
  int wrong = 0;
  int sumButton = 0;  // the alert button (from 1) that holds the sum
  std::string message;
  std::vector<std::string> buttons;
};

class ParentalGate {
 public:
  static constexpr const char* kTitle = "Adult Verification";
  static constexpr const char* kCancel = "Cancel";

  explicit ParentalGate(app::Context& context);

  const std::string platform;
  const bool parental_gate_on;

  // Returns at once; the answer arrives later through the alert.
  void show_dialog(GateOptions options = {});

  // Draws the numbers of a question from the run's random generator.
  GateQuestion drawQuestion();

 private:
  app::Context& context_;
};

}  // namespace safety
