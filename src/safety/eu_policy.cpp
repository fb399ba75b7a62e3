/*
 * Shows a native alert about the use of device identifiers for ads, and repeats it on later calls
 * until the player closes it with the first button. The stored is_first_run flag carries that
 * state: show() reads it, and the answer to the alert writes it.
 */
#include "safety/eu_policy.h"

#include "app/context.h"
#include "safety/maker_pages.h"
#include "app/record.h"
#include "safety/parental_gate.h"

namespace safety {

namespace {

constexpr const char* kLogPrefix = "EU POLICY: ";
constexpr const char* kChildMessage =
    "We use device identifiers to deliver ads. We also share such identifiers and other information from "
    "your device with our advertising partners.";
constexpr const char* kGeneralMessage =
    "We use device identifiers to personalise content and ads, to provide social media features and to "
    "analyse our traffic. We also share such identifiers and other information from your device with our "
    "social media, advertising and analytics partners.";

}  // namespace

EuPolicy::EuPolicy(app::Context& context) : context_(context) {}

std::string EuPolicy::message() const {
  return app::isTrue(context_.zobrik_settings, "coppa") ? kChildMessage : kGeneralMessage;
}

// Without a stored file the answer is 1, so a new install sees the notice.
int EuPolicy::load_eu_privacy() const {
  const auto stored = context_.load_save.Load(kFile);
  if (!stored) return 1;
  return static_cast<int>(app::numberOr(*stored, "is_first_run", 1));
}

void EuPolicy::show() {
  if (context_.debug()) context_.log.plain(std::string(kLogPrefix) + "-- show eu_policy");
  if (load_eu_privacy() != 1) return;
  // The callback holds this, so the object must outlive the open alert.
  context_.engine.native().alerts().show(kTitle, message(), {kClose, kDetails},
                                         [this](int button) { answered(button); });
}

void EuPolicy::answered(int button) {
  // Only closing stores the flag; opening the details leaves it, so the next show() asks again.
  if (button == 1) {
    context_.load_save.Save(engine::Json{{"is_first_run", 0}}, kFile);
  } else if (button == 2) {
    // The page leaves the app: behind the parental gate, as every such link.
    ParentalGate gate(context_);
    // Captures the context rather than this, so opening the page does not depend on this object.
    gate.show_dialog({.success_callback = [&context = context_] {
      context.engine.native().openURL(makerPage(context.zobrik_settings, kDetailsPage));
    }});
  }
}

}  // namespace safety
