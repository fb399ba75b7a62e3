// What the menu asks of a cross-promotion module: fill a strip with the maker's other games
// and open the store page of one of them. Two modules exist (the rotating strip "v2" and the
// older slider); the menu picks one by the `crosspromo_version` setting.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/group.h"
#include "engine/json.h"

namespace app {
class Context;
}

namespace crosspromo {

struct InitOptions {
  float size_x = 0;
  float size_y = 0;
  engine::Group* parent_group = nullptr;
  float start_x = 0;
  // Receives the tapped game's record.
  std::function<void(const engine::Json& item)> item_callback;
};

class CrossPromoModule {
 public:
  virtual ~CrossPromoModule() = default;
  virtual std::string lib_version() const = 0;
  virtual void init(const InitOptions& options) = 0;
  virtual void openDownloadURL(const engine::Json& item) = 0;
};

// The module the settings choose: the strip when `crosspromo_version` is "v2", else the slider.
std::unique_ptr<CrossPromoModule> chooseModule(app::Context& context);

}  // namespace crosspromo
