// Image buttons with an optional pressed picture and outlined text, and text labels aligned in
// a box. They know nothing about the game: they turn touches into callbacks and swap visuals.
// Sizes and positions are points of the 320 x 480 canvas; colours are components 0 to 255.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/json.h"
#include "engine/shapes.h"
#include "engine/text.h"
#include "engine/touches.h"
#include "ui/ui_color.h"

namespace ui {

// The engine's name for the system's bold font.
inline constexpr const char* kSystemFontBold = "native.systemFontBold";
inline constexpr float kDefaultTextSize = 20;

// What an `onEvent` callback is given.
struct ButtonEvent {
  std::string phase;               // "press" or "release"
  std::optional<engine::Json> id;  // the button's `id` option, when it has one
};

// Button callbacks return true when they handled the touch; false lets the touch go on to the
// objects below the button.
using ButtonTouchCallback = std::function<bool(engine::TouchEvent&)>;
using ButtonEventCallback = std::function<bool(const ButtonEvent&)>;

struct ButtonOptions {
  std::string defaultSrc;  // picture of the normal state; required
  float defaultX = 0;      // its width and height
  float defaultY = 0;
  std::optional<std::string> overSrc;  // picture of the pressed state; none by default
  float overX = 0;
  float overY = 0;
  ButtonTouchCallback onPress;    // a touch begins on the button
  ButtonTouchCallback onRelease;  // a touch ends inside the button
  ButtonEventCallback onEvent;    // press and release; when set, onPress and onRelease never run
  bool multiClick = false;        // an onRelease button stays active after a release
  std::optional<std::string> text;  // shown at once through setText
  float size = kDefaultTextSize;
  std::string font = kSystemFontBold;
  Rgba textColor;
  float offset = 0;              // vertical shift of every text layer
  std::optional<bool> outline;   // any value, false included, switches the outlines off
  float x = 0;
  float y = 0;
  std::optional<engine::Json> id;  // passed back in the onEvent record
};

// A button: a group holding, bottom to top, the normal picture, the pressed picture (hidden at
// rest) and, after setText, the shadow, outline1 to outline8 and the text, all centred on the
// group's origin. Made by newButton.
class Button : public engine::Group {
 public:
  static constexpr int kOutlineCount = 8;

  // Only newButton makes buttons: the touch listener needs the button's shared pointer.
  class Key {
    friend std::shared_ptr<Button> newButton(engine::Graphics&, engine::Touches&, ButtonOptions);
    Key() = default;
  };
  Button(Key, engine::Graphics& graphics, engine::Touches& touches, ButtonOptions options);

  // Replaces every text layer by new ones for `value`, with the font, size, colour, offset and
  // outline choice given to newButton.
  void setText(const std::string& value);

  // The options as given, callbacks excepted (those are kept in the fields below).
  const ButtonOptions& options() const { return options_; }

  // Widens where the button takes touches to a box of `width` x `height` (in the button's own
  // points), whose centre lies `offset` from the button's; the pictures keep their place and
  // size. The box is never seen; a touch on it presses the button as one on its picture does.
  void setTouchArea(float width, float height, engine::Point offset = {});
  std::shared_ptr<engine::Rect> touchArea;  // null until set

  ButtonTouchCallback _onPress;
  ButtonTouchCallback _onRelease;
  ButtonEventCallback _onEvent;
  bool _multiClick = false;
  std::optional<engine::Json> _id;

  std::shared_ptr<engine::Image> defaultImage;
  std::shared_ptr<engine::Image> overImage;  // null without a pressed picture
  // The current text layers; null before setText. outline[0] is outline1; the outlines stay
  // null when they are switched off.
  std::shared_ptr<engine::Text> text;
  std::shared_ptr<engine::Text> shadow;
  std::array<std::shared_ptr<engine::Text>, kOutlineCount> outline;

  // True while this button owns the current touch.
  bool isFocus = false;

 private:
  friend std::shared_ptr<Button> newButton(engine::Graphics&, engine::Touches&, ButtonOptions);
  void listen();
  bool handleTouch(engine::TouchEvent& event);
  bool touchBegan(engine::TouchEvent& event);
  bool touchFinished(engine::TouchEvent& event);
  void showPressed(bool pressed);
  bool isInside(const engine::TouchEvent& event) const;
  void removeTextLayers();
  std::shared_ptr<engine::Text> addTextLayer(const std::string& value, engine::Color color, float dx,
                                             float dy);

  engine::Graphics& graphics_;
  engine::Touches& touches_;
  ButtonOptions options_;
  int listenerId_ = 0;
};

using ButtonPtr = std::shared_ptr<Button>;

// Makes a button at (x, y). Without `defaultSrc` no button is made and the result is null.
ButtonPtr newButton(engine::Graphics& graphics, engine::Touches& touches, ButtonOptions options);
ButtonPtr newButton(engine::Engine& engine, ButtonOptions options);

// Where a label's text sits: left, top, width and height.
struct LabelBounds {
  float left = 0;
  float top = 0;
  float width = 0;
  float height = 0;
};

struct LabelOptions {
  std::optional<LabelBounds> bounds;  // required; without it the label is an empty group
  std::optional<std::string> text;    // required; absent reads as an empty text
  float size = kDefaultTextSize;
  std::string font = kSystemFontBold;
  Rgba textColor;
  std::string align = "center";  // "left", "right"; anything else centres
};

// A label: one text placed in its bounds by its alignment rule. A label made without bounds
// holds nothing and its methods do nothing.
class Label : public engine::Group {
 public:
  Label(engine::Graphics& graphics, LabelOptions options);

  // Replaces the text and aligns it again; an absent text changes nothing.
  void setText(const std::optional<std::string>& value);
  // Recolours the text; an absent component counts as 255.
  void setTextColor(std::optional<float> r = std::nullopt, std::optional<float> g = std::nullopt,
                    std::optional<float> b = std::nullopt, std::optional<float> a = std::nullopt);

  const LabelOptions& options() const { return options_; }

  std::shared_ptr<engine::Text> text;  // null for a label without bounds

 private:
  void align();

  LabelOptions options_;
};

using LabelPtr = std::shared_ptr<Label>;

LabelPtr newLabel(engine::Graphics& graphics, LabelOptions options);

}  // namespace ui
