// A touch as it reaches a listener: one finger (or the mouse) in one phase.
#pragma once

#include <cstdint>

namespace engine {

class DisplayObject;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct TouchEvent {
  TouchPhase phase = TouchPhase::Began;
  float x = 0;  // canvas points
  float y = 0;
  float xStart = 0;  // where the touch began
  float yStart = 0;
  int64_t id = 0;          // one id for the whole touch
  double time = 0;         // clock milliseconds
  DisplayObject* target = nullptr;  // the object whose listener is being called
};

const char* phaseName(TouchPhase phase);

}  // namespace engine
