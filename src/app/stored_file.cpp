/*
 * Turns the engine's read results into the states the file owners act on, and protects files that
 * could not be read. read() notes the name of an unreadable file and mayReplace() checks that
 * note, so an owner has to read a file before asking whether it may write it. Oversized files are
 * renamed out of the way during the read itself.
 */
#include "app/stored_file.h"

#include <filesystem>
#include <system_error>

#include "engine/log.h"

namespace app {

StoredFiles::StoredFiles(const engine::Files& files) : files_(&files) {}

StoredText StoredFiles::read(std::string_view name, engine::Folder folder) const {
  engine::FileRead file = files_->readLimited(name, kMaxStoredFileBytes, folder);
  StoredText stored;
  stored.problem = std::move(file.problem);
  switch (file.status) {
    case engine::ReadStatus::Read:
      stored.state = StoredState::Read;
      stored.text = std::move(file.data);
      break;
    case engine::ReadStatus::Absent:
      stored.state = StoredState::Absent;
      break;
    case engine::ReadStatus::Unreadable:
      stored.state = StoredState::Unreadable;
      // Only names in the documents folder are noted, since mayReplace() takes no folder and looks
      // there. A name is not removed again, so it stays blocked for the life of this object.
      if (folder == engine::Folder::Documents) unreadable_.emplace(name);
      // Said once: the owners read their file again on every use.
      engine::warnOnce(files_->path(name, folder).string() + "\n" + stored.problem,
                       std::string(name) + " cannot be read (" + stored.problem +
                           "); it is left as it is and this run keeps its state in memory only");
      break;
    case engine::ReadStatus::TooBig:
      stored.state = StoredState::Damaged;
      // The text stays empty here; the caller gets only the state and the problem.
      setAside(name, stored.problem, folder);
      break;
  }
  return stored;
}

void StoredFiles::setAside(std::string_view name, std::string_view problem,
                           engine::Folder folder) const {
  const std::string what = std::string(name) + " is damaged (" + std::string(problem) + ")";
  if (folder == engine::Folder::Resources) {
    engine::warn(what);
    return;
  }
  const std::filesystem::path path = files_->path(name, folder);
  std::filesystem::path aside = path;
  // The suffix is added to the whole name, so "session.dat" becomes "session.dat.damaged" in the
  // same folder.
  aside += kDamagedSuffix;
  std::error_code error;
  // With the error code passed in, a failed rename is reported in the log instead of thrown, and
  // the damaged file stays where it was.
  std::filesystem::rename(path, aside, error);
  if (error) {
    engine::warn(what + "; it could not be kept aside (" + error.message() + ")");
  } else {
    engine::warn(what + "; kept aside as " + aside.filename().string());
  }
}

bool StoredFiles::mayReplace(std::string_view name) const {
  if (unreadable_.find(name) == unreadable_.end()) return true;
  engine::warnOnce(files_->path(name).string(), "not writing " + std::string(name) +
                             ": it could not be read and is left as it is");
  return false;
}

}  // namespace app
