// A downloaded picture replaces the old one only when it is a whole picture whose header
// claims no more than its place shows; anything else (a web page, a cut-off file, nothing, a
// picture too large) is removed and the old picture stays. The sizes come from the header
// alone, and the decoder that shows such pictures works apart from the event thread.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>

#include "engine/picture_decoder.h"
#include "engine/picture_file.h"
#include "support/build_paths.h"
#include "support/temp_folder.h"

namespace {

class Pictures : public testing::Test {
 protected:
  std::filesystem::path write(const std::string& name, const std::string& bytes) {
    const auto path = folder / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string shippedPng() {
    std::ifstream in(std::filesystem::path(FROSTELLA_RESOURCE_DIR) / "cross/icon_pizza.png", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // A real picture of that size, saved by SDL_image as PNG or JPEG.
  std::filesystem::path made(const std::string& name, int width, int height) {
    engine::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888));
    SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, 200, 100, 50, 255));
    const auto path = folder / name;
    if (name.ends_with(".jpg")) {
      IMG_SaveJPG(surface.get(), path.c_str(), 90);
    } else {
      IMG_SavePNG(surface.get(), path.c_str());
    }
    return path;
  }
  test_support::TempFolder folder;
};

TEST_F(Pictures, OnlyAPictureThatDecodesReplacesTheOldOne) {
  const auto target = write("a.png", shippedPng());
  const auto before = std::filesystem::file_size(target);

  for (const std::string& bad : {std::string("<html>not found</html>"), shippedPng().substr(0, 40), std::string()}) {
    const auto incoming = write("incoming_a.png", bad);
    EXPECT_FALSE(engine::acceptPictureFile(incoming, target));
    EXPECT_FALSE(std::filesystem::exists(incoming));
    EXPECT_EQ(std::filesystem::file_size(target), before);
  }

  const auto good = write("incoming_a.png", shippedPng().substr(0));
  EXPECT_TRUE(engine::isPictureFile(good));
  EXPECT_TRUE(engine::acceptPictureFile(good, target));
  EXPECT_FALSE(std::filesystem::exists(good));
}

TEST_F(Pictures, TheHeaderGivesTheSizeAndTheBoundRefusesWhatAPlaceCannotShow) {
  const engine::PictureBound icon{.maxWidth = 512, .maxHeight = 512, .maxPixels = 512 * 256};
  const struct {
    const char* name;
    int width, height;
    bool fits;
  } cases[] = {
      {"small.png", 64, 48, true},     {"small.jpg", 64, 48, true},   {"at_the_side.png", 512, 256, true},
      {"too_wide.png", 513, 1, false}, {"too_tall.jpg", 1, 600, false}, {"over_budget.png", 512, 257, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = made(c.name, c.width, c.height);
    const auto size = engine::readPictureSize(file);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, c.width);
    EXPECT_EQ(size->height, c.height);
    const auto check = engine::checkPictureFile(file, icon);
    EXPECT_EQ(check.ok, c.fits) << check.error;
    if (!c.fits) {
      EXPECT_NE(check.error.find("is larger than 512x512"), std::string::npos) << check.error;
    }
    const auto target = folder / "kept.png";
    EXPECT_EQ(engine::acceptPictureFile(file, target, icon), c.fits);
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

TEST_F(Pictures, ACutOffJpegIsNoPicture) {
  std::ifstream in(made("whole.jpg", 40, 30), std::ios::binary);
  const std::string whole{std::istreambuf_iterator<char>(in), {}};
  EXPECT_TRUE(engine::isPictureFile(write("whole_copy.jpg", whole)));
  EXPECT_EQ(engine::checkPictureFile(write("half.jpg", whole.substr(0, whole.size() / 2))).error, "cut off");
}

class Decoder : public Pictures {
 protected:
  struct Outcome {
    bool called = false;
    int width = 0;
    std::string error;
  };
  engine::PictureDecoder::Done record(Outcome& outcome) {
    return [&outcome](engine::SurfacePtr picture, const std::string& error) {
      outcome = {true, picture ? picture->w : 0, error};
    };
  }
  // What a window's frames do: take what is finished, until nothing is waiting.
  void deliverAll() {
    while (decoder.busy()) {
      decoder.waitForAll(std::chrono::milliseconds(2000));
      decoder.deliver();
    }
  }
  engine::PictureDecoder decoder;
};

TEST_F(Decoder, DeliversOnlyBetweenFramesAndRefusesFromTheHeader) {
  Outcome good, tooLarge, notAPicture;
  decoder.decode(made("good.png", 300, 200), {}, record(good));
  decoder.decode(made("large.png", 2049, 1), {}, record(tooLarge));
  decoder.decode(write("page.png", "<html></html>"), {}, record(notAPicture));
  decoder.waitForAll(std::chrono::milliseconds(2000));
  EXPECT_FALSE(good.called);  // finished, but waiting for the event thread
  decoder.deliver();
  EXPECT_FALSE(decoder.busy());
  EXPECT_TRUE(good.called);
  EXPECT_EQ(good.width, 300);
  EXPECT_EQ(tooLarge.width, 0);
  EXPECT_EQ(tooLarge.error, "2049x1 is larger than 2048x2048");
  EXPECT_EQ(notAPicture.error, "not a picture");
}

TEST_F(Decoder, ACancelledRequestIsNeverAnsweredEvenFromAnotherCallback) {
  Outcome first, second, third;
  const auto file = made("good.png", 10, 10);
  engine::PictureDecoder::Id secondId = 0;
  decoder.decode(file, {}, [&](engine::SurfacePtr picture, const std::string& error) {
    record(first)(std::move(picture), error);
    decoder.cancel(secondId);
    decoder.decode(file, {}, record(third));  // asked from a callback: answered later
  });
  secondId = decoder.decode(file, {}, record(second));
  deliverAll();
  EXPECT_TRUE(first.called);
  EXPECT_FALSE(second.called);
  EXPECT_TRUE(third.called);
  EXPECT_EQ(third.width, 10);
}

TEST_F(Decoder, ThePrepareStepRunsOnTheWorker) {
  Outcome outcome;
  std::thread::id preparedOn;
  decoder.decode(made("good.png", 8, 8), {}, record(outcome), [&preparedOn](engine::SurfacePtr picture) {
    preparedOn = std::this_thread::get_id();
    return engine::SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, picture->w * 2, 1, 32, SDL_PIXELFORMAT_ABGR8888));
  });
  deliverAll();
  EXPECT_EQ(outcome.width, 16);
  EXPECT_NE(preparedOn, std::this_thread::get_id());
}

}  // namespace

namespace {

std::string bytesOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string bigEndian4(uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

// A PNG with one more IDAT chunk of `extra` bytes before its IEND (the check reads the
// structure, so what the bytes hold does not matter to it).
std::string withExtraImageData(const std::string& png, size_t extra) {
  const size_t iend = png.size() - 12;
  return png.substr(0, iend) + bigEndian4(static_cast<uint32_t>(extra)) + "IDAT" + std::string(extra, '\0') +
         bigEndian4(0) + png.substr(iend);
}

// A JPEG whose one scan (its SOS segment and coded data) is repeated to make `scans` scans.
std::string withScans(const std::string& jpeg, int scans) {
  const size_t sos = jpeg.find("\xff\xda");
  const size_t eoi = jpeg.rfind("\xff\xd9");
  std::string out = jpeg.substr(0, sos);
  for (int i = 0; i < scans; ++i) out += jpeg.substr(sos, eoi - sos);
  return out + jpeg.substr(eoi);
}

}  // namespace

// Pictures whose data is far beyond what their size needs: a PNG's image data past what its
// rows can inflate from, a JPEG of more scans than any encoder writes. Both decode for
// seconds while holding every picture behind them; both are refused from their structure.
TEST_F(Pictures, DataFarBeyondWhatTheSizeNeedsIsRefused) {
  const std::string png = bytesOf(made("small.png", 16, 16));
  const std::string jpeg = bytesOf(made("real.jpg", 300, 200));  // coded data with stuffed 0xff bytes
  // 16 x 16 RGBA rows: 16 * (16 * 4 + 1) = 1040 bytes; the need allows 1040 + 32 + 32 KiB.
  const size_t pngNeed = 1040 + 1040 / 32 + 32 * 1024;
  const struct {
    const char* name;
    std::string bytes;
    bool ok;
    const char* error;
  } cases[] = {
      {"png_as_made", png, true, ""},
      {"png_with_a_little_more", withExtraImageData(png, 1000), true, ""},
      {"png_with_megabytes_more", withExtraImageData(png, 7 * 1024 * 1024), false, "16x16 with "},
      {"png_just_past_its_need", withExtraImageData(png, pngNeed), false, "16x16 with "},
      {"jpeg_as_made", jpeg, true, ""},
      {"jpeg_of_many_scans", withScans(jpeg, engine::kMaxJpegScans), true, ""},
      {"jpeg_of_too_many_scans", withScans(jpeg, engine::kMaxJpegScans + 1), false, "more than 64 JPEG scans"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto check = engine::checkPictureFile(write(std::string(c.name) + (c.name[0] == 'p' ? ".png" : ".jpg"), c.bytes));
    EXPECT_EQ(check.ok, c.ok) << check.error;
    EXPECT_EQ(check.error.rfind(c.error, 0), 0u) << check.error;
  }
}
