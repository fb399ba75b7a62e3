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
// Written without a scheme, because touched() puts one in front of whatever url the data holds.
constexpr const char* kBuiltinBannerUrl = "www.frostella.app/games";
constexpr long kBannerDataTimeoutMs = 15000;

bool isText(const Json& data, const char* key) { return data.contains(key) && data[key].is_string(); }

}  // namespace

bool is_valid_banner_data(const Json& data) {
  if (!data.is_object() || !isText(data, "name") || !isText(data, "url")) return false;
  const std::string name = data["name"].get<std::string>();
  // A name that safeFileName would change is refused, not repaired, so the name kept in the data
  // is exactly the one the picture's file is built from.
  const auto plain = engine::safeFileName(name);
  return plain && *plain == name && !data["url"].get<std::string>().empty();
}

// Only the two checked fields are copied, so extra keys in the server's answer reach neither the
// held data nor the data file.
std::optional<Json> bannerDataFromAnswer(std::string_view body) {
  std::optional<Json> parsed = engine::parseJson(body);
  if (!parsed || !is_valid_banner_data(*parsed)) return std::nullopt;
  return Json{{"name", (*parsed)["name"]}, {"url", (*parsed)["url"]}};
}

Json builtinBannerData(const std::string& store) {
  return {{"name", kBuiltinBannerName}, {"url", std::string(kBuiltinBannerUrl) + "?store=" + engine::queryValue(store)}};
}

// Any text other than "landscape", an unknown one included, gets the 360 by 50 portrait size.
BannerSize houseBannerSize(const std::string& orientation) {
  if (orientation == "landscape") return {570, 42};
  return {360, 50};
}

// The data must have passed is_valid_banner_data, since get throws on a name that is not a text.
// Name "house_banner", orientation "portrait" and suffix "-hd" give
// "house_banner_portrait-hd.png".
std::string bannerImageFile(const Json& data, const std::string& orientation, const std::string& suffix) {
  return data["name"].get<std::string>() + "_" + orientation + suffix + ".png";
}

std::string bannerImageBaseName(const Json& data, const std::string& orientation) {
  return bannerImageFile(data, orientation, "");
}

HouseBanner::HouseBanner(app::Context& context, std::string store, std::string appId, Host host)
    : context_(context), store_(std::move(store)), appId_(std::move(appId)), host_(std::move(host)) {}

// The download's callback holds this object, so the transfer is cancelled before the object goes.
HouseBanner::~HouseBanner() { context_.engine.http().cancel(imageDownload_); }

void HouseBanner::remove() {
  if (image_) image_->removeSelf();
  image_.reset();
}

// Data already held wins over the file, so the file is read only while data_ is empty.
void HouseBanner::holdData() {
  if (data_) return;
  Json found = builtinBannerData(store_);
  if (context_.persistence.fileExists(kBannerDataFile)) {
    // A file that is there but cannot be read puts null in place of the built-in data. Null fails
    // the check below, data_ stays empty, and show_zobrik_banner then asks the server whatever the
    // last update time says.
    found = context_.persistence.loadTable(kBannerDataFile).value_or(Json());
  }
  if (is_valid_banner_data(found)) data_ = found;
}

void HouseBanner::requestData() {
  // Cleared even when a request is already under way, so the place() that follows its answer may
  // try the picture once more.
  downloadTried_ = false;
  // One request at a time: its answer places the banner for every step that asked.
  if (requestPending_ || !host_.downloader) return;
  const std::string orientation = app::textOr(context_.zobrik_settings, "orientation", "portrait");
  const std::string url = app::makerUrl(context_.zobrik_settings, app::MakerServer::Ads, kBannerDataPath) +
                          "?app=" + engine::queryValue(appId_) + "&store=" + engine::queryValue(store_) +
                          "&orientation=" + engine::queryValue(orientation) + "&suffix=" + engine::queryValue(context_.metrics.suffix);
  // Set before get(): if the answer came back inside the call, setting the flag afterwards would
  // leave it on and block every later request.
  requestPending_ = true;
  host_.downloader->get(url, [this](const engine::HttpResponse& response) { onData(response); });
}

// A failed transfer, a status other than 200 and a body without valid data end alike: the old data
// stays and no update time is recorded, so the next show step asks again. The banner is placed in
// either case, from whatever data is held.
void HouseBanner::onData(const engine::HttpResponse& response) {
  requestPending_ = false;
  const std::optional<Json> answer =
      response.ok && response.status == 200 ? bannerDataFromAnswer(response.body) : std::nullopt;
  if (answer) {
    host_.dataRenewed();
    context_.persistence.saveTable(*answer, kBannerDataFile);
    data_ = answer;
  } else {
    // A 200 answer whose body was refused also lands here and is logged as "status 200".
    host_.log("house banner data error: " + (response.ok ? "status " + std::to_string(response.status) : response.error));
  }
  place();
}

// Runs from the show step, after a data answer and after a picture download. It either shows a
// picture the device has or starts the download, whose end calls it again.
void HouseBanner::place() {
  if (!data_) return;
  // The callers' wish may have changed while the data was on its way.
  if (!host_.wanted()) return;
  const std::string orientation = app::textOr(context_.zobrik_settings, "orientation", "portrait");
  const std::string file = bannerImageFile(*data_, orientation, context_.metrics.suffix);
  const std::string base = bannerImageBaseName(*data_, orientation);
  const engine::Files& files = context_.engine.files();
  std::string shown;
  if (files.exists(std::string(kBannerResourceFolder) + file, engine::Folder::Resources)) {
    shown = std::string(kBannerResourceFolder) + base;
  } else if (files.exists(file, engine::Folder::Documents)) {
    shown = files.path(base, engine::Folder::Documents).string();
  } else {
    // This flag ends the circle of place() and downloadImage(): after a failed transfer place()
    // finds no file again, and stops here instead of asking for it without end.
    if (downloadTried_) {
      host_.log("ZOBRIK image download already tried");
      return;
    }
    downloadImage(file);
    return;
  }
  // The old picture goes only once a file for the new one has been found; the returns above leave
  // the screen as it was.
  remove();
  const BannerSize size = houseBannerSize(orientation);
  image_ = context_.engine.graphics().newImage(&host_.layer(), shown, size.width, size.height);
  image_->x = engine::Letterbox::kCanvasWidth / 2;
  const app::VisibleArea& visible = context_.metrics.visible;
  const bool bottom = host_.edge() == "bottom";
  // The anchor puts the picture's own edge on the visible edge. With a visible bottom at 480 and a
  // height of 50 it covers 430 to 480; at the top it starts at visible.top.
  image_->anchorY = bottom ? 1 : 0;
  image_->y = static_cast<float>(bottom ? visible.bottom() : visible.top);
  image_->addTouchListener([this](engine::TouchEvent& event) {
    if (event.phase == engine::TouchPhase::Began) touched();
    return true;
  });
}

// The picture is written under its staged name beside its final one and takes that name only
// when it is a picture: an error page or a truncated file never replaces anything, and a kill
// before the check leaves only a staged file, which the next start removes.
void HouseBanner::downloadImage(const std::string& file) {
  // Set before the checks below, so a refused name also uses up the one try.
  downloadTried_ = true;
  const auto name = engine::safeFileName(file);
  // A transfer still running is left alone; its end calls place(), which looks for the file the
  // data names by then.
  if (!name || imageDownload_ != 0) return;
  const engine::Files& files = context_.engine.files();
  const std::filesystem::path target = files.path(*name);
  const std::filesystem::path incoming = engine::stagedPathFor(target);
  engine::HttpRequest request;
  request.url = app::makerUrl(context_.zobrik_settings, app::MakerServer::Ads,
                              std::string(kBannerImageFolder) + engine::queryValue(*name));
  request.timeoutMs = kBannerDataTimeoutMs;
  imageDownload_ = context_.engine.http().download(
      request, incoming, [this, incoming, target](const engine::HttpResponse& response) {
        // Cleared before place() below, which may start another download when requestData() has
        // allowed a new try meanwhile; a value other than 0 would make downloadImage() give up.
        imageDownload_ = 0;
        if (!response.ok || response.file.empty() || !engine::acceptPictureFile(response.file, target)) {
          host_.log("house banner image download error: " + response.url);
        }
        // The error_code form of remove does not throw on a file system error, and a staged file
        // that is already gone is no error.
        std::error_code ignored;
        std::filesystem::remove(incoming, ignored);  // a failed transfer's file, if any
        place();
      });
}

void HouseBanner::touched() {
  if (!data_) return;
  // Logged before the gate, so the event counts taps, not the times the link was opened.
  context_.utils.logEvent("crosspromo_banner", store_, appId_);
  const std::string url = (store_ == "windows" ? "zune:" : "https://") + (*data_)["url"].get<std::string>();
  // Every link that leaves the app waits for a grown-up's answer.
  safety::ParentalGate gate(context_);
  // The callback takes the context and its own copy of the url, not this object, so a banner
  // removed or given new data while the dialog is up does not change the link.
  gate.show_dialog({.success_callback = [&context = context_, url] { context.engine.native().openURL(url); }});
}

// True means the step was taken on, by placing held data or by going to the server; the picture
// may still be missing when this returns.
bool LibAdsV2::show_zobrik_banner(bool load) {
  if (!ad_unit_enabled(kBanner) || banners_disabled_) {
    log("show_zobrik_banner - banners disabled");
    return false;
  }
  if (zobrik_banner_disabled_) {
    log("show_zobrik_banner - zobrik banner disabled");
    return false;
  }
  houseBanner_.remove();
  if (keep_banner_hidden() || !load) return false;
  houseBanner_.holdData();
  const auto last = data_.find("last_banner_update");
  const double lastUpdate = last != data_.end() && last->is_number() ? last->get<double>()
                                                                     : static_cast<double>(now() - kNoBannerUpdateAge);
  // Despite its name, `fresh` is true when new data is due. An update exactly 86400 seconds old
  // still places the held data and one of 86401 asks the server; a missing time counts as 172800
  // seconds and asks too. Debug runs ask every time.
  const bool fresh = !houseBanner_.data() || static_cast<double>(now()) - lastUpdate > BANNER_DATA_MAX_AGE || debug_;
  if (!fresh) {
    houseBanner_.place();
    return true;
  }
  if (store_.empty() || appId_.empty()) return false;
  houseBanner_.requestData();
  return true;
}

}  // namespace lib_ads
