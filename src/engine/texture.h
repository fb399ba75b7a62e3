// A picture in video memory, premultiplied, owned by this object and freed with it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Texture {
 public:
  // Takes a surface of any format; premultiplies its colours by alpha. Null on failure.
  // Pictures are filtered smoothly when drawn scaled or turned.
  static std::shared_ptr<Texture> fromSurface(SDL_Renderer* renderer, SDL_Surface* surface);
  // A transparent render target of the given size in pixels, sampled without smoothing
  // (it is meant to be drawn pixel for pixel); see setSmooth().
  //
  // The texture behind it is made in one of a few sizes (targetSize()), at least as large,
  // and the target is its top-left part: the renderer keeps memory for every size of target
  // it has ever drawn into, so sizes that followed the content would add up without end.
  static std::shared_ptr<Texture> makeTarget(SDL_Renderer* renderer, int width, int height);
  // The size of texture a target of `pixels` pixels is made in: the next of the steps 16,
  // 24, 32, 48, 64, 96, ... (each half or a third larger than the one before), so that a
  // target wastes at most half its width and half its height.
  static int targetSize(int pixels);

  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  SDL_Texture* sdl() const { return texture_; }
  // The size of the picture, in pixels.
  int width() const { return width_; }
  int height() const { return height_; }
  // The size of the texture holding it (larger for a target): the picture is its top-left
  // part, so texture coordinates are pixels divided by these.
  int textureWidth() const { return textureWidth_; }
  int textureHeight() const { return textureHeight_; }
  // Whether every pixel is opaque, so that drawing it normally needs no blending.
  bool opaque() const { return opaque_; }
  // Linear filtering when drawn at another size or angle (true), or the nearest pixel.
  // Takes effect when the texture is next drawn.
  void setSmooth(bool smooth) { smooth_ = smooth; }
  bool smooth() const { return smooth_; }
  // The filtering in force now. A draw that maps texels onto pixels one to one samples the
  // nearest pixel even for a smooth texture: filtering would change nothing there but cost.
  bool samplesNearest() const { return samplesNearest_; }
  // Changes the filtering in force. Only for the drawing code, right before it draws this
  // texture: the renderer binds the texture to change it, and only a draw of this same
  // texture puts its own idea of what is bound right again.
  void sampleNearest(bool nearest) const;

 private:
  Texture(SDL_Texture* texture, int width, int height, bool smooth, bool opaque);
  SDL_Texture* texture_;
  int width_;
  int height_;
  int textureWidth_;
  int textureHeight_;
  bool smooth_;
  bool opaque_;
  mutable bool samplesNearest_;  // mirrors the renderer's state of the texture
};

using TexturePtr = std::shared_ptr<Texture>;

// Pictures read back from a target, as ABGR8888 surfaces.
// Turns premultiplied colour into the straight colour that picture files hold.
void unpremultiply(SDL_Surface* rgba);
// Sets every alpha to opaque: a screen shows no transparency, whatever its buffer holds.
void makeOpaque(SDL_Surface* rgba);

// A luminance picture used as a mask: white keeps, black hides, grey in between, and
// everything outside the picture is hidden. Keeps a copy of its levels so touches can be
// tested against it.
class Mask {
 public:
  // Transparent pixels around the levels in the texture: drawing stretches them over
  // whatever lies beyond the picture.
  static constexpr int kBorder = 1;

  // `alphaTexture` holds the levels (width x height, row by row) as alpha, inside a
  // transparent border of kBorder pixels.
  Mask(TexturePtr alphaTexture, int width, int height, std::vector<uint8_t> levels, float pixelsPerPoint);
  // Makes the texture from the levels.
  static std::shared_ptr<Mask> fromLevels(SDL_Renderer* renderer, int width, int height,
                                          std::vector<uint8_t> levels, float pixelsPerPoint);

  const TexturePtr& texture() const { return texture_; }
  // Size in points (pixels divided by the picture's density).
  float width() const { return width_ / pixelsPerPoint_; }
  float height() const { return height_ / pixelsPerPoint_; }
  float pixelsPerPoint() const { return pixelsPerPoint_; }
  // The level (0..255) at a point measured from the mask's centre; 0 outside it.
  uint8_t levelAt(float xFromCentre, float yFromCentre) const;

 private:
  TexturePtr texture_;
  int width_;
  int height_;
  std::vector<uint8_t> levels_;
  float pixelsPerPoint_;
};

}  // namespace engine
