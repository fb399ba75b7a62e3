/*
 * Sends the app's suspend, resume and exit to the native library as bare command words; the rest
 * of the adapter is the row and the shared core. The calls built here have no bridge operation, so
 * the empty hook loses nothing.
 */
#include "lib_ads/providers/lib_ads_admob.h"

namespace lib_ads {

namespace {

Call command(const char* word) { return {.command = {word, {}}}; }

}  // namespace

LibAdsAdmob::LibAdsAdmob(AdapterEnvironment environment) : Adapter(std::move(environment), admobRow()) {}

void LibAdsAdmob::pause_admob(bool paused) {
  log(std::string("pause_admob ") + (paused ? "true" : "false"));
  if (commandForm() && edition() != "itunes") perform(command(paused ? "on_pause" : "on_resume"), engine::Json::object());
}

void LibAdsAdmob::destroy_admob() {
  log("destroy_admob");
  if (commandForm()) perform(command("on_destroy"), engine::Json::object());
}

void LibAdsAdmob::systemEvent(const std::string& type) {
  if (type == "applicationExit") {
    destroy_admob();
  } else if (type == "applicationSuspend") {
    pause_admob(true);
  } else if (type == "applicationResume") {
    pause_admob(false);
    // After a resume the cached readiness may be out of date, so it is asked for again, once
    // "on_resume" has gone out.
    is_rewarded_video_ready_check_async();
  }
}

std::unique_ptr<Adapter> makeLibAdsAdmob(AdapterEnvironment environment) {
  return std::make_unique<LibAdsAdmob>(std::move(environment));
}

}  // namespace lib_ads
