#include "engine/staged_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/platform/platform.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = ".frostella-";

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

// The process id in a staged file's name, or 0 when the name is not one of ours.
pid_t ownerOf(const std::string& name) {
  if (!name.starts_with(kPrefix)) return 0;
  const size_t dash = name.find('-', kPrefix.size());
  if (dash == std::string::npos) return 0;
  pid_t pid = 0;
  for (size_t i = kPrefix.size(); i < dash; ++i) {
    if (name[i] < '0' || name[i] > '9' || pid > 10'000'000) return 0;
    pid = pid * 10 + (name[i] - '0');
  }
  return pid;
}

}  // namespace

StagedFile::StagedFile(const fs::path& folder, std::string_view bytes, Durability durability)
    : folder_(folder), durability_(durability) {
  std::string name = (folder / kPrefix).string() + std::to_string(::getpid()) + "-XXXXXX";
  std::vector<char> pattern(name.begin(), name.end());
  pattern.push_back('\0');
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    fail("creating a file in", errno);
    return;
  }
  staged_ = pattern.data();
  ::fchmod(fd, 0644);  // readable by all, as pictures usually are (mkostemp made it private)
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
    return syncFolder();
  }
  int error = errno;
  // File systems without hard links (FAT on a memory card, say) may still rename without
  // replacing: the same one step, done the other way.
  if (error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == EMLINK) {
    error = platform::renameWithoutReplacing(staged_, file);
    if (error == 0) {
      staged_.clear();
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
  return syncFolder();
}

void StagedFile::removeLeftovers(const fs::path& folder) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const pid_t owner = ownerOf(entry.path().filename().string());
    // A run still alive may be writing its file right now.
    if (owner > 0 && processIsGone(owner)) fs::remove(entry.path(), error);
  }
}

}  // namespace engine
