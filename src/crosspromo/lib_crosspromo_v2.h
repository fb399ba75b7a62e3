// `lib_crosspromo_v2`: the strip of the maker's other games at the bottom of the menu, one
// 255 x 57 banner at a time with a caption, two arrows and automatic rotation.
//
// The catalogue comes from the maker's web server at most once a day (sooner when a listed
// game's banner is missing), is kept in "crosspromo.json" with its version and age in
// "crosspromo_version.json", and its banners are downloaded one at a time into the documents
// folder under the prefix "v2_" (so that no server name meets a file of the app's own). A
// default catalogue with its banners ships under "cross_v2/", so the strip works
// without a network. Installed games are left out where the device can tell.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "crosspromo/crosspromo_module.h"
#include "engine/files.h"
#include "engine/http.h"
#include "engine/timers.h"
#include "ui/lib_object.h"

namespace crosspromo {

// One showable game of the strip.
struct BannerRecord {
  std::string url;    // the store address, without its scheme
  std::string image;  // the file name in `image_dir`
  engine::Folder image_dir = engine::Folder::Resources;
  std::string app_name;
  std::string app_id;
  float width = 255;
  float height = 57;
};

class LibCrosspromoV2 : public CrossPromoModule {
 public:
  static constexpr const char* kListFile = "crosspromo.json";
  static constexpr const char* kVersionFile = "crosspromo_version.json";
  static constexpr const char* kFolder = "cross_v2/";
  static constexpr const char* kPicturePrefix = "v2_";
  static constexpr const char* kEndpoint = "cooking_games/crosspromo.php";
  static constexpr const char* kAnalyticsCategory = "crosspromo_v2";
  static constexpr int64_t kDataMaxAgeSeconds = 86400;
  static constexpr double kDownloadPauseMs = 1000;
  static constexpr double kDefaultRotateSeconds = 15;
  static constexpr float kBannerWidth = 255;
  static constexpr float kBannerHeight = 57;
  static constexpr float kArrowSize = 30;
  static constexpr float kArrowX = 145;
  // Free between an arrow's touch area and the banner's.
  static constexpr float kArrowAreaGap = 0.5f;
  static constexpr float kCaptionY = -38.5f;

  explicit LibCrosspromoV2(app::Context& context);
  ~LibCrosspromoV2() override;

  std::string lib_version() const override { return "v2"; }
  void init(const InitOptions& options) override;
  // Opens "https://" + the address ("zune:" + it in the "windows" edition).
  void openDownloadURL(const engine::Json& address) override;
  void destroy() override;

  // What tests look at.
  bool active() const { return active_; }
  const std::shared_ptr<ui::LayeredObject>& strip() const { return strip_; }
  const std::shared_ptr<ui::LayeredObject>& loadingDots() const { return dots_; }
  const std::vector<BannerRecord>& records() const { return records_; }
  int currentIndex() const { return index_; }
  double rotateTime() const { return rotateTime_; }
  bool requestRunning() const { return request_ != 0; }
  // The banner record on display, or null.
  const BannerRecord* shownRecord() const;
  // Loads the banner in a direction: "next", "prev" or "" (the current one).
  void loadBanner(const std::string& direction = "");
  // The catalogue request for a version.
  std::string requestUrl(double version) const;

 private:
  void log(const std::string& message) const;
  void readInstalled();
  engine::Json defaultList();
  std::optional<engine::Json> cachedList() const;
  // Whether the game's picture ships with the app (its id is in the default list).
  bool shipped(const engine::Json& game);
  bool pictureAvailable(const engine::Json& game);
  std::string downloadedName(const engine::Json& game) const;
  void decide();
  void askServer(double version);
  void answered(const engine::HttpResponse& response);
  bool acceptAnswer(const engine::Json& answer);
  void startFetching();
  void walk();
  void download(const engine::Json& game);
  void downloaded(const engine::HttpResponse& response, const std::string& name);
  void buildStrip();
  void removeDots();
  std::vector<BannerRecord> parse(const engine::Json& games);
  void buildContent();
  void updateArrows();
  void setRotation();
  void updateData();
  engine::DisplayObjectPtr makeArrow(engine::Group& layer, const std::string& direction, float x);

  app::Context& context_;
  bool active_ = false;
  engine::Group* parent_ = nullptr;
  std::function<void(const engine::Json&)> callback_;
  float titleOffset_ = 0;
  std::shared_ptr<ui::LayeredObject> strip_;
  std::shared_ptr<ui::LayeredObject> dots_;
  engine::HttpId request_ = 0;
  engine::HttpId download_ = 0;
  engine::TimerHandle nextDownload_ = 0;
  bool downloadsStopped_ = false;
  std::optional<std::set<std::string>> installed_;
  std::optional<engine::Json> defaultList_;
  std::set<std::string> defaultIds_;
  double rotateTime_ = kDefaultRotateSeconds;
  engine::Json walkList_ = engine::Json::array();  // the cached list as the walk read it
  size_t walkPosition_ = 0;
  bool walking_ = false;
  std::vector<BannerRecord> records_;
  int index_ = 1;
  bool disabled_ = false;
};

}  // namespace crosspromo
