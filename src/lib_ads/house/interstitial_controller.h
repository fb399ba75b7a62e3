// The house-ads interstitial controller: asks the house-ads server for a creative, brings its
// layout template and images into the cache "xpcache/", shows it as a creative view and
// reports what happened, both as "ZobrikAdsEvent" and to the server's statistics.
//
// One request at a time: a creative, then (when the cached template is missing or too old)
// the template, then each missing image in turn. A new load cancels the one in flight. Every
// failure ends the load with one "noads" notification carrying the reason in `info`.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/http.h"
#include "engine/json.h"
#include "lib_ads/house/creative_view.h"
#include "lib_ads/house/template_layout.h"

namespace app {
class Context;
}

namespace house {

// What the controller is made with.
struct ControllerSetup {
  std::string app_id;
  std::string request_url;     // the base request address (requests.h)
  std::string installed_apps;  // "" when none are known
  std::string scheme;          // "https://" or "http://", for image locations
  std::string suffix;          // "" or "-hd"
  Screen screen;
  // The click's "asku": the advertising id followed by the promoted app's id, encrypted.
  std::function<std::optional<std::string>(const std::string& sku)> clickAsku;
  std::function<void(std::string_view)> log;
};

class InterstitialController {
 public:
  InterstitialController(app::Context& context, ControllerSetup setup);
  ~InterstitialController();
  InterstitialController(const InterstitialController&) = delete;
  InterstitialController& operator=(const InterstitialController&) = delete;

  const std::string app_id;
  const std::string request_url;

  bool is_ready() const { return is_ready_; }
  const engine::Json& request_id() const { return request_id_; }
  const std::shared_ptr<CreativeView>& view() const { return view_; }
  bool loading() const { return download_request_ != 0; }

  void load_creative(const engine::Json& hook);
  void show_creative();
  // Posts "ZobrikAdsEvent" and sends the statistics of "loaded", "displayed" and "clicked".
  void notify(const std::string& status, const engine::Json& extra = engine::Json::object());

 private:
  struct QueuedImage {
    std::string file;      // plain name inside "xpcache/"
    std::string location;  // host and path, without scheme
  };

  // The longest answers the creative and template requests may bring: a creative is a few
  // names and texts, a template some hundred items; anything longer is refused unread.
  static constexpr size_t kMaxCreativeBytes = 64 * 1024;
  static constexpr size_t kMaxTemplateBytes = 256 * 1024;
  // The template versions a creative and a template may name; anything else (1e308, -1, NaN
  // from a broken writer) is refused.
  static constexpr double kMaxTemplateVersion = 1e9;

  void onCreative(const engine::HttpResponse& response);
  void templateStep();
  void onTemplate(const std::string& name, const engine::HttpResponse& response);
  void imageStep();
  // The template stored under `name`, when it asks for no more than a view may cost; otherwise
  // none, with the reason in `why`.
  std::optional<engine::Json> affordableTemplate(const std::string& name, std::string& why) const;
  // The image step once the template is known to be usable; "noads" when it is not.
  void imageStepWith(const std::string& templateName);
  void nextImage();
  void onImage(const QueuedImage& image, const engine::HttpResponse& response);
  void sendStatistics(const std::string& status);
  void onViewClosed(bool clicked);
  bool answered(const engine::HttpResponse& response) const;
  void log(std::string_view message) const;

  app::Context& context_;
  ControllerSetup setup_;
  bool is_ready_ = false;
  engine::HttpId download_request_ = 0;
  std::deque<QueuedImage> download_queue_;
  engine::Json creative_data_;
  engine::Json request_id_;
  engine::Json sku_;
  std::shared_ptr<CreativeView> view_;
  std::set<engine::HttpId> statistics_;
};

}  // namespace house
