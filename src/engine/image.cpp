/*
 * Draws whole textures and single sheet frames stretched over an object's local bounds. ImageSheet
 * turns frame sizes given in points into pixel rectangles once, on construction; SheetImage looks
 * its frame up by number at each draw, and a missing texture or frame simply draws nothing.
 */
#include "engine/image.h"

#include <cmath>

#include "engine/draw_context.h"

namespace engine {

Image::Image(TexturePtr texture, float width, float height)
    : OwnSize(width, height), texture_(std::move(texture)) {}

void Image::drawContent(DrawContext& context, const Affine& toTarget, float opacity) const {
  if (!texture_) return;
  context.drawTexture(*texture_, localBounds(), toTarget, tint, opacity, blendMode);
}

ImageSheet::ImageSheet(TexturePtr texture, float frameWidth, float frameHeight, int numFrames,
                       float density)
    : texture_(std::move(texture)), density_(density) {
  // Leaves the sheet without frames, so frame() returns null for every number.
  if (!texture_ || frameWidth <= 0 || frameHeight <= 0) return;
  const float fw = frameWidth * density, fh = frameHeight * density;
  // The small addition keeps a quotient rounded to just under a whole number from losing a column.
  // A 256 pixel wide texture with 32 point frames at density 2 has 256 / 64 = 4 columns.
  const int columns = static_cast<int>(std::floor(texture_->width() / fw + 1e-3f));
  const int rows = static_cast<int>(std::floor(texture_->height() / fh + 1e-3f));
  const int available = columns * rows;
  const int count = numFrames > 0 ? std::min(numFrames, available) : available;
  for (int i = 0; i < count; ++i) {
    // With 4 columns, i = 5 is column 1 of row 1. When no column fits, the count is 0 and this
    // division is never reached.
    const float x = static_cast<float>(i % columns) * fw;
    const float y = static_cast<float>(i / columns) * fh;
    frames_.push_back({Bounds{x, y, x + fw, y + fh}});
  }
}

ImageSheet::ImageSheet(TexturePtr texture, std::vector<Bounds> frames, float density)
    : texture_(std::move(texture)), density_(density) {
  for (const Bounds& b : frames) {
    frames_.push_back({Bounds{b.xMin * density, b.yMin * density, b.xMax * density, b.yMax * density}});
  }
}

const ImageSheet::Frame* ImageSheet::frame(int number) const {
  if (number < 1 || number > frameCount()) return nullptr;
  // Points into the sheet's own list, so it must not be used after the sheet is gone.
  return &frames_[static_cast<size_t>(number - 1)];
}

float ImageSheet::frameWidth(int number) const {
  const Frame* f = frame(number);
  return f ? f->source.width() / density_ : 0;
}

float ImageSheet::frameHeight(int number) const {
  const Frame* f = frame(number);
  return f ? f->source.height() / density_ : 0;
}

SheetImage::SheetImage(ImageSheetPtr sheet, int frame, float width, float height)
    : OwnSize(width, height), sheet_(std::move(sheet)), frame_(frame) {}

void SheetImage::drawContent(DrawContext& context, const Affine& toTarget, float opacity) const {
  if (!sheet_ || !sheet_->texture()) return;
  const ImageSheet::Frame* f = sheet_->frame(frame_);
  if (!f) return;
  context.drawTexture(*sheet_->texture(), f->source, localBounds(), toTarget, Color{}, opacity,
                      blendMode);
}

}  // namespace engine
