// Pictures for the creative view's fill effects: the platform draws fills plainly, so an
// image or rectangle with an effect is drawn from a picture made here, on the CPU, once.
#pragma once

#include <filesystem>
#include <functional>

#include "engine/geometry.h"
#include "engine/graphics.h"
#include "engine/texture.h"
#include "lib_ads/house/fill_effects.h"

namespace house {

// The picture file's "-hd" variant on high-density screens when there is one, else the file.
std::filesystem::path pictureFile(const engine::Graphics& graphics, const std::filesystem::path& file);

// A downloaded picture, decoded off the event thread (engine::PictureDecoder), drawn `width`
// points wide with the effect applied there too. The creative's pictures fill a screen at
// most, so none larger than kCreativePictureBound is decoded.
inline constexpr engine::PictureBound kCreativePictureBound{};
engine::PictureDecoder::Prepare effectStep(const FillEffect& effect, float width);

// A rectangle of `width` x `height` points in `fill` with the effect applied, drawn on a
// picture `margin` points larger on every side so a blur can fade out. The picture is made
// on the decoding thread (a large blur takes longer than many frames): the margin is known at
// once, the texture comes to `done` between later frames (null when it could not be made).
float effectRectMargin(const engine::Graphics& graphics, float width, float height, const FillEffect& effect);
void makeEffectRect(engine::Graphics& graphics, float width, float height, engine::Color fill,
                    const FillEffect& effect, std::function<void(engine::TexturePtr)> done);

}  // namespace house
