#include "engine/files.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <system_error>
#include <utility>

#include <unistd.h>

#include "engine/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// A name for the temporary file beside `target` that no other writer (in this process or
// another) is using right now: the target's name, the process id, a counter and the clock.
fs::path temporaryPathFor(const fs::path& target) {
  static std::atomic<unsigned long> counter{0};
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  std::string name = ".";
  name += target.filename().string();
  name += ".tmp-";
  name += std::to_string(static_cast<long>(::getpid()));
  name += '-';
  name += std::to_string(counter.fetch_add(1, std::memory_order_relaxed));
  name += '-';
  name += std::to_string(static_cast<unsigned long long>(ticks));
  return target.parent_path() / name;
}

// Writes `data` to a file that must not exist yet ("x": exclusive creation, so two writers
// can never share a temporary file). False, with the file possibly left behind, on failure.
bool writeNewFile(const fs::path& path, std::string_view data, bool& created) {
  created = false;
  std::FILE* file = std::fopen(path.c_str(), "wbx");
  if (file == nullptr) return false;
  created = true;
  bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), file) == data.size();
  ok = std::fflush(file) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  return ok;
}

void warnWrite(const fs::path& path, std::string_view reason) {
  std::string message = "cannot write ";
  message += path.string();
  message += ": ";
  message += reason;
  warn(message);
}

}  // namespace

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

bool Files::write(std::string_view name, std::string_view data, Folder folder) const {
  if (folder == Folder::Resources) {
    warnWrite(path(name, folder), "the resource folder is read-only");
    return false;
  }
  return writeFileAtomic(path(name, folder), data);
}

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

bool writeFileAtomic(const fs::path& path, std::string_view data) {
  if (path.filename().empty()) {
    warnWrite(path, "no file name");
    return false;
  }
  fs::path temporary;
  bool written = false;
  // A handful of tries in case another writer happens to hold the same temporary name.
  for (int attempt = 0; attempt < 8 && !written; ++attempt) {
    temporary = temporaryPathFor(path);
    bool created = false;
    written = writeNewFile(temporary, data, created);
    if (!written && created) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      warnWrite(path, "the temporary file could not be written");
      return false;
    }
    if (!written && errno != EEXIST) break;
  }
  if (!written) {
    warnWrite(path, "the temporary file could not be created");
    return false;
  }
  std::error_code error;
  fs::rename(temporary, path, error);
  if (error) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    warnWrite(path, error.message());
    return false;
  }
  return true;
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
