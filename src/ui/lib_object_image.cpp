// add_image: pictures and animated sprites for layered objects, and the property copy that
// puts an image definition's `params` onto the new object.
//
// A sprite's sheet description is a JSON file in the resource folder named by `sprite_data`
// followed by ".json":
//   {"sheet": {"width": 20, "height": 20, "numFrames": 11,       frames of one size, or
//              "frames": [{"x": 2, "y": 2, "width": 20, "height": 20}, ...],
//              "sheetContentWidth": 22},                          the picture's width in points
//    "sequenceData": [{"name": "spin", "start": 1, "count": 11,   or "frames": [1, 3, 5]
//                      "time": 1000, "loopCount": 0, "loopDirection": "bounce"}]}
// "sequenceData" may also be a single sequence record. Sizes are points of the 1x picture;
// without "sheetContentWidth" the "-hd" picture counts as twice as dense. Frame numbers,
// counts and loop counts are whole numbers; one that is not, or lies out of range, is not
// converted: a frame of the list is left out, any other field keeps its default.
#include <climits>
#include <cmath>
#include <optional>
#include <string_view>

#include "app/context.h"
#include "app/record.h"
#include "engine/sprite.h"
#include "ui/lib_object.h"

namespace ui {

namespace {

constexpr float kHighDensityPixelsPerPoint = 2;
constexpr float kFullComponent = 255;
// Far beyond any sheet of the game; also bounds the frame list a start and count make.
constexpr int kMaxFrameNumber = 10000;

// `value` as an int when it is a whole number from `min` to `max`, checked before converting.
std::optional<int> wholeNumber(const engine::Json& value, int min, int max) {
  if (!value.is_number()) return std::nullopt;
  const double number = value.get<double>();
  if (!(number >= min && number <= max) || number != std::floor(number)) return std::nullopt;
  return static_cast<int>(number);
}

int wholeOr(const engine::Json& record, std::string_view key, int fallback, int min, int max) {
  if (!record.is_object()) return fallback;
  const auto found = record.find(key);
  return found == record.end() ? fallback : wholeNumber(*found, min, max).value_or(fallback);
}

std::string highDensityName(const std::string& file) {
  const auto dot = file.rfind('.');
  const auto slash = file.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return file + "-hd";
  return file.substr(0, dot) + "-hd" + file.substr(dot);
}

float number(const engine::Json& record, std::string_view key, double fallback) {
  return static_cast<float>(app::numberOr(record, key, fallback));
}

float densityOf(engine::Engine& engine, const engine::Json& sheet, const engine::TexturePtr& texture,
                const std::string& file) {
  const double contentWidth = app::numberOr(sheet, "sheetContentWidth", 0);
  if (contentWidth > 0 && texture) return static_cast<float>(texture->width() / contentWidth);
  const bool highDensity = engine.graphics().highDensity() &&
                           engine.files().exists(highDensityName(file), engine::Folder::Resources);
  return highDensity ? kHighDensityPixelsPerPoint : 1;
}

engine::ImageSheetPtr sheetFrom(engine::Engine& engine, const engine::Json& sheet, const std::string& file) {
  engine::TexturePtr texture = engine.graphics().texture(file);
  const float density = densityOf(engine, sheet, texture, file);
  auto frames = sheet.find("frames");
  if (frames != sheet.end() && frames->is_array()) {
    std::vector<engine::Bounds> boxes;
    for (const engine::Json& frame : *frames) {
      const float x = number(frame, "x", 0), y = number(frame, "y", 0);
      boxes.push_back({x, y, x + number(frame, "width", 0), y + number(frame, "height", 0)});
    }
    return std::make_shared<engine::ImageSheet>(texture, std::move(boxes), density);
  }
  return std::make_shared<engine::ImageSheet>(texture, number(sheet, "width", 0), number(sheet, "height", 0),
                                              wholeOr(sheet, "numFrames", 0, 0, kMaxFrameNumber),
                                              density);
}

engine::SpriteSequence sequenceFrom(const engine::Json& record) {
  engine::SpriteSequence sequence;
  sequence.name = app::textOr(record, "name", "");
  sequence.start = wholeOr(record, "start", sequence.start, 1, kMaxFrameNumber);
  sequence.count = wholeOr(record, "count", sequence.count, 1, kMaxFrameNumber - sequence.start + 1);
  if (auto frames = record.find("frames"); frames != record.end() && frames->is_array()) {
    for (const engine::Json& frame : *frames) {
      if (const auto number = wholeNumber(frame, 1, kMaxFrameNumber)) sequence.frames.push_back(*number);
    }
  }
  sequence.time = app::numberOr(record, "time", sequence.time);
  sequence.loopCount = wholeOr(record, "loopCount", sequence.loopCount, 0, INT_MAX);
  sequence.bounce = app::textOr(record, "loopDirection", "forward") == "bounce";
  return sequence;
}

std::vector<engine::SpriteSequence> sequencesFrom(const engine::Json& description) {
  std::vector<engine::SpriteSequence> sequences;
  auto data = description.find("sequenceData");
  if (data == description.end()) return sequences;
  if (data->is_object()) sequences.push_back(sequenceFrom(*data));
  if (data->is_array()) {
    for (const engine::Json& record : *data) {
      if (record.is_object()) sequences.push_back(sequenceFrom(record));
    }
  }
  return sequences;
}

// The sprite of a definition with `sprite_data`; nothing when its description cannot be read.
AddedImage makeSprite(engine::Engine& engine, const ImageDefinition& definition) {
  auto text = engine.files().read(*definition.sprite_data + ".json", engine::Folder::Resources);
  auto description = text ? engine::parseJson(*text) : std::nullopt;
  if (!description || !description->is_object()) return {};
  const engine::Json sheetRecord = description->value("sheet", engine::Json::object());
  engine::ImageSheetPtr sheet = sheetFrom(engine, sheetRecord, definition.image);
  const float width = definition.width > 0 ? definition.width : sheet->frameWidth(1);
  const float height = definition.height > 0 ? definition.height : sheet->frameHeight(1);
  auto sprite =
      std::make_shared<engine::Sprite>(engine.clock(), sheet, sequencesFrom(*description), width, height);
  if (definition.sequence) sprite->setSequence(*definition.sequence);
  if (!definition.no_autoplay) sprite->play();
  return {sprite, sheet};
}

// Colour components from 0 to 255 as fractions; a missing component is full.
engine::Color unitColor(const std::vector<float>& components) {
  auto at = [&components](size_t i) {
    return (i < components.size() ? components[i] : kFullComponent) / kFullComponent;
  };
  return {at(0), at(1), at(2), at(3)};
}

}  // namespace

AddedImage LayeredObject::add_image(const ImageDefinition& definition, const engine::GroupPtr& parent) {
  engine::Engine& engine = context().engine;
  AddedImage made;
  // A sprite whose description is missing falls back to the still picture.
  if (definition.sprite_data) made = makeSprite(engine, definition);
  if (!made.image) {
    made.image = std::make_shared<engine::Image>(engine.graphics().texture(definition.image),
                                                 definition.width, definition.height);
  }
  engine::DisplayObject& image = *made.image;
  image.anchorX = definition.anchor_x;
  image.anchorY = definition.anchor_y;
  image.x = definition.x;
  image.y = definition.y;
  image.rotation = definition.rotation;
  image.alpha = definition.alpha;
  if (definition.visible) image.isVisible = *definition.visible;
  image.xScale = definition.scale_x.value_or(definition.scale.value_or(1));
  image.yScale = definition.scale_y.value_or(definition.scale.value_or(1));
  if (definition.blend) image.blendMode = *definition.blend;
  // The engine tints still pictures; sprites have no tint.
  if (auto picture = std::dynamic_pointer_cast<engine::Image>(made.image); picture && definition.tint) {
    picture->tint = unitColor(*definition.tint);
  }
  lib_object::apply_params(image, definition.params);
  if (parent) parent->insert(made.image);
  return made;
}

namespace lib_object {

namespace {

using FloatField = float engine::DisplayObject::*;
using BoolField = bool engine::DisplayObject::*;

constexpr std::pair<std::string_view, FloatField> kFloatFields[] = {
    {"x", &engine::DisplayObject::x},
    {"y", &engine::DisplayObject::y},
    {"xScale", &engine::DisplayObject::xScale},
    {"yScale", &engine::DisplayObject::yScale},
    {"rotation", &engine::DisplayObject::rotation},
    {"alpha", &engine::DisplayObject::alpha},
    {"anchorX", &engine::DisplayObject::anchorX},
    {"anchorY", &engine::DisplayObject::anchorY},
    {"maskX", &engine::DisplayObject::maskX},
    {"maskY", &engine::DisplayObject::maskY},
    {"maskScaleX", &engine::DisplayObject::maskScaleX},
    {"maskScaleY", &engine::DisplayObject::maskScaleY},
};

constexpr std::pair<std::string_view, BoolField> kBoolFields[] = {
    {"isVisible", &engine::DisplayObject::isVisible},
    {"isHitTestable", &engine::DisplayObject::isHitTestable},
};

}  // namespace

void apply_params(engine::DisplayObject& object, const engine::Json& fields) {
  if (!fields.is_object()) return;
  for (const auto& [key, value] : fields.items()) {
    for (const auto& [name, field] : kFloatFields) {
      if (key == name && value.is_number()) object.*field = value.get<float>();
    }
    for (const auto& [name, field] : kBoolFields) {
      if (key == name && value.is_boolean()) object.*field = value.get<bool>();
    }
    if (key == "name" && value.is_string()) object.name = value.get<std::string>();
  }
}

}  // namespace lib_object

}  // namespace ui
