/*
 * Shows a row of game icons that can be dragged, flung and tapped, and keeps the catalogue behind
 * it up to date. build either shows the stored catalogue or asks for a new one; listAnswered
 * stores the answer and queues its icons, while a timer runs check until list and icons are all on
 * disk, then builds again or falls back to the shipped list. The network side and the display side
 * meet through the stored files, not through direct calls. Touches and glide frames move one
 * anchor icon, and layoutFrom places the others around it. init has to run before anything can be
 * shown.
 */
#include "crosspromo/crosspromo.h"

#include <algorithm>
#include <cmath>

#include "app/context.h"
#include "app/log.h"
#include "app/maker_servers.h"
#include "app/record.h"
#include "crosspromo/catalogue.h"
#include "crosspromo/picture_download.h"
#include "crosspromo/picture_folder.h"
#include "engine/files.h"
#include "ui/lib_loading.h"

namespace crosspromo {

namespace {

constexpr const char* kLogTag = "CROSSPROMO";
constexpr const char* kStoreScheme = "https://";
// The icon is fetched from a different folder than its address names: "host/icons/a.png" is asked
// for as "host/new_icons/a.png". The last segment stays the same, so the stored file name still
// matches the catalogue.
constexpr const char* kDownloadsFrom = "/icons/";
constexpr const char* kDownloadsTo = "/new_icons/";
constexpr float kDotsX = 160;
constexpr float kDotsY = -25;

// The version a stored record holds; one out of range counts as none.
double storedVersion(const std::optional<engine::Json>& record) {
  // No record, a record that is not an object and a version out of range all read as 0, which
  // makes any positive remote version count as newer.
  return record && record->is_object() ? catalogueVersion(record->value("version", engine::Json(0))).value_or(0) : 0;
}

}  // namespace

CrossPromo::CrossPromo(app::Context& context) : context_(context) {}

// destroy leaves transfers running, so the requests are cancelled here: their callbacks hold
// `this` and must not run once the object is gone.
CrossPromo::~CrossPromo() {
  destroy();
  engine::Http& http = context_.engine.http();
  http.cancel(listRequest_);
  http.cancel(versionRequest_);
  for (engine::HttpId id : downloads_) http.cancel(id);
}

void CrossPromo::log(const std::string& message) const { context_.log.line(kLogTag, message); }

void CrossPromo::init(const InitOptions& options) {
  // Without a parent nothing is set up, and the methods that draw return early on the missing
  // group.
  if (!options.parent_group) return;
  group_ = options.parent_group->add<engine::Group>();
  sizeX_ = options.size_x > 0 ? options.size_x : kDefaultSizeX;
  sizeY_ = options.size_y > 0 ? options.size_y : kDefaultSizeY;
  callback_ = options.item_callback;
  // startX_ keeps the row's origin, because runningX_ moves on with each icon that createSlider
  // places.
  startX_ = runningX_ = options.start_x;
  rowY_ = options.start_y;
  glide_.velocity = 0;
  refreshCount_ = 0;
  build();
}

// Chooses between the stored catalogue and a request. games_ stays empty while a request is out,
// so the createSlider call at the end then just clears old icons and leaves the loading dots in
// place.
void CrossPromo::build() {
  games_ = engine::Json::array();
  const auto version = context_.load_save.Load(kVersionFile);
  const double lastUpdate = version ? app::numberOr(*version, "last_update", 0) : 0;
  if (!context_.utils.fileExists(kListFile) || newApps) {
    requestDownload(Mode::Full);
  } else if (static_cast<double>(context_.now()) >= lastUpdate + kRefreshAgeSeconds && refreshCount_ < kMaxRefreshes) {
    // An unanswered refresh leaves "last_update" old, so the next build from check would ask
    // again. The count ends that: after kMaxRefreshes the stored list is used, if its icons are
    // there.
    ++refreshCount_;
    requestDownload(Mode::Refresh);
  } else if (complete()) {
    // complete has just read the same file, so the list can be taken without another test.
    games_ = *storedList();
  } else {
    requestDownload(Mode::Full);
  }
  createSlider(engine::Folder::Documents);
}

std::optional<engine::Json> CrossPromo::storedList() const {
  auto list = context_.load_save.Load(kListFile);
  if (!list || !list->is_array()) return std::nullopt;
  // The stored file is checked again at each reading, so the rest of the class works on valid
  // entries, at most kMaxGames of them.
  return usableGames(*list);
}

std::string CrossPromo::iconName(const engine::Json& game) const {
  const auto name = pictureName(densityAddress(game, context_.metrics.suffix));
  return name ? kIconFolder + *name : std::string();
}

// Tells whether the stored list and the picture of each of its games are on disk; an empty list
// passes. Success also clears newApps, as otherwise build would start another full download
// instead of showing what has arrived.
bool CrossPromo::complete() {
  const auto list = storedList();
  if (!list) return false;
  for (const engine::Json& game : *list) {
    const std::string name = iconName(game);
    if (name.empty() || !context_.utils.fileExists(name)) return false;
  }
  newApps = false;
  return true;
}

// The first call creates the version file. Code that tests whether that file exists has to do so
// before calling this.
double CrossPromo::localVersion() {
  const auto stored = context_.load_save.Load(kVersionFile);
  if (!stored) {
    context_.load_save.Save({{"version", 0}, {"last_update", context_.now()}}, kVersionFile);
    return 0;
  }
  return storedVersion(stored);
}

std::string CrossPromo::listUrl(double version) const {
  const engine::Json& settings = context_.zobrik_settings;
  return app::makerUrl(settings, app::MakerServer::Web, kListEndpoint) + "?store=" +
         app::textOr(settings, "targetPlatform", "") + "&app=" + app::textOr(settings, "more_games_app_id", "") +
         "&version=" + versionText(version);
}

void CrossPromo::requestDownload(Mode mode) {
  // A full download asks with version 0, as if the device had no catalogue. The fresh
  // "last_update" also keeps the build that follows a completed download from starting a refresh
  // at once.
  if (mode == Mode::Full) context_.load_save.Save({{"version", 0}, {"last_update", context_.now()}}, kVersionFile);
  engine::Http& http = context_.engine.http();
  // At most one list request is out at a time, whether it was started here or in newAppsExist.
  http.cancel(listRequest_);
  listRequest_ = http.get({.url = listUrl(localVersion()), .maxBodyBytes = kMaxCatalogueBytes},
                          [this](const engine::HttpResponse& r) { listAnswered(r); });
  if (!dots_ && group_) {
    dots_ = ui::lib_loading::new_loading_dots(context_, {.cnt = 5, .spacing = 30, .time = 1000});
    dots_->view()->x = kDotsX;
    dots_->view()->y = kDotsY;
    group_->insert(dots_->view());
  }
  // The count and the timer restart together; an old timer left running would use up the new
  // request's checks.
  checkCount_ = 0;
  context_.engine.timers().cancel(checkTimer_);
  checkTimer_ = context_.engine.timers().performWithDelay(
      kCheckEveryMs, [this](const engine::TimerEvent&) { check(); }, kMaxChecks);
}

void CrossPromo::listAnswered(const engine::HttpResponse& response) {
  listRequest_ = 0;
  // A failed transfer changes nothing on disk. The check timer goes on and decides in the end what
  // is shown.
  if (!response.ok || response.status < 200 || response.status >= 300) return;
  const auto answer = engine::parseJson(response.body);
  if (!answer) {
    log("data is not JSON: " + app::bodyText(response.body));
    return;
  }
  // Whatever in the answer is of the wrong type reads as absent; the version is kept all the
  // same, so that the slider does not ask again for an answer it has had.
  const auto read = readCatalogueAnswer(*answer);
  for (const std::string& problem : read.problems) log("bad answer: " + problem);
  if (read.leftOut > 0) log("left out " + std::to_string(read.leftOut) + " of the catalogue's entries");
  context_.load_save.Save({{"version", read.version}, {"last_update", context_.now()}}, kVersionFile);
  // An answer without usable games leaves the stored list alone, while its version and time have
  // already been saved.
  if (!read.games.empty()) {
    if (!context_.load_save.Save(read.games, kListFile)) log("the catalogue cannot be stored");
    // When newAppsExist asked for the list, it is stored without its icons. newApps is then set,
    // so the next build runs a full download that fetches them.
    if (!suppressDownloads_) downloadIcons(read.games);
  }
  suppressDownloads_ = false;
  context_.utils.log("server_request:crosspromo:data", nullptr);
}

// Every missing icon is asked for; a few downloads run at once and each one that ends starts
// the next, so that a long catalogue never floods the transfers of the frame.
void CrossPromo::downloadIcons(const engine::Json& games) {
  // The pictures of catalogues no longer stored go first.
  std::set<std::string> named;
  for (const engine::Json& game : games) {
    if (const auto name = pictureName(densityAddress(game, context_.metrics.suffix))) named.insert(*name);
  }
  if (const int removed = removePicturesNotNamed(context_.engine.files().path(kIconFolder), named)) {
    log("removed " + std::to_string(removed) + " icons the catalogue no longer names");
  }
  for (const engine::Json& game : games) {
    const auto name = pictureName(densityAddress(game, context_.metrics.suffix));
    // Pictures already on disk are kept, so a repeated answer fetches just the missing ones.
    if (!name || context_.utils.fileExists(kIconFolder + *name)) continue;
    // Two games may name the same picture; a name already waiting in the queue is not added twice.
    const auto sameName = [&](const auto& icon) { return icon.second == *name; };
    if (std::any_of(iconQueue_.begin(), iconQueue_.end(), sameName)) continue;
    const std::string url = catalogueAddress(context_.zobrik_settings,
                                             app::textOr(context_.zobrik_settings, "network_mode", kStoreScheme),
                                             replaceFirst(densityAddress(game, context_.metrics.suffix), kDownloadsFrom, kDownloadsTo));
    iconQueue_.emplace_back(url, *name);
  }
  startIconDownloads();
}

// Fills the free download slots from the queue. It is called when icons are queued and again by
// each download that ends, which keeps the queue moving.
void CrossPromo::startIconDownloads() {
  engine::Http& http = context_.engine.http();
  while (downloads_.size() < kDownloadsAtOnce && !iconQueue_.empty()) {
    // The pair is copied out, because pop_front destroys the element a reference would point to.
    const auto [url, name] = iconQueue_.front();
    iconQueue_.pop_front();
    const auto target = context_.engine.files().path(kIconFolder + name);
    // The transfer writes to a separate path, since complete takes the mere presence of the target
    // as proof that the picture is there.
    const auto incoming = engine::stagedPathFor(target);
    // The callback needs the id that download returns, which is not known until after the callback
    // is made. The shared pointer lets it be filled in afterwards.
    auto id = std::make_shared<engine::HttpId>(0);
    *id = http.download({url}, incoming, [this, target, id](const engine::HttpResponse& response) {
      // The slot is freed first; otherwise the call at the end of this callback would still count
      // this download as running.
      std::erase(downloads_, *id);
      if (const std::string problem = keepDownloadedPicture(response, target); !problem.empty()) {
        log("icon download failed: " + response.url + ": " + problem);
      } else if (pictureFolderBytes(target.parent_path()) > kMaxPictureFolderBytes) {
        std::error_code ignored;
        std::filesystem::remove(target, ignored);
        log("icon not kept: " + response.url + ": the icons take more than " +
            std::to_string(kMaxPictureFolderBytes) + " bytes");
      }
      // This runs after failures too, so one bad icon does not hold up the rest.
      startIconDownloads();
    });
    downloads_.push_back(*id);
  }
}

void CrossPromo::check() {
  ++checkCount_;
  const bool done = complete();
  // Waiting goes on until the icons are complete or the last check is reached, whichever comes
  // first.
  if (!done && checkCount_ < kMaxChecks) return;
  // The timer is cancelled before build, which may start a new one through requestDownload;
  // cancelling afterwards would stop the new timer instead.
  context_.engine.timers().cancel(checkTimer_);
  checkTimer_ = 0;
  // When the icons complete at the last tick, the downloaded catalogue is what the device
  // was waiting for: it is shown rather than the shipped one it would replace at the next
  // visit.
  if (done) {
    build();
  } else {
    showDefaults();
  }
}

void CrossPromo::showDefaults() {
  const std::string store = app::textOr(context_.zobrik_settings, "targetPlatform", "");
  // The shipped list is chosen by store: for "windows" the file is crossPromo_windows.data.
  auto defaults = context_.load_save.Load(std::string(kFolder) + "crossPromo_" + store + ".data", engine::Folder::Resources);
  // The shipped list is read as a server's would be: a bad entry leaves only that entry out.
  const engine::Json usable = defaults ? usableGames(*defaults) : engine::Json::array();
  if (!usable.empty()) {
    // games_ has to be set first, because createSlider reads it and openDownloadURL later uses
    // positions in it.
    games_ = usable;
    createSlider(engine::Folder::Resources);
  } else {
    removeDots();
  }
}

void CrossPromo::removeDots() {
  if (dots_) dots_->destroy();
  dots_.reset();
}

void CrossPromo::clearIcons() {
  for (Icon& icon : icons_) {
    // The listeners hold an index into icons_, so they are taken off before the list is emptied.
    icon.image->removeTouchListeners();
    icon.image->removeSelf();
  }
  icons_.clear();
  anchor_ = 0;
}

void CrossPromo::createSlider(engine::Folder folder) {
  if (!group_) return;
  // A running glide would move icons by an index into the old list, so it stops before the icons
  // are replaced.
  removeSlideListener();
  clearIcons();
  runningX_ = startX_;
  // An empty list returns before removeDots, so the dots stay visible while a download is under
  // way.
  if (games_.empty()) return;
  removeDots();
  for (size_t i = 0; i < games_.size(); ++i) {
    const engine::Json& game = games_[i];
    // Shipped pictures are named from "url_icon" whatever the screen's density, while downloaded
    // ones use the density's own name and a full path.
    const std::string name = folder == engine::Folder::Resources
                                 ? kFolder + pictureName(app::textOr(game, "url_icon", "")).value_or("")
                                 : context_.engine.files().path(iconName(game)).string();
    engine::Graphics& graphics = context_.engine.graphics();
    auto image = folder == engine::Folder::Resources ? graphics.newImage(group_.get(), name, sizeX_, sizeY_)
                                                     : graphics.newDownloadedImage(group_.get(), name, sizeX_, sizeY_);
    image->anchorY = kIconAnchorY;
    image->x = runningX_;
    image->y = rowY_;
    runningX_ += sizeX_ + SliderRow::kGap;
    const int at = static_cast<int>(i);
    icons_.push_back({image, at + 1, at, app::textOr(game, "app_name", "")});
    // The listener captures the index, not a reference to the icon, because icons_ may move its
    // elements as it grows.
    image->addTouchListener([this, i](engine::TouchEvent& event) { return iconTouched(i, event); });
  }
  layoutFrom(0);
}

float CrossPromo::screenX(const Icon& icon) const {
  return group_ ? group_->localToContent({icon.image->x, icon.image->y}).x : icon.image->x;
}

// Lays out the row around one icon, which the caller has already moved. SliderRow works on copies
// of the positions and scales, and the results are written back to the images.
void CrossPromo::layoutFrom(size_t anchor) {
  if (icons_.empty() || !group_) return;
  SliderRow row;
  row.itemWidth = sizeX_;
  const engine::Point origin = group_->localToContent({0, 0});
  // Mapping two points gives the group's shift and horizontal scale. If 0 maps to 40 and 1 to
  // 40.5, the unit is 0.5 and a local x of 100 lies at 90 on screen.
  const float unit = group_->localToContent({1, 0}).x - origin.x;
  row.toScreen = [origin, unit](float x) { return origin.x + x * unit; };
  for (const Icon& icon : icons_) row.slots.push_back({icon.image->x, icon.image->xScale});
  row.layoutFrom(anchor);
  for (size_t i = 0; i < icons_.size(); ++i) {
    icons_[i].image->x = row.slots[i].x;
    icons_[i].image->xScale = icons_[i].image->yScale = row.slots[i].scale;
  }
}

// Keeps the first icon from passing right of the centre line and the last from passing left
// of it. With `spring`, the glide then turns back gently.
void CrossPromo::keepEndsAtCentre(bool spring) {
  if (icons_.empty()) return;
  // The limit is tested in screen coordinates but image positions are local to the group, so the
  // centre is converted before it is assigned.
  const float centre = group_->contentToLocal({SliderRow::kCentreX, 0}).x;
  if (screenX(icons_.front()) > SliderRow::kCentreX) {
    icons_.front().image->x = centre;
    layoutFrom(0);
    if (spring) {
      // The end icon becomes the anchor, so the frames that follow move the row from the icon just
      // placed at the centre.
      anchor_ = 0;
      glide_.velocity = -Glide::kSpringBack;
    }
  } else if (screenX(icons_.back()) < SliderRow::kCentreX) {
    icons_.back().image->x = centre;
    layoutFrom(icons_.size() - 1);
    if (spring) {
      anchor_ = icons_.size() - 1;
      glide_.velocity = Glide::kSpringBack;
    }
  }
}

bool CrossPromo::iconTouched(size_t which, engine::TouchEvent& event) {
  // Any touch on an icon stops a running glide, so the row can be caught in motion and two glide
  // listeners do not run together.
  removeSlideListener();
  if (which >= icons_.size()) return true;
  Icon& icon = icons_[which];
  const float touchX = group_->contentToLocal({event.x, event.y}).x;
  switch (event.phase) {
    case engine::TouchPhase::Began:
      context_.engine.touches().setFocus(icon.image, event.id);
      // Keeping the distance between finger and icon prevents a jump at the first move: a touch at
      // 130 on an icon at 100 stores 30, and moving to 150 puts the icon at 120. This is in group
      // coordinates, while touchStartX_ is in screen coordinates.
      touchOffset_ = touchX - icon.image->x;
      touchStartX_ = event.x;
      touchStartTime_ = event.time;
      anchor_ = which;
      glide_.velocity = 0;
      break;
    case engine::TouchPhase::Moved:
      // Moves count just for the icon that took the focus when the touch began.
      if (context_.engine.touches().focus(event.id) != icon.image.get()) break;
      icon.image->x = touchX - touchOffset_;
      layoutFrom(which);
      keepEndsAtCentre(false);
      break;
    case engine::TouchPhase::Ended: {
      context_.engine.touches().clearFocus(event.id);
      const float travel = event.x - touchStartX_;
      // A tap has to end on the icon and within kTapLimit of its start; any other release flings
      // the row, with a speed taken from the travel and the time.
      if (icon.image->hits({event.x, event.y}) && std::fabs(travel) < kTapLimit) {
        iconTapped(icon);
      } else {
        glide_.start(Glide::flingVelocity(travel, event.time - touchStartTime_));
        glideListener_ = context_.engine.events().addFrameListener(
            [this](const engine::FrameEvent& frame) { glideFrame(frame); });
      }
      break;
    }
    // A cancelled touch neither taps nor flings; the row stays where it was dragged.
    case engine::TouchPhase::Cancelled:
      context_.engine.touches().clearFocus(event.id);
      break;
  }
  return true;
}

void CrossPromo::iconTapped(const Icon& icon) {
  context_.playSound("button");
  glide_.velocity = 0;
  context_.utils.logEvent("crosspromo", "crosspromo icon touched", "App name: " + icon.app_name);
  // The choice goes to the owner's callback. The store is not opened here; openDownloadURL does
  // that when called.
  if (callback_) callback_(icon.data_index);
}

void CrossPromo::glideFrame(const engine::FrameEvent& frame) {
  // The listener removes itself when the anchor no longer names an icon.
  if (icons_.empty() || anchor_ >= icons_.size()) {
    removeSlideListener();
    return;
  }
  bool stopped = false;
  icons_[anchor_].image->x += static_cast<float>(glide_.step(frame.time, stopped));
  layoutFrom(anchor_);
  keepEndsAtCentre(true);
  // The step may report a stop in the same frame in which keepEndsAtCentre sets a spring-back
  // speed. Clearing the flag keeps the listener alive so the row can turn back.
  if (glide_.velocity != 0) stopped = false;
  last_x = icons_.front().image->x;
  if (stopped) removeSlideListener();
}

void CrossPromo::removeSlideListener() {
  if (glideListener_) context_.engine.events().removeListener(glideListener_);
  glideListener_ = 0;
}

void CrossPromo::openDownloadURL(const engine::Json& index) {
  if (!index.is_number_integer()) return;
  const auto at = index.get<int64_t>();
  // The range is tested on the signed value, before the cast, because a negative index would
  // become a huge size_t.
  if (at < 0 || at >= static_cast<int64_t>(games_.size())) return;
  const engine::Json& game = games_[static_cast<size_t>(at)];
  const std::string address = app::textOr(game, "url_store", "");
  if (address.empty()) return;
  const std::string store = app::textOr(context_.zobrik_settings, "targetPlatform", "");
  context_.utils.log("crosspromo:" + app::textOr(game, "app_id", "") + ":" + store, nullptr);
  // "url_store" is joined to a scheme here, "zune:" for the "windows" store and https for others.
  context_.engine.native().openURL((store == "windows" ? "zune:" : kStoreScheme) + address);
}

// Answers at once from what is stored and may start requests whose results serve a later call. The
// result is also left in newApps, where build reads it.
bool CrossPromo::newAppsExist() {
  bool pending = false;
  const auto remote = context_.load_save.Load(kRemoteVersionFile);
  if (!remote || static_cast<double>(context_.now()) >= app::numberOr(*remote, "last_update", 0) + kRefreshAgeSeconds) {
    const engine::Json& settings = context_.zobrik_settings;
    const std::string url = app::makerUrl(settings, app::MakerServer::Web, kVersionEndpoint) + "?store=" +
                            app::textOr(settings, "targetPlatform", "");
    engine::Http& http = context_.engine.http();
    http.cancel(versionRequest_);
    versionRequest_ = http.get({.url = url, .maxBodyBytes = kMaxCatalogueBytes},
                               [this](const engine::HttpResponse& r) { versionAnswered(r); });
    // While a new version is being asked for, the old remote record is not compared, so with a
    // local version file present the result is false.
    pending = true;
  }
  bool result = false;
  // This test has to come before localVersion, which creates the file. A missing file counts as
  // new apps.
  if (!context_.utils.fileExists(kVersionFile)) {
    suppressDownloads_ = true;
    engine::Http& http = context_.engine.http();
    http.cancel(listRequest_);
    listRequest_ = http.get({.url = listUrl(localVersion()), .maxBodyBytes = kMaxCatalogueBytes},
                          [this](const engine::HttpResponse& r) { listAnswered(r); });
    result = true;
  } else if (!pending && remote) {
    // The remote version has to be strictly greater: 3 here and 4 there gives true, 3 and 3 gives
    // false.
    result = storedVersion(context_.load_save.Load(kVersionFile)) < storedVersion(remote);
  }
  newApps = result;
  return result;
}

void CrossPromo::versionAnswered(const engine::HttpResponse& response) {
  versionRequest_ = 0;
  if (!response.ok || response.status < 200 || response.status >= 300) return;
  const auto answer = engine::parseJson(response.body);
  // A bad answer leaves the old record and its time untouched, so a later newAppsExist asks again.
  if (!answer || !answer->is_object() || !app::has(*answer, "version") || !catalogueVersion((*answer)["version"])) {
    log("bad version answer");
    return;
  }
  context_.load_save.Save({{"version", (*answer)["version"]}, {"last_update", context_.now()}}, kRemoteVersionFile);
  context_.utils.log("server_request:crosspromo:version", nullptr);
}

// Takes down the display and the timer but not the transfers, whose answers can still be stored
// for the next init. With the group gone, createSlider does nothing.
void CrossPromo::destroy() {
  removeSlideListener();
  context_.engine.timers().cancel(checkTimer_);
  checkTimer_ = 0;
  clearIcons();
  removeDots();
  if (group_) group_->removeSelf();
  group_.reset();
  callback_ = nullptr;
}

}  // namespace crosspromo
