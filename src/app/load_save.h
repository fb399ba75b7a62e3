// `load_save`: the flat key-value text form of small state files ("options.data",
// "eu_policy.data", the slider cross-promotion's files).
//
// A file is one line of entries, each ended by "~":
//   key<=>value~               a plain entry
//   outer:inner<=>value~       a field of a nested record (one level deep)
// Booleans are written "true" / "false", numbers in decimal. Reading turns "true", "false" and
// numeric text back into booleans and numbers, and numeric keys into numbers, so a list
// written with keys 1..n comes back as a list.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/log.h"
#include "app/stored_file.h"
#include "engine/files.h"
#include "engine/json.h"

namespace app {

inline constexpr std::string_view kDefaultKeyValueFile = "data.txt";

// The text of `record` (a JSON object, or an array written with the keys 1..n), or nothing
// when it is not an object or array. An entry the form cannot hold (a key or text value
// holding "~", ":" or "<=>", a value nested more than one level deep, a number that is not
// finite) would not read back as it was written: it is left out, named in `dropped`, and the
// rest is written. Null values are left out too (the form has no null: the key reads as
// absent). An empty nested record is written "outer:~", which reads back as the same record.
std::optional<std::string> encodeKeyValue(const engine::Json& record,
                                          std::vector<std::string>* dropped = nullptr);

// The record in `text`, by the reading rules: never fails, the empty text is an empty record.
// Whatever it gives, encodeKeyValue writes back whole. So an entry whose outer key would hold
// "<=>" (a plain entry whose value held a ":", "a<=>b:c") is left out and named in `dropped`:
// its value is lost either way, and such a key could never be written again.
engine::Json decodeKeyValue(std::string_view text, std::vector<std::string>* dropped = nullptr);

// A key-value file as read: its record when Read, or why not.
struct StoredRecord {
  StoredState state = StoredState::Absent;
  engine::Json value;
  std::string problem;
};

class LoadSave {
 public:
  LoadSave(const engine::Files& files, const Log& log);

  const engine::Files& files() const { return *files_; }

  // Replaces the file in the documents folder, synced to the disk; entries the form cannot
  // hold are left out with a log line. False, with the previous file left whole, when the
  // record is not an object or array, the file cannot be written, or this run found it
  // unreadable (it is never replaced by defaults).
  bool Save(const engine::Json& record, std::string_view fileName = kDefaultKeyValueFile) const;

  // The record in the file, or nothing (after the log line "No data to load yet.") when the
  // file is absent, cannot be read or is damaged.
  std::optional<engine::Json> Load(std::string_view fileName = kDefaultKeyValueFile,
                                   engine::Folder folder = engine::Folder::Documents) const;

  // The file with how it was found. Damaged: larger than kMaxStoredFileBytes, or holding a NUL
  // byte (the writer never writes one); such a file is kept aside as NAME.damaged. Entries
  // the reader leaves out are named in a log line.
  StoredRecord read(std::string_view fileName,
                    engine::Folder folder = engine::Folder::Documents) const;

  // For a file that was read but does not hold what its owner stores.
  void setAside(std::string_view fileName, std::string_view problem) const {
    stored_.setAside(fileName, problem);
  }

 private:
  const engine::Files* files_;
  const Log* log_;
  StoredFiles stored_;
};

}  // namespace app
