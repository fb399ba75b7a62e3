// Files in the run's documents, temporary and read-only resource folders.
//
// Every write goes to a temporary file beside the target that is then renamed over it, so a
// crash in the middle of a save leaves the previous file whole. Reads of missing or unreadable
// files give an empty optional; nothing here throws.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class Folder { Documents, Temporary, Resources };

// Whether a write waits until the data is on the disk: Durable flushes the file to the disk
// before it is renamed over the target, and then the folder, so that a power cut right after
// the write leaves either the old file or the whole new one. For files that hold a person's
// state; the wait costs a few milliseconds.
enum class Sync { None, Durable };

// What reading a file found. Absent and Unreadable are told apart so that a file which is
// there but cannot be read right now (no permission, a folder in its place) is never taken
// for missing and written over.
enum class ReadStatus { Read, Absent, Unreadable, TooBig };

struct FileRead {
  ReadStatus status = ReadStatus::Absent;
  std::string data;     // the whole file, when Read
  std::string problem;  // why it was not read, for a log line
};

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
  bool write(std::string_view name, std::string_view data, Folder folder = Folder::Documents,
             Sync sync = Sync::None) const;
  // The file, refused as TooBig when it is longer than `limit` bytes (nothing more is read).
  FileRead readLimited(std::string_view name, std::size_t limit,
                       Folder folder = Folder::Documents) const;
  bool exists(std::string_view name, Folder folder = Folder::Documents) const;
  // Whether every resource is in: the browser fetches those beyond the menu's while the menu
  // shows (and shows its loading indicator while one asks before they are in).
  bool resourcesReady() const;
  // The same, asked quietly (no indicator): for work that waits for the resources by itself.
  bool resourcesArrived() const;
  bool remove(std::string_view name, Folder folder = Folder::Documents) const;
  // Creates the folder and its parents; true when it exists afterwards.
  bool makeDirectory(std::string_view name, Folder folder = Folder::Documents) const;

 private:
  Folders folders_;
};

// Every file the app writes (state files, pictures, downloads) is first written under this
// name beside its final place, and given its final name only when it is whole:
// ".NAME.tmp-PID-COUNT-TICKS", hidden, carrying the writer's process id. A write cut short
// (a full disk, a kill -9) leaves at most such a file, and removeLeftoverTemporaries() is the
// one rule that clears them. Never the same name twice within a process.
std::filesystem::path stagedPathFor(const std::filesystem::path& target);

// Whole-file helpers on full paths.
std::optional<std::string> readFile(const std::filesystem::path& path);
FileRead readFileLimited(const std::filesystem::path& path, std::size_t limit);
bool writeFileAtomic(const std::filesystem::path& path, std::string_view data,
                     Sync sync = Sync::None);

// True when no process with this id runs any more (an id that is not a process id at all,
// zero or negative, also counts as gone: nothing can own it).
bool processIsGone(long pid);

// Leftovers of earlier runs, removed at start, before this run writes anything or makes its
// own run folder: a name carrying this process's id can then only be an earlier process's
// that had the same id. Files named by stagedPathFor() in `folder` and its subfolders (a few
// levels down) whose writing process is gone; returns how many went.
int removeLeftoverTemporaries(const std::filesystem::path& folder);
// The same in `folder` and its subfolders down to `levelsBelow` levels (0: the folder alone).
int removeLeftoverTemporaries(const std::filesystem::path& folder, int levelsBelow);
// The per-run folders `parent`/`prefix`<pid> whose process is gone and which no RunFolderLock
// holds (never a live run's, never a symbolic link); returns how many went.
int removeLeftoverRunFolders(const std::filesystem::path& parent, std::string_view prefix);

// Held by a run on its own temporary folder while it lives. The process id in the folder's
// name tells a leftover only when both runs see the same process ids; the lock tells it
// across containers too, since the kernel drops it when the holder ends however it ends.
class RunFolderLock {
 public:
  explicit RunFolderLock(const std::filesystem::path& folder);
  ~RunFolderLock();
  RunFolderLock(const RunFolderLock&) = delete;
  RunFolderLock& operator=(const RunFolderLock&) = delete;

  bool held() const { return descriptor_ >= 0; }

 private:
  int descriptor_ = -1;
};

// A file name that came from outside (a server's answer), cut to its last path segment.
// Empty when the result is empty, ".", "..", or still holds a separator or a NUL.
std::optional<std::string> safeFileName(std::string_view name);

}  // namespace engine
