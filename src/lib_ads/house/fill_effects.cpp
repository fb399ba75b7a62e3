#include "lib_ads/house/fill_effects.h"

#include <algorithm>
#include <cmath>

namespace house {

using engine::Json;

namespace {

// Beyond this a blur costs much and shows nothing more.
constexpr double kMaxBlurSize = 256;

// A null result marks an unknown name, so effects without parameters need an empty object here
// rather than null. The records are static, which keeps the returned reference valid after the
// call.
const Json& defaultsOf(const std::string& name) {
  static const Json kDefaults = {
      {"blur", {{"horizontal", {{"size", 64}}}, {"vertical", {{"size", 64}}}}},
      {"grayscale", Json::object()},
      {"sepia", {{"intensity", 1}}},
      {"brightness", {{"intensity", 0}}},
      {"invert", Json::object()},
      {"tint", {{"color", {{"r", 1}, {"g", 1}, {"b", 1}}}, {"amount", 0.5}}},
  };
  static const Json kNone;
  const auto found = kDefaults.find(name);
  return found == kDefaults.end() ? kNone : *found;
}

// Nested records merge into nested records; everything else overwrites.
void mergeInto(Json& target, const Json& source) {
  // A source that is not an object, null included, leaves the defaults as they are.
  if (!source.is_object()) return;
  for (const auto& [key, value] : source.items()) {
    auto found = target.find(key);
    // With blur's defaults, {"horizontal": {"size": 10}} changes only that size and vertical stays
    // 64. {"horizontal": 10} replaces the whole record by a number, which blurSize then reads as
    // 0.
    if (found != target.end() && found->is_object() && value.is_object()) {
      mergeInto(*found, value);
    } else {
      target[key] = value;
    }
  }
}

// A missing key or a value of another type gives the fallback, so malformed template values never
// reach get().
double numberAt(const Json& record, const char* key, double fallback) {
  if (!record.is_object()) return fallback;
  const auto found = record.find(key);
  return found != record.end() && found->is_number() ? found->get<double>() : fallback;
}

// The kernel's width in pixels.
double blurSize(const Json& params, const char* direction, double pixelsPerPoint) {
  const auto found = params.find(direction);
  const double size = found == params.end() ? 0 : numberAt(*found, "size", 0);
  // At 2 pixels per point a size of 64 gives 128 pixels, and 200 gives 400, cut to 256. Negative
  // sizes become 0, which turns that pass off.
  return std::clamp(size * pixelsPerPoint, 0.0, kMaxBlurSize);
}

// The clamp has to come before the cast: effects may leave the range, and 256 would otherwise wrap
// to 0.
uint8_t toByte(double value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 255.0))); }

// One pass of a Gaussian along rows (step 4) or columns (step 4 * width) over premultiplied
// floats; `size` is the kernel's width in pixels.
void gaussianPass(std::vector<float>& values, int width, int height, double size, bool alongRows) {
  if (size < 1) return;
  // The kernel reaches three sigmas to each side: a size of 12 gives sigma 2, radius 6 and 13
  // weights. The lower bound of 0.5 keeps tiny kernels from becoming too narrow.
  const double sigma = std::max(0.5, size / 6.0);
  const int radius = static_cast<int>(std::ceil(size / 2.0));
  std::vector<float> kernel(static_cast<size_t>(2 * radius + 1));
  float sum = 0;
  for (int i = -radius; i <= radius; ++i) {
    kernel[static_cast<size_t>(i + radius)] = static_cast<float>(std::exp(-(i * i) / (2 * sigma * sigma)));
    sum += kernel[static_cast<size_t>(i + radius)];
  }
  // Scaled to a sum of 1, the weights leave the inside of an evenly coloured area unchanged.
  for (float& k : kernel) k /= sum;
  const int lines = alongRows ? height : width;
  const int length = alongRows ? width : height;
  // Results are gathered here first, because the following pixels of the line still need their
  // neighbours' unblurred values.
  std::vector<float> line(static_cast<size_t>(length) * 4);
  for (int l = 0; l < lines; ++l) {
    // Index of the first component of position p on line l. With width 10, l = 3 and p = 2 it is 4
    // * 32 = 128 along rows and 4 * 23 = 92 along columns.
    auto at = [&](int p) -> size_t {
      return 4 * static_cast<size_t>(alongRows ? l * width + p : p * width + l);
    };
    for (int p = 0; p < length; ++p) {
      float acc[4] = {0, 0, 0, 0};
      for (int k = -radius; k <= radius; ++k) {
        const int q = p + k;
        // The skipped weights are not made up for, so an opaque picture fades at its own border.
        if (q < 0 || q >= length) continue;  // outside is transparent
        const float w = kernel[static_cast<size_t>(k + radius)];
        for (int c = 0; c < 4; ++c) acc[c] += w * values[at(q) + static_cast<size_t>(c)];
      }
      for (int c = 0; c < 4; ++c) line[4 * static_cast<size_t>(p) + static_cast<size_t>(c)] = acc[c];
    }
    for (int p = 0; p < length; ++p) {
      for (int c = 0; c < 4; ++c) values[at(p) + static_cast<size_t>(c)] = line[4 * static_cast<size_t>(p) + static_cast<size_t>(c)];
    }
  }
}

// Premultiplies, blurs in both directions, then divides the alpha out again. An opaque red of 200
// mixed half and half with a transparent pixel becomes 100 with alpha 127.5; the division restores
// red 200, stored with alpha 128.
void blur(const Json& params, Pixels& pixels, double pixelsPerPoint) {
  std::vector<float> values(pixels.rgba.size());
  for (size_t i = 0; i < pixels.rgba.size(); i += 4) {
    const float alpha = pixels.rgba[i + 3] / 255.0f;
    for (size_t c = 0; c < 3; ++c) values[i + c] = pixels.rgba[i + c] * alpha;
    values[i + 3] = pixels.rgba[i + 3];
  }
  gaussianPass(values, pixels.width, pixels.height, blurSize(params, "horizontal", pixelsPerPoint), true);
  gaussianPass(values, pixels.width, pixels.height, blurSize(params, "vertical", pixelsPerPoint), false);
  for (size_t i = 0; i < pixels.rgba.size(); i += 4) {
    const float alpha = values[i + 3] / 255.0f;
    // Where nothing visible arrived there is no colour to recover, and dividing by zero alpha must
    // be avoided.
    for (size_t c = 0; c < 3; ++c) pixels.rgba[i + c] = alpha > 0 ? toByte(values[i + c] / alpha) : 0;
    pixels.rgba[i + 3] = toByte(values[i + 3]);
  }
}

// Effects that change each pixel's colour on its own.
template <class Fn>
void perPixel(Pixels& pixels, Fn fn) {
  for (size_t i = 0; i + 3 < pixels.rgba.size(); i += 4) {
    double rgb[3] = {pixels.rgba[i] / 255.0, pixels.rgba[i + 1] / 255.0, pixels.rgba[i + 2] / 255.0};
    // fn sees components from 0 to 1 and may push them outside that range, since toByte clamps the
    // result.
    fn(rgb);
    for (size_t c = 0; c < 3; ++c) pixels.rgba[i + c] = toByte(rgb[c] * 255.0);
  }
}

// The weights add up to 1, so greys, black and white keep their brightness.
double luminance(const double rgb[3]) { return 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]; }

}  // namespace

std::optional<FillEffect> makeFillEffect(const std::string& name, const Json& params) {
  const Json& defaults = defaultsOf(name);
  if (defaults.is_null()) return std::nullopt;
  // The defaults are copied, as the merge below must not touch the shared static record.
  FillEffect effect{name, defaults};
  mergeInto(effect.params, params);
  return effect;
}

FillEffect blurEffect(double size) {
  // The dereference relies on "blur" being present in the defaults table.
  return *makeFillEffect("blur", {{"horizontal", {{"size", size}}}, {"vertical", {{"size", size}}}});
}

int effectMargin(const FillEffect& effect, double pixelsPerPoint) {
  if (effect.name != "blur") return 0;
  const double size = std::max(blurSize(effect.params, "horizontal", pixelsPerPoint),
                               blurSize(effect.params, "vertical", pixelsPerPoint));
  // Half the larger kernel, rounded up as in gaussianPass: 64 points at 2 pixels per point make a
  // 128 pixel kernel and a margin of 64.
  return static_cast<int>(std::ceil(size / 2.0));
}

EffectPicture effectRectPicture(float width, float height, const FillEffect& effect, double pixelsPerPoint) {
  const int margin = effectMargin(effect, pixelsPerPoint);
  auto side = [&](float points) {
    const double pixels = static_cast<double>(points) * pixelsPerPoint;
    // Not a number counts as nothing, as a negative size does.
    return static_cast<int>(std::lround(pixels > 0 ? std::min(pixels, static_cast<double>(kMaxEffectSide)) : 0.0)) +
           2 * margin;
  };
  return {side(width), side(height), margin};
}

double effectWork(const FillEffect& effect, double pixels, double pixelsPerPoint) {
  if (effect.name != "blur") return pixels;
  double taps = 0;
  for (const char* direction : {"horizontal", "vertical"}) {
    const double size = blurSize(effect.params, direction, pixelsPerPoint);
    if (size >= 1) taps += 2 * std::ceil(size / 2.0) + 1;  // as gaussianPass's kernel
  }
  return pixels * std::max(1.0, taps);
}

void applyFillEffect(const FillEffect& effect, Pixels& pixels, double pixelsPerPoint) {
  const Json& p = effect.params;
  if (effect.name == "blur") {
    blur(p, pixels, pixelsPerPoint);
  } else if (effect.name == "grayscale") {
    perPixel(pixels, [](double rgb[3]) { rgb[0] = rgb[1] = rgb[2] = luminance(rgb); });
  } else if (effect.name == "sepia") {
    const double k = std::clamp(numberAt(p, "intensity", 1), 0.0, 1.0);
    perPixel(pixels, [k](double rgb[3]) {
      const double y = luminance(rgb);
      const double sepia[3] = {y * 1.07, y * 0.74, y * 0.43};
      // Moves each component towards its target by the fraction k: 0 keeps the picture, 1 replaces
      // it. Tint mixes the same way.
      for (int c = 0; c < 3; ++c) rgb[c] += k * (sepia[c] - rgb[c]);
    });
  } else if (effect.name == "brightness") {
    const double k = std::clamp(numberAt(p, "intensity", 0), -1.0, 1.0);
    perPixel(pixels, [k](double rgb[3]) { for (int c = 0; c < 3; ++c) rgb[c] += k; });
  } else if (effect.name == "invert") {
    perPixel(pixels, [](double rgb[3]) { for (int c = 0; c < 3; ++c) rgb[c] = 1 - rgb[c]; });
  } else if (effect.name == "tint") {
    const Json& color = p.contains("color") ? p.at("color") : Json::object();
    const double target[3] = {numberAt(color, "r", 1), numberAt(color, "g", 1), numberAt(color, "b", 1)};
    const double k = std::clamp(numberAt(p, "amount", 0.5), 0.0, 1.0);
    perPixel(pixels, [&](double rgb[3]) { for (int c = 0; c < 3; ++c) rgb[c] += k * (target[c] - rgb[c]); });
  }
}

}  // namespace house
