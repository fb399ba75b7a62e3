// The app's sound around full-screen ads on the "itunes" store: silenced while an ad is on
// screen, given back a second after it is gone, with the music left off when the player
// switched it off.
#include "app/context.h"
#include "lib_ads/lib_ads_v2.h"

namespace lib_ads {

namespace {

constexpr const char* kItunes = "itunes";
constexpr double kMutedVolume = 0.0001;
constexpr double kFullVolume = 1;
constexpr double kRestoreDelayMs = 1000;
constexpr int kAllChannels = 0;
constexpr int kMusicChannel = app::SoundRegistry::kMusicChannel;

}  // namespace

void LibAdsV2::on_ios_ads_event(const engine::Json& event) {
  if (store_ != kItunes || !event.is_object()) return;
  const auto mode = event.find("mode");
  const bool adGone = mode == event.end() || *mode != engine::Json(false);
  log(std::string("on_ios_ads_event ") + (adGone ? "true" : "false"));
  engine::Timers& timers = context_.engine.timers();
  // A restore still pending from the last ad must not give the sound back during this one.
  timers.cancel(soundRestoreTimer_);
  soundRestoreTimer_ = 0;
  if (adGone) {
    soundRestoreTimer_ = timers.performWithDelay(kRestoreDelayMs, [this](const engine::TimerEvent&) {
      soundRestoreTimer_ = 0;
      restoreSound();
    });
    return;
  }
  context_.pauseSound(kAllChannels);
  context_.setMasterVolume(kMutedVolume);
  log("on_ios_ads_event - volume set to: " + numberText(kMutedVolume));
}

void LibAdsV2::restoreSound() {
  context_.resumeSound(kAllChannels);
  if (context_.music_state == false) {
    context_.pauseSound(kMusicChannel);
    log("re-pause bg music on channel " + std::to_string(kMusicChannel));
  }
  context_.setMasterVolume(kFullVolume);
  log("on_ios_ads_event - volume set to: " + numberText(kFullVolume));
}

}  // namespace lib_ads
