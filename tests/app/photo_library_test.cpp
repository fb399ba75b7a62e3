// The photo library: a capture becomes a new PNG of the screen's size in the photo folder,
// never over an earlier photo; a folder that cannot take it, a full disk or a kill mid-save
// never leaves an empty or cut photo, and a failure is reported.
#include "app/photo_library.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>
#include <optional>
#include <set>
#include <string>

#include "engine/shapes.h"
#include "support/disk_space.h"
#include "support/headless_engine.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using app::PhotoLibrary;

std::set<std::string> filesIn(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) names.insert(entry.path().filename().string());
  return names;
}

std::string contentsOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PhotoLibraryTest : public testing::Test {
 protected:
  PhotoLibraryTest() {
    // Green on the left half of the canvas, red on the right, so the file shows the screen.
    for (float x : {80.0f, 240.0f}) {
      auto half = engine->stage().add<engine::Rect>(160, 480);
      half->x = x;
      half->y = 240;
      half->setFillColor(x < 160 ? 0 : 1, x < 160 ? 1 : 0, 0);
    }
  }

  test_support::HeadlessEngine engine;  // 640 x 960
  test_support::TempFolder pictures{"frostella-pictures"};
  fs::path folder = pictures / "Frostella";  // made by the first photo
};

TEST_F(PhotoLibraryTest, SavesTheScreenAsAPngInTheFolder) {
  PhotoLibrary library(*engine, folder);
  const std::optional<fs::path> saved = library.saveScreen();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->parent_path(), folder);
  EXPECT_EQ(saved->extension(), ".png");
  EXPECT_EQ(filesIn(folder), std::set<std::string>{saved->filename().string()});  // nothing half-written left
  EXPECT_NE(engine.platformLines().find("PLATFORM: photo saved " + saved->string() + "\n"), std::string::npos);

  SDL_Surface* loaded = IMG_Load(saved->c_str());
  ASSERT_NE(loaded, nullptr);
  SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->w, 640);
  EXPECT_EQ(picture->h, 960);
  const auto pixel = [picture](int x, int y) {
    const auto* row = static_cast<const Uint8*>(picture->pixels) + y * picture->pitch;
    return std::vector<int>{row[4 * x], row[4 * x + 1], row[4 * x + 2]};
  };
  EXPECT_EQ(pixel(100, 480), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(pixel(540, 480), (std::vector<int>{255, 0, 0}));
  SDL_FreeSurface(picture);
}

TEST_F(PhotoLibraryTest, EveryPhotoGetsANameOfItsOwn) {
  PhotoLibrary library(*engine, folder);
  const auto first = library.saveScreen();
  ASSERT_TRUE(first);
  // Someone (or something) changes the first photo; later photos of the same second leave it be.
  std::ofstream(*first, std::ios::binary | std::ios::trunc) << "an earlier photo";
  const auto second = library.saveScreen();
  const auto third = library.saveScreen();
  ASSERT_TRUE(second && third);
  EXPECT_EQ(filesIn(folder).size(), 3u);
  EXPECT_EQ(contentsOf(*first), "an earlier photo");
  EXPECT_NE(contentsOf(*second), "");
  EXPECT_EQ(contentsOf(*second), contentsOf(*third));
  // A later second starts a new name.
  engine->runFor(1000);
  const auto later = library.saveScreen();
  ASSERT_TRUE(later);
  EXPECT_EQ(filesIn(folder).size(), 4u);
}

// A photo saved in the background: captured at the call, handed over at a frame once it is
// written; a frame that waits for work hands it over at once, one that does not, once the
// writer is done.
class PhotoLibraryInTheBackground : public testing::TestWithParam<bool> {
 protected:
  PhotoLibraryInTheBackground() : engine(test_support::DeviceProfile{.framesWait = GetParam()}) {
    auto green = engine->stage().add<engine::Rect>(320, 480);
    green->x = 160;
    green->y = 240;
    green->setFillColor(0, 1, 0);
  }
  test_support::HeadlessEngine engine;
  test_support::TempFolder pictures{"frostella-pictures"};
  fs::path folder = pictures / "Frostella";
};

TEST_P(PhotoLibraryInTheBackground, HandsTheWrittenPhotoOverAtAFrame) {
  PhotoLibrary library(*engine, folder);
  std::vector<std::optional<fs::path>> handed;
  library.saveScreenInBackground([&handed](const auto& saved) { handed.push_back(saved); });
  EXPECT_TRUE(handed.empty());  // never within the call: the frame of the press goes on
  EXPECT_TRUE(library.saving());
  auto* screen = engine->stage().children().front().get();
  screen->isVisible = false;  // what changes after the capture is not in the photo
  for (int frame = 0; handed.empty() && frame < 600; ++frame) {
    if (!GetParam()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    engine->frame();
    if (GetParam()) {
      EXPECT_EQ(handed.size(), 1u) << "a waiting frame hands it over at once";
    }
  }
  ASSERT_EQ(handed.size(), 1u);
  ASSERT_TRUE(handed.front());
  EXPECT_FALSE(library.saving());
  EXPECT_EQ(filesIn(folder), std::set<std::string>{handed.front()->filename().string()});
  EXPECT_NE(engine.platformLines().find("PLATFORM: photo saved " + handed.front()->string() + "\n"), std::string::npos);
  SDL_Surface* loaded = IMG_Load(handed.front()->c_str());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->w, 640);
  SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  const auto* middle = static_cast<const Uint8*>(picture->pixels) + 480 * picture->pitch + 4 * 320;
  EXPECT_EQ((std::vector<int>{middle[0], middle[1], middle[2]}), (std::vector<int>{0, 255, 0}));
  SDL_FreeSurface(picture);
}

// Quitting (the library going) while photos are being written keeps them whole.
TEST_P(PhotoLibraryInTheBackground, GoingAwayWaitsForThePhotosBeingWritten) {
  auto library = std::make_unique<PhotoLibrary>(*engine, folder);
  int handed = 0;
  for (int i = 0; i < 3; ++i) library->saveScreenInBackground([&handed](const auto& saved) { handed += saved ? 1 : 0; });
  library.reset();
  EXPECT_EQ(handed, 3);
  const std::set<std::string> names = filesIn(folder);
  ASSERT_EQ(names.size(), 3u);  // and no hidden part of one
  for (const std::string& name : names) {
    SDL_Surface* loaded = IMG_Load((folder / name).c_str());
    EXPECT_NE(loaded, nullptr) << name;
    SDL_FreeSurface(loaded);
  }
}

TEST_P(PhotoLibraryInTheBackground, AFolderThatCannotBeMadeIsNoPhoto) {
  std::ofstream(folder) << "a file where the folder would be";
  PhotoLibrary library(*engine, folder);
  std::vector<std::optional<fs::path>> handed;
  library.saveScreenInBackground([&handed](const auto& saved) { handed.push_back(saved); });
  library.finishSaving();
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_FALSE(handed.front());
  EXPECT_NE(engine.platformLines().find("PLATFORM: photo not saved " + folder.string() + "\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Frames, PhotoLibraryInTheBackground, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Waiting") : std::string("NotWaiting");
                         });

// Room for no byte of a photo, or for only its first part.
class PhotoLibraryOnAFullDisk : public PhotoLibraryTest, public testing::WithParamInterface<rlim_t> {};

TEST_P(PhotoLibraryOnAFullDisk, SavesNothingAndSaysSo) {
  PhotoLibrary library(*engine, folder);
  const auto first = library.saveScreen();
  ASSERT_TRUE(first);
  const std::string earlier = contentsOf(*first);
  ASSERT_GT(earlier.size(), GetParam());  // a photo would not fit
  {
    test_support::DiskSpace full(GetParam());
    EXPECT_FALSE(library.saveScreen());
  }
  EXPECT_NE(engine.platformLines().find("PLATFORM: photo not saved " + folder.string() + "\n"), std::string::npos);
  // No photo, empty or cut, and no hidden part of one either; the earlier photo is untouched.
  EXPECT_EQ(filesIn(folder), std::set<std::string>{first->filename().string()});
  EXPECT_EQ(contentsOf(*first), earlier);
  // Once there is room again, photos are saved again.
  EXPECT_TRUE(library.saveScreen());
}

INSTANTIATE_TEST_SUITE_P(Room, PhotoLibraryOnAFullDisk, testing::Values(rlim_t{0}, rlim_t{1000}),
                         [](const testing::TestParamInfo<rlim_t>& info) {
                           return "Bytes" + std::to_string(info.param);
                         });

// The game killed while it saves photos: every photo under a library name is whole.
TEST_F(PhotoLibraryTest, AKillMidSaveNeverLeavesAnEmptyOrCutPhoto) {
  constexpr int kKills = 40;
  const engine::SurfacePtr screen = engine->captureScreen();
  ASSERT_NE(screen, nullptr);
  PhotoLibrary library(*engine, folder);
  // The folder is there, and one whole photo; the kills come at any moment of up to three
  // saves, so that some saves end and others are cut at every step.
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(library.save(screen.get()));
  const auto saveTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
  std::mt19937 random(17);
  for (int round = 0; round < kKills; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Only the picture's encoding and file writes, which need no drawing, run in the child.
      for (;;) library.save(screen.get());
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (3 * saveTime.count() + 1)));
    ::kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  size_t photos = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".")) continue;  // a hidden part of a photo, cleared below
    ++photos;
    SCOPED_TRACE(name);
    ASSERT_GT(fs::file_size(entry.path()), 0u);
    SDL_Surface* loaded = IMG_Load(entry.path().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    EXPECT_EQ(loaded->w, 640);
    EXPECT_EQ(loaded->h, 960);
    SDL_FreeSurface(loaded);
  }
  EXPECT_GT(photos, 1u);
  // The next start clears what the killed runs left half-written.
  PhotoLibrary nextRun(*engine, folder);
  for (const auto& entry : fs::directory_iterator(folder)) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
  }
}

struct BlockedFolder {
  const char* name;
  const char* blocker;  // a plain file made under the pictures folder
  const char* folder;   // the photo folder, under the pictures folder
};

class PhotoLibraryBlocked : public PhotoLibraryTest, public testing::WithParamInterface<BlockedFolder> {};

TEST_P(PhotoLibraryBlocked, ReportsTheFailureAndLeavesNothing) {
  std::ofstream(pictures / GetParam().blocker) << "not a folder";
  const fs::path blocked = pictures / GetParam().folder;
  PhotoLibrary library(*engine, blocked);
  EXPECT_FALSE(library.saveScreen());
  EXPECT_NE(engine.platformLines().find("PLATFORM: photo not saved " + blocked.string() + "\n"), std::string::npos);
  EXPECT_EQ(engine.platformLines().find("photo saved"), std::string::npos);
  EXPECT_EQ(filesIn(pictures.path()), std::set<std::string>{GetParam().blocker});
  EXPECT_EQ(contentsOf(pictures / GetParam().blocker), "not a folder");
}

INSTANTIATE_TEST_SUITE_P(Folders, PhotoLibraryBlocked,
                         testing::Values(BlockedFolder{"AFileInItsPlace", "Frostella", "Frostella"},
                                         BlockedFolder{"InsideAFile", "Pictures", "Pictures/Frostella"}),
                         [](const testing::TestParamInfo<BlockedFolder>& info) { return std::string(info.param.name); });

TEST_F(PhotoLibraryTest, NoPictureIsNoPhoto) {
  PhotoLibrary library(*engine, folder);
  EXPECT_FALSE(library.save(nullptr));
  EXPECT_FALSE(fs::exists(folder));
}

// Sets (or, with nullptr, clears) an environment variable for one test.
class EnvironmentVariable {
 public:
  EnvironmentVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvironmentVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

struct DefaultFolderCase {
  const char* name;
  const char* picturesDir;  // XDG_PICTURES_DIR, or nullptr for none
  const char* home;
  const char* expected;
};

class PhotoLibraryDefault : public testing::TestWithParam<DefaultFolderCase> {};

TEST_P(PhotoLibraryDefault, IsFrostellaInThePicturesFolder) {
  const DefaultFolderCase& c = GetParam();
  EnvironmentVariable pictures("XDG_PICTURES_DIR", c.picturesDir);
  EnvironmentVariable home("HOME", c.home);
  EXPECT_EQ(PhotoLibrary::defaultFolder(), fs::path(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Environments, PhotoLibraryDefault,
    testing::Values(DefaultFolderCase{"PicturesDir", "/media/photos", "/home/kim", "/media/photos/Frostella"},
                    DefaultFolderCase{"NoPicturesDir", nullptr, "/home/kim", "/home/kim/Pictures/Frostella"},
                    // A relative folder would land wherever the program was started from.
                    DefaultFolderCase{"RelativePicturesDir", "photos", "/home/kim", "/home/kim/Pictures/Frostella"},
                    DefaultFolderCase{"NoHome", nullptr, nullptr, ""}),
    [](const testing::TestParamInfo<DefaultFolderCase>& info) { return std::string(info.param.name); });

}  // namespace
