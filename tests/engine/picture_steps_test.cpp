// The picture steps: a step per picture of the folder (a "-hd" file and its twin one), each
// leaving its picture in the cache; nothing but pictures, nothing of other folders.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "draw_fixture.h"
#include "engine/picture_steps.h"
#include "engine_fixture.h"

namespace {

using engine_logic_test::EngineTest;
using engine_test::Rgba;
using engine_test::writeSolidPng;

class PictureSteps : public EngineTest {};

TEST_F(PictureSteps, ReadEachPictureOfTheFolderInAStepOfItsOwn) {
  const auto resources = engine().graphics().resources();
  std::filesystem::create_directories(resources / "menu");
  std::filesystem::create_directories(resources / "game");
  writeSolidPng(resources / "menu/bg.png", 4, 4, Rgba{255, 0, 0, 255});
  writeSolidPng(resources / "menu/bg-hd.png", 8, 8, Rgba{255, 0, 0, 255});
  writeSolidPng(resources / "menu/logo-hd.png", 8, 8, Rgba{0, 0, 255, 255});
  writeSolidPng(resources / "game/toy.png", 4, 4, Rgba{0, 255, 0, 255});
  std::ofstream(resources / "menu/notes.txt") << "not a picture";

  engine::StartUpSteps steps;
  engine::addPictureSteps(steps, engine().graphics(), "menu/");
  std::vector<std::string> names;
  while (!steps.done()) {
    names.push_back(steps.nextName());
    steps.runNext();
    EXPECT_TRUE(engine().graphics().hasTexture(names.back().substr(std::string("picture ").size()))) << names.back();
  }
  EXPECT_EQ(names, (std::vector<std::string>{"picture menu/bg.png", "picture menu/logo.png"}));
  EXPECT_FALSE(engine().graphics().hasTexture("game/toy.png"));
}

TEST_F(PictureSteps, AFolderThatIsNotThereAddsNone) {
  engine::StartUpSteps steps;
  engine::addPictureSteps(steps, engine().graphics(), "nowhere/");
  EXPECT_TRUE(steps.done());
}

}  // namespace
