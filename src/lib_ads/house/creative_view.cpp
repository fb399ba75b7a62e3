#include "lib_ads/house/creative_view.h"

#include "app/context.h"
#include "engine/image.h"
#include "engine/shapes.h"
#include "engine/text.h"
#include "lib_ads/house/fill_pictures.h"
#include "safety/parental_gate.h"

namespace house {

using engine::DisplayObjectPtr;
using engine::Json;

namespace {

constexpr const char* kEnableBackButtonTimer = "enable_back_button";
// The star sheet: frame n is 20 x 20 points at x = 2, y = 2 + 24 (n - 1).
constexpr float kStarSheetWidth = 22;
constexpr int kStarFrames = 11;

// Returns null when the sheet's texture cannot be had; the star nodes then get no object, and
// `build` leaves them out.
engine::ImageSheetPtr starSheet(engine::Graphics& graphics) {
  auto texture = graphics.texture(kStarSheet);
  if (!texture) return nullptr;
  std::vector<engine::Bounds> frames;
  for (int n = 1; n <= kStarFrames; ++n) {
    // Frame 1 starts at 2 and frame 11 at 242, ending at 262.
    const float top = 2 + 24.0f * static_cast<float>(n - 1);
    frames.push_back({2, top, 22, top + 20});
  }
  // Pixels per point, taken from the real width: a texture 44 pixels wide on the 22-point sheet
  // gives 2, so sheets of other resolutions work with the same frame bounds.
  const float density = static_cast<float>(texture->width()) / kStarSheetWidth;
  return std::make_shared<engine::ImageSheet>(texture, std::move(frames), density);
}

// A prepare step that changes nothing: it marks a picture as read fresh, not from the cache.
engine::SurfacePtr keepAsDecoded(engine::SurfacePtr picture) { return picture; }

// The properties every node carries onto its display object.
void applyPlacement(const Node& node, engine::DisplayObject& object) {
  object.x = node.x;
  object.y = node.y;
  object.xScale = node.xScale;
  object.yScale = node.yScale;
  object.rotation = node.rotation;
  object.alpha = node.alpha;
  object.isVisible = node.isVisible;
  object.isHitTestable = node.isHitTestable;
  object.anchorX = node.anchorX;
  object.anchorY = node.anchorY;
  object.name = node.name;
}

}  // namespace

// The only way to a working view: `build` calls weak_from_this, which yields nothing inside a
// constructor, so it has to run once a shared_ptr owns the view. Null when the template cannot be
// laid out.
std::shared_ptr<CreativeView> CreativeView::create(app::Context& context, const Json& creative,
                                                   const Json& templateRecord, const Screen& screen) {
  engine::Graphics& graphics = context.engine.graphics();
  // Measures with a throwaway text in the font that the count text is later drawn in, so the
  // layout reserves the width really needed.
  const MeasureText measure = [&graphics](const std::string& text, float fontSize) {
    engine::Text probe(graphics, {.text = text, .font = kCountFont, .fontSize = fontSize});
    return engine::Point{probe.width(), probe.height()};
  };
  auto layout = layOut(templateRecord, creative, screen, measure);
  if (!layout) return nullptr;
  std::shared_ptr<CreativeView> view(new CreativeView(context, std::move(*layout), screen));
  view->build();
  return view;
}

// The address is copied before the layout is moved away. Members are initialised in the order of
// their declaration, so action_url has to stay declared ahead of layout_.
CreativeView::CreativeView(app::Context& context, Layout layout, const Screen& screen)
    : action_url(layout.action_url), context_(context), layout_(std::move(layout)) {
  object_ = ui::lib_object::new_object(
      context, {.is_container = true, .width = screen.W + 2, .height = screen.H + 2});
}

CreativeView::~CreativeView() {
  // Needed here although on_destroy does the same: by now the weak pointer in that callback has
  // expired, so destroying the object would no longer stop the listener and the timer.
  start(false);
  if (object_ && !object_->destroyed()) object_->destroy();
}

void CreativeView::build() {
  std::weak_ptr<CreativeView> self = weak_from_this();
  std::vector<DisplayObjectPtr> made(layout_.nodes.size());
  // Nodes come parents first, so every parent exists when its children are made.
  for (size_t i = 0; i < layout_.nodes.size(); ++i) {
    const Node& node = layout_.nodes[i];
    made[i] = makeObject(node);
    // An entry stays null when no object could be made; the indices still match the layout's,
    // which the child and item lists rely on.
    if (!made[i]) continue;
    applyPlacement(node, *made[i]);
    if (!node.touch_id.empty()) {
      // A plain pointer is enough, since the listener belongs to this very object; a shared one
      // would make the object keep itself alive.
      engine::DisplayObject* target = made[i].get();
      const std::string touchId = node.touch_id;
      made[i]->addTouchListener([self, touchId, target](engine::TouchEvent& event) {
        const auto view = self.lock();
        // With the view gone the touch is still taken, so it does not fall through to what lies
        // beneath.
        return view ? view->touch(event, touchId, *target) : true;
      });
    }
  }
  // Insert in each parent's child order: that order is the drawing order.
  for (const int root : layout_.roots) object_->view()->insert(made[static_cast<size_t>(root)]);
  for (size_t i = 0; i < layout_.nodes.size(); ++i) {
    const Node& node = layout_.nodes[i];
    const auto group = std::dynamic_pointer_cast<engine::Group>(made[i]);
    if (!group) continue;
    for (const int child : node.children) {
      if (made[static_cast<size_t>(child)]) group->insert(made[static_cast<size_t>(child)]);
    }
    if (node.kind == NodeKind::Layer) object_->layers[node.name].group = group;
    if (node.kind == NodeKind::Group) object_->groups[node.name].group = group;
  }
  // Items are registered under their index as text, so index 3 is found as "3".
  for (const auto& [index, node] : layout_.items) {
    if (made[static_cast<size_t>(node)]) object_->add_item(std::to_string(index), made[static_cast<size_t>(node)]);
  }
  // The view owns the object, so a strong reference in this callback would form a cycle and
  // neither would be freed.
  object_->on_destroy = [self](ui::LayeredObject&) {
    if (const auto view = self.lock()) view->on_destroy();
  };
  start(true);
}

DisplayObjectPtr CreativeView::makeObject(const Node& node) {
  engine::Graphics& graphics = context_.engine.graphics();
  const auto documentsFile = [this](const std::string& name) { return context_.engine.files().path(name); };
  switch (node.kind) {
    case NodeKind::Layer:
    case NodeKind::Group:
    case NodeKind::Rating:
      return engine::Group::create();
    case NodeKind::Rect: {
      const engine::Color fill = node.fill.value_or(engine::Color{});
      if (node.effect) {
        const float margin = effectRectMargin(graphics, node.width, node.height, *node.effect);
        const float w = node.width + 2 * margin, h = node.height + 2 * margin;
        auto image = std::make_shared<engine::Image>(nullptr, w, h);
        std::weak_ptr<engine::Image> shown = image;
        makeEffectRect(graphics, node.width, node.height, fill, *node.effect, [shown](engine::TexturePtr texture) {
          if (const auto alive = shown.lock()) alive->setTexture(std::move(texture));
        });
        // The picture is larger than the rectangle; keep the rectangle where the layout put it.
        Node shifted = node;
        shifted.anchorX = w > 0 ? (node.anchorX * node.width + margin) / w : 0.5f;
        shifted.anchorY = h > 0 ? (node.anchorY * node.height + margin) / h : 0.5f;
        applyPlacement(shifted, *image);
        return image;
      }
      auto rect = std::make_shared<engine::Rect>(node.width, node.height);
      rect->fill = fill;
      if (node.strokeWidth) rect->strokeWidth = *node.strokeWidth;
      if (node.stroke) rect->stroke = *node.stroke;
      // An outline colour alone draws as the engine's one-point line.
      if (node.stroke && !node.strokeWidth) rect->strokeWidth = 1;
      return rect;
    }
    case NodeKind::Image: {
      const auto file = pictureFile(graphics, documentsFile(node.file));
      auto image = std::make_shared<engine::Image>(nullptr, node.width, node.height);
      if (node.fill) image->tint = *node.fill;
      // The cached file may have changed since it was last shown: the effect step also
      // keeps it from being taken from the picture cache.
      std::weak_ptr<engine::Image> shown = image;
      graphics.downloadedTexture(
          file.string(), graphics.fitFor(kCreativePictureBound, node.width, node.height),
          [shown](engine::TexturePtr texture) {
            if (const auto alive = shown.lock()) alive->setTexture(std::move(texture));
          },
          node.effect ? effectStep(*node.effect, node.width) : engine::PictureDecoder::Prepare(keepAsDecoded));
      return image;
    }
    case NodeKind::Star: {
      auto sheet = starSheet(graphics);
      if (!sheet) return nullptr;
      return std::make_shared<engine::SheetImage>(sheet, node.frame, node.width, node.height);
    }
    case NodeKind::PersonIcon:
      return std::make_shared<engine::Image>(graphics.texture(node.file), node.width, node.height);
    case NodeKind::CountText: {
      const engine::Color color = node.fill.value_or(engine::Color{});
      return std::make_shared<engine::Text>(
          graphics, engine::TextOptions{.text = node.text, .font = kCountFont, .fontSize = node.fontSize, .color = color});
    }
  }
  return nullptr;
}

void CreativeView::close(bool clicked) {
  if (closed_) return;
  // Set before on_close runs, so a second close from inside that callback, or from a late touch,
  // returns at once and the owner is told only once.
  closed_ = true;
  const auto keepAlive = shared_from_this();  // the owner may let go of us in on_close
  // Called while the object still exists; its destruction follows and stops the key listener and
  // the timer through on_destroy.
  if (on_close) on_close(clicked);
  object_->destroy();
}

bool CreativeView::touch(const engine::TouchEvent& event, const std::string& touchId, engine::DisplayObject& target) {
  // "block" areas only swallow touches. Once the view is closed, every touch is treated that way.
  if (closed_ || touchId == "block") return true;
  engine::Touches& touches = context_.engine.touches();
  if (event.phase == engine::TouchPhase::Began) {
    // Taking the focus ties the rest of this touch to the target on which it began.
    touches.setFocus(target.shared_from_this(), event.id);
    return true;
  }
  // Without the focus the touch began elsewhere, so it must not trigger this target.
  if (event.phase == engine::TouchPhase::Moved || touches.focus(event.id) != &target) return true;
  // Released before acting, as the action may take the whole view down.
  touches.clearFocus(event.id);
  if (touchId == "close") close(false);
  if (touchId == "action") follow();
  return true;
}

// The action leaves the app: only behind the parental gate, which leaves the view up when it
// is not passed.
void CreativeView::follow() {
  std::weak_ptr<CreativeView> self = weak_from_this();
  safety::ParentalGate gate(context_);
  gate.show_dialog({.success_callback = [self] {
    const auto view = self.lock();
    // The view may have been closed or dropped while the dialog was up; then the address is not
    // opened and on_close does not run a second time.
    if (!view || view->closed_) return;
    view->context_.engine.native().openURL(view->action_url);
    view->close(true);
  }});
}

bool CreativeView::key(const engine::KeyEvent& event) {
  // Until the delay has passed every key is taken, not just the back key, so nothing else reacts
  // to an early press.
  if (!back_button_enabled) return true;
  const engine::DeviceInfo& device = context_.engine.native().device();
  // The device back key: Android's, the desktop's stand-in (Escape), the simulator's "q".
  const bool backKey = (event.keyName == "back" && (device.platform == "android" || device.platform == "desktop")) ||
                       (event.keyName == "q" && device.simulator);
  if (!backKey) return false;
  // Only the press closes; the release is still reported as handled so that no later listener
  // treats it as its own back key.
  if (event.phase == "down") close(false);
  return true;
}

// Always tears down first, so repeated calls never leave two listeners or timers. With `enabled`
// false it can be called again without harm, as happens when the destructor follows an earlier
// close.
void CreativeView::start(bool enabled) {
  if (object_) object_->cancel_timer(kEnableBackButtonTimer);
  if (keyListener_ != 0) context_.engine.events().removeListener(keyListener_);
  keyListener_ = 0;
  if (!enabled || !object_) return;
  std::weak_ptr<CreativeView> self = weak_from_this();
  keyListener_ = context_.engine.events().addKeyListener([self](const engine::KeyEvent& event) {
    const auto view = self.lock();
    return view ? view->key(event) : false;
  });
  // Stored under the same name that cancel_timer is given above; under another name the pending
  // timer would not be found.
  object_->timers[kEnableBackButtonTimer] = context_.engine.timers().performWithDelay(
      kBackButtonDelayMs, [self](const engine::TimerEvent&) {
        if (const auto view = self.lock()) view->back_button_enabled = true;
      });
}

void CreativeView::on_destroy() { start(false); }

}  // namespace house
