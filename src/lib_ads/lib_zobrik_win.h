// lib_zobrik_win: the Windows shim of the maker's native library. On the "windows" edition
// AdMob ads are shown by the Windows host, outside the app's own code; the shim turns calls
// into the app-wide events the host listens for. It takes the place of `zobrikLib` and keeps
// what the library it replaces offered (the installed packages).
#pragma once

#include <memory>
#include <string>

#include "app/context.h"
#include "app/zobrik_lib.h"
#include "engine/events.h"
#include "engine/json.h"

namespace lib_ads {

class LibZobrikWin : public app::ZobrikLib {
 public:
  LibZobrikWin(engine::Events& events, std::unique_ptr<app::ZobrikLib> replaced);

  // Puts the shim under `zobrikLib`'s name, once.
  static void install(app::Context& context);

  // "destroy": "removeAdMobBanner"; "show": "unhideAdMobBanner"; "hide": "hideAdMobBanner";
  // "on_pause", "on_resume": nothing; anything else is an ad unit id: "showAdMobBanner" with
  // `ad_unit_id` = first and `ad_mode` = second.
  void loadAdmob(const engine::Json& first, const engine::Json& second);
  // "showAdMobInterstitial" with `ad_unit_id` and `ad_mode`.
  void loadAdmobInterstitial(const engine::Json& unit, const engine::Json& mode);
  // "removeAdMobBanner".
  void remove_banner();
  // Nothing: the host shows no Chartboost ads.
  void loadChartboost() {}

  bool hasPackages() const override { return replaced_ && replaced_->hasPackages(); }
  std::optional<std::string> Packages(std::string_view command) const override;

 private:
  void post(const std::string& name, engine::Json fields = engine::Json::object());

  engine::Events& events_;
  std::unique_ptr<app::ZobrikLib> replaced_;
};

}  // namespace lib_ads
