/*
 * Builds a ui button from a picture pair, prefixing both file names with the catalogue's folder
 * and giving both states the same size, then inserts it into the layer.
 */
#include "scenes/game/image_button.h"

#include "scenes/game/catalogue.h"

namespace scenes::game {

ui::ButtonPtr addImageButton(engine::Engine& engine, engine::Group& layer, const ImageButton& look,
                             std::function<void()> released) {
  ui::ButtonOptions options;
  options.defaultSrc = std::string(Catalogue::kFolder) + look.normal;
  options.overSrc = std::string(Catalogue::kFolder) + look.pressed;
  options.defaultX = options.overX = look.width;
  options.defaultY = options.overY = look.height;
  options.multiClick = true;
  options.x = look.x;
  options.y = look.y;
  // The handler owns `released`, so whatever that captures must stay valid while the button can
  // fire.
  options.onRelease = [released = std::move(released)](engine::TouchEvent&) {
    released();
    return true;
  };
  auto button = ui::newButton(engine, options);
  layer.insert(button);
  return button;
}

}  // namespace scenes::game
