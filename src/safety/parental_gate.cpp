/*
 * Asks a small sum in a native alert and runs the caller's success or fail callback according to
 * the button pressed. show_dialog() takes its question from drawQuestion(), remembers which button
 * holds the sum, and leaves the rest to the alert's callback. With the gate off no question is
 * drawn and the success callback runs before show_dialog() returns.
 */
#include "safety/parental_gate.h"

#include <random>

#include "app/context.h"
#include "app/record.h"

namespace safety {

namespace {

constexpr int kLowestAddend = 1;
constexpr int kHighestAddend = 10;
// The wrong answer lies this far above the sum, so it can never equal it.
constexpr int kLeastWrongOffset = 1;
constexpr int kMostWrongOffset = 10;

}  // namespace

ParentalGate::ParentalGate(app::Context& context)
    : platform(app::textOr(context.zobrik_settings, "targetPlatform", "")),
      parental_gate_on(app::isTrue(context.zobrik_settings, "parental_gate")),
      context_(context) {}

// For a = 3, b = 4 and an offset of 5 the sum is 7 and the wrong answer 12; with sumButton 2 the
// buttons read "12", "7", "Cancel".
GateQuestion ParentalGate::drawQuestion() {
  std::mt19937& random = context_.engine.random();
  std::uniform_int_distribution<int> addend(kLowestAddend, kHighestAddend);
  std::uniform_int_distribution<int> offset(kLeastWrongOffset, kMostWrongOffset);
  std::uniform_int_distribution<int> firstButton(1, 2);
  GateQuestion question;
  question.a = addend(random);
  question.b = addend(random);
  question.sum = question.a + question.b;
  question.wrong = question.sum + offset(random);
  question.sumButton = firstButton(random);
  question.message = std::to_string(question.a) + " + " + std::to_string(question.b) + " = ?";
  const int first = question.sumButton == 1 ? question.sum : question.wrong;
  const int second = question.sumButton == 1 ? question.wrong : question.sum;
  question.buttons = {std::to_string(first), std::to_string(second), kCancel};
  return question;
}

void ParentalGate::show_dialog(GateOptions options) {
  if (!parental_gate_on) {
    if (options.success_callback) options.success_callback();
    return;
  }
  GateQuestion question = drawQuestion();
  const int sumButton = question.sumButton;
  // The answer carries its own callbacks, so the gate may be gone by the time it arrives.
  auto answered = [sumButton, options = std::move(options)](int button) {
    // Every index but the sum's counts as a failure, "Cancel" at 3 included. Either callback may
    // be empty.
    const auto& callback = button == sumButton ? options.success_callback : options.fail_callback;
    if (callback) callback();
  };
  context_.engine.native().alerts().show(kTitle, question.message, std::move(question.buttons), answered);
}

}  // namespace safety
