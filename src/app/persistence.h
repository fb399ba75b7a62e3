// JSON state files in the documents folder (`saveTable`, `loadTable`, `fileExists`) and the
// session record kept in "session.dat".
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/stored_file.h"
#include "engine/files.h"
#include "engine/json.h"

namespace app {

inline constexpr std::string_view kDefaultSessionFile = "session.dat";

// A stored JSON file as read: its value when Read, or why not.
struct StoredJson {
  StoredState state = StoredState::Absent;
  engine::Json value;
  std::string problem;
};

class Persistence {
 public:
  explicit Persistence(const engine::Files& files);

  const engine::Files& files() const { return *files_; }

  // Writes `record` as JSON over the named file in the documents folder, synced to the disk.
  // False when the file cannot be written (the previous file is then left whole), when this
  // run found the file unreadable (it is never replaced by defaults), or when the record nests
  // deeper than a stored document may.
  bool saveTable(const engine::Json& record, std::string_view fileName) const;

  // The decoded file, or nothing when it is absent, cannot be read or is damaged (larger than
  // kMaxStoredFileBytes, nested deeper than engine::kMaxJsonDepth, or not JSON; a comma before
  // a closing brace or bracket is accepted). A damaged file of the documents folder is kept
  // aside as NAME.damaged, so the caller may write a fresh one.
  std::optional<engine::Json> loadTable(std::string_view fileName,
                                        engine::Folder folder = engine::Folder::Documents) const;
  StoredJson loadStored(std::string_view fileName,
                        engine::Folder folder = engine::Folder::Documents) const;

  // For a file that decoded but does not hold what its owner stores.
  void setAside(std::string_view fileName, std::string_view problem) const {
    stored_.setAside(fileName, problem);
  }

  // True when the file is there and can be opened for reading. An empty name is a programming
  // error: throws std::invalid_argument("fileName is missing").
  bool fileExists(std::string_view fileName,
                  engine::Folder folder = engine::Folder::Documents) const;

 private:
  const engine::Files* files_;
  StoredFiles stored_;
};

// The settings' `session_data_file` when it is a plain file name; otherwise (not a text, a
// path, "." or "..") kDefaultSessionFile, so a setting cannot point the session elsewhere.
std::string sessionFileName(const engine::Json& settings);

// The session record. It lives in memory for the whole run and every change is written back
// with saveSession(); when the documents folder cannot be written it simply stays in memory.
class Session {
 public:
  using EpochSeconds = std::function<int64_t()>;

  // `fileName` is cut to a plain file name like sessionFileName() does.
  Session(const Persistence& persistence, std::string fileName, EpochSeconds now);

  // Reads the session file. Only the keys the game writes are kept: `first_run` (a time from
  // the epoch to kLatestFirstRun) and `first_day_rate` (a number). A missing file starts an
  // empty session, saved at once. A damaged one (too big, too deep, not JSON, not an object,
  // or holding anything else) is kept aside as NAME.damaged, and what was valid in it is kept
  // and saved. An unreadable one is left alone: the session lives in memory for this run.
  // Then `first_run` is set to now and saved when it is absent.
  void load();

  // saveTable(record, fileName).
  bool saveSession() const;

  engine::Json& record() { return record_; }
  const engine::Json& record() const { return record_; }
  const std::string& fileName() const { return fileName_; }

 private:
  const Persistence* persistence_;
  std::string fileName_;
  EpochSeconds now_;
  engine::Json record_ = engine::Json::object();
};

}  // namespace app
