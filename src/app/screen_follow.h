// A screen that changes size while the app runs (the browser's window resized or rotated) is
// met as a device of that size at start-up: the screen metrics, the overlay's bars and the
// picture area are made for it again. What is on screen is laid out anew only where nothing
// the child made is lost: the menu at once; a scene holding the child's work keeps its layout,
// fitted into the window, and the next scene entered is laid out for the new size.
#pragma once

#include "app/context.h"

namespace app {

// The visible area and the metrics the app uses on this letterbox, by the design area of the
// settings record.
ScreenMetrics screenMetricsFor(const engine::Letterbox& box, const engine::Json& settings);

// Makes the screen `width` x `height` device pixels and the metrics, the overlay and the
// picture area with it. The scenes stay as they were.
void resizeScreen(Context& context, int width, int height);

// Listens for the engine's report of a new window size and applies it as said above.
void followScreenSize(Context& context);

}  // namespace app
