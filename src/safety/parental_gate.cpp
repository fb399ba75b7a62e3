#include "safety/parental_gate.h"

#include <algorithm>
#include <random>
#include <vector>

#include "app/context.h"
#include "app/record.h"

namespace safety {

namespace {

constexpr int kLowestAddend = 1;
constexpr int kHighestAddend = 10;

// The wrong answer: the larger addend plus another value the smaller addend could have been.
// Both answers are then "the larger addend plus something no larger than it", drawn alike, so
// neither button gives itself away by its size, its distance from 11, its parity or its place:
// only adding tells them apart. It is never the sum, never a number of the question and always
// above both addends, as every sum is.
//
// Given the larger addend L, the smaller one is each value below L twice as often as L itself
// (a draw of two numbers hits (s, L) and (L, s), but (L, L) once); the second draw weighs its
// values the same way, leaving out the smaller addend that was drawn. For 1 + 1, where no
// other value fits below the larger addend, the next one up (2) stands in.
int drawWrongAnswer(std::mt19937& random, int a, int b) {
  const int larger = std::max(a, b);
  const int smaller = std::min(a, b);
  const int top = std::max(larger, 2);
  std::vector<double> weights(static_cast<size_t>(top) + 1, 0.0);  // by value, from 0
  for (int value = kLowestAddend; value <= top; ++value) {
    weights[static_cast<size_t>(value)] = value == smaller ? 0.0 : value == top ? 1.0 : 2.0;
  }
  std::discrete_distribution<int> otherSmaller(weights.begin(), weights.end());
  return larger + otherSmaller(random);
}

}  // namespace

ParentalGate::ParentalGate(app::Context& context)
    : platform(app::textOr(context.zobrik_settings, "targetPlatform", "")),
      parental_gate_on(app::isTrue(context.zobrik_settings, "parental_gate")),
      context_(context) {}

GateQuestion ParentalGate::drawQuestion() {
  std::mt19937& random = context_.engine.random();
  std::uniform_int_distribution<int> addend(kLowestAddend, kHighestAddend);
  std::uniform_int_distribution<int> firstButton(1, 2);
  GateQuestion question;
  question.a = addend(random);
  question.b = addend(random);
  question.sum = question.a + question.b;
  question.wrong = drawWrongAnswer(random, question.a, question.b);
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
