// Pictures that claim gigabytes in a small file, or whose data is far beyond what their size
// needs, answered for the strip's banners and the slider's icons: each is refused from its
// structure, never decoded, so the process stays small
// and nothing of it is kept on the device; what shows instead is the shipped catalogue.
#include <sys/resource.h>

#include "crosspromo/crosspromo_fixture.h"
#include "engine/picture_file.h"

namespace {

using crosspromo_test::PreparedGame;
using test_support::MakerServer;
namespace fs = std::filesystem;

// Far below the gigabytes the bombs decode to; the test program itself needs some 100 MB.
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer shadows every byte and keeps freed blocks in quarantine: twice the bound.
constexpr long kPeakMemoryKb = 800 * 1024;
#else
constexpr long kPeakMemoryKb = 400 * 1024;
#endif

struct Bomb {
  const char* name;
  const char* fault;
};

const Bomb kBombs[] = {
    {"png_16384", "body=png_bomb&width=16384&height=16384"},
    {"jpeg_16000", "body=jpeg_bomb&width=16000&height=16000"},
    {"jpeg_65500", "body=jpeg_bomb&width=65500&height=65500"},
    // Within the pixel budget's sides but far past its area of pictures a place can show.
    {"png_wide", "body=png_bomb&width=65535&height=1"},
    // Small pictures whose data takes seconds to decode: a few pixels with 7 MB of deflated
    // zeros after their rows, a progressive JPEG whose smallest scan repeats 100,000 times.
    {"png_padded", "body=png_padded&width=1&height=1&bytes=7000000"},
    {"jpeg_scans", "body=jpeg_scans&width=2048&height=2048&scans=100000"},
};

long peakMemoryKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

class PictureBombs : public PreparedGame, public testing::WithParamInterface<Bomb> {
 protected:
  // Any picture on the device whose header claims more than a place shows.
  std::vector<std::string> keptBombs() const {
    std::vector<std::string> kept;
    for (const auto& entry : fs::recursive_directory_iterator(documents.path())) {
      const auto size = engine::readPictureSize(entry.path());
      if (size && (size->width > 2048 || size->height > 2048)) kept.push_back(entry.path().filename().string());
    }
    return kept;
  }
  MakerServer kit;
};

TEST_P(PictureBombs, TheStripRefusesABannerFromItsHeader) {
  kit.setFault("cooking_games/crosspromo/*", GetParam().fault);
  startWithKit("play", kit);
  game->wait(2500);
  std::vector<std::string> shown;
  for (const auto& record : strip().records()) shown.push_back(record.app_id);
  EXPECT_EQ(shown, (std::vector<std::string>{"pancake", "cupcake", "pizza", "lolly"}));
  EXPECT_EQ(keptBombs(), std::vector<std::string>());
  EXPECT_LT(peakMemoryKb(), kPeakMemoryKb);
}

TEST_P(PictureBombs, TheSliderRefusesItsIconsFromTheirHeaders) {
  kit.setFault("cooking_games/new_icons/*", GetParam().fault);
  startWithKit("amazon", kit);
  game->wait(10500);  // past the slider's last completeness check
  std::vector<std::string> shown;
  for (const auto& icon : slider().icons()) shown.push_back(icon.app_name);
  EXPECT_EQ(shown, (std::vector<std::string>{"Pancake Parade", "Cupcake Castle", "Pizza Picnic", "Lolly Lagoon"}));
  EXPECT_EQ(keptBombs(), std::vector<std::string>());
  EXPECT_LT(peakMemoryKb(), kPeakMemoryKb);
}

INSTANTIATE_TEST_SUITE_P(Kit, PictureBombs, testing::ValuesIn(kBombs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
