// The browser's resources arrive in two packs (web/boot.js): the menu's, mounted before the
// program starts, and the rest, fetched while the menu shows and mounted when it is in.
#include <emscripten.h>

#include "engine/platform/platform.h"

namespace engine::platform {

namespace {

// True once the page has mounted the rest pack. Asked before that, the page shows its loading
// indicator (Module.frostellaWaitForResources), which it takes away again once they are in.
// A page without the hooks (a minimal page, every file preloaded) has everything.
EM_JS(int, pageResourcesReady, (), {
  if (!Module.frostellaResourcesPending) return 1;
  if (Module.frostellaWaitForResources) Module.frostellaWaitForResources();
  return 0;
});

EM_JS(int, pageResourcesArrived, (), {
  return Module.frostellaResourcesPending ? 0 : 1;
});

}  // namespace

bool resourcesReady() { return pageResourcesReady() != 0; }

bool resourcesArrived() { return pageResourcesArrived() != 0; }

}  // namespace engine::platform
