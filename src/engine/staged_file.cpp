#include "engine/staged_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/files.h"
#include "engine/platform/platform.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Staged names are never handed out twice within a process, but a file of the same name may be
// left by an earlier process that had the same id: a few tries step past it.
constexpr int kCreateTries = 8;

// Writes every byte, going on after the short writes a nearly full disk gives.
int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return EIO;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}

}  // namespace

StagedFile::StagedFile(const fs::path& folder, std::string_view bytes, Durability durability, std::string_view name)
    : folder_(folder.empty() ? fs::path(".") : folder), durability_(durability) {
  int fd = -1;
  fs::path path;
  for (int attempt = 0; attempt < kCreateTries && fd < 0; ++attempt) {
    path = stagedPathFor(folder_ / std::string(name));
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    fail("creating a file in", errno);
    return;
  }
  staged_ = path;
  int error = writeAll(fd, bytes);
  if (error != 0) fail("writing", error);
  if (error == 0 && durability_ == Durability::Flushed && ::fsync(fd) != 0) error = fail("flushing", errno);
  // The close reports a write the file system could only finish now (a full disk, say).
  if (::close(fd) != 0 && error == 0) fail("closing", errno);
  if (!ok()) {
    ::unlink(staged_.c_str());
    staged_.clear();
  }
}

StagedFile::~StagedFile() {
  if (!staged_.empty()) ::unlink(staged_.c_str());
}

int StagedFile::fail(const char* step, int error) {
  error_ = error;
  failedStep_ = step;
  return error;
}

std::string StagedFile::problem() const {
  if (ok()) return {};
  return failedStep_ + " " + folder_.string() + ": " + std::strerror(error_);
}

int StagedFile::syncFolder() {
  if (durability_ != Durability::Flushed) return 0;
  const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fail("opening", errno);
  const int synced = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return synced == 0 ? 0 : fail("flushing", synced);
}

int StagedFile::publishAs(const fs::path& file) {
  if (!ok()) return error_;
  if (staged_.empty()) return fail("publishing", EINVAL);
  // A second name for the complete file, made only where no name is yet: the final name
  // shows the whole picture or nothing.
  if (::link(staged_.c_str(), file.c_str()) == 0) {
    ::unlink(staged_.c_str());
    staged_.clear();
    published_ = true;
    return syncFolder();
  }
  int error = errno;
  // File systems without hard links (FAT on a memory card, say) may still rename without
  // replacing: the same one step, done the other way.
  if (error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == EMLINK) {
    error = platform::renameWithoutReplacing(staged_, file);
    if (error == 0) {
      staged_.clear();
      published_ = true;
      return syncFolder();
    }
  }
  return error == EEXIST ? EEXIST : fail("naming a file in", error);
}

int StagedFile::replace(const fs::path& file) {
  if (!ok()) return error_;
  if (staged_.empty()) return fail("publishing", EINVAL);
  if (::rename(staged_.c_str(), file.c_str()) != 0) return fail("naming a file in", errno);
  staged_.clear();
  published_ = true;
  return syncFolder();
}

// Such a folder may be shared with other programs (the photo library): only its own level is
// looked at, never the folders a person keeps in it.
void StagedFile::removeLeftovers(const fs::path& folder) { removeLeftoverTemporaries(folder, 0); }

}  // namespace engine
