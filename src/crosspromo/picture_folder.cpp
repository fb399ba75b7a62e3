/*
 * Both functions scan only the folder's top level and report errors by leaving entries out, so a
 * folder that cannot be opened gives 0.
 */
#include "crosspromo/picture_folder.h"

#include <system_error>
#include <vector>

namespace crosspromo {

namespace fs = std::filesystem;

int removePicturesNotNamed(const fs::path& folder, const std::set<std::string>& keep) {
  std::error_code error;
  // Paths are gathered first because deleting during the scan leaves unspecified what the iterator
  // visits next.
  std::vector<fs::path> gone;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with('.') || !it->is_regular_file(error) || keep.contains(name)) continue;
    gone.push_back(it->path());
  }
  int removed = 0;
  for (const fs::path& file : gone) removed += fs::remove(file, error) ? 1 : 0;
  return removed;
}

uint64_t pictureFolderBytes(const fs::path& folder) {
  std::error_code error;
  uint64_t bytes = 0;
  // Hidden staged files count here, though the removal above skips them.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    const auto size = it->file_size(error);
    if (!error) bytes += size;
  }
  return bytes;
}

}  // namespace crosspromo
