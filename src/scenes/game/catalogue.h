// The workshop's catalogue: one ordered list of groups (navigator icons) and items (picker
// icons and the pictures put on the ice cream). Built once, read by the workshop, never
// changed. Entries are referred to by their position in the list.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace scenes::game {

// Which point of a free item's picture sits under the finger.
enum class ReferencePoint { Center, TopLeft, BottomLeft, BottomRight, BottomCenter };

struct CatalogueEntry {
  int index = 0;
  std::string name;
  int step = 1;
  std::string parent;  // "" for a group
  std::string image_file_name;
  float image_width = 0;
  float image_height = 0;
  bool selectable = false;
  std::string out_image;
  float out_image_width = 0;
  float out_image_height = 0;
  bool is_out_image_fixed = false;
  float out_image_x = 0;
  float out_image_y = 0;
  float stick_to_out_image_y = 0;
  bool eatable = true;
  std::string fx_sound;      // base name; "" plays the "button" sound
  std::string mask;          // base name of the mask ("balls-mask_1"); "" for none
  ReferencePoint reference_point = ReferencePoint::Center;
  bool random_rotate = false;
  bool flip = false;

  bool isGroup() const { return parent.empty(); }
};

class Catalogue {
 public:
  // The workshop's pictures live in this resource folder.
  static constexpr const char* kFolder = "game/";

  static const Catalogue& instance();
  explicit Catalogue(std::vector<CatalogueEntry> entries) : entries_(std::move(entries)) {}

  const std::vector<CatalogueEntry>& entries() const { return entries_; }
  const CatalogueEntry& at(size_t position) const { return entries_.at(position); }
  size_t size() const { return entries_.size(); }

  // Positions of a step's groups, in list order.
  std::vector<size_t> groupsOfStep(int step) const;
  // Positions of a group's items (same step, parent = group name), in list order.
  std::vector<size_t> itemsOfGroup(size_t groupPosition) const;
  std::optional<size_t> positionOf(const std::string& name) const;

  // The sound file an entry plays: its own, or the "button" sound's name when it has none.
  static std::string soundName(const CatalogueEntry& entry);

 private:
  std::vector<CatalogueEntry> entries_;
};

// The workshop's list, as shipped.
std::vector<CatalogueEntry> workshopEntries();

}  // namespace scenes::game
