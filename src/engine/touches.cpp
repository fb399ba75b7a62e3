/*
 * Turns raw touch phases into TouchEvents and hands them to display objects. An id counts as down
 * while it has an entry in starts_, and moves, ends and cancels for other ids are dropped. deliver
 * tries the holder of the touch's focus first and otherwise hit-tests the roots through
 * deliverByHit.
 */
#include "engine/touches.h"

namespace engine {

void Touches::setFocus(const DisplayObjectPtr& object, int64_t touchId) {
  if (object) {
    focus_[touchId] = object;
  } else {
    focus_.erase(touchId);
  }
}

// The map holds weak pointers, so having the focus does not keep an object alive; one that is
// removed but still owned elsewhere also counts as no focus.
DisplayObject* Touches::focus(int64_t touchId) const {
  auto found = focus_.find(touchId);
  if (found == focus_.end()) return nullptr;
  auto object = found->second.lock();
  return object && !object->isRemoved() ? object.get() : nullptr;
}

void Touches::began(int64_t touchId, Point p, double time) {
  // A touch whose end was lost (the button released outside the window) is cancelled, so
  // that whoever holds its focus is not left waiting for an end that never comes.
  if (starts_.contains(touchId)) cancelled(touchId, p, time);
  starts_[touchId] = p;
  focus_.erase(touchId);
  deliver(TouchPhase::Began, touchId, p, time);
}

void Touches::moved(int64_t touchId, Point p, double time) {
  if (!starts_.contains(touchId)) return;
  deliver(TouchPhase::Moved, touchId, p, time);
}

void Touches::ended(int64_t touchId, Point p, double time) {
  if (!starts_.contains(touchId)) return;
  // Delivered before the erasures, because deliver still reads the start point and the focus; with
  // the entry gone, starts_[touchId] would insert a new one.
  deliver(TouchPhase::Ended, touchId, p, time);
  starts_.erase(touchId);
  focus_.erase(touchId);
}

void Touches::cancelled(int64_t touchId, Point p, double time) {
  if (!starts_.contains(touchId)) return;
  deliver(TouchPhase::Cancelled, touchId, p, time);
  starts_.erase(touchId);
  focus_.erase(touchId);
}

void Touches::deliver(TouchPhase phase, int64_t touchId, Point p, double time) {
  const Point start = starts_[touchId];
  TouchEvent event{phase, p.x, p.y, start.x, start.y, touchId, time, nullptr};
  if (auto found = focus_.find(touchId); found != focus_.end()) {
    if (auto object = found->second.lock(); object && !object->isRemoved()) {
      object->dispatchTouch(event);
      return;
    }
    // The holder is gone or removed, so its focus is dropped and this same phase falls through to
    // hit testing.
    focus_.erase(touchId);
  }
  deliverByHit(event);
}

bool Touches::deliverByHit(TouchEvent& event) {
  const Point p{event.x, event.y};
  for (const GroupPtr& root : roots_) {
    if (!root || !root->isVisible) continue;
    std::vector<DisplayObjectPtr> targets;
    root->collectTouchTargets(p, targets);
    // The root goes last, so it is offered the touch after the targets collected from it have
    // declined.
    if (root->takesTouches() && root->hits(p)) targets.push_back(root);
    for (const DisplayObjectPtr& target : targets) {
      // A listener called earlier in this loop may have removed this target; the shared pointers
      // in targets keep it alive for the check.
      if (target->isRemoved()) continue;
      if (target->dispatchTouch(event)) return true;
    }
  }
  return false;
}

}  // namespace engine
