#include "app/database.h"

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "app/helpers.h"

namespace app {

using engine::Json;

namespace {

constexpr const char* kChoice = "rate_dialog_choice";
constexpr const char* kDate = "rate_dialog_first_show_date";
// The last second of the year 9999, either way of the epoch: a date beyond it is damage.
constexpr int64_t kFarthestDate = 253402300799;
// How much of a bad value a log line shows.
constexpr std::size_t kShownValueLength = 40;

std::optional<int> storedChoice(const Json& record) {
  if (!record.is_object() || !record.contains(kChoice)) return std::nullopt;
  const auto choice = wholeNumberIn(record.at(kChoice), std::numeric_limits<int>::min(),
                                    std::numeric_limits<int>::max());
  if (!choice) return std::nullopt;
  return static_cast<int>(*choice);
}

std::optional<int64_t> storedDate(const Json& record) {
  if (!record.is_object() || !record.contains(kDate)) return std::nullopt;
  return wholeNumberIn(record.at(kDate), -kFarthestDate, kFarthestDate);
}

// What keeps `record` from holding a usable rate state; empty when it holds one.
std::string rateStateProblem(const Json& record) {
  if (!record.is_object()) return std::string("holds a ") + record.type_name() + ", not a record";
  for (const char* key : {kChoice, kDate}) {
    if (!record.contains(key)) return std::string(key) + " is missing";
  }
  const auto shown = [&](const char* key) { return record.at(key).dump().substr(0, kShownValueLength); };
  if (!storedChoice(record)) return std::string(kChoice) + " holds " + shown(kChoice) + ", not a choice";
  if (!storedDate(record)) return std::string(kDate) + " holds " + shown(kDate) + ", not a date";
  return {};
}

}  // namespace

Database::Database(const LoadSave& loadSave, EpochSeconds now)
    : loadSave_(&loadSave), now_(std::move(now)) {}

bool Database::create() {
  StoredRecord stored = loadSave_->read(kOptionsFile);
  if (stored.state == StoredState::Unreadable) {
    // The file is left alone; the run asks and answers from memory.
    if (!rateStateProblem(options_).empty()) options_ = {{kChoice, kRateNotYet}, {kDate, now_()}};
    return false;
  }
  Json record = Json::object();
  if (stored.state == StoredState::Read) {
    const std::string problem = rateStateProblem(stored.value);
    if (problem.empty()) {
      options_ = std::move(stored.value);
      return true;
    }
    // Other keys of the file are kept; the original is kept aside before it is repaired.
    if (stored.value.is_object()) record = std::move(stored.value);
    loadSave_->setAside(kOptionsFile, problem);
  }
  // Each value comes from the file when it holds a valid one, so nothing valid is lost; then
  // from this run's memory (kept while the file could not be written), since a fresh start
  // would move the date and postpone the dialog on every call; then from a fresh start.
  const auto choice = storedChoice(record) ? storedChoice(record) : storedChoice(options_);
  const auto date = storedDate(record) ? storedDate(record) : storedDate(options_);
  record[kChoice] = choice.value_or(kRateNotYet);
  record[kDate] = date.value_or(now_());
  return store(std::move(record));
}

bool Database::setRateDialog(int choice, int64_t date) {
  Json record = current();
  record[kChoice] = choice;
  record[kDate] = date;
  return store(std::move(record));
}

std::pair<int, int64_t> Database::getRateDialog() {
  create();
  return {storedChoice(options_).value_or(kRateNotYet), storedDate(options_).value_or(now_())};
}

Json Database::current() {
  StoredRecord stored = loadSave_->read(kOptionsFile);
  if (stored.state == StoredState::Read && stored.value.is_object()) options_ = std::move(stored.value);
  return options_;
}

bool Database::store(Json record) {
  options_ = std::move(record);
  return loadSave_->Save(options_, kOptionsFile);
}

}  // namespace app
