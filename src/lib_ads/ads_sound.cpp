// The app's sound around full-screen ads on the "itunes" store: silenced while an ad is on
// screen, given back a second after it is gone, with the music left off when the player
// switched it off.
#include "lib_ads/ads_sound.h"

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

AdsSound::AdsSound(app::Context& context, std::function<void(std::string_view)> log)
    : context_(context), log_(std::move(log)) {}

AdsSound::~AdsSound() { context_.engine.timers().cancel(restoreTimer_); }

void AdsSound::adShown() {
  // A restore still pending from the last ad must not give the sound back during this one.
  context_.engine.timers().cancel(restoreTimer_);
  restoreTimer_ = 0;
  context_.pauseSound(kAllChannels);
  context_.setMasterVolume(kMutedVolume);
  log_("on_ios_ads_event - volume set to: " + numberText(kMutedVolume));
}

void AdsSound::adGone() {
  engine::Timers& timers = context_.engine.timers();
  timers.cancel(restoreTimer_);
  restoreTimer_ = timers.performWithDelay(kRestoreDelayMs, [this](const engine::TimerEvent&) {
    restoreTimer_ = 0;
    restore();
  });
}

void AdsSound::restore() {
  context_.resumeSound(kAllChannels);
  if (context_.music_state == false) {
    context_.pauseSound(kMusicChannel);
    log_("re-pause bg music on channel " + std::to_string(kMusicChannel));
  }
  context_.setMasterVolume(kFullVolume);
  log_("on_ios_ads_event - volume set to: " + numberText(kFullVolume));
}

// Only the "itunes" store's ads leave the app's sound playing beneath them.
void LibAdsV2::on_ios_ads_event(const engine::Json& event) {
  if (store_ != kItunes || !event.is_object()) return;
  const auto mode = event.find("mode");
  const bool adGone = mode == event.end() || *mode != engine::Json(false);
  log(std::string("on_ios_ads_event ") + (adGone ? "true" : "false"));
  if (adGone) {
    adsSound_.adGone();
  } else {
    adsSound_.adShown();
  }
}

}  // namespace lib_ads
