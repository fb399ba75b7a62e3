/*
 * Checks the file layer against real folders on disk. Each FilesTest gets its own root with
 * documents, temporary and resources folders, acts through engine::Files or the free functions,
 * and then often lists a folder to see that nothing extra was left behind. Failures are expected
 * as false or an empty optional, not as exceptions. The later tests cover cutting a path down to a
 * plain file name and clearing up after ended processes, for which they make real process ids that
 * are no longer in use.
 */
#include "engine/files.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <system_error>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A fresh, empty directory under the system's temporary folder, removed with the test.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // create_directory returns false when the folder already exists, so a name left by another run
    // is skipped and the next counter value tried. root_ stays empty until a folder was really
    // created, which is what the assertion after the loop checks.
    for (int attempt = 0; attempt < 100 && root_.empty(); ++attempt) {
      const fs::path candidate =
          fs::temp_directory_path() /
          ("frostella-files-" + std::string(info->name()) + "-" + std::to_string(::getpid()) +
           "-" + std::to_string(counter++));
      std::error_code error;
      if (fs::create_directory(candidate, error)) root_ = candidate;
    }
    ASSERT_FALSE(root_.empty());
    fs::create_directory(root_ / "documents");
    fs::create_directory(root_ / "temporary");
    fs::create_directory(root_ / "resources");
  }

  void TearDown() override {
    std::error_code error;
    // googletest calls TearDown even after a fatal failure in SetUp, when root_ may still be
    // empty. The error_code overload keeps a failed removal from throwing.
    if (!root_.empty()) fs::remove_all(root_, error);
  }

  engine::Files files() const {
    return engine::Files({root_ / "documents", root_ / "temporary", root_ / "resources"});
  }

  // Writes directly to disk, bypassing engine::Files, so that tests can fill the resources folder,
  // which Files refuses to write to.
  static void put(const fs::path& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary);
    out << data;
  }

  // Lists one level only, but includes names starting with a dot, so a stray hidden temporary file
  // shows up. A set makes the order of the directory listing irrelevant.
  static std::set<std::string> entries(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
    return names;
  }

  fs::path root_;
};

// The folder defaults to documents. Joining with std::filesystem's / operator discards the left
// side when the right one is absolute, so the leading slash has to go before the join.
TEST_F(FilesTest, PathJoinsFolderAndName) {
  const auto f = files();
  EXPECT_EQ(f.path("save.json"), root_ / "documents" / "save.json");
  EXPECT_EQ(f.path("a/b.txt", engine::Folder::Temporary), root_ / "temporary" / "a" / "b.txt");
  EXPECT_EQ(f.path("font.ttf", engine::Folder::Resources), root_ / "resources" / "font.ttf");
  // An absolute name stays inside the folder.
  EXPECT_EQ(f.path("/etc/x"), root_ / "documents" / "etc" / "x");
}

TEST_F(FilesTest, WriteThenReadGivesTheSameBytes) {
  const auto f = files();
  // The length is given because a plain literal would end at the NUL, after "one". The 16 bytes
  // also hold both line-ending styles and a byte that is not valid UTF-8, to show that nothing is
  // translated.
  const std::string data("one\0two\nthree\r\n\xff", 16);
  ASSERT_TRUE(f.write("blob.bin", data));
  EXPECT_EQ(f.read("blob.bin"), data);
  ASSERT_TRUE(f.write("empty.txt", ""));
  // An empty file reads as an empty string, which differs from the nullopt of a missing file.
  EXPECT_EQ(f.read("empty.txt"), std::string());
  ASSERT_TRUE(f.write("t.txt", "temp", engine::Folder::Temporary));
  EXPECT_EQ(f.read("t.txt", engine::Folder::Temporary), "temp");
  EXPECT_FALSE(f.exists("t.txt"));
}

TEST_F(FilesTest, AtomicWriteReplacesAndLeavesNoTemporaryFiles) {
  const auto f = files();
  // The first content is the longer one, so a write over it that did not shorten the file would
  // leave a tail after "new".
  ASSERT_TRUE(f.write("save.json", "old content that is longer"));
  ASSERT_TRUE(f.write("save.json", "new"));
  EXPECT_EQ(f.read("save.json"), "new");
  EXPECT_EQ(entries(root_ / "documents"), std::set<std::string>{"save.json"});

  const fs::path full = root_ / "direct.txt";
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(engine::writeFileAtomic(full, std::to_string(i)));
  EXPECT_EQ(engine::readFile(full), "19");
  EXPECT_EQ(entries(root_), (std::set<std::string>{"direct.txt", "documents", "resources",
                                                   "temporary"}));
}

TEST_F(FilesTest, WriteUnderARegularFileFailsAndKeepsTheOldContent) {
  const auto f = files();
  ASSERT_TRUE(f.write("save.json", "keep me"));
  // "save.json" is a regular file, so nothing can be created below it.
  EXPECT_FALSE(f.write("save.json/inner.json", "lost"));
  EXPECT_FALSE(engine::writeFileAtomic(root_ / "documents" / "save.json" / "x", "lost"));
  EXPECT_EQ(f.read("save.json"), "keep me");
  EXPECT_EQ(entries(root_ / "documents"), std::set<std::string>{"save.json"});
}

TEST_F(FilesTest, WriteIntoAMissingFolderFails) {
  const auto f = files();
  // write does not create parent folders; makeDirectory has to be called first.
  EXPECT_FALSE(f.write("missing/save.json", "data"));
  EXPECT_FALSE(f.exists("missing"));
}

TEST_F(FilesTest, WriteOverADirectoryFailsAndRemovesItsTemporaryFile) {
  const auto f = files();
  ASSERT_TRUE(f.makeDirectory("slot"));
  ASSERT_TRUE(f.write("slot/inside.txt", "inside"));
  // Renaming a file over a directory fails; the directory and its file stay as they were.
  EXPECT_FALSE(f.write("slot", "data"));
  EXPECT_TRUE(fs::is_directory(f.path("slot")));
  EXPECT_EQ(f.read("slot/inside.txt"), "inside");
  // The failure comes only at the rename, when the temporary file already exists, so this listing
  // proves that the file was cleaned up.
  EXPECT_EQ(entries(root_ / "documents"), std::set<std::string>{"slot"});
}

TEST_F(FilesTest, WriteWithoutAFileNameFails) {
  // Appending an empty name leaves a path that ends in a separator and has no file name.
  EXPECT_FALSE(engine::writeFileAtomic(root_ / "documents" / "", "data"));
  EXPECT_TRUE(entries(root_ / "documents").empty());
}

TEST_F(FilesTest, ReadOfAMissingFileOrADirectoryIsEmpty) {
  const auto f = files();
  EXPECT_EQ(f.read("nothing.json"), std::nullopt);
  EXPECT_EQ(f.read("deep/nothing.json"), std::nullopt);
  EXPECT_EQ(engine::readFile(root_ / "nothing"), std::nullopt);
  EXPECT_EQ(f.read(""), std::nullopt);  // the documents folder itself
  EXPECT_EQ(engine::readFile(root_), std::nullopt);
}

// Reads from resources work, while write, remove and makeDirectory each return false. The final
// listing shows that the refused calls changed nothing.
TEST_F(FilesTest, ResourceFolderIsReadOnly) {
  const auto f = files();
  put(root_ / "resources" / "menu.json", "{}");
  EXPECT_EQ(f.read("menu.json", engine::Folder::Resources), "{}");
  EXPECT_TRUE(f.exists("menu.json", engine::Folder::Resources));

  EXPECT_FALSE(f.write("menu.json", "changed", engine::Folder::Resources));
  EXPECT_FALSE(f.write("new.json", "new", engine::Folder::Resources));
  EXPECT_FALSE(f.remove("menu.json", engine::Folder::Resources));
  EXPECT_FALSE(f.makeDirectory("made", engine::Folder::Resources));
  EXPECT_EQ(f.read("menu.json", engine::Folder::Resources), "{}");
  EXPECT_EQ(entries(root_ / "resources"), std::set<std::string>{"menu.json"});
}

TEST_F(FilesTest, ExistsAndRemove) {
  const auto f = files();
  EXPECT_FALSE(f.exists("a.txt"));
  EXPECT_FALSE(f.remove("a.txt"));
  ASSERT_TRUE(f.write("a.txt", "a"));
  EXPECT_TRUE(f.exists("a.txt"));
  EXPECT_TRUE(f.remove("a.txt"));
  EXPECT_FALSE(f.exists("a.txt"));
  EXPECT_FALSE(f.remove("a.txt"));
}

TEST_F(FilesTest, MakeDirectoryCreatesParents) {
  // True means that the directory exists afterwards, not that it was newly made, so repeating the
  // call succeeds. std::filesystem's create_directories reports false in that case.
  const auto f = files();
  EXPECT_TRUE(f.makeDirectory("a/b/c"));
  EXPECT_TRUE(fs::is_directory(root_ / "documents" / "a" / "b" / "c"));
  EXPECT_TRUE(f.makeDirectory("a/b/c"));  // already there
  EXPECT_TRUE(f.write("a/b/c/file.txt", "x"));
  EXPECT_FALSE(f.makeDirectory("a/b/c/file.txt"));      // a file, not a directory
  EXPECT_FALSE(f.makeDirectory("a/b/c/file.txt/sub"));  // below a regular file
  EXPECT_TRUE(f.makeDirectory("cache", engine::Folder::Temporary));
  EXPECT_TRUE(fs::is_directory(root_ / "temporary" / "cache"));
}

struct SafeNameCase {
  std::string input;
  std::optional<std::string> expected;
};

TEST(SafeFileName, Cases) {
  // Both slashes count as separators, and only the part after the last one matters:
  // "mixed/a\\b/c.txt" gives "c.txt". If that part is empty, ".", ".." or holds a NUL, there is no
  // result. Inputs with a NUL carry an explicit length so that the literal is not cut short.
  const SafeNameCase cases[] = {
      {"c.png", "c.png"},
      {"a/b/c.png", "c.png"},
      {"/abs/path/d.ogg", "d.ogg"},
      {"x\\y.png", "y.png"},
      {"C:\\Users\\kid\\z.png", "z.png"},
      {"mixed/a\\b/c.txt", "c.txt"},
      {"../../etc/passwd", "passwd"},
      {".hidden", ".hidden"},
      {"...", "..."},
      {"", std::nullopt},
      {".", std::nullopt},
      {"..", std::nullopt},
      {"a/..", std::nullopt},
      {"a\\.", std::nullopt},
      {"a/b/", std::nullopt},
      {"a\\", std::nullopt},
      {"/", std::nullopt},
      {std::string("bad\0name.png", 12), std::nullopt},
      {std::string("dir/bad\0.png", 12), std::nullopt},
      {std::string("bad\0/ok.png", 11), "ok.png"},  // the NUL was in a cut-off segment
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::safeFileName(c.input), c.expected) << "input: \"" << c.input << "\"";
  }
}

// The id of a process that has just ended (and been reaped), so no process holds it now.
long endedProcessId() {
  const pid_t child = ::fork();
  // _exit skips exit handlers and the flushing of buffers copied from the parent, so the child
  // cannot print test output twice.
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// Durable writes keep the rules of ordinary ones: they replace the file, leave no temporary behind
// and fail if the folder is missing.
TEST_F(FilesTest, DurableWritesReplaceAndLeaveNoTemporaryFiles) {
  const auto docs = files();
  ASSERT_TRUE(docs.write("session.dat", "{}", engine::Folder::Documents, engine::Sync::Durable));
  ASSERT_TRUE(docs.write("session.dat", "{\"a\":1}", engine::Folder::Documents, engine::Sync::Durable));
  EXPECT_EQ(docs.read("session.dat"), "{\"a\":1}");
  EXPECT_EQ(entries(root_ / "documents"), std::set<std::string>{"session.dat"});
  EXPECT_FALSE(docs.write("missing/x.dat", "1", engine::Folder::Documents, engine::Sync::Durable));
}

// Leftovers of interrupted writes go at start when their writer is gone; a live writer's
// temporary file and anything not named like one stay.
TEST_F(FilesTest, LeftoverTemporaryFilesOfEndedRunsAreRemoved) {
  const fs::path docs = root_ / "documents";
  const std::string ended = std::to_string(endedProcessId());
  const std::string live = std::to_string(::getppid());
  fs::create_directories(docs / "downloads");
  // A leftover is named with a leading dot, ".tmp-", and then three numbers, the first being the
  // writer's process id. The search also goes into subfolders such as downloads.
  const std::set<std::string> gone = {
      ".session.dat.tmp-" + ended + "-0-123456", "downloads/.icon.png.tmp-" + ended + "-4-99",
      ".options.data.tmp-" + std::to_string(::getpid()) + "-1-5",  // an earlier run with our id
  };
  // Each name misses one condition: no such pattern, a live writer, no leading dot, a number too
  // few, a letter for a number, process id 0, or an id too large for a 32-bit process id.
  const std::set<std::string> stay = {
      "session.dat", ".session.dat.tmp-" + live + "-0-1", "notes.tmp-" + ended + "-0-1",
      ".x.tmp-" + ended + "-0", ".x.tmp-" + ended + "-a-1", ".x.tmp-0-1-1", ".x.tmp-99999999999-1-1",
  };
  for (const auto& name : gone) put(docs / name, "half");
  for (const auto& name : stay) put(docs / name, "keep");
  EXPECT_EQ(engine::removeLeftoverTemporaries(docs), 3);
  for (const auto& name : gone) EXPECT_FALSE(fs::exists(docs / name)) << name;
  for (const auto& name : stay) EXPECT_TRUE(fs::exists(docs / name)) << name;
}

TEST_F(FilesTest, LeftoverRunFoldersOfEndedRunsAreRemoved) {
  const fs::path parent = root_ / "temporary";
  const std::string ended = std::to_string(endedProcessId());
  const std::string live = std::to_string(::getppid());
  // Only this folder qualifies, as its name is exactly the prefix and an ended id. It has a
  // subfolder, so the removal must be recursive.
  fs::create_directories(parent / ("frostella-" + ended) / "inside");
  fs::create_directories(parent / ("frostella-" + live));
  fs::create_directories(parent / ("frostella-" + ended + "-docs"));
  fs::create_directories(parent / "frostella-0");
  fs::create_directories(parent / "frostella-test-1");
  // A link named like a run folder is not followed: what it points to stays.
  fs::create_directories(root_ / "elsewhere");
  put(root_ / "elsewhere" / "precious", "keep");
  const std::string otherEnded = std::to_string(endedProcessId());
  fs::create_directory_symlink(root_ / "elsewhere", parent / ("frostella-" + otherEnded));
  // A run whose process id this process cannot see (another container) still holds its lock.
  const std::string unseen = std::to_string(endedProcessId());
  fs::create_directories(parent / ("frostella-" + unseen));
  // The id in this name has ended, so only the lock protects the folder. The object stays in scope
  // past the removal call.
  const engine::RunFolderLock unseenRun(parent / ("frostella-" + unseen));
  ASSERT_TRUE(unseenRun.held());

  EXPECT_EQ(engine::removeLeftoverRunFolders(parent, "frostella-"), 1);
  EXPECT_EQ(entries(parent), (std::set<std::string>{"frostella-" + live, "frostella-" + ended + "-docs",
                                                     "frostella-0", "frostella-test-1",
                                                     "frostella-" + otherEnded, "frostella-" + unseen}));
  EXPECT_TRUE(fs::exists(root_ / "elsewhere" / "precious"));
}

TEST(ProcessIsGone, TellsLiveProcessesFromEndedOnes) {
  EXPECT_FALSE(engine::processIsGone(::getpid()));
  EXPECT_FALSE(engine::processIsGone(1));
  EXPECT_TRUE(engine::processIsGone(endedProcessId()));
  // Zero and negative numbers do not identify a single process, so they count as gone.
  EXPECT_TRUE(engine::processIsGone(0));
  EXPECT_TRUE(engine::processIsGone(-1));
}

}  // namespace
