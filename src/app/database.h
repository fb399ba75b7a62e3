// `database`: the options store "options.data" (key-value form), which keeps the rate dialog's
// state: the last choice and the time from which the wait before asking again is counted.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "app/load_save.h"
#include "engine/json.h"

namespace app {

inline constexpr std::string_view kOptionsFile = "options.data";

// rate_dialog_choice values.
inline constexpr int kRateNotYet = 1;  // ask again later
inline constexpr int kRateDone = 2;    // the user chose "Rate": never ask again

class Database {
 public:
  using EpochSeconds = std::function<int64_t()>;

  Database(const LoadSave& loadSave, EpochSeconds now);

  // The store's `new` (a C++ keyword). Writes "options.data" with choice kRateNotYet and the
  // date now when the file is missing or damaged: too big, or no longer holding a choice (a
  // whole number an int holds) and a date (whole seconds, no further from the epoch than
  // the end of the year 9999).
  // A damaged file is kept aside as "options.data.damaged"; its other keys are kept. A file
  // that cannot be read is left alone and the state lives in memory. True when the store is
  // in place afterwards.
  bool create();

  // Stores the choice and the date, keeping any other key of the file. False when the file
  // could not be written; the values are still kept for this run.
  bool setRateDialog(int choice, int64_t date);

  // {choice, date}. Creates the store first, so a reader always gets values: when the file
  // cannot be read (an unwritable documents folder) the values last set in this run answer.
  std::pair<int, int64_t> getRateDialog();

 private:
  // The stored record, or the copy kept in memory when the file cannot be read.
  engine::Json current();
  bool store(engine::Json record);

  const LoadSave* loadSave_;
  EpochSeconds now_;
  engine::Json options_ = engine::Json::object();
};

}  // namespace app
