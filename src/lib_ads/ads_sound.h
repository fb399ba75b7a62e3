// The app's sound around full-screen ads: silenced while an ad is on screen, given back a
// second after it is gone, with the music left off when the player switched it off.
#pragma once

#include <functional>
#include <string_view>

#include "engine/timers.h"

namespace app {
class Context;
}

namespace lib_ads {

class AdsSound {
 public:
  AdsSound(app::Context& context, std::function<void(std::string_view)> log);
  ~AdsSound();
  AdsSound(const AdsSound&) = delete;
  AdsSound& operator=(const AdsSound&) = delete;

  // An ad came on screen: the sound pauses and the volume falls at once.
  void adShown();
  // The ad is gone: the sound comes back a second later.
  void adGone();

 private:
  void restore();

  app::Context& context_;
  std::function<void(std::string_view)> log_;
  engine::TimerHandle restoreTimer_ = 0;
};

}  // namespace lib_ads
