// A downloaded picture replaces the old one only when it is a picture that decodes; anything
// else (a web page, a cut-off file, nothing) is removed and the old picture stays.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/picture_file.h"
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

}  // namespace
