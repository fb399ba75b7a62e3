/*
 * Removes the banner through the row's `destroy_banner` call, on request and at app exit, where no
 * caller supplies a hook and an empty one is passed; other system events are ignored here.
 */
#include "lib_ads/providers/lib_ads_fyber.h"

namespace lib_ads {

LibAdsFyber::LibAdsFyber(AdapterEnvironment environment) : Adapter(std::move(environment), fyberRow()) {}

void LibAdsFyber::destroy_banner(const engine::Json& hook) {
  log("destroy_fyber_banner");
  perform(row().destroy_banner, hook);
}

void LibAdsFyber::systemEvent(const std::string& type) {
  if (type == "applicationExit") destroy_banner(engine::Json::object());
}

std::unique_ptr<Adapter> makeLibAdsFyber(AdapterEnvironment environment) {
  return std::make_unique<LibAdsFyber>(std::move(environment));
}

}  // namespace lib_ads
