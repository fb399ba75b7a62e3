// Files in the run's documents, temporary and read-only resource folders.
//
// Every write goes to a temporary file beside the target that is then renamed over it, so a
// crash in the middle of a save leaves the previous file whole. Reads of missing or unreadable
// files give an empty optional; nothing here throws.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class Folder { Documents, Temporary, Resources };

struct Folders {
  std::filesystem::path documents;
  std::filesystem::path temporary;
  std::filesystem::path resources;
};

class Files {
 public:
  explicit Files(Folders folders);

  const Folders& folders() const { return folders_; }

  // The full path of `name` (relative, may hold subfolders) inside `folder`.
  std::filesystem::path path(std::string_view name, Folder folder = Folder::Documents) const;

  std::optional<std::string> read(std::string_view name, Folder folder = Folder::Documents) const;
  // Atomic replace. The resource folder is read-only: writing there returns false.
  bool write(std::string_view name, std::string_view data, Folder folder = Folder::Documents) const;
  bool exists(std::string_view name, Folder folder = Folder::Documents) const;
  bool remove(std::string_view name, Folder folder = Folder::Documents) const;
  // Creates the folder and its parents; true when it exists afterwards.
  bool makeDirectory(std::string_view name, Folder folder = Folder::Documents) const;

 private:
  Folders folders_;
};

// Whole-file helpers on full paths.
std::optional<std::string> readFile(const std::filesystem::path& path);
bool writeFileAtomic(const std::filesystem::path& path, std::string_view data);

// A file name that came from outside (a server's answer), cut to its last path segment.
// Empty when the result is empty, ".", "..", or still holds a separator or a NUL.
std::optional<std::string> safeFileName(std::string_view name);

}  // namespace engine
