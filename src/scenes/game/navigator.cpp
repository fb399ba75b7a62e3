/*
 * Creates the top bar once, then rebuilds a row of group buttons and icons for each step. build()
 * clears the previous row before it adds a button, an icon and a delayed pop for each group. A
 * release plays a sound and hands the group's catalogue position to the callback given at
 * construction. clear() also runs on destruction, because the row's callbacks point back here.
 */
#include "scenes/game/navigator.h"

#include "scenes/game/image_button.h"

namespace scenes::game {

namespace {

constexpr float kFirstX = 70;
constexpr float kSpacing = 60;
constexpr float kButtonSize = 60;
constexpr double kPopDelayMs = 100;

std::string picture(const std::string& file) { return std::string(Catalogue::kFolder) + file; }

}  // namespace

Navigator::Navigator(app::Context& context, engine::Group& layer, float topOffset, OpenGroup openGroup)
    : context_(context),
      layer_(layer),
      y_(static_cast<float>(context.calcY(95 + topOffset))),
      openGroup_(std::move(openGroup)) {
  engine::Graphics& graphics = context_.engine.graphics();
  bar_ = graphics.newImage(&layer_, picture("topmenu_bg.png"), 304, 64);
  bar_->x = 160;
  back_ = graphics.newImage(&layer_, picture("topmenu_back_14.png"), 32, 64);
  back_->x = 24;
  next_ = graphics.newImage(&layer_, picture("topmenu_next_14.png"), 32, 64);
  next_->x = 296;
  bar_->y = back_->y = next_->y = y_;
}

Navigator::~Navigator() { clear(); }

void Navigator::showBar(bool shown) { bar_->isVisible = back_->isVisible = next_->isVisible = shown; }

void Navigator::clear() {
  // Stops pops that have not begun; those already running are cancelled per icon below.
  for (engine::TimerHandle timer : timers_) context_.engine.timers().cancel(timer);
  timers_.clear();
  for (auto& icon : icons_) {
    context_.engine.transitions().cancel(icon.get());
    icon->removeSelf();
  }
  for (auto& button : buttons_) button->removeSelf();
  icons_.clear();
  buttons_.clear();
}

void Navigator::build(int step) {
  clear();
  const Catalogue& catalogue = Catalogue::instance();
  size_t k = 0;
  for (size_t position : catalogue.groupsOfStep(step)) {
    const CatalogueEntry& group = catalogue.at(position);
    // The third group, k = 2, lands at 70 + 60 * 2 = 190; spacing equal to the button size sets
    // the buttons edge to edge.
    const float x = kFirstX + kSpacing * static_cast<float>(k);
    const ImageButton look{"topmenu_icobg_11.png", "topmenu_icobg_12.png", kButtonSize, kButtonSize, x, y_};
    buttons_.push_back(addImageButton(context_.engine, layer_, look, [this, position] {
      context_.playSound("button");
      openGroup_(position);
    }));
    auto icon = context_.engine.graphics().newImage(&layer_, picture(group.image_file_name), group.image_width,
                                                    group.image_height);
    icon->x = x;
    icon->y = y_;
    icons_.push_back(icon);
    popIn(icon, k);
    ++k;
  }
}

void Navigator::popIn(const std::shared_ptr<engine::Image>& icon, size_t order) {
  icon->xScale = icon->yScale = 0.01f;
  engine::Transitions& transitions = context_.engine.transitions();
  // The timer and the chained transitions hold the icon weakly, so they neither keep a removed
  // icon alive nor animate it.
  std::weak_ptr<engine::Image> weak = icon;
  auto grow = [&transitions, weak](const engine::TimerEvent&) {
    auto target = weak.lock();
    if (!target) return;
    // Past its size, a little under, then settled.
    transitions.to(target, {.xScale = 1.1f, .yScale = 1.1f},
                   {.time = 150, .onComplete = [&transitions, weak] {
                      auto t = weak.lock();
                      if (!t) return;
                      transitions.to(t, {.xScale = 0.95f, .yScale = 0.95f},
                                     {.time = 100, .onComplete = [&transitions, weak] {
                                        if (auto settle = weak.lock()) {
                                          transitions.to(settle, {.xScale = 1.0f, .yScale = 1.0f}, {.time = 50});
                                        }
                                      }});
                    }});
  };
  // Delays run 0, 100, 200 ms and so on, while one pop lasts 150 + 100 + 50 = 300 ms, so
  // neighbouring pops overlap. The handle is kept so that clear() can cancel it.
  timers_.push_back(context_.engine.timers().performWithDelay(kPopDelayMs * static_cast<double>(order), grow));
}

}  // namespace scenes::game
