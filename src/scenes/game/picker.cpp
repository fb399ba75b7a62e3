/*
 * Shows the items of one catalogue group on a panel, a page at a time, and hands the catalogue
 * position of a tapped slot to the choose callback. Opening loads the group's items, builds the
 * panel and its buttons, then leaves the rest to showPage, which clears the previous page before
 * filling in slots and icons. group_ doubles as the open flag, so showPage does nothing before
 * open or after close. The buttons, icons and pulse timers are kept in members because clearPage
 * and close take them down one by one.
 */
#include "scenes/game/picker.h"

#include "scenes/game/image_button.h"

namespace scenes::game {

namespace {

constexpr double kPulseEveryMs = 3000;
constexpr double kPulseStepMs = 175;
constexpr float kSlotSize = 120;
// Read together with kSlotY by slot index, left to right and upper row first: slot 2 lies at x 92,
// y 385. Both arrays must hold at least kSlots values.
constexpr float kSlotX[] = {92, 228, 92, 228};
constexpr float kSlotY[] = {235, 235, 385, 385};

std::string picture(const std::string& file) { return std::string(Catalogue::kFolder) + file; }

}  // namespace

Picker::Picker(app::Context& context, engine::Group& layer, float pickerOffset, ChooseItem choose, Closed closed)
    : context_(context), layer_(layer), offset_(pickerOffset), choose_(std::move(choose)), closed_(std::move(closed)) {}

Picker::~Picker() { close(false); }

// Rounds up, so 5 items give (5 + 3) / 4 = 2 pages. An empty group would give 0, which is raised
// to 1 so that showPage(1) still accepts it.
int Picker::pageCount() const {
  return std::max<int>(1, static_cast<int>((items_.size() + kSlots - 1) / kSlots));
}

ui::ButtonPtr Picker::makeButton(const std::string& normal, const std::string& pressed, float w, float h, float x,
                                 float y, std::function<void()> released) {
  return addImageButton(context_.engine, layer_, {normal, pressed, w, h, x, y}, std::move(released));
}

void Picker::open(size_t groupPosition) {
  // Takes down a panel that is still open, without calling closed_. This has to come before the
  // new group and items are stored, because close clears both.
  close(false);
  group_ = groupPosition;
  items_ = Catalogue::instance().itemsOfGroup(groupPosition);
  // Built hidden, shown whole: a tap during the build finds nothing half-made.
  layer_.isVisible = false;
  panel_ = context_.engine.graphics().newImage(&layer_, picture("menu_bg.png"), 305, 335);
  panel_->x = 160;
  panel_->y = static_cast<float>(context_.calcY(304 + offset_));
  // The panel is modal: a touch between its buttons reaches nothing behind it.
  panel_->swallowsTouches = true;
  close_ = makeButton("menu_close_11.png", "menu_close_12.png", 44, 44, 297,
                      static_cast<float>(context_.calcY(159 + offset_)), [this] {
                        context_.playSound("button");
                        close(true);
                      });
  const float arrowY = static_cast<float>(context_.calcY(305 + offset_));
  previous_ = makeButton("menu_back_11.png", "menu_back_12.png", 40, 57, 20, arrowY, [this] {
    context_.playSound("button");
    showPage(page_ - 1);
  });
  next_ = makeButton("menu_next_11.png", "menu_next_12.png", 40, 57, 296, arrowY, [this] {
    context_.playSound("button");
    showPage(page_ + 1);
  });
  // Needs group_, items_ and both arrows in place, since showPage uses the arrows without a null
  // check.
  showPage(1);
  layer_.isVisible = true;
}

void Picker::clearPage() {
  for (engine::TimerHandle timer : pulseTimers_) context_.engine.timers().cancel(timer);
  pulseTimers_.clear();
  for (auto& slot : slots_) slot->removeSelf();
  for (auto& icon : icons_) icon->removeSelf();
  slots_.clear();
  icons_.clear();
}

void Picker::showPage(int page) {
  if (!group_ || page < 1 || page > pageCount()) return;
  clearPage();
  page_ = page;
  previous_->isVisible = page_ > 1;
  // A last page that is exactly full shows no next arrow: with 8 items, page 2 compares 8 > 8.
  next_->isVisible = items_.size() > kSlots * static_cast<size_t>(page_);
  for (const auto& arrow : {previous_, next_}) {
    // clearPage stops the repeating timers but not a pulse already under way. Without the cancel
    // and the scale reset an arrow could stay enlarged or shrunk.
    context_.engine.transitions().cancel(arrow.get());
    arrow->xScale = arrow->yScale = 1;
    if (arrow->isVisible) pulse(arrow);
  }
  const Catalogue& catalogue = Catalogue::instance();
  // Page 2 starts at index 4; with 6 items the loop then fills two slots and stops.
  const size_t first = kSlots * static_cast<size_t>(page_ - 1);
  for (size_t slot = 0; slot < kSlots && first + slot < items_.size(); ++slot) {
    const size_t position = items_[first + slot];
    const CatalogueEntry& item = catalogue.at(position);
    const float y = static_cast<float>(context_.calcY(kSlotY[slot] + offset_));
    slots_.push_back(makeButton("menu_icobg_11.png", "menu_icobg_12.png", kSlotSize, kSlotSize, kSlotX[slot], y,
                                [this, position] { choose_(position); }));
    auto icon = context_.engine.graphics().newImage(&layer_, picture(item.image_file_name), item.image_width,
                                                    item.image_height);
    icon->x = kSlotX[slot];
    icon->y = y;
    if (item.flip) icon->xScale = -1;
    icons_.push_back(icon);
  }
}

// Grows the arrow to 1.4, shrinks it to 0.6 and returns it to 1, each stage started by the end of
// the one before. The three stages take 3 * 175 = 525 ms, well within the 3000 ms between pulses.
// The callbacks hold the button weakly, so they neither keep it alive nor touch it once it is
// gone.
void Picker::pulse(const ui::ButtonPtr& arrow) {
  engine::Transitions& transitions = context_.engine.transitions();
  std::weak_ptr<ui::Button> weak = arrow;
  auto once = [&transitions, weak](const engine::TimerEvent&) {
    auto target = weak.lock();
    if (!target) return;
    transitions.to(target, {.xScale = 1.4f, .yScale = 1.4f},
                   {.time = kPulseStepMs, .onComplete = [&transitions, weak] {
                      auto t = weak.lock();
                      if (!t) return;
                      transitions.to(t, {.xScale = 0.6f, .yScale = 0.6f},
                                     {.time = kPulseStepMs, .onComplete = [&transitions, weak] {
                                        if (auto back = weak.lock()) {
                                          transitions.to(back, {.xScale = 1.0f, .yScale = 1.0f}, {.time = kPulseStepMs});
                                        }
                                      }});
                    }});
  };
  // The first pulse runs at once, as the timer waits a full interval before its own first call.
  once({});
  pulseTimers_.push_back(context_.engine.timers().performWithDelay(kPulseEveryMs, once, engine::Timers::kForever));
}

void Picker::close(bool notify) {
  // Remembered before group_ is reset below; closed_ is called only if a panel was really open.
  const bool wasOpen = group_.has_value();
  clearPage();
  for (auto* button : {&close_, &previous_, &next_}) {
    if (*button) {
      context_.engine.transitions().cancel(button->get());
      (*button)->removeSelf();
      button->reset();
    }
  }
  if (panel_) panel_->removeSelf();
  panel_.reset();
  group_.reset();
  items_.clear();
  page_ = 1;
  if (notify && wasOpen && closed_) closed_();
}

}  // namespace scenes::game
