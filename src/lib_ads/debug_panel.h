// The developer's panel of the ads manager: one column of push buttons that drive the manager
// by hand (LibAdsV2::test builds it). In a debug run the key "d" opens and closes it over
// whatever scene is shown ("key d" in a script), and so does a press held for a second in
// the visible top-left corner.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/events.h"
#include "engine/graphics.h"
#include "engine/group.h"
#include "engine/text.h"
#include "engine/timers.h"

namespace app {
class Context;
}

namespace lib_ads {

inline constexpr const char* kDebugPanelKey = "d";

// The closest rows stand 25 points apart, so a button is a little lower than that; it is wide
// enough for its longest label ("Keep banner hidden false").
struct DebugButtonLook {
  static constexpr float kWidth = 170;
  static constexpr float kHeight = 23;
  static constexpr float kLabelSize = 11;
};

// A push button of the platform's stock look centred on (0, y) that acts when released on it.
// `label` receives the button's text so that a caller can change it.
engine::GroupPtr makeDebugButton(engine::Graphics& graphics, float y, const std::string& text,
                                 std::function<void()> act, std::shared_ptr<engine::Text>* label = nullptr);

// What opens and closes the panel in a debug run: the key "d", and a press held for a second
// in the visible top-left corner. It owns the listener, the press's timer and the open panel.
class DebugPanelSwitch {
 public:
  // Builds a panel at (x, y), as LibAdsV2::test does.
  using Build = std::function<engine::GroupPtr(float x, float y)>;

  explicit DebugPanelSwitch(app::Context& context) : context_(context) {}
  ~DebugPanelSwitch();
  DebugPanelSwitch(const DebugPanelSwitch&) = delete;
  DebugPanelSwitch& operator=(const DebugPanelSwitch&) = delete;

  // Starts listening (once); the corner goes into `cornerLayer`.
  void listen(engine::Group& cornerLayer, Build build);
  void toggle();

 private:
  app::Context& context_;
  Build build_;
  engine::ListenerId key_ = 0;
  engine::TimerHandle press_ = 0;  // a long press in the corner on its way
  engine::GroupPtr panel_;
};

}  // namespace lib_ads
