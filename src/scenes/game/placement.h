// Putting things on the ice cream: fixed items (bases and scoops) at their set place, free
// items under the child's finger inside the placement band, and sauces dropped into the
// masked scoop. Everything placed goes on the placed list, which step back uses as a stack.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/context.h"
#include "engine/cached_group.h"
#include "engine/image.h"
#include "engine/snapshot.h"
#include "scenes/game/catalogue.h"
#include "scenes/game/workshop_layers.h"

namespace scenes::game {

// One thing on the ice cream, with what it was made from.
struct PlacedThing {
  engine::DisplayObjectPtr object;
  size_t selectedID = 0;  // position in the catalogue
  std::string title;
  int step = 1;
  std::string parentx;
  bool is_out_image_fixed = false;
  bool eatable = true;
  std::string maskfile;
};

class Placement {
 public:
  static constexpr float kSnapshotMargin = 10;

  // `currentStep`, `flipOn` and `topOffset` are read from the workshop when needed;
  // `changed` is called whenever what lies on the ice cream changes, except where an
  // ice-cream layer that caches its picture is told more precisely: the thing under the
  // finger is drawn live over the picture, and painted onto it when the finger lifts.
  Placement(app::Context& context, const WorkshopLayers& layers, std::function<int()> currentStep,
            std::function<bool()> flipOn, float topOffset, std::function<void()> changed = nullptr);
  ~Placement();
  Placement(const Placement&) = delete;
  Placement& operator=(const Placement&) = delete;

  // Chooses a catalogue entry: a fixed one is shown at once, a free one arms the placement
  // listeners.
  void choose(size_t position);
  // The item sound of the selected entry.
  void playItemSound();

  const std::vector<PlacedThing>& placed() const { return placed_; }
  std::optional<size_t> selected() const { return selected_; }
  const std::shared_ptr<engine::Snapshot>& scoopSnapshot() const { return scoop_; }

  // Takes the newest placed thing off the scene and the list.
  void removeNewest();
  // Removes the scoop snapshot with its mask.
  void removeScoopSnapshot();
  // Redraws the scoop snapshot (after a sauce went away, or on resume).
  void redrawScoop();
  // Stops listening for placement touches on the background and on the scoop.
  void stopListening();
  // Removes every placed thing and the scoop snapshot.
  void reset();

  // Whether a canvas y lies inside the placement band (both bounds excluded).
  bool insideBand(float y) const;

 private:
  void placeFixed(const CatalogueEntry& entry);
  void makeScoopSnapshot(const CatalogueEntry& entry, const std::shared_ptr<engine::Image>& image);
  void removeThingsOfStep(int step);
  std::shared_ptr<engine::Image> makeFreeImage(const CatalogueEntry& entry);
  PlacedThing thingFor(const CatalogueEntry& entry, const engine::DisplayObjectPtr& object) const;
  bool onBackgroundTouch(engine::TouchEvent& event);
  bool onScoopTouch(engine::TouchEvent& event);
  void followLive(const engine::DisplayObjectPtr& item);
  void settle(const engine::DisplayObjectPtr& item);
  void changed() const {
    if (changed_) changed_();
  }

  app::Context& context_;
  const WorkshopLayers& layers_;
  std::function<int()> currentStep_;
  std::function<bool()> flipOn_;
  float topOffset_;
  std::function<void()> changed_;
  std::shared_ptr<engine::CachedGroup> cache_;  // the ice-cream layer, when it caches
  const Catalogue& catalogue_ = Catalogue::instance();
  std::optional<size_t> selected_;
  std::vector<PlacedThing> placed_;
  float baseStickHeight_ = 0;
  std::shared_ptr<engine::Snapshot> scoop_;
  std::weak_ptr<engine::DisplayObject> dragged_;
  int backgroundListener_ = 0;
  int scoopListener_ = 0;
};

// The anchor fractions of a reference point.
engine::Point anchorOf(ReferencePoint point);

}  // namespace scenes::game
