// The scene "menu": the title artwork, the bouncing start button that leads to the workshop,
// the music switch, the version, the privacy-policy button behind the parental gate and the
// strip of the maker's other games.
#pragma once

#include <memory>

#include "crosspromo/crosspromo_module.h"
#include "engine/image.h"
#include "engine/particles.h"
#include "engine/scenes.h"
#include "engine/text.h"
#include "scenes/game/preload.h"
#include "scenes/services.h"
#include "ui/toggle.h"
#include "ui/ui.h"

namespace scenes {

class Menu : public engine::Scene {
 public:
  static constexpr double kChangeMs = 200;
  static constexpr double kInputBackMs = 100;
  // How often a start waiting for the browser's resources asks whether they are in.
  static constexpr double kResourcesPollMs = 100;

  explicit Menu(Services services);

  void create(const engine::Json& params) override;
  void willShow() override;
  void willHide() override;
  void didShow() override;
  void didHide() override;
  void destroy() override;
  void overlayBegan(const std::string& overlay) override;
  void overlayEnded(const std::string& overlay) override;

  // What tests and scripts look at.
  bool inputEnabled() const { return input_; }
  const ui::ButtonPtr& startButton() const { return start_; }
  const std::shared_ptr<ui::Toggle>& musicToggle() const { return music_; }
  const engine::DisplayObjectPtr& privacyButton() const { return privacy_; }
  // The undrawn area around the privacy button's picture that takes its touches.
  const engine::DisplayObjectPtr& privacyTouchArea() const { return privacyArea_; }
  const std::shared_ptr<engine::Text>& versionText() const { return version_; }
  const std::shared_ptr<engine::Image>& crossPromotionBackground() const { return crossPromoBackground_; }
  // The drawn part of the ice cream (the picture's main subject), in canvas points.
  engine::Bounds iceCreamDrawnBounds() const;
  crosspromo::CrossPromoModule* crossPromotion() const { return crossPromo_.get(); }

 private:
  void buildLayout();
  void placeIceCream(bool velmora);
  void setUpCrossPromotion();
  void startIdleLoop();
  void startReleased();
  void enterWorkshop();
  void musicChanged();
  void privacyTouched();
  void startSnow();
  bool highDensity() const;

  Services services_;
  app::Context& context_;
  std::unique_ptr<crosspromo::CrossPromoModule> crossPromo_;
  std::unique_ptr<engine::Particles> particles_;
  bool input_ = false;
  engine::TimerHandle inputTimer_ = 0;
  engine::TimerHandle resourcesTimer_ = 0;
  std::shared_ptr<engine::Image> background_, logo_, iceCream_, crossPromoBackground_;
  engine::DisplayObjectPtr privacy_;
  engine::DisplayObjectPtr privacyArea_;
  ui::ButtonPtr start_;
  std::shared_ptr<ui::Toggle> music_;
  std::shared_ptr<engine::Text> version_;
  engine::GroupPtr strip_;
  // Reads the workshop's first pictures while the menu idles.
  std::unique_ptr<game::WorkshopPreload> workshopPreload_;
};

}  // namespace scenes
