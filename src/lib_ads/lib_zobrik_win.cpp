/*
 * Turns AdMob calls into named app-wide events and forwards package queries to the library it
 * replaced. install() swaps it into the context, and each ad call then ends in post().
 */
#include "lib_ads/lib_zobrik_win.h"

namespace lib_ads {

LibZobrikWin::LibZobrikWin(engine::Events& events, std::unique_ptr<app::ZobrikLib> replaced)
    : events_(events), replaced_(std::move(replaced)) {}

void LibZobrikWin::install(app::Context& context) {
  // Without this check a second install would wrap the shim in another shim.
  if (dynamic_cast<LibZobrikWin*>(context.zobrikLib.get())) return;
  context.zobrikLib = std::make_unique<LibZobrikWin>(context.engine.events(), std::move(context.zobrikLib));
}

void LibZobrikWin::loadAdmob(const engine::Json& first, const engine::Json& second) {
  // A value that is not text becomes an empty word and so reaches the last branch, which posts
  // `first` unchanged as the ad unit id.
  const std::string word = first.is_string() ? first.get<std::string>() : std::string();
  if (word == "destroy") {
    post("removeAdMobBanner");
  } else if (word == "show") {
    post("unhideAdMobBanner");
  } else if (word == "hide") {
    post("hideAdMobBanner");
  } else if (word != "on_pause" && word != "on_resume") {
    post("showAdMobBanner", {{"ad_unit_id", first}, {"ad_mode", second}});
  }
}

void LibZobrikWin::loadAdmobInterstitial(const engine::Json& unit, const engine::Json& mode) {
  post("showAdMobInterstitial", {{"ad_unit_id", unit}, {"ad_mode", mode}});
}

void LibZobrikWin::remove_banner() { post("removeAdMobBanner"); }

std::optional<std::string> LibZobrikWin::Packages(std::string_view command) const {
  // The replaced library may be null, in which case there is no answer.
  return replaced_ ? replaced_->Packages(command) : std::nullopt;
}

void LibZobrikWin::post(const std::string& name, engine::Json fields) {
  // The event carries its own name as a field too, replacing any `name` already there.
  fields["name"] = name;
  events_.post(name, fields);
}

}  // namespace lib_ads
