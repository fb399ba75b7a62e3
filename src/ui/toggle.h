// Two-state switches: a group showing one of two pictures (or texts), flipped by the beginning
// of a touch, that reports each change to its callback.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "engine/group.h"
#include "engine/json.h"
#include "ui/ui_color.h"

namespace ui {

class Toggle;

inline constexpr const char* kMissingToggleOptions = "You must supply parameters to make a new Toggle";
// The size of a toggle's texts when none is given (the engine's own text size).
inline constexpr float kDefaultToggleTextSize = 14;

struct ToggleOptions {
  // The "on" visual: a picture at onWidth x onHeight, at its own size when a size is missing,
  // or the text onText when no size is given and there is such a text.
  std::string on;
  std::optional<float> onWidth;
  std::optional<float> onHeight;
  std::string off;  // the "off" visual, by the same rules
  std::optional<float> offWidth;
  std::optional<float> offHeight;
  std::optional<std::string> onText;
  std::optional<std::string> offText;
  std::string font;  // "" is the system font
  float textSize = kDefaultToggleTextSize;
  std::optional<Rgb> textColorOn;   // white when absent
  std::optional<Rgb> textColorOff;  // textColorOn when absent
  // The first state: off only for false or the text "false"; absent, or anything else, is on.
  std::optional<engine::Json> state;
  // Called with the toggle after each change by touch.
  std::function<void(Toggle&)> callback;
};

// A toggle: its two visuals sit with their top-left corner at the group's origin and exactly one
// of them is shown, the "on" one while `state` is true. Made by newToggle.
class Toggle : public engine::Group {
 public:
  // Only newToggle makes toggles: the touch listener needs the toggle's shared pointer.
  class Key {
    friend std::shared_ptr<Toggle> newToggle(engine::Graphics&, std::optional<ToggleOptions>);
    Key() = default;
  };
  Toggle(Key, engine::Graphics& graphics, ToggleOptions options);

  // Sets `state` by the rule of the `state` option, shows the matching visual, and calls
  // `callback` with the toggle only when `notify` is true.
  void setState(const engine::Json& newState, bool notify = false);

  // The options as given; the callback moved to `callback`.
  const ToggleOptions& options() const { return options_; }

  bool state = true;
  std::function<void(Toggle&)> callback;

  engine::DisplayObjectPtr onVisual;
  engine::DisplayObjectPtr offVisual;
  // The invisible area that takes the touches of a text toggle; null for a picture toggle,
  // which listens on the whole group.
  engine::GroupPtr hitArea;

 private:
  friend std::shared_ptr<Toggle> newToggle(engine::Graphics&, std::optional<ToggleOptions>);
  engine::DisplayObjectPtr makeVisual(const std::string& file, std::optional<float> width,
                                      std::optional<float> height, const std::optional<std::string>& label,
                                      Rgb color);
  void makeHitArea();
  float hitAreaHeight() const;
  void listen();
  void showState();
  bool handleTouch(const engine::TouchEvent& event);

  engine::Graphics& graphics_;
  ToggleOptions options_;
};

using TogglePtr = std::shared_ptr<Toggle>;

// Makes a toggle. Without options it throws std::invalid_argument with kMissingToggleOptions.
TogglePtr newToggle(engine::Graphics& graphics, std::optional<ToggleOptions> options);

}  // namespace ui
