// The debug panel's column of buttons, shared by the network adapters and the house ads.
#include "lib_ads/panel_column.h"

#include <memory>

#include "engine/shapes.h"
#include "engine/text.h"

namespace lib_ads {

namespace {

// The manager's debug buttons' size and label (DebugButtonLook): the rows stand 25 points
// apart, so a button is a little lower than that and never overlaps the next.
constexpr float kButtonWidth = 170;
constexpr float kButtonHeight = 23;
constexpr float kLabelSize = 11;
constexpr float kColumnX = kButtonWidth / 2;
constexpr float kFirstY = 15;
constexpr float kStep = 25;       // from one button to the next
constexpr float kGroupGap = 25;   // more between groups

engine::GroupPtr makeButton(engine::Graphics& graphics, const PanelButton& button) {
  auto group = engine::Group::create();
  auto face = group->add<engine::Rect>(kButtonWidth, kButtonHeight, 6);
  face->setFillColor(0.93f, 0.93f, 0.95f);
  face->setStrokeColor(0.45f, 0.45f, 0.5f);
  face->strokeWidth = 1;
  auto label = std::make_shared<engine::Text>(
      graphics, engine::TextOptions{button.label, "native.systemFont", kLabelSize, 0, engine::TextAlign::Center,
                                    {0.1f, 0.1f, 0.2f, 1}});
  group->insert(label);
  std::weak_ptr<engine::Rect> weakFace = face;
  std::weak_ptr<engine::Text> weakLabel = label;
  group->addTouchListener([weakFace, weakLabel, act = button.act, relabel = button.relabel](engine::TouchEvent& event) {
    auto f = weakFace.lock();
    if (!f) return true;
    const bool inside = f->hits({event.x, event.y});
    f->setFillColor(inside && event.phase != engine::TouchPhase::Ended ? 0.75f : 0.93f, 0.93f, 0.95f);
    if (event.phase == engine::TouchPhase::Ended && inside && act) {
      act();
      if (auto l = weakLabel.lock(); l && relabel) l->setText(relabel());
    }
    return true;
  });
  return group;
}

}  // namespace

engine::GroupPtr panelColumn(engine::Graphics& graphics, const PanelGroups& groups, float x, float y) {
  auto panel = engine::Group::create();
  panel->x = x;
  panel->y = y;
  float top = kFirstY;
  for (const auto& group : groups) {
    for (const PanelButton& button : group) {
      auto made = makeButton(graphics, button);
      made->x = kColumnX;
      made->y = top;
      panel->insert(made);
      top += kStep;
    }
    top += kGroupGap;
  }
  return panel;
}

}  // namespace lib_ads
