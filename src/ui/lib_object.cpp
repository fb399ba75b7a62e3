/*
 * Builds on-screen objects out of layers, groups and items under one view, and plays sounds on
 * their behalf. Each started sound is followed by a repeating timer until its channel falls quiet
 * or is taken by another sound; the timer then clears the sound state and runs the callback.
 * Animations and timers are held as handles beside the part they belong to, so pausing or
 * destroying the object passes down through its items, groups and layers, and into nested objects.
 * Destruction takes effect once, and no layer or group can be added after it.
 */
#include "ui/lib_object.h"

#include <unordered_set>
#include <utility>

#include "app/context.h"
#include "app/record.h"
#include "engine/container.h"
#include "engine/sprite.h"

namespace ui {

// ---- Sound functions ----

SoundFunctions::~SoundFunctions() { forgetSoundWatches(); }

// Callbacks of sounds still playing are dropped, not called. The watches capture a raw `this`, so
// they have to be cancelled before the object's memory goes away.
void SoundFunctions::forgetSoundWatches() {
  for (engine::TimerHandle watch : watches_) context_.engine.timers().cancel(watch);
  watches_.clear();
}

// The watch is left running: it notices the silence on a later check and still calls the sound's
// callback.
void SoundFunctions::cancel_sound() {
  if (!sound_channel || *sound_channel <= 0) return;
  context_.engine.audio().stop(*sound_channel);
  // The fade's end is still to be seen by its watch; it must not clear a channel played later.
  if (sound_fading) dont_nil_channel = true;
  sound_channel.reset();
}

// The channel stays recorded while it fades, so cancel_sound() can still cut it short; the watch
// forgets it once the channel is silent.
void SoundFunctions::fade_sound(int time) {
  if (!sound_channel || *sound_channel <= 0) return;
  context_.engine.audio().fadeOut(*sound_channel, time);
  sound_fading = true;
}

// Returns the channel, or nothing when the sound setting is off, there is no registry, no channel
// is free or the sound has no id. In those cases the callback is never called and the channel of
// an earlier sound stays recorded.
std::optional<int> SoundFunctions::play_sound(const std::string& name, PlaySoundOptions options) {
  if (!app::isTrue(context_.session.record(), "sound")) return std::nullopt;
  app::SoundRegistry* registry = context_.sounds.get();
  if (!registry) return std::nullopt;
  if (!registry->sounds.contains(name)) registry->load(name, name);
  // Indexing adds a zero entry when the load registered nothing, so the next call finds the name
  // and does not load it again.
  const engine::SoundId sound = registry->sounds[name];
  engine::Audio& audio = registry->audio();
  const int free = audio.findFreeChannel();
  int channel = 0;
  if (free != 0 && sound != 0) {
    // The caller's volume wins over the registered one, and 1.0 is the last resort: with 0.5
    // passed and 0.8 registered the sound plays at 0.5.
    auto registered = registry->volumes.find(name);
    const double volume =
        options.volume.value_or(registered != registry->volumes.end() ? registered->second : 1.0);
    audio.setVolume(free, static_cast<float>(volume));
    channel = audio.play(sound, free, options.loops);
  }
  if (channel == 0) {
    context_.log.line(kObjectLogTag, "COULDNT play sound " + name);
    return std::nullopt;
  }
  registry->soundChannels[channel] = sound;
  sound_channel = channel;
  // Must be set before watch(), which copies the number into its closure. If play 1 ends after
  // play 2 has started, the numbers differ and the channel of play 2 is kept.
  currentPlay_ = ++playCount_;
  watch(channel, sound, std::move(options.callback));
  return channel;
}

void SoundFunctions::watch(int channel, engine::SoundId sound, std::function<void()> callback) {
  auto check = [this, channel, sound, play = currentPlay_, callback](const engine::TimerEvent& event) {
    const engine::Audio& audio = context_.engine.audio();
    // The sound is compared as well, because a finished channel may already be playing something
    // else by the time of this check.
    if (audio.isPlaying(channel) && audio.soundOn(channel) == sound) return;
    soundEnded(event.handle, play, callback);
  };
  watches_.push_back(context_.engine.timers().performWithDelay(0, check, engine::Timers::kForever));
}

void SoundFunctions::soundEnded(engine::TimerHandle watch, uint64_t play,
                                const std::function<void()>& callback) {
  // The timer repeats forever, so it is cancelled here to make the callback run once per play.
  context_.engine.timers().cancel(watch);
  std::erase(watches_, watch);
  sound_fading = false;
  if (dont_nil_channel) {
    dont_nil_channel = false;
  } else if (currentPlay_ == play) {
    // Only this play's channel is forgotten; a sound played since keeps its own, even on the
    // same channel number.
    sound_channel.reset();
  }
  // Last, because the callback may destroy the owner.
  if (std::function<void()> call = callback) call();
}

// ---- Layered object ----

namespace {

// A container needs both sizes; with only a width given, the view is a plain group.
engine::GroupPtr makeView(const ObjectOptions& options) {
  if (options.is_container && options.width && options.height) {
    return std::make_shared<engine::Container>(*options.width, *options.height);
  }
  return engine::Group::create();
}

}  // namespace

LayeredObject::LayeredObject(app::Context& context, const ObjectOptions& options)
    : SoundFunctions(context), view_(makeView(options)) {}

// Covers an object dropped without destroy(): its handles are cancelled so that none fires for it
// later, and the base destructor does the same for the sound watches. The hook, the channels and
// the removal of the view belong to destroy() alone.
LayeredObject::~LayeredObject() {
  if (destroyed_) return;
  cancelHandles({transition, timer, std::nullopt});
  cancelNamedHandles();
  for (const auto& [name, item] : items) cancelHandles(item);
  for (const auto& [name, group] : groups) cancelHandles(group);
  for (const auto& [name, layer] : layers) cancelHandles(layer);
}

void LayeredObject::log(const std::string& message) const { context().log.line(kObjectLogTag, message); }

void LayeredObject::cancel_transition() {
  context().engine.transitions().cancel(transition);
  transition = 0;
}

void LayeredObject::cancel_transition(const std::string& name) {
  auto found = transitions.find(name);
  if (found == transitions.end()) return;
  context().engine.transitions().cancel(found->second);
  transitions.erase(found);
}

void LayeredObject::cancel_timer() {
  context().engine.timers().cancel(timer);
  timer = 0;
}

void LayeredObject::cancel_timer(const std::string& name) {
  auto found = timers.find(name);
  if (found == timers.end()) return;
  context().engine.timers().cancel(found->second);
  timers.erase(found);
}

void LayeredObject::cancelHandles(const OwnedHandles& owned) {
  context().engine.transitions().cancel(owned.transition);
  context().engine.timers().cancel(owned.timer);
}

void LayeredObject::cancelNamedHandles() {
  for (const auto& [name, handle] : transitions) context().engine.transitions().cancel(handle);
  for (const auto& [name, handle] : timers) context().engine.timers().cancel(handle);
  transitions.clear();
  timers.clear();
}

void LayeredObject::stopChannel(const std::optional<int>& channel) {
  if (channel && *channel > 0) context().engine.audio().stop(*channel);
}

// The returned reference stays valid while other items come and go, since map entries do not move;
// it ends when this item is destroyed.
Item& LayeredObject::add_item(const std::string& name, engine::DisplayObjectPtr object) {
  Item& item = items[name];
  item = Item{};
  item.object = std::move(object);
  return item;
}

// The nested object's view serves as the item's display object, so effects can target it like a
// plain image.
Item& LayeredObject::add_item(const std::string& name, std::shared_ptr<LayeredObject> nested) {
  Item& item = add_item(name, nested ? engine::DisplayObjectPtr(nested->view()) : nullptr);
  item.nested = std::move(nested);
  return item;
}

void LayeredObject::destroyItem(Item& item) {
  cancelHandles(item);
  // Every animation still aimed at the item ends here, a running bounce among them, so that
  // no effect step outlives the item.
  if (item.object) context().engine.transitions().cancel(item.object.get());
  // The nested destroy() stops its own channel, clears its mask and removes its view, so the steps
  // below are for plain objects.
  if (item.nested) {
    item.nested->destroy();
    return;
  }
  stopChannel(item.sound_channel);
  if (item.object) {
    item.object->setMask(nullptr);
    item.object->removeSelf();
  }
}

// An unknown name does nothing, so a hook that asks for the same item again during its destruction
// is harmless.
void LayeredObject::destroy_item(const std::string& name) {
  auto found = items.find(name);
  if (found == items.end()) return;
  // Taken out first, so that a nested object's hooks see the map without it.
  Item item = std::move(found->second);
  items.erase(found);
  destroyItem(item);
}

void LayeredObject::detachAll(const std::map<std::string, Item>& doomed) {
  // Each group gives up all of its doomed items in one pass, however many there are; removed
  // one by one, every item would search its group's list and close the gap it leaves.
  std::map<engine::Group*, std::unordered_set<const engine::DisplayObject*>> byParent;
  for (const auto& [name, item] : doomed) {
    // Items are sorted by the parent they have now, wherever they were first added. Nested ones
    // are left out because their own destroy() removes their view. Forty items in one group and
    // three in another make two detach calls.
    if (item.object && !item.nested && item.object->parent()) byParent[item.object->parent()].insert(item.object.get());
  }
  for (auto& [parent, children] : byParent) parent->detach(children);
}

void LayeredObject::destroyGroup(OwnedGroup& owned) {
  cancelHandles(owned);
  stopChannel(owned.sound_channel);
  if (owned.group) {
    owned.group->setMask(nullptr);
    owned.group->removeSelf();
  }
}

// The flag is set before the hook runs, so a hook that calls destroy() again returns at once. The
// hook still finds the items, groups and layers in place.
void LayeredObject::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  // The owner's hook may drop the owner's last reference to this object.
  const auto keepAlive = weak_from_this().lock();
  if (auto hook = std::move(on_destroy)) hook(*this);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly; this also
  // releases what the hooks captured.
  on_destroy = nullptr;
  on_pause = nullptr;

  stopChannel(sound_channel);
  sound_channel.reset();
  // Done before any later check can see the stopped channel, so the sound's callback does not run
  // for a destroyed object.
  forgetSoundWatches();
  cancel_transition();
  cancel_timer();
  cancelNamedHandles();
  view_->setMask(nullptr);

  // The maps are emptied before their contents are destroyed, so a nested object's hook that looks
  // back here finds no half-destroyed entries. Items go first, then groups, then the layers that
  // may hold them.
  auto doomedItems = std::exchange(items, {});
  detachAll(doomedItems);
  for (auto& [name, item] : doomedItems) destroyItem(item);
  auto doomedGroups = std::exchange(groups, {});
  for (auto& [name, group] : doomedGroups) destroyGroup(group);
  auto doomedLayers = std::exchange(layers, {});
  for (auto& [name, layer] : doomedLayers) destroyGroup(layer);

  sprites.clear();
  view_->removeSelf();
  data = engine::Json::object();
  channels.clear();
  params = nullptr;
}

// Pass 0 for the handle that is absent, as pause() does for the named animations and timers.
void LayeredObject::pauseHandles(engine::TransitionHandle transitionHandle, engine::TimerHandle timerHandle,
                                 bool paused) {
  engine::Transitions& animations = context().engine.transitions();
  engine::Timers& clock = context().engine.timers();
  if (paused) {
    animations.pause(transitionHandle);
    clock.pause(timerHandle);
  } else {
    animations.resume(transitionHandle);
    clock.resume(timerHandle);
  }
}

void LayeredObject::pauseItem(Item& item, bool paused) {
  if (item.nested) {
    // A nested object pauses its own animation and timer; the handles kept beside it in the
    // item are taken as its own, so they follow it (and stay running with ignore_pause).
    if (item.ignore_pause) return;
    item.nested->pause(paused);
    pauseHandles(item.transition, item.timer, paused);
    return;
  }
  auto sprite = std::dynamic_pointer_cast<engine::Sprite>(item.object);
  // For a sprite, ignore_pause spares only the frame animation; the item's transition and timer
  // are paused all the same.
  if (sprite && !item.ignore_pause) {
    if (paused) {
      sprite->pause();
    } else {
      sprite->play();
    }
  }
  pauseHandles(item.transition, item.timer, paused);
}

// Repeating the current state does nothing. The hook runs before is_paused changes, so it must
// take the new state from its argument.
void LayeredObject::pause(bool paused) {
  if (destroyed_ || paused == is_paused) return;
  if (auto hook = on_pause) hook(*this, paused);

  engine::Audio& audio = context().engine.audio();
  if (sound_channel && *sound_channel > 0) {
    const int channel = *sound_channel;
    if (paused && audio.isPlaying(channel) && !audio.isPaused(channel)) audio.pause(channel);
    if (!paused && audio.isPaused(channel)) audio.resume(channel);
  }

  pauseHandles(transition, timer, paused);
  for (const auto& [name, handle] : transitions) pauseHandles(handle, 0, paused);
  for (const auto& [name, handle] : timers) pauseHandles(0, handle, paused);
  for (auto& [name, item] : items) pauseItem(item, paused);
  for (const auto& [name, group] : groups) pauseHandles(group.transition, group.timer, paused);
  for (const auto& [name, layer] : layers) pauseHandles(layer.transition, layer.timer, paused);
  is_paused = paused;
}

void LayeredObject::set_scale(float factor) {
  view_->xScale = factor;
  view_->yScale = factor;
}

// Returns null for a name already taken, unlike add_group(), which hands back the existing group.
engine::GroupPtr LayeredObject::add_layer(const std::string& name) {
  if (destroyed_) return nullptr;
  if (name.empty()) {
    log("ERROR - add_layer: missing parameters");
    return nullptr;
  }
  if (layers.contains(name)) {
    log("ERROR - layer already exists: " + name);
    return nullptr;
  }
  auto layer = engine::Group::create();
  layer->name = name;
  view_->insert(layer);
  layers[name].group = layer;
  return layer;
}

engine::GroupPtr LayeredObject::add_group(const std::string& name, const std::string& layer) {
  if (destroyed_) return nullptr;
  if (name.empty()) {
    log("ERROR - add_group: missing parameters");
    return nullptr;
  }
  // An existing group moves only to a layer that already exists. If "hud" exists and "back" does
  // not, add_group("hud", "back") leaves "hud" where it is and creates no layer.
  if (auto found = groups.find(name); found != groups.end()) {
    log("WARNING - group already exists: " + name);
    auto parent = layers.find(layer);
    if (!layer.empty() && parent != layers.end()) {
      parent->second.group->insert(found->second.group);
      log("WARNING - group reinserted to new parent: " + layer);
    }
    return found->second.group;
  }
  engine::GroupPtr parent = view_;
  if (!layer.empty()) {
    if (!layers.contains(layer)) {
      log("WARNING - creating groups parent layer: " + layer);
      add_layer(layer);
    }
    // The lookup cannot fail: the name is not empty and the object is not destroyed, so
    // add_layer() has just created any layer that was absent.
    parent = layers.at(layer).group;
  }
  auto group = engine::Group::create();
  group->name = name;
  parent->insert(group);
  groups[name].group = group;
  return group;
}

namespace lib_object {

// Shared ownership matters here: destroy() keeps the object alive through weak_from_this(), which
// yields nothing for an object not held by a shared_ptr.
std::shared_ptr<LayeredObject> new_object(app::Context& context, const ObjectOptions& options) {
  return std::make_shared<LayeredObject>(context, options);
}

}  // namespace lib_object

}  // namespace ui
