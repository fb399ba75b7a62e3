// A run killed (kill -9) while its downloads hang and a picture is being saved leaves nothing
// that the next start does not clean: every file the app writes, downloads too, is written
// under its staged name, and the start-up cleaning knows that one name, in the documents
// folder and in its subfolders.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/files.h"
#include "engine/http.h"
#include "engine/staged_file.h"
#include "support/maker_server.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using test_support::MakerServer;

constexpr const char* kPicture = "cooking_games/banners/frostella_more_games_portrait.png";

// The regular files under `folder`, by their path inside it.
std::vector<std::string> filesUnder(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) found.push_back(fs::relative(entry.path(), folder).string());
  }
  return found;
}

// Starts the downloads in a child process, which also stages a picture that it never gets to
// name, and runs its transfers until it is killed.
pid_t downloadInChild(const MakerServer& kit, const fs::path& documents, const std::vector<std::string>& targets) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  engine::Http http(MakerServer::caFile());
  for (const std::string& target : targets) {
    engine::HttpRequest request{kit.https(kPicture)};
    request.timeoutMs = 60000;
    http.download(request, documents / target, [](const engine::HttpResponse&) {});
  }
  const engine::StagedFile picture(documents, "half a picture", engine::StagedFile::Durability::Plain, "photo.png");
  for (;;) {
    http.poll();
    http.waitForActivity(50);
  }
}

TEST(KilledRun, LeavesOnlyStagedFilesThatTheNextStartRemoves) {
  MakerServer kit;
  kit.setFault(kPicture, "body=silence");
  test_support::TempFolder documents;
  // The places downloads go: the documents folder itself (the strip's and the house banner's
  // pictures), the house ads' cache, and a folder two levels down.
  const std::vector<std::string> targets = {"banner_portrait.png", "xpcache/creative.png", "icons/slider/game.png"};
  const pid_t child = downloadInChild(kit, documents.path(), targets);
  ASSERT_GT(child, 0);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  const size_t written = targets.size() + 1;  // the downloads and the picture
  while (filesUnder(documents.path()).size() < written && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  const std::vector<std::string> left = filesUnder(documents.path());
  ASSERT_EQ(left.size(), written) << "each download and the picture had begun writing";
  for (const std::string& target : targets) {
    EXPECT_FALSE(fs::exists(documents / target)) << target << ": no final name for an unfinished body";
  }
  EXPECT_FALSE(fs::exists(documents / "photo.png"));
  EXPECT_EQ(engine::removeLeftoverTemporaries(documents.path()), static_cast<int>(written));
  EXPECT_TRUE(filesUnder(documents.path()).empty());
}

}  // namespace
