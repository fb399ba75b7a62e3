#include "lib_ads/video_views.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/json.h"

namespace lib_ads {

using engine::Json;

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kSecondsPerHour = 3600;

constexpr const char* kDataKeys[] = {"last_update", "last_banner_update", "last_suspend"};

// The view times of a history as stored; anything in it that is not a time is left out.
std::vector<double> viewTimes(const Json& history) {
  std::vector<double> times;
  if (!history.is_array()) return times;
  for (const Json& time : history) {
    if (time.is_number()) times.push_back(time.get<double>());
  }
  return times;
}

}  // namespace

bool VideoViews::isDataKey(const std::string& name) {
  return std::any_of(std::begin(kDataKeys), std::end(kDataKeys), [&](const char* key) { return name == key; });
}

bool VideoViews::record(Json& data, const std::string& name, int64_t now) {
  if (isDataKey(name)) return false;
  Json& history = data[name];
  if (!history.is_array()) history = Json::array();
  history.push_back(now);
  return true;
}

// A view counts for the day while it is less than 86400 s old and for the hour while it is
// less than 3600 s old, so a limit of three a day frees a view 24 hours after it was shown:
// one exactly 86400 s old is dropped from the history. Keeping it one second longer would
// make "three a day" mean three in a day and a second.
std::optional<VideoViews::Counts> VideoViews::prune(Json& data, const std::string& name, int64_t now) {
  if (isDataKey(name) || !data.contains(name)) return std::nullopt;
  const auto current = static_cast<double>(now);
  Json pruned = Json::array();
  Counts counts;
  for (const double time : viewTimes(data[name])) {
    if (current - time >= kSecondsPerDay) continue;
    pruned.push_back(time);
    ++counts.day;
    if (current - time < kSecondsPerHour) ++counts.hour;
  }
  data[name] = std::move(pruned);
  return counts;
}

void VideoViews::forgetAll(Json& data) {
  for (auto it = data.begin(); it != data.end();) {
    it = it->is_array() ? data.erase(it) : std::next(it);
  }
}

void VideoViews::started() { stage_ = Stage::Playing; }

std::optional<bool> VideoViews::ended(bool success) {
  if (stage_ != Stage::Playing && stage_ != Stage::ClosedUnended) return std::nullopt;
  const bool afterClose = stage_ == Stage::ClosedUnended;
  stage_ = afterClose ? Stage::None : Stage::Ended;
  rewarded_ = success;
  return afterClose;
}

void VideoViews::endPassedOn(bool afterClose) {
  if (afterClose) rewarded_ = false;
}

std::optional<bool> VideoViews::closed() {
  if (stage_ == Stage::None || stage_ == Stage::ClosedUnended) return std::nullopt;
  stage_ = stage_ == Stage::Playing ? Stage::ClosedUnended : Stage::None;
  const bool rewarded = rewarded_;
  rewarded_ = false;
  return rewarded;
}

bool VideoViews::displayed() {
  if (stage_ == Stage::None || stage_ == Stage::ClosedUnended) return false;
  rewarded_ = false;
  return true;
}

}  // namespace lib_ads
