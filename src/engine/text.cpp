#include "engine/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/draw_context.h"
#include "engine/graphics.h"

namespace engine {

Text::Text(Graphics& graphics, TextOptions options)
    : graphics_(graphics), options_(std::move(options)) {}

void Text::setText(std::string text) {
  if (text == options_.text) return;
  options_.text = std::move(text);
  dirty_ = true;
}

void Text::setFillColor(float r, float g, float b, float a) { options_.color = {r, g, b, a}; }

void Text::render() const {
  if (!dirty_) return;
  dirty_ = false;
  texture_.reset();
  const float density = graphics_.contentScale();
  TTF_Font* font = graphics_.font(options_.font, static_cast<int>(std::lround(options_.fontSize * density)));
  renderedHeight_ = font ? TTF_FontHeight(font) / density : options_.fontSize;
  renderedWidth_ = options_.width;
  if (!font || options_.text.empty()) return;
  // White glyphs, tinted when drawn, so a colour change needs no new texture.
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* surface = nullptr;
  // The wrapping renderer also starts a new line at each line break; a width of 0 breaks
  // only there.
  const bool hasBreaks = options_.text.find('\n') != std::string::npos;
  if (options_.width > 0 || hasBreaks) {
    TTF_SetFontWrappedAlign(font, options_.align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                  : options_.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                       : TTF_WRAPPED_ALIGN_LEFT);
    const float wrapPixels = std::max(0.0f, options_.width * density);
    surface = TTF_RenderUTF8_Blended_Wrapped(font, options_.text.c_str(), white,
                                             static_cast<Uint32>(wrapPixels));
  } else {
    surface = TTF_RenderUTF8_Blended(font, options_.text.c_str(), white);
  }
  if (!surface) return;
  texture_ = Texture::fromSurface(graphics_.renderer(), surface);
  if (options_.width <= 0) renderedWidth_ = surface->w / density;
  renderedHeight_ = surface->h / density;
  SDL_FreeSurface(surface);
}

float Text::width() const {
  render();
  return renderedWidth_;
}

float Text::height() const {
  render();
  return renderedHeight_;
}

void Text::drawContent(DrawContext& context, const Affine& toTarget, float opacity) const {
  render();
  if (!texture_) return;
  const Bounds box = localBounds();
  const float density = graphics_.contentScale();
  const float w = texture_->width() / density, h = texture_->height() / density;
  // A wrapped block is as wide as asked; its lines are aligned inside by the renderer,
  // so the picture sits at the left of the box.
  float left = box.xMin;
  if (options_.width > 0 && w < box.width()) {
    if (options_.align == TextAlign::Center) left += (box.width() - w) / 2;
    if (options_.align == TextAlign::Right) left += box.width() - w;
  }
  context.drawTexture(*texture_, Bounds{left, box.yMin, left + w, box.yMin + h}, toTarget,
                      options_.color, opacity, blendMode);
}

}  // namespace engine
