/*
 * The setting is read on each call and compared exactly, so a module already handed out keeps its
 * kind when the setting changes.
 */
#include "crosspromo/crosspromo_module.h"

#include "app/context.h"
#include "app/record.h"
#include "crosspromo/crosspromo.h"
#include "crosspromo/lib_crosspromo_v2.h"

namespace crosspromo {

std::unique_ptr<CrossPromoModule> chooseModule(app::Context& context) {
  if (app::textOr(context.zobrik_settings, "crosspromo_version", "") == "v2") {
    return std::make_unique<LibCrosspromoV2>(context);
  }
  return std::make_unique<CrossPromo>(context);
}

}  // namespace crosspromo
