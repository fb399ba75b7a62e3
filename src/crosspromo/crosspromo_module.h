// What the menu asks of a cross-promotion module: fill a strip with the maker's other games
// and open the store page of one of them. Two modules exist (the rotating strip "v2" and the
// older slider); the menu picks one by the `crosspromo_version` setting.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/group.h"
#include "engine/json_fwd.h"

namespace app {
class Context;
}

namespace crosspromo {


struct InitOptions {
  float size_x = 0;          // the slider's icon size; 0 takes its defaults
  float size_y = 0;
  engine::Group* parent_group = nullptr;
  float start_x = 160;       // the slider's first icon
  float start_y = 0;         // the slider's row
  float title_offset_y = 0;  // the strip's caption shift
  // Receives what the tapped game hands over: the strip's store address (a text), the
  // slider's index in its games list (a number). Without it the module opens the page itself.
  std::function<void(const engine::Json& item)> item_callback;
};

class CrossPromoModule {
 public:
  virtual ~CrossPromoModule() = default;
  // "v2" for the strip; empty for the slider (the menu then adds its own caption).
  virtual std::string lib_version() const = 0;
  virtual void init(const InitOptions& options) = 0;
  virtual void openDownloadURL(const engine::Json& item) = 0;
  virtual void destroy() = 0;
};

// The module the settings choose: the strip when `crosspromo_version` is "v2", else the
// slider.
std::unique_ptr<CrossPromoModule> chooseModule(app::Context& context);

}  // namespace crosspromo
