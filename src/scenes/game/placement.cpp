/*
 * Puts the chosen catalogue item on the ice cream and records it in a newest-last list, so that
 * steps can be undone from the end. Choosing a fixed item places it at once, while a free item
 * waits for touches on the background, or on the scoop when it is a sauce. A masked picture gets a
 * snapshot of its own, the scoop, which later collects the sauce drops. Where the ice-cream layer
 * keeps a cached picture, the dragged item is its live object until it is let go; other changes
 * are reported through changed().
 */
#include "scenes/game/placement.h"

#include <random>

namespace scenes::game {

namespace {

constexpr float kDragAlpha = 0.6f;
constexpr int kFullTurn = 360;

std::string picture(const std::string& file) { return std::string(Catalogue::kFolder) + file; }

}  // namespace

// Anchors are fractions of the picture's size. BottomCenter gives (0.5, 1), so a 40 x 60 picture
// placed at (100, 200) spans x 80 to 120 and y 140 to 200.
engine::Point anchorOf(ReferencePoint point) {
  switch (point) {
    case ReferencePoint::TopLeft: return {0, 0};
    case ReferencePoint::BottomLeft: return {0, 1};
    case ReferencePoint::BottomRight: return {1, 1};
    case ReferencePoint::BottomCenter: return {0.5f, 1};
    case ReferencePoint::Center: break;
  }
  return {0.5f, 0.5f};
}

Placement::Placement(app::Context& context, const WorkshopLayers& layers, std::function<int()> currentStep,
                     std::function<bool()> flipOn, float topOffset, std::function<void()> changed)
    : context_(context),
      layers_(layers),
      currentStep_(std::move(currentStep)),
      flipOn_(std::move(flipOn)),
      topOffset_(topOffset),
      changed_(std::move(changed)),
      cache_(std::dynamic_pointer_cast<engine::CachedGroup>(layers.iceCreamLayer)) {}

Placement::~Placement() { stopListening(); }

// Only the height counts, and both limits are exclusive.
bool Placement::insideBand(float y) const {
  return y > context_.calcY(160) + topOffset_ && y < context_.calcYBottom(420);
}

void Placement::playItemSound() {
  if (!selected_) return;
  const CatalogueEntry& entry = catalogue_.at(*selected_);
  const std::string name = Catalogue::soundName(entry);
  // An entry without a sound of its own falls back to the button sound, which is not loaded here;
  // its own sound is loaded on first use.
  if (!entry.fx_sound.empty() && context_.sounds && !context_.sounds->sounds.contains(name)) {
    context_.sounds->load(name, entry.fx_sound);
  }
  context_.playSound(name);
}

// selected_ must be set first, because playItemSound() and thingFor() read it. For a fixed item
// the current step's things go before the new one is placed, so the new choice replaces the old.
void Placement::choose(size_t position) {
  selected_ = position;
  const CatalogueEntry& entry = catalogue_.at(position);
  if (entry.is_out_image_fixed) removeThingsOfStep(currentStep_());
  playItemSound();
  if (entry.is_out_image_fixed) {
    placeFixed(entry);
    return;
  }
  // Both listeners go first, or choosing two free items in a row would make one touch place two
  // things.
  stopListening();
  if (entry.parent != "sauce") {
    backgroundListener_ =
        layers_.background->addTouchListener([this](engine::TouchEvent& e) { return onBackgroundTouch(e); });
  } else if (scoop_) {
    scoopListener_ = scoop_->addTouchListener([this](engine::TouchEvent& e) { return onScoopTouch(e); });
  }
}

void Placement::placeFixed(const CatalogueEntry& entry) {
  const int step = currentStep_();
  if (step == 1) baseStickHeight_ = entry.stick_to_out_image_y;
  // In step two the height builds on the stick height kept from step one: a base of 300 and an
  // entry value of -80 give y = 220. Other steps use the entry's own y.
  const float y = step == 2 ? baseStickHeight_ + entry.stick_to_out_image_y : entry.out_image_y;
  auto image = context_.engine.graphics().newImage(nullptr, picture(entry.out_image), entry.out_image_width,
                                                   entry.out_image_height);
  image->x = entry.out_image_x;
  image->y = y;
  placed_.push_back(thingFor(entry, image));
  // A mask takes precedence over eatable. An uneatable picture without one goes to the table
  // layer, which eat mode leaves out of its snapshot, so bites do not cut into it.
  if (!entry.mask.empty()) {
    makeScoopSnapshot(entry, image);
  } else if (!entry.eatable) {
    layers_.tableLayer->insert(image);
  } else {
    layers_.iceCreamLayer->insert(image);
  }
  changed();
}

void Placement::makeScoopSnapshot(const CatalogueEntry& entry, const std::shared_ptr<engine::Image>& image) {
  removeScoopSnapshot();
  scoop_ = std::make_shared<engine::Snapshot>(context_.engine.graphics(), entry.out_image_width + kSnapshotMargin,
                                              entry.out_image_height + kSnapshotMargin);
  scoop_->x = image->x;
  scoop_->y = image->y;
  layers_.iceCreamLayer->insert(scoop_);
  // The snapshot has taken over the position and its content has its origin at the centre, so the
  // picture must sit at (0, 0) or it would be shifted twice.
  image->x = 0;
  image->y = 0;
  scoop_->group().insert(image);
  // The mask is named with the screen's suffix, so its pixels are twice the points on
  // high-density screens; sizeMultiply brings it back to the scoop's size.
  const std::string maskFile = picture(entry.mask + context_.metrics.suffix + ".png");
  scoop_->setMask(context_.engine.graphics().mask(maskFile));
  scoop_->maskScaleX = scoop_->maskScaleY = static_cast<float>(context_.metrics.sizeMultiply);
  scoop_->isHitTestMasked = true;
  scoop_->invalidate();
}

void Placement::removeScoopSnapshot() {
  if (!scoop_) return;
  if (scoopListener_) scoop_->removeTouchListener(scoopListener_);
  scoopListener_ = 0;
  scoop_->setMask(nullptr);
  scoop_->removeSelf();
  scoop_.reset();
  changed();
}

void Placement::redrawScoop() {
  if (scoop_) scoop_->invalidate();
  changed();
}

void Placement::removeThingsOfStep(int step) {
  while (!placed_.empty() && placed_.back().step == step) removeNewest();
  // The list is ordered by step (a step is left backwards only once its own things are gone),
  // so the things of the current step are exactly the newest ones.
}

void Placement::removeNewest() {
  if (placed_.empty()) return;
  PlacedThing newest = placed_.back();
  placed_.pop_back();
  // A later move or release of the finger must not find the removed thing through dragged_, nor
  // may the cache keep it as its live object.
  if (dragged_.lock() == newest.object) dragged_.reset();
  if (cache_ && cache_->live() == newest.object) cache_->setLive(nullptr);
  newest.object->removeSelf();
  changed();
}

void Placement::stopListening() {
  if (backgroundListener_ && layers_.background) layers_.background->removeTouchListener(backgroundListener_);
  if (scoopListener_ && scoop_) scoop_->removeTouchListener(scoopListener_);
  backgroundListener_ = scoopListener_ = 0;
}

// Things are taken out newest first while the scoop still exists, then the emptied scoop itself is
// removed.
void Placement::reset() {
  stopListening();
  while (!placed_.empty()) {
    if (placed_.back().object) placed_.back().object->setMask(nullptr);
    removeNewest();
  }
  removeScoopSnapshot();
  dragged_.reset();
}

void Placement::followLive(const engine::DisplayObjectPtr& item) {
  if (cache_) cache_->setLive(item);
}

void Placement::settle(const engine::DisplayObjectPtr& item) {
  if (cache_ && cache_->live() == item) {
    // Still the topmost thing: let go, it is painted onto the picture as it now lies.
    cache_->setLive(nullptr);
  } else {
    // Either there is no cache or another item has become the live one, so the change has to be
    // reported.
    changed();
  }
}

// Needs a selection, since selected_ is dereferenced unchecked. The eatable flag and mask are
// copied for fixed items only; free ones keep the defaults of PlacedThing.
PlacedThing Placement::thingFor(const CatalogueEntry& entry, const engine::DisplayObjectPtr& object) const {
  PlacedThing thing;
  thing.object = object;
  thing.selectedID = *selected_;
  thing.title = entry.name;
  thing.step = currentStep_();
  thing.parentx = entry.parent;
  thing.is_out_image_fixed = entry.is_out_image_fixed;
  if (entry.is_out_image_fixed) {
    thing.eatable = entry.eatable;
    thing.maskfile = entry.mask;
  }
  return thing;
}

std::shared_ptr<engine::Image> Placement::makeFreeImage(const CatalogueEntry& entry) {
  auto image = context_.engine.graphics().newImage(nullptr, picture(entry.out_image), entry.out_image_width,
                                                   entry.out_image_height);
  const engine::Point anchor = anchorOf(entry.reference_point);
  image->anchorX = anchor.x;
  image->anchorY = anchor.y;
  return image;
}

bool Placement::onBackgroundTouch(engine::TouchEvent& event) {
  if (!selected_) return true;
  const CatalogueEntry& entry = catalogue_.at(*selected_);
  switch (event.phase) {
    case engine::TouchPhase::Began: {
      // Focus is taken before the band is tested, so the rest of this touch comes here even when
      // it began outside and placed nothing.
      context_.engine.touches().setFocus(layers_.background, event.id);
      if (!insideBand(event.y)) break;
      playItemSound();
      auto image = makeFreeImage(entry);
      image->x = event.x;
      image->y = event.y;
      layers_.iceCreamLayer->insert(image);
      placed_.push_back(thingFor(entry, image));
      dragged_ = image;
      followLive(image);
      image->alpha = kDragAlpha;
      if (entry.random_rotate) {
        // Both ends are included, so 0 and 360 both leave the picture upright.
        std::uniform_int_distribution<int> degrees(0, kFullTurn);
        image->rotation = static_cast<float>(degrees(context_.engine.random()));
      }
      if (entry.flip) image->xScale = -1;
      // The two flips multiply: an entry flipped by itself (-1) with the flip switch on ends at 1,
      // unflipped.
      if (flipOn_()) image->xScale *= -1;
      if (!cache_) changed();
      break;
    }
    case engine::TouchPhase::Moved: {
      auto item = dragged_.lock();
      // Outside the band the item stays at its last place inside and follows again once the finger
      // returns.
      if (item && !item->isRemoved() && insideBand(event.y)) {
        item->x = event.x;
        item->y = event.y;
        if (!cache_ || cache_->live() != item) changed();
      }
      break;
    }
    case engine::TouchPhase::Ended:
    // A cancelled touch keeps the item where it lies, just like a release.
    case engine::TouchPhase::Cancelled:
      if (auto item = dragged_.lock()) {
        item->alpha = 1;
        settle(item);
      }
      dragged_.reset();
      context_.engine.touches().clearFocus(event.id);
      break;
  }
  return true;
}

bool Placement::onScoopTouch(engine::TouchEvent& event) {
  // Sauce lands where the finger lifts; the beginning and the moves are consumed without effect.
  if (event.phase != engine::TouchPhase::Ended && event.phase != engine::TouchPhase::Cancelled) return true;
  if (!selected_ || !scoop_) return true;
  const CatalogueEntry& entry = catalogue_.at(*selected_);
  playItemSound();
  const engine::Point local = scoop_->contentToLocal({event.x, event.y});
  auto makeDrop = [&] {
    auto drop = makeFreeImage(entry);
    drop->x = local.x;
    drop->y = local.y;
    if (flipOn_()) drop->xScale *= -1;
    return drop;
  };
  // The drop stays in the content for later full redraws (step back, resume); this frame
  // only a copy of it is painted onto the picture, so a drop costs the same however many
  // came before.
  auto image = makeDrop();
  scoop_->group().insert(image);
  placed_.push_back(thingFor(entry, image));
  // A pending full redraw will draw the new drop from the content anyway, so a copy on the canvas
  // would paint it twice.
  if (!scoop_->redrawPending()) {
    scoop_->canvas().insert(makeDrop());
    scoop_->invalidateCanvas();
  }
  changed();
  return true;
}

}  // namespace scenes::game
