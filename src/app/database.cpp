#include "app/database.h"

#include <optional>
#include <utility>

namespace app {

using engine::Json;

namespace {

constexpr const char* kChoice = "rate_dialog_choice";
constexpr const char* kDate = "rate_dialog_first_show_date";

bool holdsNumber(const Json& record, const char* key) {
  const auto found = record.find(key);
  return found != record.end() && found->is_number();
}

bool holdsRateState(const Json& record) {
  return record.is_object() && holdsNumber(record, kChoice) && holdsNumber(record, kDate);
}

}  // namespace

Database::Database(const LoadSave& loadSave, EpochSeconds now)
    : loadSave_(&loadSave), now_(std::move(now)) {}

bool Database::create() {
  std::optional<Json> stored;
  if (loadSave_->files().exists(kOptionsFile)) stored = loadSave_->Load(kOptionsFile);
  if (stored && holdsRateState(*stored)) {
    options_ = std::move(*stored);
    return true;
  }
  Json record = stored && stored->is_object() ? std::move(*stored) : Json::object();
  // Values set earlier in this run (kept in memory while the file could not be written) win
  // over a fresh start, which would move the date and postpone the dialog on every call.
  if (holdsRateState(options_)) {
    record[kChoice] = options_[kChoice];
    record[kDate] = options_[kDate];
  } else {
    record[kChoice] = kRateNotYet;
    record[kDate] = now_();
  }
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
  const int choice = holdsNumber(options_, kChoice) ? options_[kChoice].get<int>() : kRateNotYet;
  const int64_t date = holdsNumber(options_, kDate) ? options_[kDate].get<int64_t>() : now_();
  return {choice, date};
}

Json Database::current() {
  auto stored = loadSave_->Load(kOptionsFile);
  if (stored && stored->is_object()) options_ = std::move(*stored);
  return options_;
}

bool Database::store(Json record) {
  options_ = std::move(record);
  return loadSave_->Save(options_, kOptionsFile);
}

}  // namespace app
