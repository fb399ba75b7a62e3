// `crosspromo`: the older cross-promotion of the menu, a row of the maker's games that the
// child drags and flings like a carousel; icons shrink with their distance from the centre.
//
// The catalogue comes from the maker's web server ("cooking_games/list.php"), kept in the
// key-value files "crossPromo.data" (the games), "crossPromoVersion.data" (the version held)
// and "crossPromoRemoteVersion.data" (the newest version the server reported); its icons are
// downloaded, a few at a time, into the folder "cross/" of the documents. While the catalogue
// is incomplete a check runs every 500 ms; after 20 checks (about ten seconds) the default
// catalogue under "cross/" of the resources is shown.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "crosspromo/crosspromo_module.h"
#include "crosspromo/slider_row.h"
#include "engine/events.h"
#include "engine/files.h"
#include "engine/http.h"
#include "engine/image.h"
#include "engine/timers.h"
#include "engine/touch_event.h"
#include "ui/lib_object.h"

namespace crosspromo {

class CrossPromo : public CrossPromoModule {
 public:
  static constexpr const char* kListFile = "crossPromo.data";
  static constexpr const char* kVersionFile = "crossPromoVersion.data";
  static constexpr const char* kRemoteVersionFile = "crossPromoRemoteVersion.data";
  static constexpr const char* kFolder = "cross/";
  // Downloaded icons live in a folder of their own in the documents, under the server's names,
  // so that no name a server gives can replace a file the app keeps.
  static constexpr const char* kIconFolder = "cross/";
  static constexpr size_t kDownloadsAtOnce = 4;
  static constexpr const char* kListEndpoint = "cooking_games/list.php";
  static constexpr const char* kVersionEndpoint = "cooking_games/version.php";
  static constexpr float kDefaultSizeX = 96;
  static constexpr float kDefaultSizeY = 130;
  static constexpr float kIconAnchorY = 0.72f;
  static constexpr float kTapLimit = 10;
  static constexpr double kCheckEveryMs = 500;
  static constexpr int kMaxChecks = 20;
  static constexpr int kMaxRefreshes = 20;
  static constexpr int64_t kRefreshAgeSeconds = 604800;

  // One icon of the row.
  struct Icon {
    std::shared_ptr<engine::Image> image;
    int index = 0;
    int data_index = 0;  // the game's place in the shown games list (from 0)
    std::string app_name;
  };

  explicit CrossPromo(app::Context& context);
  ~CrossPromo() override;

  // Without a lib_version the menu adds its own caption.
  std::string lib_version() const override { return ""; }
  void init(const InitOptions& options) override;
  // Opens the store page of the game at that index of the shown games list.
  void openDownloadURL(const engine::Json& index) override;
  void destroy() override;
  bool newAppsExist();
  void removeSlideListener();

  bool newApps = false;
  float last_x = 0;

  // What tests look at.
  const std::vector<Icon>& icons() const { return icons_; }
  const engine::Json& games() const { return games_; }
  const std::shared_ptr<ui::LayeredObject>& loadingDots() const { return dots_; }
  bool gliding() const { return glideListener_ != 0; }
  double velocity() const { return glide_.velocity; }
  int refreshCount() const { return refreshCount_; }
  int checkCount() const { return checkCount_; }
  // The canvas x of an icon's position.
  float screenX(const Icon& icon) const;
  std::string listUrl(double version) const;

 private:
  enum class Mode { Full, Refresh };

  void log(const std::string& message) const;
  void build();
  std::optional<engine::Json> storedList() const;
  bool complete();
  // The icon's file in the documents: its density-specific name inside kIconFolder.
  std::string iconName(const engine::Json& game) const;
  double localVersion();
  void requestDownload(Mode mode);
  void listAnswered(const engine::HttpResponse& response);
  void downloadIcons(const engine::Json& games);
  void startIconDownloads();
  void versionAnswered(const engine::HttpResponse& response);
  void check();
  void showDefaults();
  void createSlider(engine::Folder folder);
  void clearIcons();
  void layoutFrom(size_t anchor);
  void keepEndsAtCentre(bool spring);
  bool iconTouched(size_t which, engine::TouchEvent& event);
  void iconTapped(const Icon& icon);
  void glideFrame(const engine::FrameEvent& frame);
  void removeDots();

  app::Context& context_;
  engine::GroupPtr group_;
  float sizeX_ = kDefaultSizeX;
  float sizeY_ = kDefaultSizeY;
  float startX_ = 160;
  float rowY_ = 0;
  float runningX_ = 160;
  std::function<void(const engine::Json&)> callback_;
  std::vector<Icon> icons_;
  engine::Json games_ = engine::Json::array();
  size_t anchor_ = 0;
  Glide glide_;
  engine::ListenerId glideListener_ = 0;
  engine::TimerHandle checkTimer_ = 0;
  int checkCount_ = 0;
  std::shared_ptr<ui::LayeredObject> dots_;
  int refreshCount_ = 0;
  bool suppressDownloads_ = false;
  engine::HttpId listRequest_ = 0;
  engine::HttpId versionRequest_ = 0;
  std::vector<engine::HttpId> downloads_;
  // Icons still to download: the address and the file name (inside kIconFolder).
  std::deque<std::pair<std::string, std::string>> iconQueue_;
  // The touch on an icon: where it began, when, and the finger's offset from the icon.
  float touchStartX_ = 0;
  double touchStartTime_ = 0;
  float touchOffset_ = 0;
};

}  // namespace crosspromo
