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

#include "app/log.h"
#include "engine/files.h"
#include "engine/json.h"

namespace app {

inline constexpr std::string_view kDefaultKeyValueFile = "data.txt";

// The text of `record` (a JSON object, or an array written with the keys 1..n), or nothing
// when the form cannot hold it: a key or text value holding "~", ":" or "<=>", a record more
// than one level deep, or a record that is not an object or array. Such a record would not
// read back as it was written, so it is refused instead of being stored damaged. Null values
// are left out (the form has no null: the key reads as absent). An empty nested record is
// written "outer:~", which reads back as the same empty record.
std::optional<std::string> encodeKeyValue(const engine::Json& record);

// The record in `text`, by the reading rules: never fails, the empty text is an empty record.
engine::Json decodeKeyValue(std::string_view text);

class LoadSave {
 public:
  LoadSave(const engine::Files& files, const Log& log);

  const engine::Files& files() const { return *files_; }

  // Replaces the file in the documents folder. False, with the previous file left whole, when
  // the record cannot be written in this form or the file cannot be written.
  bool Save(const engine::Json& record, std::string_view fileName = kDefaultKeyValueFile) const;

  // The record in the file, or nothing (after the log line "No data to load yet.") when the
  // file cannot be read.
  std::optional<engine::Json> Load(std::string_view fileName = kDefaultKeyValueFile,
                                   engine::Folder folder = engine::Folder::Documents) const;

 private:
  const engine::Files* files_;
  const Log* log_;
};

}  // namespace app
