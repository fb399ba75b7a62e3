// `lib_loading`: a row of pulsing dots, shown while the cross-promotion data loads.
#pragma once

#include <memory>

#include "ui/lib_object.h"

namespace app {
class Context;
}

namespace ui {

struct LoadingDotsOptions {
  int cnt = 3;              // number of dots
  float spacing = 30;       // points between dot centres
  double time = 1000;       // period in ms
  float min_alpha = 0.25f;  // resting opacity
};

namespace lib_loading {

// A layered object holding the items "dot_1" ... "dot_<cnt>", centred on its own origin.
// Dot i flashes to full opacity (i - 1) x time / cnt ms after the start and then every
// period, fading back to min_alpha over half a period. The caller places it and destroys it.
std::shared_ptr<LayeredObject> new_loading_dots(app::Context& context,
                                                const LoadingDotsOptions& options = {});

}  // namespace lib_loading

}  // namespace ui
