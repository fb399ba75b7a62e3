// Reading the files the app keeps between runs, telling apart the three ways it can fail:
//
//   absent      never written (a first start): the owner starts from its defaults;
//   unreadable  there, but it cannot be read now (no permission, a folder in its place): it
//               is left exactly as it is, and the run keeps its state in memory only;
//   damaged     read, but not usable (too big, too deep, not decodable, of the wrong shape):
//               it is kept aside as NAME.damaged, for a person to look at, and replaced.
//
// Each failure is said in one log line naming the file and what was wrong.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

#include "engine/files.h"

namespace app {

// Real state files are a few hundred bytes; anything this big is damage, not state.
inline constexpr std::size_t kMaxStoredFileBytes = 4 * 1024 * 1024;
inline constexpr std::string_view kDamagedSuffix = ".damaged";

enum class StoredState { Read, Absent, Unreadable, Damaged };

struct StoredText {
  StoredState state = StoredState::Absent;
  std::string text;     // when Read
  std::string problem;  // when Unreadable or Damaged
};

// The stored files of one run: reads them with the size cap and remembers which were found
// unreadable, so that no writer of this run replaces them.
class StoredFiles {
 public:
  explicit StoredFiles(const engine::Files& files);

  const engine::Files& files() const { return *files_; }

  // The file's text. Unreadable files are reported here; a damaged one (only "too big" is
  // known at this point) is set aside here.
  StoredText read(std::string_view name, engine::Folder folder = engine::Folder::Documents) const;

  // Keeps the damaged file aside as NAME.damaged (replacing an older one) and logs what was
  // wrong with it. Files of the read-only resource folder are only reported.
  void setAside(std::string_view name, std::string_view problem,
                engine::Folder folder = engine::Folder::Documents) const;

  // False, after a log line, for a file this run found unreadable: writing over it would
  // replace the person's state with defaults.
  bool mayReplace(std::string_view name) const;

 private:
  const engine::Files* files_;
  mutable std::set<std::string, std::less<>> unreadable_;
};

}  // namespace app
