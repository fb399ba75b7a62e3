// Pictures: an image drawn at a size in points, and frames cut from an image sheet.
#pragma once

#include <memory>
#include <vector>

#include "engine/display_object.h"
#include "engine/own_size.h"
#include "engine/texture.h"

namespace engine {

class Image : public OwnSize<DisplayObject> {
 public:
  // A null texture (a picture that could not be read) gives an image that draws nothing.
  Image(TexturePtr texture, float width, float height);

  bool loaded() const { return texture_ != nullptr; }
  const TexturePtr& texture() const { return texture_; }
  void setTexture(TexturePtr texture) { texture_ = std::move(texture); }
  // Tints the picture (1, 1, 1 leaves it as it is).
  Color tint{1, 1, 1, 1};
  void setFillColor(float r, float g, float b, float a = 1) { tint = {r, g, b, a}; }


 protected:
  void drawContent(DrawContext& context, const Affine& toTarget, float opacity) const override;

 private:
  TexturePtr texture_;
};

// A picture cut into frames of one size, counted left to right, top to bottom, from 1.
// Sizes are in the picture's points (its pixels divided by its density).
class ImageSheet {
 public:
  struct Frame {
    Bounds source;  // in texture pixels
  };

  // Frames of frameWidth x frameHeight points; numFrames 0 means every whole frame.
  ImageSheet(TexturePtr texture, float frameWidth, float frameHeight, int numFrames, float density);
  // Frames given explicitly, in the picture's points.
  ImageSheet(TexturePtr texture, std::vector<Bounds> frames, float density);

  const TexturePtr& texture() const { return texture_; }
  int frameCount() const { return static_cast<int>(frames_.size()); }
  // The frame by its number (from 1); null when out of range.
  const Frame* frame(int number) const;
  float frameWidth(int number) const;
  float frameHeight(int number) const;

 private:
  TexturePtr texture_;
  std::vector<Frame> frames_;
  float density_;
};

using ImageSheetPtr = std::shared_ptr<ImageSheet>;

// One frame of a sheet shown as a still picture.
class SheetImage : public OwnSize<DisplayObject> {
 public:
  SheetImage(ImageSheetPtr sheet, int frame, float width, float height);

  void setFrame(int frame) { frame_ = frame; }
  int frame() const { return frame_; }

 protected:
  void drawContent(DrawContext& context, const Affine& toTarget, float opacity) const override;

 private:
  ImageSheetPtr sheet_;
  int frame_;
};

}  // namespace engine
