// `lib_object`: layered objects, the building block of the app's dialogs and banners.
//
// A layered object is a display group (or a clipping container) that owns named layers,
// groups, items, image sheets, timers and animations, and pauses, resumes and destroys all
// of them in one call. Owners (the consent notice, the cross-promotion strip, the house-ads
// view) keep the object in a shared_ptr, fill its maps, and call destroy() when they are done;
// the object must not be used after that beyond further harmless destroy() calls.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio.h"
#include "engine/display_object.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/json.h"
#include "engine/timers.h"
#include "engine/transitions.h"

namespace app {
class Context;
}

namespace ui {

class LayeredObject;

// The tag of the module's log lines.
inline constexpr std::string_view kObjectLogTag = "OBJECT";

// What an item, group or layer may carry besides itself; the owner cancels these together
// with it. A channel of 0 or below counts as none.
struct OwnedHandles {
  engine::TransitionHandle transition = 0;
  engine::TimerHandle timer = 0;
  std::optional<int> sound_channel;
};

struct OwnedGroup : OwnedHandles {
  engine::GroupPtr group;
};

// One entry of `items`. An item that is itself a layered object (`nested`) is destroyed and
// paused through that object; an engine::Sprite is paused and played; `ignore_pause` leaves
// either running while the owner is paused.
struct Item : OwnedHandles {
  engine::DisplayObjectPtr object;
  std::shared_ptr<LayeredObject> nested;
  bool ignore_pause = false;
};

// Options of play_sound.
struct PlaySoundOptions {
  std::optional<double> volume;    // else the registry's volume for the name, else 1
  int loops = 0;                   // extra plays; -1 forever
  std::function<void()> callback;  // when playback ends (finished, stopped or faded out)
};

// The sound functions (add_sound_functions): one sound at a time tracked in `sound_channel`.
// The engine's audio has no end-of-sound callback, so each play is watched by a timer that
// looks at the channel once a frame.
class SoundFunctions {
 public:
  explicit SoundFunctions(app::Context& context) : context_(context) {}
  virtual ~SoundFunctions();
  SoundFunctions(const SoundFunctions&) = delete;
  SoundFunctions& operator=(const SoundFunctions&) = delete;

  std::optional<int> sound_channel;
  bool sound_fading = false;
  bool dont_nil_channel = false;

  void cancel_sound();
  void fade_sound(int time = kDefaultFadeMs);
  // Plays only when the session's `sound` flag is true; returns the channel or nothing.
  std::optional<int> play_sound(const std::string& name, PlaySoundOptions options = {});

  static constexpr int kDefaultFadeMs = 1000;

  app::Context& context() const { return context_; }

 protected:
  // Ends every watch without calling its callback (the owner is going away).
  void forgetSoundWatches();

 private:
  void watch(int channel, engine::SoundId sound, std::function<void()> callback);
  void soundEnded(engine::TimerHandle watch, uint64_t play, const std::function<void()>& callback);

  app::Context& context_;
  std::vector<engine::TimerHandle> watches_;
  uint64_t playCount_ = 0;
  uint64_t currentPlay_ = 0;  // the play that `sound_channel` belongs to
};

// new_object's options: a clipping container only with is_container and both sizes.
struct ObjectOptions {
  bool is_container = false;
  std::optional<float> width;
  std::optional<float> height;
};

// An image (or sprite) to make with add_image. Colours are 0..255.
struct ImageDefinition {
  std::string image;
  float width = 0;
  float height = 0;
  // A sheet description in the resource folder, `sprite_data` + ".json": {"sheet": {...},
  // "sequenceData": [...]}; see lib_object_image.cpp for its fields.
  std::optional<std::string> sprite_data;
  std::optional<std::string> sequence;
  bool no_autoplay = false;
  float anchor_x = 0.5f;
  float anchor_y = 0.5f;
  float x = 0;
  float y = 0;
  float rotation = 0;
  float alpha = 1;
  std::optional<bool> visible;
  std::optional<float> scale_x;
  std::optional<float> scale_y;
  std::optional<float> scale;
  std::optional<engine::BlendMode> blend;
  std::optional<std::vector<float>> tint;  // up to four components; a missing one is 255
  engine::Json params = engine::Json::object();
};

struct AddedImage {
  engine::DisplayObjectPtr image;  // an engine::Image or an engine::Sprite
  engine::ImageSheetPtr sheet;     // the sprite's sheet; null for a plain image
};

class LayeredObject : public SoundFunctions, public std::enable_shared_from_this<LayeredObject> {
 public:
  LayeredObject(app::Context& context, const ObjectOptions& options);
  // Cancels the timers and animations the object still owns; what is on screen stays (its
  // parent owns that), so an owner that is done with the object calls destroy() first.
  ~LayeredObject() override;

  // The group (or container) that is the object on screen.
  const engine::GroupPtr& view() const { return view_; }

  engine::Json data = engine::Json::object();
  std::map<std::string, Item> items;
  std::map<std::string, OwnedGroup> groups;
  std::map<std::string, OwnedGroup> layers;
  std::map<std::string, engine::ImageSheetPtr> sprites;
  std::map<std::string, engine::TimerHandle> timers;
  engine::TimerHandle timer = 0;
  std::map<std::string, engine::TransitionHandle> transitions;
  engine::TransitionHandle transition = 0;
  std::map<std::string, int> channels;
  bool is_paused = false;
  engine::Json params;

  // Hooks of the owner; they get the object so that they need not capture it.
  std::function<void(LayeredObject&)> on_destroy;
  std::function<void(LayeredObject&, bool paused)> on_pause;

  void cancel_transition();
  void cancel_transition(const std::string& name);
  void cancel_timer();
  void cancel_timer(const std::string& name);

  // Puts an item under `name` (replacing the entry, not destroying what it held).
  Item& add_item(const std::string& name, engine::DisplayObjectPtr object);
  Item& add_item(const std::string& name, std::shared_ptr<LayeredObject> nested);
  void destroy_item(const std::string& name);
  void destroy();
  bool destroyed() const { return destroyed_; }

  void pause(bool paused);
  void set_scale(float factor = 1);

  // Null (with a logged error) without a name or when the layer exists.
  engine::GroupPtr add_layer(const std::string& name);
  // Finds or makes a group, in `layer` (made when missing) or directly in the object.
  engine::GroupPtr add_group(const std::string& name, const std::string& layer = "");

  // Makes an image or sprite; puts it into `parent` when given. Registers nothing.
  AddedImage add_image(const ImageDefinition& definition, const engine::GroupPtr& parent = nullptr);

 private:
  void log(const std::string& message) const;
  void destroyItem(Item& item);
  void detachAll(const std::map<std::string, Item>& doomed);
  void destroyGroup(OwnedGroup& owned);
  void pauseItem(Item& item, bool paused);
  void stopChannel(const std::optional<int>& channel);
  void pauseHandles(engine::TransitionHandle transition, engine::TimerHandle timer, bool paused);
  void cancelHandles(const OwnedHandles& owned);
  void cancelNamedHandles();

  engine::GroupPtr view_;
  bool destroyed_ = false;
};

namespace lib_object {

std::shared_ptr<LayeredObject> new_object(app::Context& context, const ObjectOptions& options = {});

// Sets the display properties named in `fields` (x, y, xScale, yScale, rotation, alpha,
// anchorX, anchorY, maskX, maskY, maskScaleX, maskScaleY, isVisible, isHitTestable, name) on
// `object`. Display objects carry no free fields, so other names, and values of the wrong
// type, are left out.
void apply_params(engine::DisplayObject& object, const engine::Json& fields);

}  // namespace lib_object

}  // namespace ui
