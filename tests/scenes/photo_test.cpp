// The workshop's photo and puzzle hand-off: what the saved picture shows, the banner, sound,
// flash and alert around it, the storage-permission flow that takes the photo by itself, a
// failed save, and the puzzle's calls with its running flag.
#include "scenes/game/photo.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/context.h"
#include "engine/shapes.h"
#include "support/headless_engine.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using engine::Point;
using scenes::game::Photo;
using scenes::game::PuzzleHandOff;
using scenes::game::WorkshopLayers;
using test_support::DeviceProfile;

// Matched as a whole line with its line break, so a change to the title, the text or the button
// makes successAlerts() count nothing.
constexpr const char* kSuccessLine =
    "PLATFORM: alert \"Success\" \"Image of your Ice Cream was saved to Photo library.\" buttons: \"OK\"\n";

// Moves on by one character after each find, so overlapping matches count too: "aa" is found twice
// in "aaa".
size_t count(const std::string& text, const std::string& part) {
  size_t found = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
  return found;
}

// A folder that does not exist, or a file in its place, sets the error code and gives 0 instead of
// throwing. Tests need this, as they count before the first photo has made the folder.
size_t filesIn(const fs::path& folder) {
  std::error_code error;
  size_t files = 0;
  for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator(); ++it) ++files;
  return files;
}

// The advertising manager's calls, each with the number of photos saved when it came and
// whether one was being written.
class RecordingAds : public app::AdsService {
 public:
  RecordingAds(fs::path folder, const app::PhotoLibrary& library) : folder_(std::move(folder)), library_(library) {}
  bool show_interstitial(const std::string& hookName, bool, bool) override {
    calls.push_back("show_interstitial " + hookName);
    return false;
  }
  bool show_banner(const app::ShowBannerOptions& options) override {
    record("show_banner", options.keepState);
    return true;
  }
  void hide_banner(const app::HideBannerOptions& options) override { record("hide_banner", options.keepState); }
  std::vector<std::string> calls;

 private:
  void record(const std::string& name, bool keepState) {
    calls.push_back(name + (keepState ? " keep" : "") + " photos " + std::to_string(filesIn(folder_)) +
                    (library_.saving() ? " writing" : ""));
  }
  fs::path folder_;
  const app::PhotoLibrary& library_;
};

// A hand-made workshop: a blue backdrop in the root, a red ice cream, and in the button layer
// a yellow button that is shown and a second one that is hidden.
class PhotoTest : public testing::Test {
 protected:
  explicit PhotoTest(const DeviceProfile& device = {})
      : engine(device),
        context(*engine, {"amazon", false, {}}, log),
        folder(pictures / "Frostella"),
        library(*engine, folder),
        permissions(context) {
    context.sounds = std::make_unique<app::SoundRegistry>(engine->audio(), engine->files().folders().resources, ".ogg");
    context.sounds->load("camera", "camera");
    auto recording = std::make_unique<RecordingAds>(folder, library);
    ads = recording.get();
    context.lib_ads = std::move(recording);
    for (engine::GroupPtr* layer : {&layers.root, &layers.tableLayer, &layers.iceCreamLayer, &layers.balloonLayer,
                                    &layers.navigatorLayer, &layers.pickerLayer, &layers.buttonLayer,
                                    &layers.effectLayer}) {
      *layer = engine::Group::create();
    }
    engine->stage().insert(layers.root);
    rect(*layers.root, {160, 240}, 600, 800, {0, 0, 1, 1});
    for (const engine::GroupPtr& layer : {layers.tableLayer, layers.iceCreamLayer, layers.balloonLayer,
                                          layers.navigatorLayer, layers.pickerLayer, layers.buttonLayer,
                                          layers.effectLayer}) {
      layers.root->insert(layer);
    }
    rect(*layers.iceCreamLayer, kIceCream, 120, 160, {1, 0, 0, 1});
    shownButton = rect(*layers.buttonLayer, kShownButton, 50, 50, {1, 1, 0, 1});
    hiddenButton = rect(*layers.buttonLayer, kHiddenButton, 50, 50, {1, 1, 0, 1});
    hiddenButton->isVisible = false;
    photo = std::make_unique<Photo>(context, layers, library, permissions,
                                    std::vector<engine::DisplayObjectPtr>{shownButton, nullptr, hiddenButton});
  }

  static std::shared_ptr<engine::Rect> rect(engine::Group& into, Point centre, float w, float h, engine::Color fill) {
    auto shape = into.add<engine::Rect>(w, h);
    shape->x = centre.x;
    shape->y = centre.y;
    shape->fill = fill;
    return shape;
  }

  bool cameraPlaying() {
    const engine::SoundId camera = context.sounds->sounds.at("camera");
    for (int channel = 1; channel <= engine::Audio::kChannelCount; ++channel) {
      if (engine->audio().soundOn(channel) == camera) return true;
    }
    return false;
  }
  // The press, and the frame that hands the written photo over (a headless frame waits for it).
  void takePhoto() {
    photo->takePhoto();
    engine->frame();
  }
  size_t photos() const { return filesIn(folder); }
  size_t successAlerts() const { return count(engine.platformLines(), kSuccessLine); }
  size_t permissionRequests() const { return count(engine.platformLines(), "PLATFORM: permission "); }

  static constexpr Point kIceCream{160, 260};
  static constexpr Point kShownButton{284, 420};
  static constexpr Point kHiddenButton{35, 420};
  static constexpr Point kLogo{62, 55};  // no band on a 640 x 960 screen

  // Each member stands below those it is built from: the context needs the log and the engine,
  // `folder` needs `pictures`, and the library needs `folder`. Destruction runs upwards, so Photo
  // goes first, while everything it was given still exists.
  std::ostringstream log;
  test_support::HeadlessEngine engine;
  app::Context context;
  test_support::TempFolder pictures{"frostella-pictures"};
  fs::path folder;
  app::PhotoLibrary library;
  app::LibPermissions permissions;
  // Borrowed: the context owns the recorder.
  RecordingAds* ads = nullptr;
  WorkshopLayers layers;
  std::shared_ptr<engine::Rect> shownButton, hiddenButton;
  std::unique_ptr<Photo> photo;
};

// The saved photo, read back.
class SavedPicture {
 public:
  // If the file cannot be read the surface stays null, and loaded() is then the one question that
  // may be asked; the others read through the pointer.
  explicit SavedPicture(const fs::path& file) {
    if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
      // In this format the bytes lie in memory as red, green, blue, alpha on a little-endian
      // machine, which is the order at() reads. The conversion makes a new surface, so the loaded
      // one is freed separately.
      surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
      SDL_FreeSurface(loaded);
    }
  }
  // SDL ignores a null surface here, so a picture that failed to load needs no special case.
  ~SavedPicture() { SDL_FreeSurface(surface_); }
  // A copy would free the same surface a second time.
  SavedPicture(const SavedPicture&) = delete;
  SavedPicture& operator=(const SavedPicture&) = delete;

  bool loaded() const { return surface_ != nullptr; }
  int width() const { return surface_->w; }
  int height() const { return surface_->h; }
  // The pixel under a canvas point of the 640 x 960 screen (2 pixels a point).
  engine::Engine::Pixel at(Point canvas) const {
    // The canvas point (160, 260) becomes pixel (320, 520). The point has to lie inside the
    // picture.
    const int x = static_cast<int>(canvas.x * 2), y = static_cast<int>(canvas.y * 2);
    // Rows are stepped by the pitch, in bytes, since a surface may pad its rows beyond 4 bytes a
    // pixel.
    const auto* p = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + 4 * x;
    return {p[0], p[1], p[2], p[3]};
  }
  // Close to pure blue. The ice cream fails on red and a yellow button on both red and green.
  bool isBackdrop(Point canvas) const {
    const auto p = at(canvas);
    return p.r < 30 && p.g < 30 && p.b > 220;
  }

 private:
  SDL_Surface* surface_ = nullptr;
};

TEST_F(PhotoTest, TheSavedPictureShowsTheLogoAndTheIceCreamButNoButton) {
  takePhoto();
  ASSERT_EQ(photos(), 1u);
  ASSERT_TRUE(photo->lastPhoto());
  const SavedPicture picture(*photo->lastPhoto());
  ASSERT_TRUE(picture.loaded());
  EXPECT_EQ(picture.width(), 640);
  EXPECT_EQ(picture.height(), 960);
  const auto iceCream = picture.at(kIceCream);
  EXPECT_GT(iceCream.r, 220);
  EXPECT_LT(iceCream.b, 30);
  EXPECT_TRUE(picture.isBackdrop(kShownButton));
  // Much of the logo's box is logo rather than backdrop.
  int logoPixels = 0, samples = 0;
  for (float dx = -50; dx <= 50; dx += 10) {
    for (float dy = -45; dy <= 45; dy += 9) {
      ++samples;
      if (!picture.isBackdrop({kLogo.x + dx, kLogo.y + dy})) ++logoPixels;
    }
  }
  EXPECT_GT(logoPixels, samples / 3);
}

TEST_F(PhotoTest, EverythingIsAsBeforeOnceThePhotoIsTaken) {
  const size_t stageChildren = engine->stage().numChildren();
  photo->takePhoto();
  EXPECT_TRUE(shownButton->isVisible);
  EXPECT_FALSE(hiddenButton->isVisible);  // a button hidden before stays hidden
  engine->runFor(1000);                   // the flash has faded
  EXPECT_EQ(engine->stage().numChildren(), stageChildren);  // no logo left behind
  // The banner comes back once the picture is captured, while it is being written.
  EXPECT_EQ(ads->calls, (std::vector<std::string>{"hide_banner keep photos 0", "show_banner keep photos 0 writing"}));
  EXPECT_EQ(photos(), 1u);
  EXPECT_EQ(successAlerts(), 1u);
  EXPECT_TRUE(engine->native().alerts().isOpen());
  EXPECT_EQ(engine->native().alerts().title(), "Success");
}

TEST_F(PhotoTest, TheCameraSoundsAndTheFlashFadesInEightHundredMilliseconds) {
  takePhoto();
  EXPECT_TRUE(cameraPlaying());
  engine->native().alerts().answer(1);  // the alert would cover the middle of the screen
  ASSERT_NE(photo->flash(), nullptr);
  const auto flashAt = [this](Point at) {
    const auto p = engine->pixelAt(at);
    return p.r > 245 && p.g > 245 && p.b > 245;
  };
  // White over the whole screen.
  for (Point at : {Point{160, 240}, Point{1, 1}, Point{319, 479}, kIceCream}) EXPECT_TRUE(flashAt(at));
  engine->runFor(400);
  ASSERT_NE(photo->flash(), nullptr);
  EXPECT_NEAR(photo->flash()->alpha, 0.5, 0.05);
  engine->runFor(420);
  EXPECT_EQ(photo->flash(), nullptr);
  EXPECT_FALSE(flashAt(kIceCream));
}

TEST_F(PhotoTest, EachPressKeepsAPhotoOfItsOwn) {
  takePhoto();
  engine->native().alerts().answer(1);
  takePhoto();  // while the first flash still fades
  EXPECT_EQ(photos(), 2u);
  EXPECT_EQ(successAlerts(), 2u);
  engine->runFor(1000);
  EXPECT_EQ(photo->flash(), nullptr);
}

// A photo folder that cannot be made: a file stands in its place.
class PhotoIntoABlockedFolder : public PhotoTest {
 protected:
  // The base has worked out the path but made no folder, so this creates an ordinary file there.
  // The temporary stream closes it at the end of the statement.
  PhotoIntoABlockedFolder() { std::ofstream(folder) << "not a folder"; }
};

TEST_F(PhotoIntoABlockedFolder, SaysThePhotoWasNotSaved) {
  const size_t stageChildren = engine->stage().numChildren();
  takePhoto();
  EXPECT_FALSE(photo->lastPhoto());
  EXPECT_EQ(successAlerts(), 0u);
  EXPECT_EQ(count(engine.platformLines(), "PLATFORM: alert \"Photo not saved\""), 1u) << engine.platformLines();
  EXPECT_TRUE(engine->native().alerts().isOpen());
  engine->native().alerts().answer(1);
  // The rest of the photo still happens and tidies up.
  EXPECT_TRUE(cameraPlaying());
  EXPECT_TRUE(shownButton->isVisible);
  engine->runFor(1000);
  EXPECT_EQ(engine->stage().numChildren(), stageChildren);
}

// Frames that take results as they come, as a window's do: the press never waits for the
// encoding, and the alert comes with the frame after the photo is on the disk.
class PhotoInAWindowsFrames : public PhotoTest {
 protected:
  PhotoInAWindowsFrames() : PhotoTest(DeviceProfile{.framesWait = false}) {}
  // Frames until the library has handed the photo over.
  void runUntilWritten() {
    for (int frame = 0; library.saving() && frame < 600; ++frame) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      engine->frame();
    }
  }
};

TEST_F(PhotoInAWindowsFrames, TheAlertComesOnceThePhotoIsWritten) {
  photo->takePhoto();
  EXPECT_TRUE(cameraPlaying());
  EXPECT_NE(photo->flash(), nullptr);
  EXPECT_TRUE(shownButton->isVisible);
  EXPECT_FALSE(engine->native().alerts().isOpen());  // nothing said before it is written
  EXPECT_FALSE(photo->lastPhoto());
  runUntilWritten();
  ASSERT_TRUE(photo->lastPhoto());
  EXPECT_TRUE(fs::exists(*photo->lastPhoto()));
  EXPECT_EQ(successAlerts(), 1u);
}

TEST_F(PhotoInAWindowsFrames, AWorkshopGoneBeforeTheWriteEndsStillKeepsThePhoto) {
  photo->takePhoto();
  photo.reset();  // the scene went while the photo was being written
  runUntilWritten();
  EXPECT_EQ(photos(), 1u);
  EXPECT_EQ(successAlerts(), 0u);  // no one is left to say so
}

// One device with the answer its permission dialog gives, and the number of photos expected right
// after the press and once the answer is in. The name becomes part of the test's name, so it must
// be unique and without spaces.
struct PermissionCase {
  const char* name;
  DeviceProfile device;
  const char* answer;
  size_t photosAtOnce;
  size_t photosAfterAnswer;
};

class PhotoPermission : public PhotoTest, public testing::WithParamInterface<PermissionCase> {
 protected:
  // GoogleTest sets the parameter before it builds the fixture, so the device can already be
  // chosen here. The answer is stored before any test asks for the permission.
  PhotoPermission() : PhotoTest(GetParam().device) {
    context.zobrik_settings["storage_permission_answer"] = GetParam().answer;
  }
};

TEST_P(PhotoPermission, IsTakenAtOnceOrWhenThePermissionArrives) {
  const PermissionCase& c = GetParam();
  takePhoto();
  EXPECT_EQ(photos(), c.photosAtOnce);
  EXPECT_EQ(permissionRequests(), c.photosAtOnce == 1 ? 0u : 1u);
  engine->runFor(100);
  EXPECT_EQ(photos(), c.photosAfterAnswer);
  EXPECT_EQ(successAlerts(), c.photosAfterAnswer);
  EXPECT_FALSE(photo->retryPending());
  EXPECT_LE(permissionRequests(), 1u);  // a granted permission is not asked for again
}

// Android asks for storage while an app runs from level 23 on. Level 22 therefore gets its photo
// even with "denied" as the answer, which shows that the question is not put there.
INSTANTIATE_TEST_SUITE_P(
    Devices, PhotoPermission,
    testing::Values(PermissionCase{"Ios", {640, 960, "ios", 0, "Test Phone", {}}, "granted", 1, 1},
                    PermissionCase{"Android22", {640, 960, "android", 22, "Test Phone", {}}, "denied", 1, 1},
                    PermissionCase{"Android23Granted", {640, 960, "android", 23, "Test Phone", {}}, "granted", 0, 1},
                    PermissionCase{"Android30Denied", {640, 960, "android", 30, "Test Phone", {}}, "denied", 0, 0}),
    [](const testing::TestParamInfo<PermissionCase>& info) { return std::string(info.param.name); });

class PhotoOnAndroid : public PhotoTest {
 protected:
  // Sets no answer, so a test that wants a refusal has to store one before the first press.
  PhotoOnAndroid() : PhotoTest({640, 960, "android", 23, "Test Phone", {}}) {}
};

TEST_F(PhotoOnAndroid, ARefusalIsAskedAgainOnTheNextPress) {
  context.zobrik_settings["storage_permission_answer"] = "denied";
  photo->takePhoto();
  engine->runFor(100);
  photo->takePhoto();
  engine->runFor(100);
  // A refusal is not remembered: the second press asks again rather than giving up silently.
  EXPECT_EQ(permissionRequests(), 2u);
  EXPECT_EQ(photos(), 0u);
  EXPECT_FALSE(engine->native().alerts().isOpen());
  // The banner is left alone until the permission is there, so a refused press does not make it
  // flicker.
  EXPECT_TRUE(ads->calls.empty());
}

TEST_F(PhotoOnAndroid, APendingRetryGoesWithTheScene) {
  photo->takePhoto();
  engine->frame();  // the answer arrives and the retry waits for the next frame
  ASSERT_TRUE(photo->retryPending());
  // Stands for leaving the scene between the answer and the retry. The frames that follow would
  // have taken the photo, so a callback still holding the old object would come to light here.
  photo.reset();
  engine->runFor(100);
  EXPECT_EQ(photos(), 0u);
  EXPECT_EQ(successAlerts(), 0u);
}

TEST_F(PhotoOnAndroid, OtherStorageEventsTakeNoPhoto) {
  engine->events().dispatch(app::LibPermissions::kStorageEvent, {{"status", "denied"}});
  // Has no status field at all, which must count as not granted rather than fail.
  engine->events().dispatch(app::LibPermissions::kStorageEvent, engine::Json::object());
  engine->runFor(100);
  EXPECT_FALSE(photo->retryPending());
  EXPECT_EQ(photos(), 0u);
}

// The puzzle as the hand-off sees it: what the workshop looked like at the snapshot, and the
// arguments and close callback of startGame.
struct PuzzleRecorder {
  // Filled in by the callbacks that PuzzleHandOffTest installs. The two flags have to be noted
  // during the snapshot, since both states are undone by the time startPuzzle returns.
  int snapshots = 0;
  bool logoInRootAtSnapshot = false;
  bool buttonHiddenAtSnapshot = false;
  std::vector<int> gameArguments;
  engine::GroupPtr parent;
  // Kept so that a test can close the puzzle when it likes, twice, or after the scene is gone.
  PuzzleHandOff::CloseCallback close;
};

class PuzzleHandOffTest : public PhotoTest {
 protected:
  // Replaces the puzzle by two callbacks: the first runs when the workshop is pictured, the second
  // when the game is started.
  PuzzleHandOffTest() {
    photo->setPuzzle({[this](const engine::GroupPtr& root) {
                        ++puzzle.snapshots;
                        // The last child is the front one. It counts as the logo if it is an image
                        // at the logo's position, so a logo hidden behind a layer would not pass.
                        const auto& top = root->children().back();
                        puzzle.logoInRootAtSnapshot = dynamic_cast<engine::Image*>(top.get()) != nullptr &&
                                                      top->x == kLogo.x && top->y == kLogo.y;
                        puzzle.buttonHiddenAtSnapshot = !shownButton->isVisible;
                      },
                      [this](int columns, int rows, int level, const engine::GroupPtr& parent,
                             PuzzleHandOff::CloseCallback onClose) {
                        puzzle.gameArguments = {columns, rows, level};
                        puzzle.parent = parent;
                        puzzle.close = std::move(onClose);
                      }});
  }
  // Compares whole entries, so an interstitial asked for under another hook name is not counted.
  long interstitials() const {
    return std::count(ads->calls.begin(), ads->calls.end(), "show_interstitial minigame_puzzle");
  }

  PuzzleRecorder puzzle;
};

TEST_F(PuzzleHandOffTest, SnapsTheWorkshopWithTheLogoAndOpensThePuzzleInIt) {
  // Taken before the start, to show that the logo put in for the snapshot is taken out again.
  const size_t rootChildren = layers.root->numChildren();
  photo->startPuzzle();
  EXPECT_TRUE(photo->puzzleRunning());
  EXPECT_EQ(puzzle.snapshots, 1);
  EXPECT_TRUE(puzzle.logoInRootAtSnapshot);
  EXPECT_TRUE(puzzle.buttonHiddenAtSnapshot);
  // Two columns, three rows, level 1.
  EXPECT_EQ(puzzle.gameArguments, (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(puzzle.parent, layers.root);
  EXPECT_EQ(layers.root->numChildren(), rootChildren);  // the logo is gone again
  EXPECT_TRUE(shownButton->isVisible);
  EXPECT_FALSE(hiddenButton->isVisible);
}

TEST_F(PuzzleHandOffTest, IgnoresPressesWhileOpenAndClosesOnce) {
  photo->startPuzzle();
  // With the puzzle open this press must change nothing, hence the single snapshot below.
  photo->startPuzzle();
  EXPECT_EQ(puzzle.snapshots, 1);
  ASSERT_TRUE(puzzle.close);
  puzzle.close();
  // The second close finds the puzzle no longer running, so the interstitial is not asked for
  // again.
  puzzle.close();
  EXPECT_FALSE(photo->puzzleRunning());
  EXPECT_EQ(interstitials(), 1);
  photo->startPuzzle();  // a new game after the close
  EXPECT_EQ(puzzle.snapshots, 2);
  EXPECT_TRUE(photo->puzzleRunning());
}

TEST_F(PuzzleHandOffTest, AClosingAfterTheSceneIsGoneDoesNothing) {
  photo->startPuzzle();
  // A copy outside Photo, as a puzzle still on screen would hold it.
  PuzzleHandOff::CloseCallback close = puzzle.close;
  photo.reset();
  // Must notice that its Photo is gone and neither touch it nor ask for an advertisement.
  close();
  EXPECT_EQ(interstitials(), 0);
}

// This fixture never calls setPuzzle. The press has to stop before the running flag is set, since
// no close would ever come to clear it and later presses would be ignored.
TEST_F(PhotoTest, WithoutAPuzzleThePuzzleButtonDoesNothing) {
  photo->startPuzzle();
  EXPECT_FALSE(photo->puzzleRunning());
  EXPECT_TRUE(shownButton->isVisible);
}

}  // namespace
