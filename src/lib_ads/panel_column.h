// The debug panel every ad provider offers as `test(x, y)`: a column of buttons 170 x 23 points
// (the manager's own panel's size) with 11-point labels, centred at x = 85, the first at
// y = 15 and each next one 25 points lower, with 25 points more between groups of buttons.
// Nothing in a release build opens it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/graphics.h"
#include "engine/group.h"

namespace lib_ads {

// A button of the debug panel.
struct PanelButton {
  std::string label;
  std::function<void()> act;
  std::function<std::string()> relabel;  // the label after a press (null: it keeps its label)
};
using PanelGroups = std::vector<std::vector<PanelButton>>;

// The column for these groups, placed at (x, y).
engine::GroupPtr panelColumn(engine::Graphics& graphics, const PanelGroups& groups, float x, float y);

}  // namespace lib_ads
