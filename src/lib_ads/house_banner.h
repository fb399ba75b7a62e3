// The maker's own cross-promotion banner: its data ("lib_ads_banner.json", or the built-in
// data of the store), the request for fresh data, the picture looked for in the resources and
// the documents, its one download per data refresh, and where it sits on screen. HouseBanner
// owns that state; the manager's `show_zobrik_banner` decides when it is asked for.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/http.h"
#include "engine/image.h"
#include "engine/json.h"

namespace app {
class Context;
}
namespace engine {
class Group;
}

namespace lib_ads {

class SettingsDownloader;

inline constexpr std::string_view kBannerDataFile = "lib_ads_banner.json";
inline constexpr std::string_view kBannerDataPath = "cooking_games/banners.php";
inline constexpr std::string_view kBannerImageFolder = "cooking_games/banners/";
inline constexpr std::string_view kBannerResourceFolder = "lib_ads/";
inline constexpr int64_t BANNER_DATA_MAX_AGE = 86400;

// "name" and "url" present, "url" not empty. "name" must also be a plain file name, since the
// picture's file is made from it: a name holding a path is refused.
bool is_valid_banner_data(const engine::Json& data);

// The data in an answer's body; nothing when the body is not JSON or the data is not valid.
std::optional<engine::Json> bannerDataFromAnswer(std::string_view body);

// The house banner data of a store, used until the server has given some.
engine::Json builtinBannerData(const std::string& store);

// The banner's size in points for the settings' `orientation`.
struct BannerSize {
  float width = 360;
  float height = 50;
};
BannerSize houseBannerSize(const std::string& orientation);

// The picture file of the data for an orientation and an artwork suffix ("" or "-hd"), and
// the base name it is shown under, from which the artwork density rule picks the "-hd" file.
std::string bannerImageFile(const engine::Json& data, const std::string& orientation, const std::string& suffix);
std::string bannerImageBaseName(const engine::Json& data, const std::string& orientation);

// The house banner's picture on screen, its data and its one download per data refresh.
class HouseBanner {
 public:
  // What the banner needs of the manager.
  struct Host {
    SettingsDownloader* downloader = nullptr;  // the data request goes through it; none: no request
    std::function<engine::Group&()> layer;     // where the picture goes
    std::function<std::string()> edge;         // "top" or "bottom"
    std::function<bool()> wanted;              // false while the banner is off or kept hidden
    std::function<void()> dataRenewed;         // the server gave fresh data (its time is recorded)
    std::function<void(std::string_view)> log;
  };

  HouseBanner(app::Context& context, std::string store, std::string appId, Host host);
  ~HouseBanner();
  HouseBanner(const HouseBanner&) = delete;
  HouseBanner& operator=(const HouseBanner&) = delete;

  // The picture on screen, while there is one; the data held, when there is some.
  const std::shared_ptr<engine::Image>& image() const { return image_; }
  const std::optional<engine::Json>& data() const { return data_; }

  // Takes the data file's data (or the store's built-in data) when none is held yet.
  void holdData();
  // Asks the server for fresh data; its answer (or failure) places the banner.
  void requestData();
  // Shows the picture of the held data, downloading it once when the device has none.
  void place();
  void remove();

 private:
  void onData(const engine::HttpResponse& response);
  void downloadImage(const std::string& file);
  void touched();

  app::Context& context_;
  std::string store_;
  std::string appId_;
  Host host_;
  std::shared_ptr<engine::Image> image_;
  std::optional<engine::Json> data_;
  bool downloadTried_ = false;
  bool requestPending_ = false;
  engine::HttpId imageDownload_ = 0;
};

}  // namespace lib_ads
