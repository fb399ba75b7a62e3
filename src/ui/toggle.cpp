#include "ui/toggle.h"

#include <filesystem>
#include <stdexcept>
#include <utility>

#include "engine/image.h"
#include "engine/shapes.h"
#include "engine/text.h"

namespace ui {

namespace {

// A text toggle's hit area: per text, a rectangle this much wider and this much lower than the
// text, the whole area then lowered by this share of its own height.
constexpr float kHitWidthFactor = 1.25f;
constexpr float kHitHeightFactor = 0.6f;
constexpr float kHitDropFactor = 0.2f;

// A "-hd" picture holds this many pixels per point.
constexpr float kHighDensityPixelsPerPoint = 2;

bool isOff(const std::optional<engine::Json>& state) {
  if (!state) return false;
  return (state->is_boolean() && !state->get<bool>()) || (state->is_string() && *state == "false");
}

// "dir/name.png" -> "dir/name-hd.png", the file the engine prefers on high-density screens.
std::filesystem::path highDensityFile(const engine::Graphics& graphics, const std::string& file) {
  std::filesystem::path path(file);
  if (path.is_relative()) path = graphics.resources() / path;
  path.replace_filename(path.stem().string() + "-hd" + path.extension().string());
  return path;
}

// The size in points at which a picture shows by itself: its pixels, halved when the engine
// loaded the "-hd" file.
engine::Point ownSize(const engine::Graphics& graphics, const std::string& file,
                      const engine::TexturePtr& texture) {
  if (!texture) return {0, 0};
  std::error_code ignored;
  const bool highDensityFileUsed =
      graphics.highDensity() && std::filesystem::exists(highDensityFile(graphics, file), ignored);
  const float pixelsPerPoint = highDensityFileUsed ? kHighDensityPixelsPerPoint : 1;
  return {texture->width() / pixelsPerPoint, texture->height() / pixelsPerPoint};
}

void placeAtTopLeft(engine::DisplayObject& object) {
  object.anchorX = 0;
  object.anchorY = 0;
  object.x = 0;
  object.y = 0;
}

}  // namespace

Toggle::Toggle(Key, engine::Graphics& graphics, ToggleOptions options)
    : graphics_(graphics), options_(std::move(options)) {
  callback = std::exchange(options_.callback, nullptr);
  const Rgb onColor = options_.textColorOn.value_or(Rgb{});
  const Rgb offColor = options_.textColorOff.value_or(onColor);
  onVisual = makeVisual(options_.on, options_.onWidth, options_.onHeight, options_.onText, onColor);
  offVisual = makeVisual(options_.off, options_.offWidth, options_.offHeight, options_.offText, offColor);
  state = !isOff(options_.state);
  showState();
}

engine::DisplayObjectPtr Toggle::makeVisual(const std::string& file, std::optional<float> width,
                                            std::optional<float> height,
                                            const std::optional<std::string>& label, Rgb color) {
  engine::DisplayObjectPtr visual;
  if (width && height) {
    visual = graphics_.newImage(this, file, *width, *height);
  } else if (label) {
    engine::TextOptions textOptions;
    textOptions.text = *label;
    textOptions.font = options_.font;
    textOptions.fontSize = options_.textSize;
    textOptions.color = color.toEngine();
    visual = add<engine::Text>(graphics_, std::move(textOptions));
  } else {
    auto image = graphics_.newImage(this, file, 0, 0);
    const engine::Point size = ownSize(graphics_, file, image->texture());
    image->setSize(size.x, size.y);
    visual = image;
  }
  placeAtTopLeft(*visual);
  return visual;
}

void Toggle::makeHitArea() {
  hitArea = add<engine::Group>();
  // Drawn never, touched always.
  hitArea->isVisible = false;
  hitArea->isHitTestable = true;
  for (const auto& visual : {onVisual, offVisual}) {
    auto rect = hitArea->add<engine::Rect>(visual->width() * kHitWidthFactor, visual->height() * kHitHeightFactor);
    rect->isVisible = false;
    rect->isHitTestable = true;
    rect->anchorX = 0;
    rect->anchorY = 0;
    rect->x = visual->x;
    rect->y = visual->y;
  }
  hitArea->y = kHitDropFactor * hitAreaHeight();
}

float Toggle::hitAreaHeight() const {
  // The group's own bounds skip invisible children, so measure the rectangles themselves.
  engine::Bounds box;
  for (const auto& rect : hitArea->children()) {
    box.add(rect->localTransform().applyToBox(rect->localBounds()));
  }
  return box.height();
}

void Toggle::listen() {
  const bool textVisuals = dynamic_cast<engine::Text*>(onVisual.get()) && dynamic_cast<engine::Text*>(offVisual.get());
  if (textVisuals) makeHitArea();
  engine::DisplayObject& listener = textVisuals ? static_cast<engine::DisplayObject&>(*hitArea) : *this;
  // The listener is held inside the toggle, so it must not keep the toggle alive.
  std::weak_ptr<Toggle> weak = std::static_pointer_cast<Toggle>(shared_from_this());
  listener.addTouchListener([weak](engine::TouchEvent& event) {
    auto toggle = weak.lock();
    return toggle ? toggle->handleTouch(event) : false;
  });
}

void Toggle::setState(const engine::Json& newState, bool notify) {
  state = !isOff(newState);
  showState();
  if (notify && callback) callback(*this);
}

void Toggle::showState() {
  onVisual->isVisible = state;
  offVisual->isVisible = !state;
}

// The toggle flips when the touch begins and never keeps the touch: whatever lies below it
// receives the same touch.
bool Toggle::handleTouch(const engine::TouchEvent& event) {
  if (event.phase != engine::TouchPhase::Began) return false;
  auto keepAlive = shared_from_this();  // the callback may remove the toggle
  state = !state;
  showState();
  if (callback) callback(*this);
  return false;
}

TogglePtr newToggle(engine::Graphics& graphics, std::optional<ToggleOptions> options) {
  if (!options) throw std::invalid_argument(kMissingToggleOptions);
  auto toggle = std::make_shared<Toggle>(Toggle::Key{}, graphics, std::move(*options));
  toggle->listen();
  return toggle;
}

}  // namespace ui
