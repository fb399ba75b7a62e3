// A file written in full under its staged name beside its final place (stagedPathFor() in
// files.h), and only then given its name, so that the name never shows an empty or
// half-written file: not after a full disk, not after the program is killed mid-write.
//
//   StagedFile staged(folder, bytes, StagedFile::Durability::Flushed);
//   if (!staged.ok()) ...;                        // staged.error() says why
//   int taken = staged.publishAs(folder / name);  // EEXIST: someone has that name; try another
//
// A file that is never published is removed when the object goes. A kill leaves at most the
// staged file, which the start-up cleaning (removeLeftoverTemporaries) clears later.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class StagedFile {
 public:
  enum class Durability {
    Plain,    // the file system's own pace (scratch pictures, screenshots)
    Flushed,  // on the disk before it gets its name, and the name on the disk before success
  };

  // `name` is the final name when it is known, or a word for what is written; it only makes
  // the staged name readable.
  StagedFile(const std::filesystem::path& folder, std::string_view bytes, Durability durability,
             std::string_view name = "frostella");
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  bool ok() const { return error_ == 0; }
  // The errno of the step that failed (0 when none did).
  int error() const { return error_; }
  // What failed, for a person: "writing /a/b: No space left on device".
  std::string problem() const;
  // True once the file has its final name (a later folder flush may still have failed).
  bool published() const { return published_; }

  // Gives the file the name `file` (in the same folder) unless a file already has it: 0 when
  // done, EEXIST when the name is taken (the file stays staged, for another name), or the
  // errno of what failed.
  int publishAs(const std::filesystem::path& file);
  // Gives the file the name `file`, replacing any file of that name: 0 or an errno.
  int replace(const std::filesystem::path& file);

  // Removes staged files that runs no longer alive left in `folder` (not in its subfolders:
  // it may be a folder other programs write to as well, such as the photo library).
  static void removeLeftovers(const std::filesystem::path& folder);

 private:
  int fail(const char* step, int error);
  int syncFolder();

  std::filesystem::path folder_;
  std::filesystem::path staged_;  // empty once published or removed
  Durability durability_;
  int error_ = 0;
  std::string failedStep_;
  bool published_ = false;
};

}  // namespace engine
