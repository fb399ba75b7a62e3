#include "safety/parental_gate.h"

#include <algorithm>
#include <random>

#include "app/context.h"
#include "app/record.h"

namespace safety {

namespace {

constexpr int kLowestAddend = 1;
constexpr int kHighestAddend = 10;
constexpr int kLowestSum = 2 * kLowestAddend;
constexpr int kHighestSum = 2 * kHighestAddend;
// The wrong answer lies at most this far from the sum, on either side.
constexpr int kMostWrongDistance = 10;

// The wrong answer: a coin picks the side of the sum, then a distance from 1 to 10, kept
// within the sums a question can have (2 to 20). Were it always larger, the smaller button
// would always be right; were it allowed past 20 or down to 1, a number no sum can be would
// give itself away. A side with no room (below 2, above 20) gives way to the other.
int drawWrongAnswer(std::mt19937& random, int sum) {
  const int roomBelow = std::min(kMostWrongDistance, sum - kLowestSum);
  const int roomAbove = std::min(kMostWrongDistance, kHighestSum - sum);
  bool below = std::bernoulli_distribution(0.5)(random);
  if (roomBelow == 0) below = false;
  if (roomAbove == 0) below = true;
  const int distance = std::uniform_int_distribution<int>(1, below ? roomBelow : roomAbove)(random);
  return below ? sum - distance : sum + distance;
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
  question.wrong = drawWrongAnswer(random, question.sum);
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
    const auto& callback = button == sumButton ? options.success_callback : options.fail_callback;
    if (callback) callback();
  };
  context_.engine.native().alerts().show(kTitle, question.message, std::move(question.buttons), answered);
}

}  // namespace safety
