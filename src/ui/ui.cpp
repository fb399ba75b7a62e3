/*
 * Builds picture buttons with optional text and an optional pressed picture, and text labels
 * aligned inside a box. newButton constructs a button, attaches its touch listener and only then
 * adds text. Touches enter through handleTouch: a beginning touch takes the focus, and the press
 * lasts until the touch ends or is cancelled, with isFocus linking the phases. A label with bounds
 * is placed once when built and again after each text change.
 */
#include "ui/ui.h"

#include <utility>

namespace ui {

namespace {

// Text layers are rendered at twice their size and shown at half scale, so that they stay sharp
// on high-density screens.
constexpr float kTextRenderFactor = 2;
// Must stay the inverse of kTextRenderFactor, or text changes size: a size of 20 is rendered at 40
// and shown at 20.
constexpr float kTextLayerScale = 0.5f;

constexpr engine::Color kBlack{0, 0, 0, 1};
constexpr engine::Point kShadowShift{3, 2};

// The eight neighbouring steps of outline1 to outline8, in that order.
constexpr std::array<engine::Point, Button::kOutlineCount> kOutlineSteps{{
    {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1},
}};

}  // namespace

Button::Button(Key, engine::Graphics& graphics, engine::Touches& touches, ButtonOptions options)
    : graphics_(graphics), touches_(touches), options_(std::move(options)) {
  // The callbacks live in their own fields; the kept options need only what setText reads.
  _onPress = std::exchange(options_.onPress, nullptr);
  _onRelease = std::exchange(options_.onRelease, nullptr);
  _onEvent = std::exchange(options_.onEvent, nullptr);
  _multiClick = options_.multiClick;
  _id = options_.id;

  // The last two arguments are the picture's width and height, not a position, despite the names
  // defaultX and defaultY.
  defaultImage = graphics_.newImage(this, options_.defaultSrc, options_.defaultX, options_.defaultY);
  if (options_.overSrc) {
    overImage = graphics_.newImage(this, *options_.overSrc, options_.overX, options_.overY);
    overImage->isVisible = false;
  }
  x = options_.x;
  y = options_.y;
}

// Runs after construction because shared_from_this needs an owning shared_ptr, which does not
// exist yet inside the constructor.
void Button::listen() {
  // The listener is held by the button itself, so it must not keep the button alive.
  std::weak_ptr<Button> weak = std::static_pointer_cast<Button>(shared_from_this());
  listenerId_ = addTouchListener([weak](engine::TouchEvent& event) {
    auto button = weak.lock();
    return button ? button->handleTouch(event) : false;
  });
}

// Rebuilds every layer, so it can be called repeatedly. With an offset of 5 the shadow sits at (3,
// 7), the first outline copy at (1, 6) and the text at (0, 5).
void Button::setText(const std::string& value) {
  removeTextLayers();
  const float offset = options_.offset;
  shadow = addTextLayer(value, kBlack, kShadowShift.x, kShadowShift.y + offset);
  // Any value given for the outline option, whatever it is, leaves the eight copies out; their
  // entries then stay null.
  if (!options_.outline.has_value()) {
    for (size_t i = 0; i < outline.size(); ++i) {
      outline[i] = addTextLayer(value, kBlack, kOutlineSteps[i].x, kOutlineSteps[i].y + offset);
    }
  }
  // Added last so that the coloured text lies over its black copies.
  text = addTextLayer(value, options_.textColor.toEngine(), 0, offset);
}

void Button::removeTextLayers() {
  auto removeLayer = [](std::shared_ptr<engine::Text>& layer) {
    if (layer) layer->removeSelf();
    layer.reset();
  };
  removeLayer(text);
  removeLayer(shadow);
  for (auto& layer : outline) removeLayer(layer);
}

std::shared_ptr<engine::Text> Button::addTextLayer(const std::string& value, engine::Color color,
                                                   float dx, float dy) {
  engine::TextOptions textOptions;
  textOptions.text = value;
  textOptions.font = options_.font;
  textOptions.fontSize = options_.size * kTextRenderFactor;
  textOptions.align = engine::TextAlign::Center;
  textOptions.color = color;
  auto layer = add<engine::Text>(graphics_, std::move(textOptions));
  layer->xScale = kTextLayerScale;
  layer->yScale = kTextLayerScale;
  layer->x = dx;
  layer->y = dy;
  return layer;
}

bool Button::handleTouch(engine::TouchEvent& event) {
  auto keepAlive = shared_from_this();  // a callback may remove the button
  switch (event.phase) {
    case engine::TouchPhase::Began:
      return touchBegan(event);
    case engine::TouchPhase::Moved:
      // The picture follows the finger: sliding off shows the default one, sliding back the
      // pressed one, while the focus stays.
      if (isFocus && overImage) showPressed(isInside(event));
      return true;
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Cancelled:
      return isFocus ? touchFinished(event) : true;
  }
  return true;
}

// _onEvent takes precedence, so _onPress is not called when both are set. A callback that returns
// no value counts as true.
bool Button::touchBegan(engine::TouchEvent& event) {
  showPressed(true);
  std::optional<bool> result;
  if (_onEvent) {
    result = _onEvent(ButtonEvent{"press", _id});
  } else if (_onPress) {
    result = _onPress(event);
  }
  touches_.setFocus(shared_from_this(), event.id);
  isFocus = true;
  return result.value_or(true);
}

// A cancelled touch, or one that ends outside, restores the picture and gives up the focus without
// calling back. The default picture is shown again first, so the inside test measures the box with
// that picture. _multiClick matters only for _onRelease; a button using _onEvent keeps listening.
bool Button::touchFinished(engine::TouchEvent& event) {
  showPressed(false);
  std::optional<bool> result;
  if (event.phase == engine::TouchPhase::Ended && isInside(event)) {
    if (_onEvent) {
      result = _onEvent(ButtonEvent{"release", _id});
    } else if (_onRelease) {
      // Without multiClick the button acts once: it stops listening before the callback runs,
      // so that nothing the callback does can trigger it again.
      if (!_multiClick) removeTouchListener(listenerId_);
      result = _onRelease(event);
    }
  }
  touches_.clearFocus(event.id);
  isFocus = false;
  return result.value_or(true);
}

void Button::showPressed(bool pressed) {
  if (!overImage) return;
  defaultImage->isVisible = !pressed;
  overImage->isVisible = pressed;
}

void Button::setTouchArea(float width, float height, engine::Point offset) {
  // Drops the earlier area first, otherwise the button's box would still cover it too.
  if (touchArea) touchArea->removeSelf();
  touchArea = add<engine::Rect>(width, height);
  touchArea->x = offset.x;
  touchArea->y = offset.y;
  touchArea->alpha = 0;  // shown, so that it counts in hit tests and the button's box; never seen
  touchArea->toBack();
}

// Tests the whole bounding box, so transparent corners of a picture count as inside.
bool Button::isInside(const engine::TouchEvent& event) const {
  return contentBounds().contains({event.x, event.y});
}

ButtonPtr newButton(engine::Graphics& graphics, engine::Touches& touches, ButtonOptions options) {
  if (options.defaultSrc.empty()) return nullptr;
  const bool hasText = options.text.has_value();
  // Copied before options is moved from. A text that is present but empty still creates its
  // layers.
  const std::string text = options.text.value_or("");
  auto button = std::make_shared<Button>(Button::Key{}, graphics, touches, std::move(options));
  button->listen();
  if (hasText) button->setText(text);
  return button;
}

ButtonPtr newButton(engine::Engine& engine, ButtonOptions options) {
  return newButton(engine.graphics(), engine.touches(), std::move(options));
}

Label::Label(engine::Graphics& graphics, LabelOptions options) : options_(std::move(options)) {
  // Without bounds no text is made, and the null text turns setText and setTextColor into no-ops.
  if (!options_.bounds) return;
  engine::TextOptions textOptions;
  textOptions.text = options_.text.value_or("");
  textOptions.font = options_.font;
  textOptions.fontSize = options_.size;
  textOptions.color = options_.textColor.toEngine();
  text = add<engine::Text>(graphics, std::move(textOptions));
  align();
}

// An absent value keeps the current text, while an empty string replaces it. The new width
// requires aligning again.
void Label::setText(const std::optional<std::string>& value) {
  if (!text || !value) return;
  text->setText(*value);
  align();
}

void Label::setTextColor(std::optional<float> r, std::optional<float> g, std::optional<float> b,
                         std::optional<float> a) {
  if (!text) return;
  // A missing component becomes full; it does not keep its current value.
  const Rgba color{r.value_or(kFullComponent), g.value_or(kFullComponent), b.value_or(kFullComponent),
                   a.value_or(kFullComponent)};
  const engine::Color c = color.toEngine();
  text->setFillColor(c.r, c.g, c.b, c.a);
}

// The text is centred on its position, so the rule places the text's centre.
void Label::align() {
  // Safe to dereference because text exists only when bounds were given.
  const LabelBounds& box = *options_.bounds;
  const float textWidth = text->width();
  if (options_.align == "left") {
    // With left 10, width 100 and a text 40 wide, the centre lands at 30 for "left", 90 for
    // "right" and 60 for anything else.
    text->x = box.left + textWidth / 2;
  } else if (options_.align == "right") {
    text->x = box.left + box.width - textWidth / 2;
  } else {
    text->x = box.left + box.width / 2;
  }
  text->y = box.top + text->height() / 2;
}

LabelPtr newLabel(engine::Graphics& graphics, LabelOptions options) {
  return std::make_shared<Label>(graphics, std::move(options));
}

}  // namespace ui
