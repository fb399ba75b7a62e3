// Delivers touches to display objects: hit-tested front to back, with a focus that
// captures the rest of a touch.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/group.h"
#include "engine/touch_event.h"

namespace engine {

class Touches {
 public:
  // Roots are searched in order; the first is the topmost (an open alert's layer, say).
  void setRoots(std::vector<GroupPtr> roots) { roots_ = std::move(roots); }

  // While an object has the focus of a touch, the touch's later phases go to it alone.
  void setFocus(const DisplayObjectPtr& object, int64_t touchId);
  void clearFocus(int64_t touchId) { focus_.erase(touchId); }
  void clearAllFocus() { focus_.clear(); }
  DisplayObject* focus(int64_t touchId) const;

  void began(int64_t touchId, Point p, double time);
  void moved(int64_t touchId, Point p, double time);
  void ended(int64_t touchId, Point p, double time);
  void cancelled(int64_t touchId, Point p, double time);
  // Whether a touch is down.
  bool isDown(int64_t touchId) const { return starts_.contains(touchId); }

 private:
  void deliver(TouchPhase phase, int64_t touchId, Point p, double time);
  bool deliverByHit(TouchEvent& event);

  std::vector<GroupPtr> roots_;
  std::map<int64_t, std::weak_ptr<DisplayObject>> focus_;
  std::map<int64_t, Point> starts_;
};

}  // namespace engine
