// The top navigator: a bar with one button per group of the current step, whose icons pop in
// one after another.
#pragma once

#include <functional>
#include <vector>

#include "app/context.h"
#include "engine/image.h"
#include "scenes/game/catalogue.h"
#include "ui/ui.h"

namespace scenes::game {

class Navigator {
 public:
  using OpenGroup = std::function<void(size_t groupPosition)>;

  Navigator(app::Context& context, engine::Group& layer, float topOffset, OpenGroup openGroup);
  ~Navigator();
  Navigator(const Navigator&) = delete;
  Navigator& operator=(const Navigator&) = delete;

  // Removes the group buttons and builds those of `step`.
  void build(int step);
  void clear();
  // The bar and its arrows (hidden in step five).
  void showBar(bool shown);
  bool barShown() const { return bar_->isVisible; }
  const std::vector<ui::ButtonPtr>& buttons() const { return buttons_; }
  const std::vector<std::shared_ptr<engine::Image>>& icons() const { return icons_; }

 private:
  void popIn(const std::shared_ptr<engine::Image>& icon, size_t order);

  app::Context& context_;
  engine::Group& layer_;
  float y_;
  OpenGroup openGroup_;
  std::shared_ptr<engine::Image> bar_, back_, next_;
  std::vector<ui::ButtonPtr> buttons_;
  std::vector<std::shared_ptr<engine::Image>> icons_;
  std::vector<engine::TimerHandle> timers_;
};

}  // namespace scenes::game
