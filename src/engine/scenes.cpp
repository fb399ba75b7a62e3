/*
 * Builds scenes on demand from factories held by name and keeps each, hidden, for its next showing
 * until it is removed. A change runs from gotoScene through ensure, which creates the scene if
 * needed, to finishChange, called directly or when the incoming fade completes. Until then
 * current_ still names the scene being left, and changing_ turns away further changes, overlays
 * and renewals.
 */
#include "engine/scenes.h"

namespace engine {

Scenes::Scenes(Group& parent, Transitions& transitions) : parent_(parent), transitions_(transitions) {}

void Scenes::add(const std::string& name, Factory factory) { factories_[name] = std::move(factory); }

Scene* Scenes::find(const std::string& name) const {
  auto found = scenes_.find(name);
  return found == scenes_.end() ? nullptr : found->second.get();
}

Scene* Scenes::current() const { return find(current_); }

// Returns the scene already held under the name, leaving `params` unused. Null means no factory,
// or one that returned nothing.
Scene* Scenes::ensure(const std::string& name, const Json& params) {
  if (Scene* existing = find(name)) return existing;
  auto factory = factories_.find(name);
  if (factory == factories_.end()) return nullptr;
  std::unique_ptr<Scene> scene = factory->second();
  if (!scene) return nullptr;
  Scene* raw = scene.get();
  // Stored before create() runs, so that the handler finds its own scene by name instead of making
  // a second one.
  scenes_[name] = std::move(scene);
  raw->view_->isVisible = false;
  parent_.insert(raw->view_);
  raw->create(params);
  return raw;
}

void Scenes::gotoScene(const std::string& name, const SceneChange& change) {
  if (changing_ || name == current_) return;
  if (!find(name) && !factories_.contains(name)) return;
  if (onChangeBegins) onChangeBegins(name);
  // An overlay belongs to the scene it covers and leaves with it.
  hideOverlay();
  // Marked first, so that a create() handler asking for another scene is ignored too.
  changing_ = true;
  Scene* next = ensure(name, change.params);
  if (!next) {
    changing_ = false;
    return;
  }
  incoming_ = name;
  // A copy, because finishChange overwrites current_ before it reads `from`; a reference would
  // make it hide the scene just entered.
  const std::string from = current_;
  Scene* previous = current();
  next->view_->toFront();
  if (previous) previous->willHide();
  next->willShow();
  next->view_->isVisible = true;
  const bool animated = change.effect != SceneChange::Effect::None && change.time > 0;
  if (!animated) {
    next->view_->alpha = 1;
    finishChange(from, name);
    return;
  }
  next->view_->alpha = 0;
  const bool crossFade = change.effect == SceneChange::Effect::CrossFade;
  // A cross-fade runs both halves at once; a fade goes out first, then in.
  const double half = crossFade ? change.time : change.time / 2;
  if (previous) transitions_.to(previous->viewPtr(), Tween{.alpha = 0.0f}, {.time = half});
  // A Fade of 400 ms dims the old scene for 200 and starts the new one after 200; a CrossFade runs
  // both for 400 with no delay. Without a previous scene there is nothing to wait for.
  TweenOptions in{.time = half, .delay = crossFade || !previous ? 0 : half};
  in.onComplete = [this, from, name] { finishChange(from, name); };
  transitions_.to(next->viewPtr(), Tween{.alpha = 1.0f}, in);
}

// The state is settled before the handlers run, so didHide() or didShow() may already ask for
// another change.
void Scenes::finishChange(const std::string& from, const std::string& to) {
  current_ = to;
  incoming_.clear();
  changing_ = false;
  if (Scene* previous = find(from)) {
    previous->view_->isVisible = false;
    previous->view_->alpha = 1;
    previous->didHide();
  }
  if (Scene* next = find(to)) {
    next->view_->alpha = 1;
    next->didShow();
  }
}

void Scenes::renewCurrent() {
  if (changing_ || current_.empty()) return;
  hideOverlay();
  const std::string name = current_;
  if (Scene* old = current()) {
    old->willHide();
    old->view_->isVisible = false;
    old->didHide();
  }
  // Cleared because removeScene leaves the current scene alone, and ensure would then hand back
  // the old instance.
  current_.clear();
  removeScene(name);
  changing_ = true;
  Scene* next = ensure(name, Json::object());
  if (!next) {
    changing_ = false;
    return;
  }
  incoming_ = name;
  next->view_->toFront();
  next->willShow();
  next->view_->isVisible = true;
  finishChange("", name);
}

void Scenes::removeScene(const std::string& name) {
  // The scene being entered is kept too: removing it would leave the change unfinished.
  if (name == current_ || name == overlay_ || name == incoming_) return;
  auto found = scenes_.find(name);
  if (found == scenes_.end()) return;
  // Taken out of the map before destroy(), so that the handler no longer finds it, yet kept alive
  // here until its view is detached. `name` may be the map's own key, as from removeAll, so it
  // must not be read after the erase.
  std::unique_ptr<Scene> scene = std::move(found->second);
  scenes_.erase(found);
  scene->destroy();
  transitions_.cancel(scene->view_.get());
  scene->view_->removeSelf();
}

void Scenes::removeAll() {
  // The current scene is left first, as on any change, so that its exit duties run.
  if (Scene* scene = current()) {
    scene->willHide();
    scene->didHide();
  }
  // removeScene refuses these names, so leaving one set would keep the loop below from ending.
  current_.clear();
  overlay_.clear();
  incoming_.clear();
  changing_ = false;
  while (!scenes_.empty()) removeScene(scenes_.begin()->first);
}

void Scenes::showOverlay(const std::string& name, const SceneChange& change) {
  if (changing_ || !overlay_.empty() || name == current_) return;
  Scene* overlay = ensure(name, change.params);
  if (!overlay) return;
  overlay_ = name;
  overlay->view_->toFront();
  overlay->willShow();
  overlay->view_->isVisible = true;
  if (Scene* scene = current()) scene->overlayBegan(name);
  if (change.effect == SceneChange::Effect::None || change.time <= 0) {
    overlay->view_->alpha = 1;
    overlay->didShow();
    return;
  }
  // Entered once it has faded in; hiding it earlier cancels the fade with the scene.
  overlay->view_->alpha = 0;
  TweenOptions in{.time = change.time};
  in.onComplete = [this, name] {
    if (Scene* shown = find(name); shown && overlay_ == name) shown->didShow();
  };
  transitions_.to(overlay->viewPtr(), Tween{.alpha = 1.0f}, in);
}

void Scenes::hideOverlay() {
  if (overlay_.empty()) return;
  const std::string name = overlay_;
  Scene* overlay = find(name);
  if (overlay) overlay->willHide();
  // Cleared after willHide(), which still sees the open overlay, and before removeScene, which
  // would otherwise refuse it.
  overlay_.clear();
  if (overlay) {
    overlay->view_->isVisible = false;
    overlay->didHide();
  }
  if (Scene* scene = current()) scene->overlayEnded(name);
  removeScene(name);
}

}  // namespace engine
