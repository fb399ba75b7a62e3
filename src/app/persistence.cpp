/*
 * Keeps JSON state in files and, on top of that, a small session record that is repaired as it is
 * loaded. Reads share one path: StoredFiles delivers the text and a state, loadStored() parses it
 * and sets a damaged file aside, and loadTable() and Session::load() build on that result. Writes
 * go through saveTable(), which first asks the same StoredFiles object whether the file may be
 * replaced. A Session points at its Persistence, which must outlive it, and load() has to run
 * before the record reflects the disk.
 */
#include "app/persistence.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "engine/log.h"

namespace app {

using engine::Json;

namespace {

constexpr const char* kFileNameMissing = "fileName is missing";
constexpr const char* kFirstRun = "first_run";
constexpr const char* kFirstDayRate = "first_day_rate";
// The last first start a session may record (the year 3000): a later one is damage.
constexpr double kLatestFirstRun = 32503680000.0;
// How much of a dropped key a log line shows.
constexpr std::size_t kShownKeyLength = 40;

// The number test comes first because get<double>() would throw on a text. A `first_run` of -5 is
// refused while 0 and the limit itself pass; `first_day_rate` may be any number.
bool keepsSessionKey(const std::string& key, const Json& value) {
  if (!value.is_number()) return false;
  if (key == kFirstRun) {
    const double seconds = value.get<double>();
    return seconds >= 0 && seconds <= kLatestFirstRun;
  }
  return key == kFirstDayRate;
}

// The session fields worth keeping; `problem` names what was left out, empty when nothing.
Json sessionFields(Json stored, std::string& problem) {
  Json kept = Json::object();
  std::size_t dropped = 0;
  std::string firstDropped;
  for (auto& [key, value] : stored.items()) {
    if (keepsSessionKey(key, value)) {
      kept[key] = std::move(value);
    } else if (dropped++ == 0) {
      // The count rises inside the test, so three unwanted fields leave `dropped` at 3 but only
      // the first one's key is noted.
      firstDropped = key.substr(0, kShownKeyLength);
    }
  }
  if (dropped > 0) {
    problem = "holds " + std::to_string(dropped) + " field(s) the session does not keep, the first \"" +
              firstDropped + "\"";
  }
  return kept;
}

std::string plainFileName(std::string_view name) {
  const auto safe = engine::safeFileName(name);
  // The name must come back unchanged: one that safeFileName() would alter is replaced by the
  // default, not used in its altered form.
  if (safe && *safe == name) return *safe;
  engine::warn("session file name \"" + std::string(name) + "\" is not a plain file name; using " +
               std::string(kDefaultSessionFile));
  return std::string(kDefaultSessionFile);
}

}  // namespace

Persistence::Persistence(const engine::Files& files) : files_(&files), stored_(files) {}

bool Persistence::saveTable(const Json& record, std::string_view fileName) const {
  if (!stored_.mayReplace(fileName)) return false;
  // A deeper file would count as damaged on the next read, so it is refused here, while the
  // previous file still stands.
  if (engine::jsonDepth(record) > engine::kMaxJsonDepth) {
    engine::warn("not writing " + std::string(fileName) + ": the record nests deeper than " +
                 std::to_string(engine::kMaxJsonDepth) + " levels");
    return false;
  }
  return files_->write(fileName, engine::toJson(record), engine::Folder::Documents,
                       engine::Sync::Durable);
}

StoredJson Persistence::loadStored(std::string_view fileName, engine::Folder folder) const {
  StoredText text = stored_.read(fileName, folder);
  StoredJson result{text.state, Json(), std::move(text.problem)};
  if (text.state != StoredState::Read) return result;
  if (auto value = engine::parseJson(text.text, &result.problem)) {
    result.value = std::move(*value);
  } else {
    result.state = StoredState::Damaged;
    // `result.problem` was handed to parseJson() above, so its reason reaches both setAside() and
    // the caller.
    stored_.setAside(fileName, result.problem, folder);
  }
  return result;
}

std::optional<Json> Persistence::loadTable(std::string_view fileName,
                                           engine::Folder folder) const {
  StoredJson stored = loadStored(fileName, folder);
  // Absent, unreadable and damaged all become "nothing" here; a caller that must tell them apart
  // uses loadStored().
  if (stored.state != StoredState::Read) return std::nullopt;
  return std::move(stored.value);
}

bool Persistence::fileExists(std::string_view fileName, engine::Folder folder) const {
  if (fileName.empty()) throw std::invalid_argument(kFileNameMissing);
  const std::filesystem::path path = files_->path(fileName, folder);
  std::error_code error;
  // A directory opens on some systems but holds no readable content.
  if (!std::filesystem::is_regular_file(path, error)) return false;
  return std::ifstream(path, std::ios::binary).is_open();
}

std::string sessionFileName(const Json& settings) {
  // find() on a JSON value that is not an object gives end(), so settings of the wrong type also
  // lead to the default name.
  const auto found = settings.find("session_data_file");
  if (found == settings.end() || !found->is_string()) return std::string(kDefaultSessionFile);
  return plainFileName(found->get_ref<const std::string&>());
}

Session::Session(const Persistence& persistence, std::string fileName, EpochSeconds now)
    : persistence_(&persistence), fileName_(plainFileName(fileName)), now_(std::move(now)) {}

void Session::load() {
  StoredJson stored = persistence_->loadStored(fileName_);
  record_ = Json::object();
  // Absent and damaged files are replaced at once; an unreadable one is never written over.
  bool changed = stored.state != StoredState::Unreadable;
  if (stored.state == StoredState::Read) {
    std::string problem;
    if (stored.value.is_object()) {
      record_ = sessionFields(std::move(stored.value), problem);
    } else {
      problem = std::string("holds a JSON ") + stored.value.type_name() + ", not an object";
    }
    // Must come before saveSession(), which writes under the same name; otherwise the damaged
    // content would be lost.
    if (!problem.empty()) persistence_->setAside(fileName_, problem);
    // A file that was read and holds only known fields is not rewritten.
    changed = !problem.empty();
  }
  if (!record_.contains(kFirstRun)) {
    // Also reached when a bad value was dropped: {"first_run": -5, "first_day_rate": 1} keeps the
    // rate and gets the present time as its first start.
    record_[kFirstRun] = now_();
    changed = true;
  }
  // With an unreadable file `changed` is true as well, since `first_run` was just added; it is the
  // mayReplace() check in saveTable() that stops that write.
  if (changed) saveSession();
}

bool Session::saveSession() const { return persistence_->saveTable(record_, fileName_); }

}  // namespace app
