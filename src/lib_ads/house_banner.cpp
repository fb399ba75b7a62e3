// The house banner step of the manager: held data, the request for fresh data, placing the
// picture at the top or bottom visible edge, its one download per data refresh, and the tap
// that leaves the app (behind the parental gate).
#include "lib_ads/house_banner.h"

#include "app/context.h"
#include "app/maker_servers.h"
#include "app/record.h"
#include "engine/files.h"
#include "engine/picture_file.h"
#include "lib_ads/lib_ads_v2.h"
#include "safety/parental_gate.h"

namespace lib_ads {

using engine::Json;

namespace {

// Absent, the last update counts as two days ago.
constexpr int64_t kNoBannerUpdateAge = 2 * BANNER_DATA_MAX_AGE;
constexpr const char* kBuiltinBannerName = "house_banner";
constexpr const char* kBuiltinBannerUrl = "www.frostella.app/games";
constexpr long kBannerDataTimeoutMs = 15000;

bool isText(const Json& data, const char* key) { return data.contains(key) && data[key].is_string(); }

}  // namespace

bool is_valid_banner_data(const Json& data) {
  if (!data.is_object() || !isText(data, "name") || !isText(data, "url")) return false;
  const std::string name = data["name"].get<std::string>();
  const auto plain = engine::safeFileName(name);
  return plain && *plain == name && !data["url"].get<std::string>().empty();
}

std::optional<Json> bannerDataFromAnswer(std::string_view body) {
  std::optional<Json> parsed = engine::parseJson(body);
  if (!parsed || !is_valid_banner_data(*parsed)) return std::nullopt;
  return Json{{"name", (*parsed)["name"]}, {"url", (*parsed)["url"]}};
}

Json builtinBannerData(const std::string& store) {
  return {{"name", kBuiltinBannerName}, {"url", std::string(kBuiltinBannerUrl) + "?store=" + engine::queryValue(store)}};
}

BannerSize houseBannerSize(const std::string& orientation) {
  if (orientation == "landscape") return {570, 42};
  return {360, 50};
}

std::string bannerImageFile(const Json& data, const std::string& orientation, const std::string& suffix) {
  return data["name"].get<std::string>() + "_" + orientation + suffix + ".png";
}

std::string bannerImageBaseName(const Json& data, const std::string& orientation) {
  return bannerImageFile(data, orientation, "");
}

bool LibAdsV2::show_zobrik_banner(bool load) {
  if (!ad_unit_enabled(kBanner) || banners_disabled) {
    log("show_zobrik_banner - banners disabled");
    return false;
  }
  if (zobrik_banner_disabled) {
    log("show_zobrik_banner - zobrik banner disabled");
    return false;
  }
  remove_zobrik_banner();
  if (keep_banner_hidden || !load) return false;
  if (!zobrik_banner_data) holdHouseBannerData();
  const auto last = data.find("last_banner_update");
  const double lastUpdate = last != data.end() && last->is_number() ? last->get<double>()
                                                                     : static_cast<double>(now() - kNoBannerUpdateAge);
  const bool fresh = !zobrik_banner_data || static_cast<double>(now()) - lastUpdate > BANNER_DATA_MAX_AGE || debug_;
  if (!fresh) {
    place_zobrik_banner();
    return true;
  }
  if (store_.empty() || appId_.empty()) return false;
  request_zobrik_banner_data();
  return true;
}

void LibAdsV2::remove_zobrik_banner() {
  if (zobrik_banner) zobrik_banner->removeSelf();
  zobrik_banner.reset();
}

void LibAdsV2::holdHouseBannerData() {
  Json found = builtinBannerData(store_);
  if (context_.persistence.fileExists(kBannerDataFile)) {
    found = context_.persistence.loadTable(kBannerDataFile).value_or(Json());
  }
  if (is_valid_banner_data(found)) zobrik_banner_data = found;
}

void LibAdsV2::request_zobrik_banner_data() {
  zobrik_banner_download_tried = false;
  // One request at a time: its answer places the banner for every step that asked.
  if (zobrikBannerRequestPending_ || !bridges_.downloader) return;
  const std::string orientation = app::textOr(context_.zobrik_settings, "orientation", "portrait");
  const std::string url = app::makerUrl(context_.zobrik_settings, app::MakerServer::Ads, kBannerDataPath) +
                          "?app=" + engine::queryValue(appId_) + "&store=" + engine::queryValue(store_) +
                          "&orientation=" + engine::queryValue(orientation) + "&suffix=" + engine::queryValue(context_.metrics.suffix);
  zobrikBannerRequestPending_ = true;
  bridges_.downloader->get(url, [this](const engine::HttpResponse& response) { on_zobrik_banner_data(response); });
}

void LibAdsV2::on_zobrik_banner_data(const engine::HttpResponse& response) {
  zobrikBannerRequestPending_ = false;
  const std::optional<Json> answer =
      response.ok && response.status == 200 ? bannerDataFromAnswer(response.body) : std::nullopt;
  if (answer) {
    data["last_banner_update"] = now();
    saveData();
    context_.persistence.saveTable(*answer, kBannerDataFile);
    zobrik_banner_data = answer;
  } else {
    log("house banner data error: " + (response.ok ? "status " + std::to_string(response.status) : response.error));
  }
  place_zobrik_banner();
}

void LibAdsV2::place_zobrik_banner() {
  if (!zobrik_banner_data) return;
  // The callers' wish may have changed while the data was on its way.
  if (zobrik_banner_disabled || keep_banner_hidden) return;
  const std::string orientation = app::textOr(context_.zobrik_settings, "orientation", "portrait");
  const std::string file = bannerImageFile(*zobrik_banner_data, orientation, context_.metrics.suffix);
  const std::string base = bannerImageBaseName(*zobrik_banner_data, orientation);
  const engine::Files& files = context_.engine.files();
  std::string shown;
  if (files.exists(std::string(kBannerResourceFolder) + file, engine::Folder::Resources)) {
    shown = std::string(kBannerResourceFolder) + base;
  } else if (files.exists(file, engine::Folder::Documents)) {
    shown = files.path(base, engine::Folder::Documents).string();
  } else {
    if (zobrik_banner_download_tried) {
      log("ZOBRIK image download already tried");
      return;
    }
    download_zobrik_banner_image(file);
    return;
  }
  remove_zobrik_banner();
  const BannerSize size = houseBannerSize(orientation);
  zobrik_banner = context_.engine.graphics().newImage(&bannerLayer(), shown, size.width, size.height);
  zobrik_banner->x = engine::Letterbox::kCanvasWidth / 2;
  const app::VisibleArea& visible = context_.metrics.visible;
  const bool bottom = bannerEdge() == "bottom";
  zobrik_banner->anchorY = bottom ? 1 : 0;
  zobrik_banner->y = static_cast<float>(bottom ? visible.bottom() : visible.top);
  zobrik_banner->addTouchListener([this](engine::TouchEvent& event) {
    if (event.phase == engine::TouchPhase::Began) on_zobrik_banner_touch();
    return true;
  });
}

// The picture is written under its staged name beside its final one and takes that name only
// when it is a picture: an error page or a truncated file never replaces anything, and a kill
// before the check leaves only a staged file, which the next start removes.
void LibAdsV2::download_zobrik_banner_image(const std::string& file) {
  zobrik_banner_download_tried = true;
  const auto name = engine::safeFileName(file);
  if (!name || zobrikImageDownload_ != 0) return;
  const engine::Files& files = context_.engine.files();
  const std::filesystem::path target = files.path(*name);
  const std::filesystem::path incoming = engine::stagedPathFor(target);
  engine::HttpRequest request;
  request.url = app::makerUrl(context_.zobrik_settings, app::MakerServer::Ads,
                              std::string(kBannerImageFolder) + engine::queryValue(*name));
  request.timeoutMs = kBannerDataTimeoutMs;
  zobrikImageDownload_ = context_.engine.http().download(
      request, incoming, [this, incoming, target](const engine::HttpResponse& response) {
        zobrikImageDownload_ = 0;
        if (!response.ok || response.file.empty() || !engine::acceptPictureFile(response.file, target)) {
          log("house banner image download error: " + response.url);
        }
        std::error_code ignored;
        std::filesystem::remove(incoming, ignored);  // a failed transfer's file, if any
        place_zobrik_banner();
      });
}

void LibAdsV2::on_zobrik_banner_touch() {
  if (!zobrik_banner_data) return;
  context_.utils.logEvent("crosspromo_banner", store_, appId_);
  const std::string url = (store_ == "windows" ? "zune:" : "https://") + (*zobrik_banner_data)["url"].get<std::string>();
  // Every link that leaves the app waits for a grown-up's answer.
  safety::ParentalGate gate(context_);
  gate.show_dialog({.success_callback = [&context = context_, url] { context.engine.native().openURL(url); }});
}

}  // namespace lib_ads
