// The house ad on screen: a full-screen layered object built from a creative and its layout
// template (template_layout.h), with the close and action targets, a shield that swallows
// touches, and the back key taken over while it is up.
//
// The view owns what it draws. close() tells the owner first (on_close, with whether the ad
// was followed) and then takes the view down; the owner may drop its reference inside
// on_close.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/events.h"
#include "engine/json_fwd.h"
#include "engine/touch_event.h"
#include "lib_ads/house/template_layout.h"
#include "ui/lib_object.h"

namespace app {
class Context;
}

namespace house {

class CreativeView : public std::enable_shared_from_this<CreativeView> {
 public:
  // How long the back key is swallowed after the view comes up, in ms.
  static constexpr double kBackButtonDelayMs = 1000;

  // Builds the view for `screen` (the visible screen in points); null when the template has no
  // layout or the creative no assets map. The view is not yet on screen: the caller inserts
  // object()->view() where it belongs.
  static std::shared_ptr<CreativeView> create(app::Context& context, const engine::Json& creative,
                                              const engine::Json& templateRecord, const Screen& screen);
  ~CreativeView();
  CreativeView(const CreativeView&) = delete;
  CreativeView& operator=(const CreativeView&) = delete;

  const std::shared_ptr<ui::LayeredObject>& object() const { return object_; }
  const Layout& layout() const { return layout_; }

  std::string action_url;
  bool back_button_enabled = false;
  std::function<void(bool clicked)> on_close;

  // Calls on_close(clicked) when set, then destroys the view.
  void close(bool clicked = false);
  // The listener of every object with a touch target; swallows every touch.
  bool touch(const engine::TouchEvent& event, const std::string& touchId, engine::DisplayObject& target);
  // The key listener while the view is up; true when the key is swallowed.
  bool key(const engine::KeyEvent& event);
  // true: listens to keys and starts the back-key delay; false: stops both.
  void start(bool enabled);
  void on_destroy();
  bool closed() const { return closed_; }

 private:
  CreativeView(app::Context& context, Layout layout, const Screen& screen);
  void build();
  engine::DisplayObjectPtr makeObject(const Node& node);
  void follow();

  app::Context& context_;
  Layout layout_;
  std::shared_ptr<ui::LayeredObject> object_;
  engine::ListenerId keyListener_ = 0;
  bool closed_ = false;
};

}  // namespace house
