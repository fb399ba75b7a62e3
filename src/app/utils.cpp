#include "app/utils.h"

#include "app/context.h"
#include "app/record.h"

namespace app {

namespace {

constexpr double kDefaultAdsOffset = 50;
constexpr double kHalfAdsOffset = 25;

}  // namespace

double Utils::calcY(double y) const {
  const engine::Json& settings = context_.zobrik_settings;
  double value = y + context_.metrics.visible.top;
  if (isTrue(settings, "showAds")) value += numberOr(settings, "ads_offset", kDefaultAdsOffset);
  return value;
}

double Utils::calcYBottom(double y) const { return y - context_.metrics.visible.top; }

double Utils::calcYHalfAds(double y) const {
  return y + context_.metrics.visible.top + kHalfAdsOffset;
}

std::tuple<std::string, double, double> Utils::getSuffix() const {
  const double scale = ScreenMetrics::measure(context_.engine.letterbox(), context_.metrics.visible).scale;
  return {suffixFor(scale), sizeMultiplyFor(scale), scale};
}

std::string Utils::get_sfx_suffix() const {
  return textOr(context_.zobrik_settings, "targetPlatform", "") == "itunes" ? ".caf" : ".ogg";
}

bool Utils::saveTable(const engine::Json& record, std::string_view fileName) const {
  return context_.persistence.saveTable(record, fileName);
}

std::optional<engine::Json> Utils::loadTable(std::string_view fileName, engine::Folder folder) const {
  return context_.persistence.loadTable(fileName, folder);
}

bool Utils::fileExists(std::string_view fileName, engine::Folder folder) const {
  return context_.persistence.fileExists(fileName, folder);
}

bool Utils::saveSession() const { return context_.session.saveSession(); }

}  // namespace app
