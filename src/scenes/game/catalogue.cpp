/*
 * Holds the table of everything the workshop offers, as groups and the items under them, and
 * answers lookups on it. Small builder functions fill the entries, so that each row of
 * workshopEntries() gives only what differs between items of a kind. Catalogue::instance() builds
 * the table once, and the lookups scan it from start to end, handing out positions in the table
 * rather than copies. An item belongs to a group when its `parent` equals the group's name and
 * both have the same step.
 */
#include "scenes/game/catalogue.h"

namespace scenes::game {

namespace {

constexpr float kGroupIcon = 60;
constexpr float kItemIcon = 120;
// Bases and scoops share this fixed place; free items are given none.
constexpr float kFixedX = 160;
constexpr float kFixedY = 380;
constexpr const char* kScoopMask = "balls-mask_1";

// A group carries only a navigator icon: no parent, no picture of its own to put out, and it is
// not marked selectable.
CatalogueEntry group(int index, const char* name, int step, const char* icon) {
  CatalogueEntry e;
  e.index = index;
  e.name = name;
  e.step = step;
  e.image_file_name = icon;
  e.image_width = e.image_height = kGroupIcon;
  return e;
}

// The common part of all selectable entries. `width` and `height` measure the picture that is put
// out; the menu icon has the same size for every item. The two file names are taken by value so
// they can be moved into the entry.
CatalogueEntry item(int index, const char* name, int step, const char* parent, std::string icon,
                    std::string image, float width, float height) {
  CatalogueEntry e;
  e.index = index;
  e.name = name;
  e.step = step;
  e.parent = parent;
  e.image_file_name = std::move(icon);
  e.image_width = e.image_height = kItemIcon;
  e.selectable = true;
  e.out_image = std::move(image);
  e.out_image_width = width;
  e.out_image_height = height;
  return e;
}

// A base of step 1: "cup_menu_N.png" and "cup_N.png" at the fixed place.
CatalogueEntry base(int index, const char* name, const char* parent, int n, float w, float h,
                    float stickY, bool eatable, const char* sound) {
  // The picture numbers run on through all four groups of bases, from 1 to 16, so they do not
  // restart with each group: plate_1 uses cup_menu_9.png and cup_9.png.
  const std::string number = std::to_string(n);
  CatalogueEntry e = item(index, name, 1, parent, "cup_menu_" + number + ".png", "cup_" + number + ".png", w, h);
  e.is_out_image_fixed = true;
  e.out_image_x = kFixedX;
  e.out_image_y = kFixedY;
  // This height belongs to each base and ranges from 260 for waffel_cup_4 to 330 for three of the
  // plates; a wrong value misplaces the scoops on that base alone.
  e.stick_to_out_image_y = stickY;
  e.eatable = eatable;
  e.fx_sound = sound;
  return e;
}

// A scoop of step 2: clipped by the scoop mask, centred on the base's stick point.
CatalogueEntry scoop(int index, const char* name, const char* parent, int picture) {
  // The picture number is independent of the item's name: ball_one_2 shows balls_5.png. The eight
  // pictures are shared out between the two groups, each used once, and all have the same size of
  // 127 x 112.
  const std::string n = std::to_string(picture);
  CatalogueEntry e = item(index, name, 2, parent, "balls_menu_" + n + ".png", "balls_" + n + ".png", 127, 112);
  e.is_out_image_fixed = true;
  e.out_image_x = kFixedX;
  e.out_image_y = kFixedY;
  e.mask = kScoopMask;
  return e;
}

// An item of step 3 or 4, which gets no fixed place but a reference point. The file names come
// from `stem`, not from `parent`, and the two can differ: candy_stick_1 has the parent
// "candy_sticks" but the files candy-stick_menu_1.png and candy-stick_1.png. Leaving out `sound`
// stores an empty name, which soundName() replaces.
CatalogueEntry freeItem(int index, const char* name, int step, const char* parent, const std::string& stem,
                        int n, float w, float h, ReferencePoint point, const char* sound = "") {
  const std::string number = std::to_string(n);
  CatalogueEntry e = item(index, name, step, parent, stem + "_menu_" + number + ".png", stem + "_" + number + ".png", w, h);
  e.reference_point = point;
  e.fx_sound = sound;
  return e;
}

// Takes the entry by value and returns the changed copy, so it can wrap a builder call inside the
// table. The rows that use it are all centred and as wide as they are high.
CatalogueEntry rotating(CatalogueEntry e) {
  e.random_rotate = true;
  return e;
}

// Works like rotating(), and serves half of the candy sticks and half of the umbrellas.
CatalogueEntry mirrored(CatalogueEntry e) {
  e.flip = true;
  return e;
}

using RP = ReferencePoint;

}  // namespace

// The order of the rows is the order in which the lookups return them. The first number is an id
// with gaps, not a position: "cups" has index 10 but stands at position 5. The last eight rows
// stand behind the toys yet belong to the candy sticks and umbrellas, because only parent and step
// decide. Names have to stay unique across groups and items, as positionOf() stops at the first
// match, and a misspelt parent would leave an item out of its group without an error.
std::vector<CatalogueEntry> workshopEntries() {
  return {
      group(1, "waffel_cups", 1, "cup_navigator_1.png"),
      base(2, "waffel_cup_1", "waffel_cups", 1, 103, 176, 270, true, "cup_waffel"),
      base(3, "waffel_cup_2", "waffel_cups", 2, 118, 170, 275, true, "cup_waffel"),
      base(4, "waffel_cup_3", "waffel_cups", 3, 110, 118, 305, true, "cup_waffel"),
      base(5, "waffel_cup_4", "waffel_cups", 4, 88, 160, 260, true, "cup_waffel"),
      group(10, "cups", 1, "cup_navigator_2.png"),
      base(11, "cup_1", "cups", 5, 180, 183, 290, false, "cup_glass"),
      base(12, "cup_2", "cups", 6, 185, 188, 300, false, "cup_glass"),
      base(13, "cup_3", "cups", 7, 142, 161, 296, false, "cup_glass"),
      base(14, "cup_4", "cups", 8, 157, 180, 294, false, "cup_glass"),
      group(20, "plates", 1, "cup_navigator_3.png"),
      base(21, "plate_1", "plates", 9, 265, 94, 330, false, "cup_plate"),
      base(22, "plate_2", "plates", 10, 232, 103, 330, false, "cup_plate"),
      base(23, "plate_3", "plates", 11, 202, 110, 325, false, "cup_plate"),
      base(24, "plate_4", "plates", 12, 242, 95, 330, false, "cup_plate"),
      group(30, "cakes", 1, "cup_navigator_4.png"),
      base(31, "cake_1", "cakes", 13, 149, 142, 280, false, "cup_cake"),
      base(32, "cake_2", "cakes", 14, 151, 148, 280, false, "cup_cake"),
      base(33, "cake_3", "cakes", 15, 160, 157, 280, false, "cup_cake"),
      base(34, "cake_4", "cakes", 16, 160, 157, 280, false, "cup_cake"),
      group(40, "balls_one", 2, "balls_navigator_1.png"),
      scoop(41, "ball_one_1", "balls_one", 1),
      scoop(42, "ball_one_2", "balls_one", 5),
      scoop(43, "ball_one_3", "balls_one", 7),
      scoop(44, "ball_one_4", "balls_one", 4),
      group(50, "balls_two", 2, "balls_navigator_2.png"),
      scoop(51, "ball_two_1", "balls_two", 2),
      scoop(52, "ball_two_2", "balls_two", 3),
      scoop(53, "ball_two_3", "balls_two", 6),
      scoop(54, "ball_two_4", "balls_two", 8),
      group(60, "sauce", 3, "sauce_navigator_1.png"),
      freeItem(61, "sauce_1", 3, "sauce", "sauce", 1, 90, 70, RP::Center, "splash"),
      freeItem(62, "sauce_2", 3, "sauce", "sauce", 2, 90, 70, RP::Center, "splash"),
      freeItem(63, "sauce_3", 3, "sauce", "sauce", 3, 90, 70, RP::Center, "splash"),
      freeItem(64, "sauce_4", 3, "sauce", "sauce", 4, 90, 70, RP::Center, "splash"),
      group(70, "sprinkles", 3, "sprinkles_navigator_1.png"),
      rotating(freeItem(71, "sprinkles_1", 3, "sprinkles", "sprinkles", 1, 48, 48, RP::Center, "sprinkle")),
      rotating(freeItem(72, "sprinkles_2", 3, "sprinkles", "sprinkles", 2, 46, 46, RP::Center, "sprinkle")),
      rotating(freeItem(73, "sprinkles_3", 3, "sprinkles", "sprinkles", 3, 50, 50, RP::Center, "sprinkle")),
      rotating(freeItem(74, "sprinkles_4", 3, "sprinkles", "sprinkles", 4, 48, 48, RP::Center, "sprinkle")),
      group(80, "fruits", 3, "fruits_navigator_1.png"),
      freeItem(81, "fruit_1", 3, "fruits", "fruit", 1, 38, 52, RP::BottomCenter, "plop"),
      freeItem(82, "fruit_2", 3, "fruits", "fruit", 2, 44, 46, RP::Center, "plop"),
      rotating(freeItem(83, "fruit_3", 3, "fruits", "fruit", 3, 38, 38, RP::Center, "plop")),
      rotating(freeItem(84, "fruit_4", 3, "fruits", "fruit", 4, 40, 40, RP::Center, "plop")),
      group(90, "cookies", 3, "cookies_navigator_1.png"),
      rotating(freeItem(91, "cookie_1", 3, "cookies", "cookie", 1, 46, 46, RP::Center, "crunch")),
      freeItem(92, "cookie_2", 3, "cookies", "cookie", 2, 20, 74, RP::BottomCenter, "crunch"),
      freeItem(93, "cookie_3", 3, "cookies", "cookie", 3, 66, 46, RP::BottomCenter, "crunch"),
      freeItem(94, "cookie_4", 3, "cookies", "cookie", 4, 52, 36, RP::Center, "crunch"),
      group(100, "candy_sticks", 4, "candy-stick_navigator_1.png"),
      freeItem(101, "candy_stick_1", 4, "candy_sticks", "candy-stick", 1, 54, 64, RP::BottomLeft),
      mirrored(freeItem(102, "candy_stick_2", 4, "candy_sticks", "candy-stick", 2, 54, 64, RP::BottomLeft)),
      freeItem(103, "candy_stick_3", 4, "candy_sticks", "candy-stick", 3, 54, 64, RP::BottomLeft),
      mirrored(freeItem(104, "candy_stick_4", 4, "candy_sticks", "candy-stick", 4, 54, 64, RP::BottomLeft)),
      group(110, "umbrellas", 4, "umbrella_navigator_1.png"),
      freeItem(111, "umbrella_1", 4, "umbrellas", "umbrella", 1, 136, 71, RP::BottomCenter),
      mirrored(freeItem(112, "umbrella_2", 4, "umbrellas", "umbrella", 2, 136, 71, RP::BottomCenter)),
      freeItem(113, "umbrella_3", 4, "umbrellas", "umbrella", 3, 136, 71, RP::BottomCenter),
      mirrored(freeItem(114, "umbrella_4", 4, "umbrellas", "umbrella", 4, 136, 71, RP::BottomCenter)),
      group(120, "toys", 4, "toys_navigator_1.png"),
      freeItem(121, "toy_1", 4, "toys", "toy", 1, 49, 54, RP::Center, "duck"),
      freeItem(122, "toy_2", 4, "toys", "toy", 2, 70, 43, RP::Center, "dolphin"),
      freeItem(123, "toy_3", 4, "toys", "toy", 3, 40, 41, RP::Center, "ball"),
      freeItem(124, "toy_4", 4, "toys", "toy", 4, 44, 53, RP::Center, "bear"),
      freeItem(125, "toy_5", 4, "toys", "toy", 5, 50, 37, RP::Center, "helicopter"),
      freeItem(126, "toy_6", 4, "toys", "toy", 6, 58, 32, RP::Center, "boat"),
      freeItem(127, "toy_7", 4, "toys", "toy", 7, 55, 36, RP::Center, "truck"),
      freeItem(128, "toy_8", 4, "toys", "toy", 8, 52, 50, RP::Center, "lift"),
      freeItem(129, "toy_9", 4, "toys", "toy", 9, 40, 39, RP::Center, "motorbike"),
      freeItem(130, "toy_10", 4, "toys", "toy", 10, 45, 35, RP::Center, "car"),
      freeItem(131, "toy_11", 4, "toys", "toy", 11, 40, 60, RP::Center, "windmill"),
      freeItem(132, "toy_12", 4, "toys", "toy", 12, 50, 39, RP::Center, "horse"),
      mirrored(freeItem(133, "candy_stick_5", 4, "candy_sticks", "candy-stick", 5, 54, 64, RP::BottomLeft)),
      freeItem(134, "candy_stick_6", 4, "candy_sticks", "candy-stick", 6, 54, 64, RP::BottomLeft),
      mirrored(freeItem(135, "candy_stick_7", 4, "candy_sticks", "candy-stick", 7, 54, 64, RP::BottomLeft)),
      freeItem(136, "candy_stick_8", 4, "candy_sticks", "candy-stick", 8, 54, 64, RP::BottomLeft),
      freeItem(137, "umbrella_5", 4, "umbrellas", "umbrella", 5, 136, 71, RP::BottomCenter),
      mirrored(freeItem(138, "umbrella_6", 4, "umbrellas", "umbrella", 6, 136, 71, RP::BottomCenter)),
      freeItem(139, "umbrella_7", 4, "umbrellas", "umbrella", 7, 136, 71, RP::BottomCenter),
      mirrored(freeItem(140, "umbrella_8", 4, "umbrellas", "umbrella", 8, 136, 71, RP::BottomCenter)),
  };
}

// The table is built on the first call and lives until the program ends, so references and
// positions taken from it stay valid.
const Catalogue& Catalogue::instance() {
  static const Catalogue catalogue(workshopEntries());
  return catalogue;
}

// Step 1 gives the positions 0, 5, 10 and 15; a step without groups gives an empty list.
std::vector<size_t> Catalogue::groupsOfStep(int step) const {
  std::vector<size_t> groups;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].isGroup() && entries_[i].step == step) groups.push_back(i);
  }
  return groups;
}

// For "candy_sticks" at position 50 this returns 51 to 54 and then 73 to 76, the later rows of the
// same parent. The position of an item gives an empty list, since no row names an item as its
// parent.
std::vector<size_t> Catalogue::itemsOfGroup(size_t groupPosition) const {
  std::vector<size_t> items;
  // at() throws std::out_of_range for a position beyond the table.
  const CatalogueEntry& g = entries_.at(groupPosition);
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (!entries_[i].isGroup() && entries_[i].step == g.step && entries_[i].parent == g.name) items.push_back(i);
  }
  return items;
}

// Compares whole names, case included, and finds groups as well as items. Callers have to handle
// an empty result for an unknown name.
std::optional<size_t> Catalogue::positionOf(const std::string& name) const {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].name == name) return i;
  }
  return std::nullopt;
}

// "toy_1" gives "duck", while an umbrella, whose row names no sound, gives "button".
std::string Catalogue::soundName(const CatalogueEntry& entry) {
  return entry.fx_sound.empty() ? "button" : entry.fx_sound;
}

}  // namespace scenes::game
