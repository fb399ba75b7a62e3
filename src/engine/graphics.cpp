/*
 * Turns picture, mask and font names into SDL objects and keeps the results in maps, so a repeated
 * request costs a lookup instead of a disk read. Failures are kept as null entries, which stops a
 * bad file from being opened again on every request. Resource pictures are read synchronously by
 * texture(), while downloaded ones go through decoder_ and arrive later in a callback, yet both
 * end up in textures_. The letterbox scale decides which picture file is chosen and how large a
 * downloaded picture is decoded, so a change of density empties that map.
 */
#include "engine/graphics.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/group.h"
#include "engine/image.h"
#include "engine/log.h"

namespace engine {

namespace {

// "dir/name.png" -> "dir/name-hd.png"
std::string highDensityName(std::string_view file) {
  // A dot before the last slash belongs to a folder, not to an extension: "a.b/pic" becomes
  // "a.b/pic-hd", not "a-hd.b/pic".
  const auto dot = file.rfind('.');
  const auto slash = file.find_last_of('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return std::string(file) + "-hd";
  }
  return std::string(file.substr(0, dot)) + "-hd" + std::string(file.substr(dot));
}

const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace

// Takes the smaller of the two ratios so that the whole canvas fits, and centres it along the
// other axis. A 1080 x 1920 screen gives min(3.375, 4) = 3.375; the canvas is then 1620 pixels
// high, so offsetY is 150 and offsetX 0.
Letterbox Letterbox::fit(int screenWidth, int screenHeight) {
  Letterbox box;
  // At least one pixel each way keeps the scale above zero, since the visible-area and
  // screenToCanvas() conversions divide by it.
  box.screenWidth = std::max(1, screenWidth);
  box.screenHeight = std::max(1, screenHeight);
  box.scale = std::min(box.screenWidth / static_cast<double>(kCanvasWidth),
                       box.screenHeight / static_cast<double>(kCanvasHeight));
  box.offsetX = (box.screenWidth - kCanvasWidth * box.scale) / 2;
  box.offsetY = (box.screenHeight - kCanvasHeight * box.scale) / 2;
  return box;
}

void Graphics::FontCloser::operator()(TTF_Font* font) const {
  if (font) TTF_CloseFont(font);
}

Graphics::Graphics(SDL_Renderer* renderer, Letterbox letterbox, std::filesystem::path resources)
    : renderer_(renderer), letterbox_(letterbox), resources_(std::move(resources)) {
  if (!TTF_WasInit()) TTF_Init();
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  setFontFile("", kSystemFont);
  setFontFile("native.systemFont", kSystemFont);
  setFontFile("native.systemFontBold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
  setFontFile("FredokaOne-Regular", "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf");
  setFontFile("open_sans_regular_64", "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf");
}

void Graphics::setLetterbox(const Letterbox& letterbox) {
  // Must be asked before the assignment below, because highDensity() reads letterbox_. Going from
  // scale 2 to 2.5 keeps the cache; going from 1.5 to 2 empties it.
  const bool wasHighDensity = highDensity();
  letterbox_ = letterbox;
  // The cache holds the "-hd" files or the plain ones, by the density they were read for.
  if (highDensity() != wasHighDensity) textures_.clear();
}

Graphics::~Graphics() {
  fonts_.clear();
  textures_.clear();
  masks_.clear();
}

std::filesystem::path Graphics::resolve(std::string_view file) const {
  std::filesystem::path path(file);
  if (path.is_absolute()) return path;
  return resources_ / path;
}

TexturePtr Graphics::textureUncached(std::string_view file) {
  std::error_code ignored;
  SDL_Surface* surface = nullptr;
  // The surface stays null when the "-hd" file is absent or does not decode, and the plain file is
  // then tried.
  if (highDensity()) {
    const auto hd = resolve(highDensityName(file));
    if (std::filesystem::exists(hd, ignored)) surface = IMG_Load(hd.c_str());
  }
  if (!surface) surface = IMG_Load(resolve(file).c_str());
  if (!surface) {
    warnOnce("picture " + std::string(file), "cannot read picture " + std::string(file) + ": " + IMG_GetError());
    return nullptr;
  }
  auto texture = Texture::fromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  return texture;
}

std::filesystem::path Graphics::pictureFile(std::string_view file) const {
  if (highDensity()) {
    std::error_code ignored;
    auto hd = resolve(highDensityName(file));
    if (std::filesystem::exists(hd, ignored)) return hd;
  }
  return resolve(file);
}

void Graphics::keepTexture(std::string_view file, TexturePtr texture) {
  // A null texture is not stored, so a failed early read leaves texture() free to try the file
  // itself.
  if (texture && !textures_.contains(file)) textures_.emplace(std::string(file), std::move(texture));
}

TexturePtr Graphics::texture(std::string_view file) {
  // The entry found may be null: a picture that failed once is not tried again until
  // setLetterbox() clears the map.
  if (auto found = textures_.find(file); found != textures_.end()) return found->second;
  auto texture = textureUncached(file);
  textures_.emplace(std::string(file), texture);  // a failure is remembered too
  return texture;
}

std::shared_ptr<Mask> Graphics::mask(std::string_view file) {
  if (auto found = masks_.find(file); found != masks_.end()) return found->second;
  std::shared_ptr<Mask> result;
  SDL_Surface* loaded = IMG_Load(resolve(file).c_str());
  if (!loaded) {
    warnOnce("mask " + std::string(file), "cannot read mask " + std::string(file) + ": " + IMG_GetError());
  } else if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0)) {
    // The mask's level is the picture's luminance (times its alpha, so transparent is black).
    std::vector<uint8_t> levels(static_cast<size_t>(rgba->w) * rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
      // Rows are stepped by pitch, as SDL may pad them beyond four bytes per pixel.
      const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
      for (int x = 0; x < rgba->w; ++x) {
        // On a little-endian machine ABGR8888 lies in memory as R, G, B, A, so p[0] is red and
        // p[3] alpha.
        const uint8_t* p = row + x * 4;
        // The weights add up to 1, so white at alpha 128 gives 255 * 128 / 255 = 128.
        const float lum = (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) * p[3] / 255.0f;
        levels[static_cast<size_t>(y) * rgba->w + x] =
            static_cast<uint8_t>(std::lround(std::clamp(lum, 0.0f, 255.0f)));
      }
    }
    SDL_UnlockSurface(rgba);
    result = Mask::fromLevels(renderer_, rgba->w, rgba->h, std::move(levels), 1.0f);
    SDL_FreeSurface(rgba);
  }
  if (loaded) SDL_FreeSurface(loaded);
  masks_.emplace(std::string(file), result);
  return result;
}

void Graphics::setFontFile(std::string name, std::filesystem::path file) {
  fontFiles_[std::move(name)] = std::move(file);
}

TTF_Font* Graphics::font(std::string_view name, int pixelSize) {
  pixelSize = std::max(1, pixelSize);
  auto fileIt = fontFiles_.find(name);
  // A name nobody registered is taken as a font path, relative to the resource folder unless
  // absolute.
  std::filesystem::path file = fileIt != fontFiles_.end() ? fileIt->second : resolve(name);
  // Keyed by file rather than by name, so names registered for the same file share one open font
  // per size.
  const auto key = std::make_pair(file.string(), pixelSize);
  if (auto found = fonts_.find(key); found != fonts_.end()) return found->second.get();
  TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
  if (!font && file != kSystemFont) {
    warnOnce(file.string(), "cannot open font " + file.string() + " (" + TTF_GetError() + "), using the system font");
    font = TTF_OpenFont(kSystemFont, pixelSize);
  }
  if (!font) warnOnce(kSystemFont, std::string("cannot open the system font: ") + TTF_GetError());
  // After a fallback the system font is stored under the requested file's key, so the missing file
  // is not opened again at this size. The map owns the font; callers must not close the pointer
  // they get.
  fonts_.emplace(key, std::unique_ptr<TTF_Font, FontCloser>(font));
  return font;
}

std::shared_ptr<Image> Graphics::newImage(Group* parent, std::string_view file, float width,
                                          float height) {
  auto image = std::make_shared<Image>(texture(file), width, height);
  if (parent) parent->insert(image);
  return image;
}

std::shared_ptr<Image> Graphics::newDownloadedImage(Group* parent, std::string_view file, float width, float height,
                                                    const PictureBound& bound) {
  auto image = std::make_shared<Image>(nullptr, width, height);
  if (parent) parent->insert(image);
  // Held weakly, so a pending decode does not keep a discarded image alive; its texture is then
  // simply dropped.
  std::weak_ptr<Image> shown = image;
  downloadedTexture(file, fitFor(bound, width, height), [shown](TexturePtr texture) {
    if (const auto alive = shown.lock()) alive->setTexture(std::move(texture));
  });
  return image;
}

PictureBound Graphics::fitFor(PictureBound bound, float width, float height) const {
  // Twice the pixels of its place: sharp enough for a place that grows in a transition.
  constexpr float kFitMargin = 2.0f;
  const float scale = contentScale() > 0 ? contentScale() : 1.0f;
  if (width > 0 && height > 0) {
    // With a scale of 2, a place of 100 x 50 points asks for 400 x 200 pixels. The cap keeps the
    // float within int range before the cast. A place without a positive width and height leaves
    // the bound's own fit size alone.
    bound.fitWidth = static_cast<int>(std::ceil(std::min(width * scale * kFitMargin, 65536.0f)));
    bound.fitHeight = static_cast<int>(std::ceil(std::min(height * scale * kFitMargin, 65536.0f)));
  }
  return bound;
}

void Graphics::downloadedTexture(std::string_view file, const PictureBound& bound,
                                 std::function<void(TexturePtr)> done, PictureDecoder::Prepare prepare) {
  // Prepared pictures differ from the file's own: only plain ones are kept, by their file and
  // the size they were fitted to.
  const std::string key = bound.fitWidth > 0 ? std::string(file) + "@" + std::to_string(bound.fitWidth) + "x" +
                                                   std::to_string(bound.fitHeight)
                                             : std::string(file);
  // A picture fitted to 400 x 200 is looked up as "file@400x200", so the same file shown at two
  // sizes has two entries. With `prepare` set, the map is neither searched here nor filled below.
  if (!prepare) {
    if (auto found = textures_.find(key); found != textures_.end()) {
      done(found->second);
      return;
    }
  }
  const bool keep = !prepare;
  decoder_.decode(
      std::filesystem::path(file), bound,
      [this, name = std::string(file), key, keep, done = std::move(done)](SurfacePtr picture,
                                                                         const std::string& error) {
        TexturePtr texture = picture ? Texture::fromSurface(renderer_, picture.get()) : nullptr;
        if (!picture) warnOnce("picture " + name, "picture " + name + " refused: " + error);
        // Two requests for the same key can both be decoding, as nothing is stored until one
        // finishes; the later result replaces the earlier. A refusal is stored as null, and later
        // requests get that null at once.
        if (keep) textures_.insert_or_assign(key, texture);
        done(std::move(texture));
      },
      std::move(prepare));
}

}  // namespace engine
