#include "crosspromo/crosspromo_module.h"

#include "app/context.h"
#include "app/record.h"

namespace crosspromo {

namespace {

// Both modules download the maker's list of games; until they are built their strip stays
// empty, so the menu shows its background alone.
class EmptyModule : public CrossPromoModule {
 public:
  explicit EmptyModule(std::string version) : version_(std::move(version)) {}
  std::string lib_version() const override { return version_; }
  void init(const InitOptions&) override {}
  void openDownloadURL(const engine::Json&) override {}

 private:
  std::string version_;
};

}  // namespace

std::unique_ptr<CrossPromoModule> chooseModule(app::Context& context) {
  const bool strip = app::textOr(context.zobrik_settings, "crosspromo_version", "") == "v2";
  return std::make_unique<EmptyModule>(strip ? "v2" : "v1");
}

}  // namespace crosspromo
