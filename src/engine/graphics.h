// The drawing back end and its resources: the SDL renderer, the letterbox that maps the
// 320 x 480 canvas onto the screen, and caches of pictures, masks and fonts.
//
// Pictures are looked up in the resource folder; when the content scale is 1.75 or more the
// file with "-hd" before its extension is used if it exists. A missing or unreadable file is
// reported once and gives an empty result that draws nothing.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/geometry.h"
#include "engine/picture_decoder.h"
#include "engine/texture.h"

struct SDL_Renderer;
struct SDL_Window;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class DisplayObject;
class Group;
class Image;

// How the canvas sits on the screen.
struct Letterbox {
  static constexpr float kCanvasWidth = 320;
  static constexpr float kCanvasHeight = 480;
  static constexpr float kHighDensityScale = 1.75f;

  int screenWidth = 640;   // device pixels
  int screenHeight = 960;
  double scale = 2;        // device pixels per canvas point
  double offsetX = 0;      // device pixels left of canvas x = 0
  double offsetY = 0;

  static Letterbox fit(int screenWidth, int screenHeight);
  // The visible area in canvas points: the whole screen, extending beyond the canvas.
  float visibleLeft() const { return static_cast<float>(-offsetX / scale); }
  float visibleTop() const { return static_cast<float>(-offsetY / scale); }
  float visibleWidth() const { return static_cast<float>(screenWidth / scale); }
  float visibleHeight() const { return static_cast<float>(screenHeight / scale); }
  Point screenToCanvas(float px, float py) const {
    return {static_cast<float>((px - offsetX) / scale), static_cast<float>((py - offsetY) / scale)};
  }
  Affine canvasToScreen() const {
    const auto s = static_cast<float>(scale);
    return {s, 0, 0, s, static_cast<float>(offsetX), static_cast<float>(offsetY)};
  }
};

class Graphics {
 public:
  Graphics(SDL_Renderer* renderer, Letterbox letterbox, std::filesystem::path resources);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  const Letterbox& letterbox() const { return letterbox_; }
  // The screen has another size now. Pictures made from then on are chosen for its density;
  // those already shown keep theirs.
  void setLetterbox(const Letterbox& letterbox);
  float contentScale() const { return static_cast<float>(letterbox_.scale); }
  bool highDensity() const { return letterbox_.scale >= Letterbox::kHighDensityScale; }
  const std::filesystem::path& resources() const { return resources_; }

  // A picture from the resource folder (or an absolute path), its "-hd" file preferred on
  // high-density screens. Null when it cannot be read (reported once).
  TexturePtr texture(std::string_view file);
  // The same file read fresh, bypassing the cache (a picture that changes on disk).
  TexturePtr textureUncached(std::string_view file);
  // The file texture() reads for `file` (its "-hd" file where that is preferred and exists).
  std::filesystem::path pictureFile(std::string_view file) const;
  // Whether texture() has `file` already (read, or failed to read).
  bool hasTexture(std::string_view file) const { return textures_.contains(file); }
  // Puts a picture of `file`, read elsewhere (ahead of time, on another thread), where
  // texture() finds it; one already there stays.
  void keepTexture(std::string_view file, TexturePtr texture);
  // A mask from exactly this file (no "-hd" substitution): its pixels are points.
  std::shared_ptr<Mask> mask(std::string_view file);

  // A font by the names the game uses ("FredokaOne-Regular", "open_sans_regular_64", the
  // system font "" ...) at a size in device pixels. Null when no font file could be opened.
  TTF_Font* font(std::string_view name, int pixelSize);
  // Registers a font file for a name.
  void setFontFile(std::string name, std::filesystem::path file);

  // Display objects.
  std::shared_ptr<Image> newImage(Group* parent, std::string_view file, float width, float height);

  // Pictures from outside (downloads, by absolute path, no "-hd" substitution) are never
  // decoded on the event thread: the image is made at once, empty, and shows its picture from
  // the frame after the decode; a picture past `bound`, or one that does not decode, leaves
  // it empty (reported once). Decoded pictures are kept as texture() keeps them.
  std::shared_ptr<Image> newDownloadedImage(Group* parent, std::string_view file, float width, float height,
                                            const PictureBound& bound = {});
  // The image is drawn at `width` x `height` points: a larger picture is scaled down on the
  // decoding thread to fitFor() its place.
  //
  // The texture of such a picture, given to `done` between frames (null when refused), or at
  // once when it is kept already. `prepare` runs on the decoding thread (see PictureDecoder).
  void downloadedTexture(std::string_view file, const PictureBound& bound, std::function<void(TexturePtr)> done,
                         PictureDecoder::Prepare prepare = nullptr);
  PictureDecoder& decoder() { return decoder_; }
  // `bound` with its fit size set to twice the pixels of a place of `width` x `height` points.
  PictureBound fitFor(PictureBound bound, float width, float height) const;

 private:
  std::filesystem::path resolve(std::string_view file) const;

  SDL_Renderer* renderer_;
  Letterbox letterbox_;
  std::filesystem::path resources_;
  std::map<std::string, TexturePtr, std::less<>> textures_;
  std::map<std::string, std::shared_ptr<Mask>, std::less<>> masks_;
  std::map<std::string, std::filesystem::path, std::less<>> fontFiles_;
  struct FontCloser {
    void operator()(TTF_Font* font) const;
  };
  std::map<std::pair<std::string, int>, std::unique_ptr<TTF_Font, FontCloser>> fonts_;
  PictureDecoder decoder_;  // last: its worker stops before the rest goes
};

}  // namespace engine
