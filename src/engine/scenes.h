// Named scenes with their life cycle, going from one to another at once or with a cross-fade,
// and overlays shown above the current scene.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/group.h"
#include "engine/json.h"
#include "engine/transitions.h"

namespace engine {

class Timers;

// A scene: a view group and handlers for each step of its life. Every handler is optional.
class Scene {
 public:
  virtual ~Scene() = default;

  Group& view() { return *view_; }
  const GroupPtr& viewPtr() const { return view_; }

  virtual void create(const Json& /*params*/) {}
  virtual void willShow() {}   // about to be entered
  virtual void didShow() {}    // entered
  virtual void willHide() {}   // about to exit
  virtual void didHide() {}    // exited
  virtual void destroy() {}
  virtual void overlayBegan(const std::string& /*overlay*/) {}
  virtual void overlayEnded(const std::string& /*overlay*/) {}
  // Whether the scene takes the device back key itself.
  virtual bool hasBackHandler() const { return false; }
  virtual void onBackButtonPressed() {}

 private:
  friend class Scenes;
  GroupPtr view_ = Group::create();
};

struct SceneChange {
  enum class Effect { None, CrossFade, Fade };
  Effect effect = Effect::None;
  double time = 0;  // ms
  Json params = Json::object();
};

class Scenes {
 public:
  using Factory = std::function<std::unique_ptr<Scene>()>;

  Scenes(Group& parent, Transitions& transitions);

  void add(const std::string& name, Factory factory);

  // Leaves the current scene for `name`, creating it first if it does not exist; an open
  // overlay is hidden first. Ignored while a change is under way, or when `name` is already
  // current. Touches that begin during a change are ignored by the engine.
  void gotoScene(const std::string& name, const SceneChange& change = {});
  // Destroys a scene that is not on screen (the current one, the open overlay and the scene
  // being entered are left alone).
  void removeScene(const std::string& name);
  // Leaves the current scene and destroys every scene; the app calls it before the services
  // its scenes use go away.
  void removeAll();
  // Shows `name` above the current scene (ignored while a change is under way or another
  // overlay is open). Hiding an overlay destroys it.
  void showOverlay(const std::string& name, const SceneChange& change = {});
  void hideOverlay();
  // Makes the current scene again: it is left and destroyed, then created and entered at
  // once, so that it lays itself out anew (for a screen of another size). Ignored while a
  // change is under way or when there is no current scene.
  void renewCurrent();

  // Called by gotoScene as a change begins, before the scene being entered is looked up or
  // created, with its name.
  std::function<void(const std::string& to)> onChangeBegins;

  std::string currentName() const { return current_; }
  Scene* current() const;
  Scene* find(const std::string& name) const;
  bool changing() const { return changing_; }
  const std::string& overlayName() const { return overlay_; }

 private:
  Scene* ensure(const std::string& name, const Json& params);
  void finishChange(const std::string& from, const std::string& to);

  Group& parent_;
  Transitions& transitions_;
  std::map<std::string, Factory> factories_;
  std::map<std::string, std::unique_ptr<Scene>> scenes_;
  std::string current_;
  std::string overlay_;
  std::string incoming_;  // the scene being entered while a change runs
  bool changing_ = false;
};

}  // namespace engine
