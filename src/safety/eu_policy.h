// `eu_policy`: a local notice about device identifiers in a native alert, shown until the user
// dismisses it with "Close message". No scene calls it; it is the simpler alternative to the
// consent server's notice.
#pragma once

#include <string>

namespace app {
class Context;
}

namespace safety {

class EuPolicy {
 public:
  static constexpr const char* kFile = "eu_policy.data";
  static constexpr const char* kTitle = "Notice";
  static constexpr const char* kClose = "Close message";
  static constexpr const char* kDetails = "See details";
  static constexpr const char* kDetailsPage = "eu-policy.shtml";

  explicit EuPolicy(app::Context& context);

  // Shows the alert while it is still due.
  void show();
  // 1 while the alert is due ("eu_policy.data" missing), else the stored "is_first_run".
  int load_eu_privacy() const;

  // The alert's message, by the settings' `coppa` flag.
  std::string message() const;

 private:
  void answered(int button);

  app::Context& context_;
};

}  // namespace safety
