#include "crosspromo/lib_crosspromo_v2.h"

#include <algorithm>

#include "app/context.h"
#include "app/maker_servers.h"
#include "app/record.h"
#include "app/log.h"
#include "app/zobrik_lib.h"
#include "crosspromo/catalogue.h"
#include "crosspromo/picture_download.h"
#include "engine/files.h"
#include "engine/image.h"
#include "engine/touch_area.h"
#include "ui/lib_loading.h"
#include "ui/ui.h"

namespace crosspromo {

namespace {

constexpr const char* kLogPrefix = "CROSSPROMO_V2: ";
constexpr const char* kScheme = "https://";
constexpr const char* kDownloadsFrom = "/icons/";
constexpr const char* kDownloadsTo = "/crosspromo/v2_";

// The strip asks over HTTPS whatever the run's `network_mode`.
std::string secure(const std::string& url) {
  const auto scheme = url.find("://");
  return scheme == std::string::npos ? kScheme + url : kScheme + url.substr(scheme + 3);
}

double positiveOr(const engine::Json& record, std::string_view key, double fallback) {
  const double value = app::numberOr(record, key, fallback);
  return value > 0 ? value : fallback;
}

}  // namespace

LibCrosspromoV2::LibCrosspromoV2(app::Context& context) : context_(context) {}

// destroy() leaves a running request or download alone; they are cancelled only here, because
// their callbacks capture this and must not run once the object is gone.
LibCrosspromoV2::~LibCrosspromoV2() {
  destroy();
  context_.engine.http().cancel(request_);
  context_.engine.http().cancel(download_);
}

void LibCrosspromoV2::log(const std::string& message) const {
  if (context_.debug()) context_.log.plain(kLogPrefix + message);
}

// The installed list must be read before decide(), which filters the catalogue by it, and active_
// must be set before it, since buildStrip() does nothing while inactive. Clearing
// downloadsStopped_ gives the pictures another try after an earlier failure.
void LibCrosspromoV2::init(const InitOptions& options) {
  readInstalled();
  callback_ = options.item_callback;
  parent_ = options.parent_group;
  titleOffset_ = options.title_offset_y;
  active_ = true;
  downloadsStopped_ = false;
  dots_ = ui::lib_loading::new_loading_dots(context_, {.cnt = 5, .spacing = 30, .time = 1000});
  if (parent_) parent_->insert(dots_->view());
  decide();
}

void LibCrosspromoV2::readInstalled() {
  installed_.reset();
  const std::string store = app::textOr(context_.zobrik_settings, "targetPlatform", "");
  const app::ZobrikLib* zobrikLib = context_.zobrikLib.get();
  if ((store != "play" && store != "amazon") || !zobrikLib || !zobrikLib->hasPackages()) return;
  const auto text = zobrikLib->Packages("get");
  if (!text) return;
  installed_ = splitPackages(*text);
  // The label is the number of pieces the text splits into, less one: its separators, empty
  // pieces included ("a;b;" gives 2).
  const auto separators = std::count(text->begin(), text->end(), ';');
  context_.utils.logEvent(kAnalyticsCategory, "installed_apps", static_cast<int64_t>(separators));
}

engine::Json LibCrosspromoV2::defaultList() {
  if (!defaultList_) {
    const std::string store = app::textOr(context_.zobrik_settings, "targetPlatform", "");
    auto list = context_.utils.loadTable(std::string(kFolder) + "crosspromo_" + store + ".json",
                                         engine::Folder::Resources);
    // The shipped list is read as a server's would be: a bad entry leaves only that entry out.
    defaultList_ = list ? usableGames(*list) : engine::Json();
    defaultIds_ = appIds(*defaultList_);
  }
  return filterInstalled(*defaultList_, installed_ ? &*installed_ : nullptr);
}

std::optional<engine::Json> LibCrosspromoV2::cachedList() const {
  auto list = context_.utils.loadTable(kListFile);
  if (!list) return std::nullopt;
  const engine::Json usable = usableGames(*list);
  if (usable.empty()) return std::nullopt;
  return filterInstalled(usable, installed_ ? &*installed_ : nullptr);
}

std::string LibCrosspromoV2::downloadedName(const engine::Json& game) const {
  const auto name = pictureName(densityAddress(game, context_.metrics.suffix));
  return name ? kPicturePrefix + *name : std::string();
}

bool LibCrosspromoV2::shipped(const engine::Json& game) {
  defaultList();
  return defaultIds_.contains(app::textOr(game, "app_id", ""));
}

bool LibCrosspromoV2::pictureAvailable(const engine::Json& game) {
  if (shipped(game)) return true;
  const std::string name = downloadedName(game);
  return !name.empty() && context_.utils.fileExists(name);
}

void LibCrosspromoV2::decide() {
  const auto stored = context_.utils.loadTable(kVersionFile);
  const engine::Json record = stored && stored->is_object() ? *stored : engine::Json::object();
  // A stored version out of range (written by a server before it was checked) counts as none.
  const double version = catalogueVersion(record.value("version", engine::Json(0))).value_or(0);
  const double lastUpdate = app::numberOr(record, "last_update", 0);
  const double defaultRotate = positiveOr(context_.zobrik_settings, "crosspromo_rotate_time", kDefaultRotateSeconds);
  // A stored rotation time of 0 or less is no rotation time: a timer of 0 ms would turn the
  // banners every frame, so it reads as the default.
  rotateTime_ = positiveOr(record, "rotate_time", defaultRotate);

  // A list file that holds no usable entry counts as missing: the version stored beside it
  // belongs to a list the device cannot show, and a server asked with that version may answer
  // "nothing new", leaving the device with nothing. Version 0 asks for the whole catalogue.
  // The same holds when the last answer's games were all unusable: the next start asks again
  // with version 0 (and shows the shipped list meanwhile).
  const auto cached = cachedList();
  if (!context_.utils.fileExists(kListFile) || !cached) return askServer(0);
  if (static_cast<double>(context_.now()) >= lastUpdate + kDataMaxAgeSeconds) return askServer(version);
  for (const engine::Json& game : *cached) {
    if (!pictureAvailable(game)) return askServer(version);
  }
  buildStrip();
}

std::string LibCrosspromoV2::requestUrl(double version) const {
  const engine::Json& settings = context_.zobrik_settings;
  return secure(app::makerUrl(settings, app::MakerServer::Web, kEndpoint)) + "?store=" +
         app::textOr(settings, "targetPlatform", "") + "&app=" + app::textOr(settings, "more_games_app_id", "") +
         "&version=" + versionText(version);
}

void LibCrosspromoV2::askServer(double version) {
  const engine::Json& settings = context_.zobrik_settings;
  if (app::textOr(settings, "targetPlatform", "").empty() || app::textOr(settings, "more_games_app_id", "").empty()) {
    buildStrip();
    return;
  }
  engine::Http& http = context_.engine.http();
  http.cancel(request_);
  const std::string url = requestUrl(version);
  log("request: " + url);
  request_ = http.get({.url = url, .maxBodyBytes = kMaxCatalogueBytes},
                      [this](const engine::HttpResponse& response) { answered(response); });
}

void LibCrosspromoV2::answered(const engine::HttpResponse& response) {
  request_ = 0;
  if (!response.ok || response.status < 200 || response.status >= 300) {
    log("data download error: " + (response.ok ? std::to_string(response.status) : response.error));
    if (active_) buildStrip();
    return;
  }
  const auto answer = engine::parseJson(response.body);
  if (!answer) {
    // Not a catalogue at all (a web page, a cut body): no strip in this run.
    log("data is not JSON: " + app::bodyText(response.body));
    removeDots();
    return;
  }
  const bool nothingUsable = acceptAnswer(*answer);
  if (!active_) return;
  startFetching();
  // An answer that offered games of which none can be used leaves the device with what it
  // had: its cached list, else the shipped one. Only an answer with no games at all keeps
  // the loading dots where nothing is cached.
  if (nothingUsable && !strip_) buildStrip();
}

// Stores what the answer holds: its version and time always, its games when some can be
// used. True when it offered games and none could be used.
bool LibCrosspromoV2::acceptAnswer(const engine::Json& answer) {
  const auto read = readCatalogueAnswer(answer);
  for (const std::string& problem : read.problems) log("bad answer: " + problem);
  if (read.leftOut > 0) log("left out " + std::to_string(read.leftOut) + " of the catalogue's entries");
  // A stored rotation time of 0 or less would turn the banners every frame; it reads as the
  // default, as a stored one does in decide().
  const double defaultRotate = positiveOr(context_.zobrik_settings, "crosspromo_rotate_time", kDefaultRotateSeconds);
  rotateTime_ = read.rotateTime && *read.rotateTime > 0 ? *read.rotateTime : defaultRotate;
  context_.utils.saveTable({{"version", read.version}, {"last_update", context_.now()}, {"rotate_time", rotateTime_}},
                           kVersionFile);
  if (!read.games.empty()) context_.utils.saveTable(read.games, kListFile);
  return read.gamesUnusable;
}

void LibCrosspromoV2::startFetching() {
  auto cached = cachedList();
  walkList_ = cached ? *cached : engine::Json::array();
  walkPosition_ = 0;
  walking_ = true;
  walk();
}

void LibCrosspromoV2::walk() {
  if (download_ != 0) {
    log("download already in progress...");
    return;
  }
  if (!walking_ || downloadsStopped_) return;
  for (; walkPosition_ < walkList_.size(); ++walkPosition_) {
    const engine::Json& game = walkList_[walkPosition_];
    if (pictureAvailable(game)) {
      if (!strip_) buildStrip();
      continue;
    }
    ++walkPosition_;
    download(game);
    return;
  }
  // An empty list builds nothing: with no cached list the loading dots stay.
  walking_ = false;
}

void LibCrosspromoV2::download(const engine::Json& game) {
  const std::string name = downloadedName(game);
  const std::string url = catalogueAddress(
      context_.zobrik_settings, kScheme, replaceFirst(densityAddress(game, context_.metrics.suffix), kDownloadsFrom, kDownloadsTo));
  log("download: " + url);
  const auto incoming = engine::stagedPathFor(context_.engine.files().path(name));
  download_ = context_.engine.http().download(
      {url}, incoming, [this, name](const engine::HttpResponse& response) { downloaded(response, name); });
}

void LibCrosspromoV2::downloaded(const engine::HttpResponse& response, const std::string& name) {
  download_ = 0;
  const auto target = context_.engine.files().path(name);
  const std::string problem = keepDownloadedPicture(response, target);
  if (!problem.empty()) {
    log("picture download error: " + name + ": " + problem);
    downloadsStopped_ = true;
    if (active_) buildStrip();
    return;
  }
  if (!active_) return;
  strip_ ? updateData() : buildStrip();
  nextDownload_ = context_.engine.timers().performWithDelay(kDownloadPauseMs, [this](const engine::TimerEvent&) {
    nextDownload_ = 0;
    if (active_) walk();
  });
}

void LibCrosspromoV2::removeDots() {
  if (dots_) dots_->destroy();
  dots_.reset();
}

void LibCrosspromoV2::buildStrip() {
  if (!active_) return;
  removeDots();
  if (strip_) strip_->destroy();
  strip_ = ui::lib_object::new_object(context_);
  if (parent_) parent_->insert(strip_->view());
  index_ = 1;
  records_.clear();
  if (auto cached = cachedList()) {
    log("Using remote data file");
    records_ = parse(*cached);
  } else if (auto defaults = defaultList(); defaults.is_array() && !defaults.empty()) {
    log("Using default data file");
    records_ = parse(defaults);
  } else {
    log("NO DATA, CANNOT CREATE BANNER");
    return;
  }
  buildContent();
  updateArrows();
}

std::vector<BannerRecord> LibCrosspromoV2::parse(const engine::Json& games) {
  std::vector<BannerRecord> records;
  for (const engine::Json& game : games) {
    BannerRecord record{app::textOr(game, "url_store", ""), "", engine::Folder::Resources,
                        app::textOr(game, "app_name", ""), app::textOr(game, "app_id", "")};
    const auto shown = pictureName(app::textOr(game, "url_icon", ""));
    if (!shown) continue;
    if (shipped(game)) {
      record.image = kFolder + std::string(kPicturePrefix) + *shown;
    } else if (const std::string name = downloadedName(game); !name.empty() && context_.utils.fileExists(name)) {
      // The downloaded file is the one shown, under its density-specific name.
      record.image = name;
      record.image_dir = engine::Folder::Documents;
    } else {
      continue;
    }
    records.push_back(record);
  }
  return records;
}

void LibCrosspromoV2::buildContent() {
  auto ui = strip_->add_layer("ui");
  strip_->add_layer("banner");
  ui::ImageDefinition caption;
  caption.image = kFolder + std::string("more_zobrik_games.png");
  caption.width = 115;
  caption.height = 10;
  caption.y = kCaptionY + titleOffset_;
  strip_->add_item("caption", strip_->add_image(caption, ui).image);

  for (const auto& [name, direction, x] : {std::tuple{"prev_arrow", "prev", -kArrowX}, {"next_arrow", "next", kArrowX}}) {
    strip_->add_item(name, makeArrow(*ui, direction, x));
  }
  loadBanner();
}

// An arrow is a push button whose touch, once begun on it, loads the next banner when it ends
// wherever the finger is then; only a cancel loads nothing.
engine::DisplayObjectPtr LibCrosspromoV2::makeArrow(engine::Group& layer, const std::string& direction, float x) {
  auto arrow = layer.add<engine::Group>();
  arrow->x = x;
  if (direction == "next") arrow->xScale = -1;
  engine::Graphics& graphics = context_.engine.graphics();
  auto normal = graphics.newImage(arrow.get(), kFolder + std::string("arrow.png"), kArrowSize, kArrowSize);
  auto pressed = graphics.newImage(arrow.get(), kFolder + std::string("arrow_squeezed.png"), kArrowSize, kArrowSize);
  pressed->isVisible = false;
  // A finger needs more than the 30-point picture: kMinTouchSize each way, reaching towards the
  // banner no further than its edge and the rest outwards, over the screen's edge where there
  // is no more screen. "next" is the mirror image, so one area serves both.
  const float inner = kArrowX - kBannerWidth / 2 - kArrowAreaGap;
  const float half = engine::kMinTouchSize / 2;
  engine::addTouchArea(*arrow, {inner - engine::kMinTouchSize, -half, inner, half});
  std::weak_ptr<engine::Group> weakArrow = arrow;
  std::weak_ptr<engine::Image> weakNormal = normal, weakPressed = pressed;
  arrow->addTouchListener([this, direction, weakArrow, weakNormal, weakPressed](engine::TouchEvent& event) {
    auto self = weakArrow.lock();
    if (!self) return true;
    if (disabled_) {
      log("disabled");
      return true;
    }
    const bool down = event.phase == engine::TouchPhase::Began || event.phase == engine::TouchPhase::Moved;
    if (auto image = weakNormal.lock()) image->isVisible = !down;
    if (auto image = weakPressed.lock()) image->isVisible = down;
    switch (event.phase) {
      case engine::TouchPhase::Began:
        context_.engine.touches().setFocus(self, event.id);
        break;
      case engine::TouchPhase::Moved:
        break;
      case engine::TouchPhase::Ended:
        context_.engine.touches().clearFocus(event.id);
        loadBanner(direction);
        break;
      case engine::TouchPhase::Cancelled:
        context_.engine.touches().clearFocus(event.id);
        break;
    }
    return true;
  });
  return arrow;
}

void LibCrosspromoV2::updateArrows() {
  if (!strip_) return;
  const bool several = records_.size() >= 2;
  for (const char* name : {"prev_arrow", "next_arrow"}) {
    if (auto found = strip_->items.find(name); found != strip_->items.end()) found->second.object->isVisible = several;
  }
}

const BannerRecord* LibCrosspromoV2::shownRecord() const {
  if (!strip_ || !strip_->items.contains("banner") || index_ < 1 || index_ > static_cast<int>(records_.size())) {
    return nullptr;
  }
  return &records_[static_cast<size_t>(index_ - 1)];
}

void LibCrosspromoV2::loadBanner(const std::string& direction) {
  if (!strip_) return;
  disabled_ = true;
  strip_->cancel_timer("reload");
  const int count = static_cast<int>(records_.size());
  if (count == 0) {
    disabled_ = false;
    return;
  }
  if (direction == "next") index_ = index_ >= count ? 1 : index_ + 1;
  if (direction == "prev") index_ = index_ <= 1 ? count : index_ - 1;
  index_ = std::clamp(index_, 1, count);

  strip_->destroy_item("banner");
  const BannerRecord record = records_[static_cast<size_t>(index_ - 1)];
  const std::string file = record.image_dir == engine::Folder::Resources
                               ? record.image
                               : context_.engine.files().path(record.image).string();
  engine::Graphics& graphics = context_.engine.graphics();
  engine::Group* layer = strip_->layers["banner"].group.get();
  auto banner = record.image_dir == engine::Folder::Resources
                    ? graphics.newImage(layer, file, record.width, record.height)
                    : graphics.newDownloadedImage(layer, file, record.width, record.height);
  banner->addTouchListener([this, record](engine::TouchEvent& event) {
    if (event.phase != engine::TouchPhase::Began) return true;
    context_.utils.logEvent(kAnalyticsCategory, "crosspromo_icon_touched", record.app_name);
    if (callback_) {
      callback_(record.url);
    } else {
      openDownloadURL(record.url);
    }
    return true;
  });
  strip_->add_item("banner", banner);
  setRotation();
  disabled_ = false;
}

// The timer fires once; loadBanner() arms the next one, so an arrow tap also starts a full wait
// again. 15 seconds give 15000 ms.
void LibCrosspromoV2::setRotation() {
  if (!strip_) return;
  strip_->cancel_timer("reload");
  if (records_.size() < 2) return;
  strip_->timers["reload"] = context_.engine.timers().performWithDelay(
      1000 * rotateTime_, [this](const engine::TimerEvent&) { loadBanner("next"); });
}

// Parses the list the walk read when the fetching started: it is the cached list, and reading
// and checking the file again after every picture would cost as much as the whole walk.
void LibCrosspromoV2::updateData() {
  disabled_ = true;
  records_ = parse(walkList_.empty() ? defaultList() : walkList_);
  if (index_ > static_cast<int>(records_.size())) index_ = 1;
  updateArrows();
  setRotation();
  disabled_ = false;
}

void LibCrosspromoV2::openDownloadURL(const engine::Json& address) {
  if (!address.is_string()) return;
  const bool windows = app::textOr(context_.zobrik_settings, "targetPlatform", "") == "windows";
  context_.engine.native().openURL((windows ? "zune:" : kScheme) + address.get<std::string>());
}

void LibCrosspromoV2::destroy() {
  active_ = false;
  context_.engine.timers().cancel(nextDownload_);
  nextDownload_ = 0;
  removeDots();
  if (strip_) strip_->destroy();
  strip_.reset();
  records_.clear();
  parent_ = nullptr;
  callback_ = nullptr;
  installed_.reset();
  defaultList_.reset();
  defaultIds_.clear();
  walkList_ = engine::Json::array();
}

}  // namespace crosspromo
