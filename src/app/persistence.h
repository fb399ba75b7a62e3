// JSON state files in the documents folder (`saveTable`, `loadTable`, `fileExists`) and the
// session record kept in "session.dat".
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/files.h"
#include "engine/json.h"

namespace app {

inline constexpr std::string_view kDefaultSessionFile = "session.dat";

class Persistence {
 public:
  explicit Persistence(const engine::Files& files);

  const engine::Files& files() const { return *files_; }

  // Writes `record` as JSON over the named file in the documents folder. False when the file
  // cannot be written; the previous file is then left whole.
  bool saveTable(const engine::Json& record, std::string_view fileName) const;

  // The decoded file, or nothing when it cannot be read or is not JSON (a comma before a
  // closing brace or bracket is accepted).
  std::optional<engine::Json> loadTable(std::string_view fileName,
                                        engine::Folder folder = engine::Folder::Documents) const;

  // True when the file is there and can be opened for reading. An empty name is a programming
  // error: throws std::invalid_argument("fileName is missing").
  bool fileExists(std::string_view fileName,
                  engine::Folder folder = engine::Folder::Documents) const;

 private:
  const engine::Files* files_;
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

  // Reads the session file. A file that is missing, does not decode or is not a JSON object
  // counts as absent: the session starts empty and is saved at once. Then `first_run` is set
  // to now and saved when it is absent (or not a number, which no writer would store).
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
