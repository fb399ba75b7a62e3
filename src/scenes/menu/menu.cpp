#include "scenes/menu/menu.h"

#include <algorithm>

#include "app/record.h"
#include "app/sound_registry.h"
#include "engine/touch_area.h"

namespace scenes {

namespace {

const std::string kFolder = "menu/";
constexpr const char* kPrivacyPage = "privacy-policy.shtml";
constexpr const char* kDefaultMakerSite = "https://www.frostella.app/";

// The start button's rest-and-wobble, and the short squash of a press.
const std::vector<double> kIdleTimes{2000, 150, 150, 125, 125, 100};
const std::vector<float> kIdleScalesX{1, 1.2f, 0.9f, 1.1f, 0.95f, 1};
const std::vector<float> kIdleScalesY{1, 0.9f, 1.2f, 0.95f, 1.1f, 1};
const engine::Color kVersionColour{0.357f, 0.227f, 0.333f, 0.8f};  // the artwork's plum, readable on cream
// How far the ads banner's frame reaches below the banner band (its scalloped rim).
constexpr double kBannerRimPoints = 10;

constexpr float kIceCreamWidth = 204;
constexpr float kIceCreamHeight = 228;
// The drawn part of the ice cream's picture (its stick, scoops and cone), in its own points
// from the top-left corner: the rest is transparent.
constexpr engine::Bounds kIceCreamDrawn{48, 5, 156, 225};
constexpr double kSmallestIceCream = 0.5;
// The logo's title plate ends this far below the canvas top (the logo hangs from 5 points).
constexpr double kLogoPlateBottom = 145;
constexpr float kPrivacyWidth = 93;
constexpr float kPrivacyHeight = 27;
constexpr double kPrivacyAboveBottom = 109;  // its bottom edge, above the visible bottom
constexpr double kStripHeight = 118;
constexpr float kStartX = 260;
constexpr float kStartSize = 97;
constexpr double kClearance = 4;  // points kept free between the ice cream and a button
const std::vector<double> kPressTimes{100, 50, 50, 50, 50};
const std::vector<float> kPressScales{1.2f, 0.9f, 1.1f, 0.95f, 1};

std::shared_ptr<engine::Image> addImage(engine::Engine& engine, engine::Group& parent, const std::string& file,
                                        float w, float h, float anchorX, float anchorY, double x, double y) {
  auto image = engine.graphics().newImage(&parent, kFolder + file, w, h);
  image->anchorX = anchorX;
  image->anchorY = anchorY;
  image->x = static_cast<float>(x);
  image->y = static_cast<float>(y);
  return image;
}

ui::BounceOptions pressBounce(ui::EffectCallback done) {
  ui::BounceOptions press;
  press.times = kPressTimes;
  press.scales = kPressScales;
  press.callback = std::move(done);
  return press;
}

}  // namespace

Menu::Menu(Services services) : services_(services), context_(services.context) {
  crossPromo_ = crosspromo::chooseModule(context_);
}

bool Menu::highDensity() const { return context_.metrics.scale >= app::ScreenMetrics::kHighDensityScale; }

void Menu::create(const engine::Json&) {
  buildLayout();
  setUpCrossPromotion();
}

void Menu::buildLayout() {
  engine::Engine& engine = context_.engine;
  const app::Utils& utils = context_.utils;
  const app::VisibleArea& visible = context_.metrics.visible;
  const bool velmora = app::textOr(context_.zobrik_settings, "targetPlatform", "") == "velmora";

  background_ = addImage(engine, view(), "bg.png", 360, 570, 0.5f, 0.5f, 160, 240);
  logo_ = addImage(engine, view(), "logo.png", 250, 177, 0, 0, visible.left, utils.calcY(5));
  placeIceCream(velmora);
  if (!velmora) {
    const double bottom = utils.calcYBottom(480) - kPrivacyAboveBottom;
    privacy_ = addImage(engine, view(), "privacy.png", kPrivacyWidth, kPrivacyHeight, 0.5f, 1, 160, bottom);
    // The picture is too low for a finger: its touches are taken kMinTouchSize high, centred on
    // it and as wide as it, clear of the start button beside it and the strip below.
    const auto middle = static_cast<float>(bottom - kPrivacyHeight / 2);
    auto area = engine::addTouchArea(view(), {160 - kPrivacyWidth / 2, middle - engine::kMinTouchSize / 2,
                                              160 + kPrivacyWidth / 2, middle + engine::kMinTouchSize / 2});
    area->addTouchListener([this](engine::TouchEvent& e) {
      if (e.phase == engine::TouchPhase::Began) privacyTouched();
      return true;
    });
    privacyArea_ = area;
  }
  crossPromoBackground_ = addImage(engine, view(), "crosspromotion_bg.png", 360, static_cast<float>(kStripHeight),
                                  0.5f, 1, 160, utils.calcYBottom(480));

  ui::ButtonOptions start;
  start.defaultSrc = kFolder + "button_start.png";
  start.defaultX = start.defaultY = kStartSize;
  start.multiClick = true;
  start.x = kStartX;
  start.y = static_cast<float>(utils.calcYBottom(305));
  start.onRelease = [this](engine::TouchEvent&) {
    startReleased();
    return true;
  };
  start_ = ui::newButton(engine, start);
  view().insert(start_);

  ui::ToggleOptions music;
  music.on = kFolder + "button_sound_11.png";
  music.off = kFolder + "button_sound_12.png";
  music.onWidth = music.onHeight = music.offWidth = music.offHeight = 55;
  if (context_.music_state) music.state = *context_.music_state;
  music.callback = [this](ui::Toggle&) { musicChanged(); };
  music_ = ui::newToggle(engine.graphics(), music);
  music_->x = 35 - 27.5f;  // the toggle's visuals hang from its top-left corner
  music_->y = static_cast<float>(utils.calcYBottom(342)) - 27.5f;
  view().insert(music_);

  version_ = std::make_shared<engine::Text>(
      engine.graphics(), engine::TextOptions{app::textOr(context_.zobrik_settings, "app_version", ""),
                                             "native.systemFont", 8, 0, engine::TextAlign::Left, kVersionColour});
  // In the top-right corner (below the banner band where there is one): at the bottom it ran
  // into the strip's pictures and their labels.
  version_->anchorX = 1;
  version_->anchorY = 0;
  version_->x = static_cast<float>(visible.right() - 2);
  // Where ads show, the banner's frame hangs its rim below the band: the text keeps below it.
  const bool banded = utils.calcY(0) > visible.top;
  version_->y = static_cast<float>(utils.calcY(banded ? kBannerRimPoints + 2 : 2));
  view().insert(version_);

  strip_ = view().add<engine::Group>();
}

void Menu::setUpCrossPromotion() {
  engine::Engine& engine = context_.engine;
  const app::Utils& utils = context_.utils;
  const app::VisibleArea& visible = context_.metrics.visible;
  const double backgroundY = crossPromoBackground_->y;
  if (app::textOr(context_.zobrik_settings, "targetPlatform", "") == "velmora") {
    addImage(engine, *strip_, "crosspromotion_bg_2.png", 107, 37, 0.5f, 0.5f, 160, backgroundY - 50);
    return;
  }
  crosspromo::InitOptions options;
  options.size_x = 58.5f;
  options.size_y = 81;
  options.parent_group = strip_.get();
  options.start_x = static_cast<float>(29 + visible.left);
  options.item_callback = [this](const engine::Json& item) {
    services_.gate.show_dialog({[this, item] { crossPromo_->openDownloadURL(item); }, nullptr});
  };
  crossPromo_->init(options);
  if (crossPromo_->lib_version() == "v2") {
    strip_->x = 160;
    strip_->y = static_cast<float>(visible.bottom() - 46);
  } else {
    addImage(engine, view(), "firstscreen_download_more.png", 119, 11, 0.5f, 1, 160, backgroundY - 85);
    strip_->y = static_cast<float>(utils.calcYBottom(455));
  }
}

void Menu::willShow() {
  if (services_.gdpr_notice) services_.gdpr_notice->load();
}

void Menu::willHide() {
  // Leaving the menu ends the consent notice's visit: its answer, if still to come, is ignored.
  if (services_.gdpr_notice) services_.gdpr_notice->destroy();
}

// The ice cream stands between the logo's title plate and the buttons: above the privacy
// button (or the strip), left of the start button. Where the screen is too short for it (the
// "itunes" banner band takes 50 points), it is drawn smaller rather than behind a button.
void Menu::placeIceCream(bool velmora) {
  const app::Utils& utils = context_.utils;
  const app::VisibleArea& visible = context_.metrics.visible;
  const double wanted =
      utils.calcY(std::min(utils.calcYBottom(256), (context_.calcY(182) + utils.calcYBottom(345)) / 2));
  const double floor =
      utils.calcYBottom(480) - (velmora ? kStripHeight : kPrivacyAboveBottom + kPrivacyHeight) - kClearance;
  const double ceiling = utils.calcY(kLogoPlateBottom);
  const double drawnAbove = kIceCreamHeight / 2 - kIceCreamDrawn.yMin;
  const double drawnBelow = kIceCreamDrawn.yMax - kIceCreamHeight / 2;
  const double scale = std::clamp((floor - ceiling) / (drawnAbove + drawnBelow), kSmallestIceCream, 1.0);
  const double y = std::min(std::max(wanted, ceiling + drawnAbove * scale), floor - drawnBelow * scale);
  const double right = kStartX - kStartSize / 2 - kClearance;
  const double x = std::min(165 + visible.left, right - (kIceCreamDrawn.xMax - kIceCreamWidth / 2) * scale);
  iceCream_ = addImage(context_.engine, view(), "ice-cream.png", kIceCreamWidth, kIceCreamHeight, 0.5f, 0.5f, x, y);
  iceCream_->xScale = iceCream_->yScale = static_cast<float>(scale);
}

engine::Bounds Menu::iceCreamDrawnBounds() const {
  if (!iceCream_) return {};
  const engine::Point corner{-iceCream_->anchorX * iceCream_->width(), -iceCream_->anchorY * iceCream_->height()};
  engine::Bounds drawn;
  for (const engine::Point at : {engine::Point{kIceCreamDrawn.xMin, kIceCreamDrawn.yMin},
                                 engine::Point{kIceCreamDrawn.xMax, kIceCreamDrawn.yMax}}) {
    drawn.add(iceCream_->localToContent({corner.x + at.x, corner.y + at.y}));
  }
  return drawn;
}

void Menu::didShow() {
  if (highDensity()) startSnow();
  context_.engine.scenes().removeScene("game");
  if (!workshopPreload_) workshopPreload_ = std::make_unique<game::WorkshopPreload>(context_);
  input_ = true;
  startIdleLoop();
  // "Rate" leaves the app for the store: behind the parental gate, as every such link.
  context_.utils.rateDialog([this](std::function<void()> go, std::function<void()> stay) {
    services_.gate.show_dialog({std::move(go), std::move(stay)});
  });
  context_.utils.logScreen(context_.engine.scenes().currentName());
  if (app::isTrue(context_.zobrik_settings, "dff_interstitials")) context_.lib_ads->hide_banner();
}

void Menu::startSnow() {
  particles_ = std::make_unique<engine::Particles>(context_.engine);
  particles_->createParticleType("Snow", context_.snowProperties.type());
  auto emitter = particles_->createEmitter("E1", 160, 0, 180, true);
  // Just above the background: the flakes fall behind the logo and the buttons, which they
  // would otherwise wash out.
  view().insert(1, emitter);
  particles_->attachParticleType("E1", "Snow", 2, 500, 0);
  particles_->startEmitter("E1");
  particles_->startAutoUpdate();
}

void Menu::didHide() {
  if (highDensity() && particles_) {
    particles_->cleanUp();
    particles_.reset();
  }
  context_.music_state = music_->state;
  context_.utils.showRateDialog = true;
}

void Menu::destroy() {
  context_.engine.timers().cancel(inputTimer_);
  context_.engine.timers().cancel(resourcesTimer_);
  crossPromo_->destroy();
  if (particles_) particles_->cleanUp();
  for (engine::DisplayObjectPtr object : {engine::DisplayObjectPtr(background_), engine::DisplayObjectPtr(logo_),
                                          engine::DisplayObjectPtr(version_), engine::DisplayObjectPtr(start_),
                                          engine::DisplayObjectPtr(music_)}) {
    if (object) object->removeSelf();
  }
}

void Menu::overlayBegan(const std::string&) {
  ui::BounceOptions stop;
  stop.action = "stop";
  services_.effects.bounce(start_, stop);
}

void Menu::overlayEnded(const std::string&) { startIdleLoop(); }

void Menu::startIdleLoop() {
  ui::BounceOptions idle;
  idle.times = kIdleTimes;
  idle.scales_x = kIdleScalesX;
  idle.scales_y = kIdleScalesY;
  idle.loop = true;
  services_.effects.bounce(start_, idle);
}

void Menu::startReleased() {
  if (!input_) return;
  input_ = false;
  context_.playSound("button");
  services_.effects.bounce(start_, pressBounce([this] { enterWorkshop(); }));
}

void Menu::enterWorkshop() {
  // The browser may still be fetching the workshop's files: the page's loading indicator shows
  // their progress meanwhile, and the workshop opens once they are in.
  context_.engine.timers().cancel(resourcesTimer_);
  if (!context_.engine.files().resourcesReady()) {
    resourcesTimer_ = context_.engine.timers().performWithDelay(kResourcesPollMs, [this](const engine::TimerEvent&) {
      if (context_.engine.files().resourcesReady()) enterWorkshop();
    }, 0);
    return;
  }
  if (!app::isTrue(context_.zobrik_settings, "dff_interstitials")) context_.lib_ads->show_interstitial("play_button");
  context_.engine.scenes().gotoScene("game", {engine::SceneChange::Effect::CrossFade, kChangeMs});
  inputTimer_ = context_.engine.timers().performWithDelay(kInputBackMs,
                                                          [this](const engine::TimerEvent&) { input_ = true; });
}

void Menu::musicChanged() {
  services_.effects.bounce(music_, pressBounce([this] {
    if (music_->state) {
      context_.resumeSound(app::SoundRegistry::kMusicChannel);
    } else {
      context_.pauseSound(app::SoundRegistry::kMusicChannel);
    }
    context_.playSound("button");
  }));
}

void Menu::privacyTouched() {
  if (!input_) return;
  services_.gate.show_dialog({[this] {
                                context_.engine.native().alerts().show(
                                    "Confirm", "Would you like to visit our Privacy Policy webpage?", {"No", "Yes"},
                                    [this](int button) {
                                      if (button != 2) return;
                                      const std::string site =
                                          app::textOr(context_.zobrik_settings, "maker_web_site", kDefaultMakerSite);
                                      context_.engine.native().openURL(site + kPrivacyPage);
                                    });
                              },
                              nullptr});
}

}  // namespace scenes
