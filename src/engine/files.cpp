#include "engine/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/log.h"
#include "engine/platform/platform.h"
#include "engine/staged_file.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The mark in the name of a file being written; see stagedPathFor().
constexpr std::string_view kTemporaryMark = ".tmp-";
// Linux never hands out a process id above this (PID_MAX_LIMIT).
constexpr long kLargestProcessId = 4194304;
// How far below the documents folder leftovers are looked for.
constexpr int kLeftoverSearchDepth = 4;

// The decimal number `text` is made of, or nothing (empty, other characters, out of range).
std::optional<long> wholeNumber(std::string_view text) {
  long value = 0;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value);
  if (text.empty() || error != std::errc() || end != last) return std::nullopt;
  return value;
}

bool isDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The process id in a temporary name ".NAME.tmp-PID-COUNT-TICKS", or nothing for any other name.
std::optional<long> temporaryOwner(std::string_view name) {
  if (name.size() < 2 || name.front() != '.') return std::nullopt;
  const auto mark = name.rfind(kTemporaryMark);
  if (mark == std::string_view::npos || mark == 0) return std::nullopt;
  std::string_view rest = name.substr(mark + kTemporaryMark.size());
  std::string_view parts[3];
  for (int i = 0; i < 3; ++i) {
    const auto dash = i < 2 ? rest.find('-') : rest.size();
    if (dash == std::string_view::npos) return std::nullopt;
    parts[i] = rest.substr(0, dash);
    rest.remove_prefix(std::min(rest.size(), dash + 1));
    if (!isDigits(parts[i])) return std::nullopt;
  }
  return wholeNumber(parts[0]);
}

// A leftover of an earlier run: its owner is gone, or it carries this process's own id, which
// at start can only come from an earlier process that had the same id.
bool leftBehindBy(std::optional<long> owner) {
  if (!owner || *owner <= 0 || *owner > kLargestProcessId) return false;
  return *owner == static_cast<long>(::getpid()) || processIsGone(*owner);
}

void warnWrite(const fs::path& path, std::string_view reason) {
  std::string message = "cannot write ";
  message += path.string();
  message += ": ";
  message += reason;
  warn(message);
}

}  // namespace

fs::path stagedPathFor(const fs::path& target) {
  static std::atomic<unsigned long> counter{0};
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  std::string name = ".";
  name += target.filename().string();
  name += kTemporaryMark;
  name += std::to_string(static_cast<long>(::getpid()));
  name += '-';
  name += std::to_string(counter.fetch_add(1, std::memory_order_relaxed));
  name += '-';
  name += std::to_string(static_cast<unsigned long long>(ticks));
  return target.parent_path() / name;
}

Files::Files(Folders folders) : folders_(std::move(folders)) {}

fs::path Files::path(std::string_view name, Folder folder) const {
  const fs::path* root = &folders_.documents;
  switch (folder) {
    case Folder::Documents: root = &folders_.documents; break;
    case Folder::Temporary: root = &folders_.temporary; break;
    case Folder::Resources: root = &folders_.resources; break;
  }
  // An absolute name would replace the root when joined; keep it inside the folder instead.
  return *root / fs::path(name).relative_path();
}

std::optional<std::string> Files::read(std::string_view name, Folder folder) const {
  return readFile(path(name, folder));
}

bool Files::write(std::string_view name, std::string_view data, Folder folder,
                  Sync sync) const {
  if (folder == Folder::Resources) {
    warnWrite(path(name, folder), "the resource folder is read-only");
    return false;
  }
  return writeFileAtomic(path(name, folder), data, sync);
}

FileRead Files::readLimited(std::string_view name, std::size_t limit, Folder folder) const {
  return readFileLimited(path(name, folder), limit);
}

bool Files::resourcesReady() const { return platform::resourcesReady(); }

bool Files::resourcesArrived() const { return platform::resourcesArrived(); }

bool Files::exists(std::string_view name, Folder folder) const {
  std::error_code error;
  return fs::exists(path(name, folder), error);
}

bool Files::remove(std::string_view name, Folder folder) const {
  if (folder == Folder::Resources) return false;
  std::error_code error;
  return fs::remove(path(name, folder), error) && !error;
}

bool Files::makeDirectory(std::string_view name, Folder folder) const {
  const fs::path target = path(name, folder);
  std::error_code error;
  // The resource folder is read-only: only report whether the directory is already there.
  if (folder != Folder::Resources) fs::create_directories(target, error);
  error.clear();
  return fs::is_directory(target, error);
}

std::optional<std::string> readFile(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::string data;
  char buffer[16384];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) data.append(buffer, count);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return std::nullopt;
  return data;
}

FileRead readFileLimited(const fs::path& path, std::size_t limit) {
  FileRead result;
  // Non-blocking, so that a pipe put in the file's place cannot stall the start.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) {
    const int cause = errno;
    result.status = cause == ENOENT || cause == ENOTDIR ? ReadStatus::Absent : ReadStatus::Unreadable;
    result.problem = std::strerror(cause);
    return result;
  }
  struct stat info {};
  if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(descriptor);
    result.status = ReadStatus::Unreadable;
    result.problem = S_ISDIR(info.st_mode) ? "a folder stands in its place" : "not a regular file";
    return result;
  }
  result.status = ReadStatus::Read;
  if (static_cast<unsigned long long>(info.st_size) <= limit) {
    result.data.reserve(static_cast<std::size_t>(info.st_size));
  }
  char buffer[16384];
  while (result.data.size() <= limit) {
    const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      result.status = ReadStatus::Unreadable;
      result.problem = std::strerror(errno);
      break;
    }
    result.data.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(descriptor);
  if (result.status == ReadStatus::Read && result.data.size() > limit) {
    result.status = ReadStatus::TooBig;
    result.problem = "larger than " + std::to_string(limit) + " bytes";
  }
  if (result.status != ReadStatus::Read) result.data.clear();
  return result;
}

bool writeFileAtomic(const fs::path& path, std::string_view data, Sync sync) {
  if (path.filename().empty()) {
    warnWrite(path, "no file name");
    return false;
  }
  StagedFile staged(path.parent_path(), data,
                    sync == Sync::Durable ? StagedFile::Durability::Flushed : StagedFile::Durability::Plain,
                    path.filename().string());
  if (!staged.ok()) {
    warnWrite(path, staged.problem());
    return false;
  }
  if (staged.replace(path) != 0 && !staged.published()) {
    warnWrite(path, staged.problem());
    return false;
  }
  // The new file is in place either way; only its survival of a power cut may be in doubt.
  if (!staged.ok()) warnOnce(path.parent_path().string(), "cannot sync the folder " + path.parent_path().string());
  return true;
}

bool processIsGone(long pid) {
  if (pid <= 0 || pid > kLargestProcessId) return true;
  // Signal 0 only asks whether the process is there; EPERM means it is, under another user.
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

int removeLeftoverTemporaries(const fs::path& folder) {
  return removeLeftoverTemporaries(folder, kLeftoverSearchDepth);
}

int removeLeftoverTemporaries(const fs::path& folder, int levelsBelow) {
  int removed = 0;
  std::error_code error;
  fs::recursive_directory_iterator entry(folder, fs::directory_options::skip_permission_denied, error);
  for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
    if (entry.depth() >= levelsBelow) entry.disable_recursion_pending();
    std::error_code ignored;
    if (!entry->is_regular_file(ignored) || entry->is_symlink(ignored)) continue;
    if (!leftBehindBy(temporaryOwner(entry->path().filename().string()))) continue;
    if (fs::remove(entry->path(), ignored)) ++removed;
  }
  if (removed > 0) {
    warn("removed " + std::to_string(removed) + " unfinished temporary file(s) of an earlier run in " +
         folder.string());
  }
  return removed;
}

int removeLeftoverRunFolders(const fs::path& parent, std::string_view prefix) {
  int removed = 0;
  std::error_code error;
  for (fs::directory_iterator entry(parent, error); !error && entry != fs::directory_iterator();
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string_view id = std::string_view(name).substr(prefix.size());
    if (!isDigits(id) || !leftBehindBy(wholeNumber(id))) continue;
    std::error_code ignored;
    // symlink_status: a link named like a run folder is someone else's, never followed.
    if (!fs::is_directory(entry->symlink_status(ignored))) continue;
    const int descriptor = ::open(entry->path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) continue;
    // Taken exclusively only when no live run holds its shared lock on the folder.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && fs::remove_all(entry->path(), ignored) > 0 &&
        !ignored) {
      ++removed;
    }
    ::close(descriptor);
  }
  return removed;
}

RunFolderLock::RunFolderLock(const fs::path& folder)
    : descriptor_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (descriptor_ >= 0 && ::flock(descriptor_, LOCK_SH | LOCK_NB) != 0) {
    ::close(descriptor_);
    descriptor_ = -1;
  }
}

RunFolderLock::~RunFolderLock() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::optional<std::string> safeFileName(std::string_view name) {
  const auto cut = name.find_last_of("/\\");
  if (cut != std::string_view::npos) name.remove_prefix(cut + 1);
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  if (name.find('\0') != std::string_view::npos) return std::nullopt;
  if (name.find_first_of("/\\") != std::string_view::npos) return std::nullopt;
  return std::string(name);
}

}  // namespace engine
