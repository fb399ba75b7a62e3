// The rewarded video as the manager follows it: the stage of the video on screen (its end may
// come after its close), whether the player earned the reward, and the views counted against
// the view limits of a view hook name. The histories of the views are lists in the manager's
// data record, under the view hook name, because that record is what is saved; this part is
// what reads and writes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/json_fwd.h"

namespace lib_ads {

class VideoViews {
 public:
  // The views of one view hook name that still count: those less than a day old, and of those
  // the ones less than an hour old.
  struct Counts {
    int day = 0;
    int hour = 0;
  };

  // True for the data record's own keys, which no view history may overwrite.
  static bool isDataKey(const std::string& name);
  // Adds a view at `now` to the name's history in `data`; false, and nothing written, for a
  // name that is one of the record's own keys.
  static bool record(engine::Json& data, const std::string& name, int64_t now);
  // Drops the views a day old or older from the name's history and counts what is left.
  // Nothing is written for a name without a history or for one of the record's own keys.
  static std::optional<Counts> prune(engine::Json& data, const std::string& name, int64_t now);
  // Removes every view history from `data`; the record's own keys stay.
  static void forgetAll(engine::Json& data);

  // The video handed to a provider is playing.
  void started();
  // The provider says the playback ended. Empty for an end without a video playing (a stray
  // answer that changes nothing); otherwise whether it came after the video's close, in which
  // case the video is done and the reward must not carry over to the next one.
  std::optional<bool> ended(bool success);
  // Call once the end has been passed on: a video closed before its end forgets its reward.
  void endPassedOn(bool afterClose);
  // The provider says the video closed. Empty for a stray close; otherwise whether the reward
  // had been earned, which the close then clears.
  std::optional<bool> closed();
  // The provider says the video is on screen; false for a stray answer. The reward is cleared.
  bool displayed();

  // True between a successful end and the close that follows it: the player earned the reward.
  bool rewarded_video_success() const { return rewarded_; }

 private:
  // ClosedUnended: the video was closed before its playback ended; the end may still come.
  enum class Stage { None, Playing, Ended, ClosedUnended };
  Stage stage_ = Stage::None;
  bool rewarded_ = false;
};

}  // namespace lib_ads
