// A display object whose size is its own: the one it was made with, or the last one set.
// Pictures, boxes and rectangles keep their size this way; objects whose size follows from
// their content (a group's children, a text's glyphs) answer width() and height() themselves.
#pragma once

namespace engine {

template <class Base>
class OwnSize : public Base {
 public:
  float width() const override { return width_; }
  float height() const override { return height_; }
  void setSize(float width, float height) override {
    width_ = width;
    height_ = height;
  }

 protected:
  OwnSize(float width, float height) : width_(width), height_(height) {}

 private:
  float width_;
  float height_;
};

}  // namespace engine
