#include "lib_ads/house/interstitial_controller.h"

#include "app/context.h"
#include "app/log.h"
#include "engine/files.h"
#include "engine/picture_file.h"
#include "lib_ads/house/fill_pictures.h"
#include "lib_ads/house/requests.h"
#include "lib_ads/house/template_cost.h"

namespace house {

using engine::HttpResponse;
using engine::Json;

namespace {

constexpr const char* kEventName = "ZobrikAdsEvent";
constexpr const char* kProvider = "zobrik";
constexpr const char* kPngType = "image/png";
constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

std::string statusText(long status) { return std::to_string(status); }

bool isNumber(const Json& record, const char* key) {
  return record.is_object() && record.contains(key) && record[key].is_number();
}

std::optional<Json> decodeObject(const std::string& body) {
  auto decoded = engine::parseJson(body);
  if (!decoded || !decoded->is_object()) return std::nullopt;
  return decoded;
}

bool succeeded(const Json& answer) {
  return answer.contains("success") && answer["success"].is_boolean() && answer["success"].get<bool>();
}

Json infoOf(const Json& answer) { return answer.contains("info") ? answer["info"] : Json(); }

// A template version as a number within 0 .. `most`; none for anything else.
std::optional<double> versionOf(const Json& record, const char* key, double most) {
  if (!isNumber(record, key)) return std::nullopt;
  const double version = record[key].get<double>();
  if (!(version >= 0 && version <= most)) return std::nullopt;
  return version;
}

}  // namespace

// app_id and request_url are declared before setup_ and so are copied before setup is moved from;
// declared below it, they would copy from moved-from strings.
InterstitialController::InterstitialController(app::Context& context, ControllerSetup setup)
    : app_id(setup.app_id), request_url(setup.request_url), context_(context), setup_(std::move(setup)) {}

// The callbacks hold a bare this, so what is still in flight is cancelled here. on_close is
// cleared before close so that closing the view cannot call into a controller that is being
// destroyed.
InterstitialController::~InterstitialController() {
  context_.engine.http().cancel(download_request_);
  for (const engine::HttpId id : statistics_) context_.engine.http().cancel(id);
  if (view_) {
    view_->on_close = nullptr;
    view_->close(false);
  }
}

void InterstitialController::log(std::string_view message) const {
  if (setup_.log) setup_.log(message);
}

bool InterstitialController::answered(const HttpResponse& response) const {
  return response.status == 200 || response.status == 304;
}

void InterstitialController::notify(const std::string& status, const Json& extra) {
  Json event = {{"name", kEventName}, {"type", "interstitial"}, {"provider", kProvider},
                {"status", status}, {"request_id", request_id_}};
  if (extra.is_object()) {
    for (const auto& [key, value] : extra.items()) {
      // The fields set above win: an extra "status" or "request_id" is dropped, not merged.
      if (!event.contains(key)) event[key] = value;
    }
  }
  context_.engine.events().post(kEventName, event);
  if (status == "loaded" || status == "displayed" || status == "clicked") sendStatistics(status);
}

void InterstitialController::sendStatistics(const std::string& status) {
  std::string url = request_url + "&cn=" + status + "&rid=" +
                    (request_id_.is_string() ? request_id_.get<std::string>()
                     : request_id_.is_null() ? std::string()
                                             : request_id_.dump());
  if (status == "clicked" && sku_.is_string() && !sku_.get<std::string>().empty() && setup_.clickAsku) {
    if (const auto asku = setup_.clickAsku(sku_.get<std::string>())) url += "&asku=" + *asku;
  }
  auto id = std::make_shared<engine::HttpId>(0);
  *id = context_.engine.http().get({.url = url}, [this, id](const HttpResponse& response) {
    statistics_.erase(*id);
    if (response.ok) {
      log("on_stats_request result: " + app::bodyText(response.body) + " " + statusText(response.status));
    } else {
      log("on_stats_request error: " + response.error);
    }
  });
  statistics_.insert(*id);
}

void InterstitialController::load_creative(const Json& hook) {
  if (app_id.empty()) {
    notify("noads", {{"info", "Error: missing app_id"}});
    return;
  }
  context_.engine.http().cancel(download_request_);
  download_request_ = 0;
  download_queue_.clear();
  is_ready_ = false;
  request_id_ = nullptr;
  sku_ = nullptr;
  std::string url = request_url;
  if (!setup_.installed_apps.empty()) url += "&ia=" + setup_.installed_apps;
  if (hook.is_object() && hook.contains("url_params") && hook["url_params"].is_string()) {
    url += hook["url_params"].get<std::string>();
  }
  log("get creative url: " + url);
  download_request_ = context_.engine.http().get({.url = url, .maxBodyBytes = kMaxCreativeBytes},
                                                 [this](const HttpResponse& r) { onCreative(r); });
}

void InterstitialController::onCreative(const HttpResponse& response) {
  // Zeroed before notify, so loading() is already false when a failure is announced. A request
  // that failed outright is reported by its error text, one that was answered by its status.
  download_request_ = 0;
  if (!response.ok) {
    notify("noads", {{"info", response.error}});
    return;
  }
  if (!answered(response)) {
    notify("noads", {{"info", "creative status: " + statusText(response.status)}, {"url", response.url}});
    return;
  }
  const auto answer = decodeObject(response.body);
  if (!answer || !succeeded(*answer)) {
    notify("noads", {{"info", "Creative request failed"}, {"details", answer ? infoOf(*answer) : Json()}});
    return;
  }
  creative_data_ = answer->contains("assets") ? (*answer)["assets"] : Json();
  request_id_ = answer->contains("request_id") ? (*answer)["request_id"] : Json();
  sku_ = creative_data_.is_object() && creative_data_.contains("sku") ? creative_data_["sku"] : Json();
  templateStep();
}

void InterstitialController::templateStep() {
  const Json name = creative_data_.is_object() && creative_data_.contains("template") ? creative_data_["template"] : Json();
  // A template is stored under its own name: only a plain file name will do.
  const std::string text = name.is_string() ? name.get<std::string>() : std::string();
  const auto plain = engine::safeFileName(text);
  if (!plain || *plain != text) {
    notify("noads", {{"info", "Error: template failed"}});
    return;
  }
  const auto wanted = versionOf(creative_data_, "tpl_version", kMaxTemplateVersion);
  if (isNumber(creative_data_, "tpl_version") && !wanted) {
    notify("noads", {{"info", "Error: template failed"}, {"details", "template version out of range"}});
    return;
  }
  // The cached template serves only when it is the very version the creative names: any
  // other, older or newer, is asked for again.
  if (const auto cached = context_.utils.loadTable(std::string(kTemplateFolder) + text)) {
    const auto have = versionOf(*cached, "version", kMaxTemplateVersion);
    if (have && wanted && *have == *wanted) {
      log("download template: no need all ok");
      imageStepWith(text);
      return;
    }
  }
  const std::string url = request_url + "&tpl=" + text;
  download_request_ = context_.engine.http().get(
      {.url = url, .maxBodyBytes = kMaxTemplateBytes},
      [this, text](const HttpResponse& response) { onTemplate(text, response); });
}

void InterstitialController::onTemplate(const std::string& name, const HttpResponse& response) {
  download_request_ = 0;
  if (!response.ok) {
    notify("noads", {{"info", response.error}});
    return;
  }
  if (!answered(response)) {
    notify("noads", {{"info", "template status: " + statusText(response.status)}, {"url", response.url}});
    return;
  }
  const auto answer = decodeObject(response.body);
  if (!answer || !succeeded(*answer) || !(*answer).contains("template") || (*answer)["template"].is_null()) {
    notify("noads", {{"info", "Error: layout template failed"}, {"details", answer ? infoOf(*answer) : Json()}});
    return;
  }
  const Json& record = (*answer)["template"];
  if (isNumber(record, "version") && !versionOf(record, "version", kMaxTemplateVersion)) {
    notify("noads", {{"info", "Error: layout template failed"}, {"details", "template version out of range"}});
    return;
  }
  // A name the file system refuses (too long, say) leaves nothing to show the creative with.
  context_.engine.files().makeDirectory(kTemplateFolder);
  if (!context_.utils.saveTable(record, std::string(kTemplateFolder) + name)) {
    notify("noads", {{"info", "Error: template failed"}, {"details", "the template cannot be stored"}});
    return;
  }
  imageStepWith(name);
}

std::optional<Json> InterstitialController::affordableTemplate(const std::string& name, std::string& why) const {
  auto record = context_.utils.loadTable(std::string(kTemplateFolder) + name);
  if (!record) {
    why = "the template cannot be read";
    return std::nullopt;
  }
  // Without a layout there is nothing to draw: refused here, where the manager can fill the
  // slot elsewhere, rather than at the show, where nothing would answer it.
  if (const auto layout = record->find("layout"); layout == record->end() || !layout->is_object()) {
    why = "the template has no layout";
    return std::nullopt;
  }
  if (auto over = templateOverBudget(*record, creative_data_, setup_.screen, context_.engine.graphics().contentScale())) {
    why = *over;
    return std::nullopt;
  }
  return record;
}

void InterstitialController::imageStepWith(const std::string& templateName) {
  std::string why;
  if (!affordableTemplate(templateName, why)) {
    log("template refused: " + why);
    notify("noads", {{"info", "Creative data error"}, {"details", why}});
    return;
  }
  imageStep();
}

void InterstitialController::imageStep() {
  if (creative_data_.is_null()) {
    notify("noads", {{"info", "Error: missing creative data"}});
    return;
  }
  if (!creative_data_.contains("assets") || !creative_data_["assets"].is_object()) {
    notify("noads", {{"info", "Error: missing assets data"}});
    return;
  }
  download_queue_.clear();
  for (const auto& [key, value] : creative_data_["assets"].items()) {
    const auto plain = value.is_string() ? engine::safeFileName(value.get<std::string>()) : std::nullopt;
    if (!plain) {
      download_queue_.clear();
      notify("noads", {{"info", "Error: bad asset data" + (value.is_string() ? value.get<std::string>() : value.dump())}});
      return;
    }
    const QueuedImage image{withSuffix(*plain, setup_.suffix), withSuffix(value.get<std::string>(), setup_.suffix)};
    const std::string cached = std::string(kCacheFolder) + image.file;
    if (context_.utils.fileExists(cached)) {
      // A file left broken (by a run that kept what it should not have) is fetched again.
      if (engine::checkPictureFile(context_.engine.files().path(cached), kCreativePictureBound).ok) {
        log("asset exists: " + image.file);
        continue;
      }
      context_.engine.files().remove(cached);
    }
    download_queue_.push_back(image);
  }
  nextImage();
}

void InterstitialController::nextImage() {
  if (download_queue_.empty()) {
    // Set before the event, so a listener of "loaded" may show the creative at once. When every
    // image is cached, this point is reached without a download.
    is_ready_ = true;
    notify("loaded");
    return;
  }
  const QueuedImage image = download_queue_.front();
  download_queue_.pop_front();
  const auto target = context_.engine.files().path(std::string(kCacheFolder) + image.file);
  download_request_ = context_.engine.http().download(
      {.url = setup_.scheme + image.location}, target,
      [this, image](const HttpResponse& response) { onImage(image, response); });
}

void InterstitialController::onImage(const QueuedImage& image, const HttpResponse& response) {
  download_request_ = 0;
  const std::string file = std::string(kCacheFolder) + image.file;
  // Whatever a refused answer left under the picture's name goes: only a 200 with a whole
  // picture stays, so that a later load fetches it again instead of finding it "exists".
  auto refuse = [&](const Json& extra) {
    context_.engine.files().remove(file);
    download_queue_.clear();
    notify("noads", extra);
  };
  if (!response.ok) {
    refuse({{"info", response.error}});
    return;
  }
  if (response.status != 200) {
    refuse({{"info", "asset status: " + statusText(response.status)}, {"url", response.url}});
    return;
  }
  const auto type = response.headers.find("content-type");
  const std::string contentType = type == response.headers.end() ? std::string() : type->second;
  // A picture that is not a PNG, whatever its label, must not stay in the cache either.
  const auto saved = context_.engine.files().read(file);
  const bool notPng = saved && saved->compare(0, kPngSignature.size(), kPngSignature) != 0;
  if (contentType != kPngType || notPng) {
    context_.engine.files().remove(file);
    download_queue_.clear();
    // The label is blamed only when it is wrong; a body labelled as a PNG that is none (a gzip
    // stream, say) is said to be no picture.
    const std::string info = contentType != kPngType ? "asset content_type error: " + contentType
                                                     : "asset is not a PNG picture (content type " + contentType + ")";
    notify("noads", {{"info", info}, {"url", response.url}});
    return;
  }
  // An answer without a body (a 304 leaves nothing) is no picture either, and one whose header
  // claims more than a screen can show is never decoded.
  if (const auto check = engine::checkPictureFile(context_.engine.files().path(file), kCreativePictureBound); !check.ok) {
    context_.engine.files().remove(file);
    download_queue_.clear();
    notify("noads", {{"info", "asset picture error: " + check.error}, {"url", response.url}});
    return;
  }
  nextImage();
}

void InterstitialController::show_creative() {
  if (!is_ready_) {
    notify("display_error", {{"info", "Creative not ready"}});
    return;
  }
  is_ready_ = false;
  if (view_) {
    view_->on_close = nullptr;
    view_->close(false);
    view_.reset();
  }
  const Json name = creative_data_.is_object() && creative_data_.contains("template") ? creative_data_["template"] : Json();
  std::string why;
  const auto templateRecord = name.is_string() ? affordableTemplate(name.get<std::string>(), why) : std::nullopt;
  if (!templateRecord) {
    notify("display_error", {{"info", "Creative data error"}});
    return;
  }
  view_ = CreativeView::create(context_, creative_data_, *templateRecord, setup_.screen);
  if (!view_) {
    notify("display_error", {{"info", "Creative creation error"}});
    return;
  }
  context_.KEY_EVENT_BLOCKED = true;
  view_->on_close = [this](bool clicked) { onViewClosed(clicked); };
  const engine::Letterbox& box = context_.engine.letterbox();
  const auto& shown = view_->object()->view();
  shown->x = box.visibleLeft() + box.visibleWidth() / 2;
  shown->y = box.visibleTop() + box.visibleHeight() / 2;
  context_.engine.stage().insert(shown);
  notify("displayed");
  creative_data_ = nullptr;
}

void InterstitialController::onViewClosed(bool clicked) {
  context_.KEY_EVENT_BLOCKED = false;
  if (clicked) notify("clicked");
  notify("closed");
  view_.reset();
}

}  // namespace house
