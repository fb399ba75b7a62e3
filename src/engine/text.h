// A line or block of text, rendered with SDL2_ttf at the screen's density so it stays sharp.
#pragma once

#include <string>

#include "engine/display_object.h"
#include "engine/texture.h"

namespace engine {

class Graphics;

enum class TextAlign { Left, Center, Right };

struct TextOptions {
  std::string text;
  std::string font;      // a font name known to Graphics, "" for the system font
  float fontSize = 14;   // points
  float width = 0;       // wrap at this width in points; 0 keeps one line
  TextAlign align = TextAlign::Left;
  Color color{1, 1, 1, 1};
};

class Text : public DisplayObject {
 public:
  Text(Graphics& graphics, TextOptions options);

  const std::string& text() const { return options_.text; }
  void setText(std::string text);
  void setFillColor(float r, float g, float b, float a = 1);
  const TextOptions& options() const { return options_; }

  float width() const override;
  float height() const override;

 protected:
  void drawContent(DrawContext& context, const Affine& toTarget, float opacity) const override;

 private:
  void render() const;

  Graphics& graphics_;
  TextOptions options_;
  mutable TexturePtr texture_;
  mutable bool dirty_ = true;
  mutable float renderedWidth_ = 0;  // points
  mutable float renderedHeight_ = 0;
};

}  // namespace engine
