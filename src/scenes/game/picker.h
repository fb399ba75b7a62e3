// The item picker: a panel with up to four items of the open group a page, page arrows that
// pulse, and a close button.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "app/context.h"
#include "engine/image.h"
#include "scenes/game/catalogue.h"
#include "ui/ui.h"
#include "ui/ui_effects.h"

namespace scenes::game {

class Picker {
 public:
  static constexpr size_t kSlots = 4;
  using ChooseItem = std::function<void(size_t itemPosition)>;
  using Closed = std::function<void()>;

  Picker(app::Context& context, engine::Group& layer, float pickerOffset, ChooseItem choose, Closed closed);
  ~Picker();
  Picker(const Picker&) = delete;
  Picker& operator=(const Picker&) = delete;

  void open(size_t groupPosition);
  // Removes every element; `notify` tells the workshop (as the close button does).
  void close(bool notify);
  bool isOpen() const { return group_.has_value(); }
  int page() const { return page_; }
  int pageCount() const;
  void showPage(int page);

  // What tests look at.
  const ui::ButtonPtr& previousButton() const { return previous_; }
  const ui::ButtonPtr& nextButton() const { return next_; }
  const std::vector<ui::ButtonPtr>& slots() const { return slots_; }
  const std::vector<size_t>& items() const { return items_; }

 private:
  ui::ButtonPtr makeButton(const std::string& normal, const std::string& pressed, float w, float h, float x,
                           float y, std::function<void()> released);
  void clearPage();
  void pulse(const ui::ButtonPtr& arrow);

  app::Context& context_;
  engine::Group& layer_;
  float offset_;
  ChooseItem choose_;
  Closed closed_;
  std::optional<size_t> group_;
  std::vector<size_t> items_;
  int page_ = 1;
  std::shared_ptr<engine::Image> panel_;
  ui::ButtonPtr close_, previous_, next_;
  std::vector<ui::ButtonPtr> slots_;
  std::vector<std::shared_ptr<engine::Image>> icons_;
  std::vector<engine::TimerHandle> pulseTimers_;
};

}  // namespace scenes::game
