// A running game for the house-ads tests, with the kit's house content at hand: its
// creatives, its templates by version and its pictures.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/json.h"
#include "lib_ads/house/template_layout.h"
#include "support/build_paths.h"
#include "support/game_fixture.h"

namespace house_test {

namespace fs = std::filesystem;

inline const fs::path kKitContent = FROSTELLA_MAKER_SERVER_CONTENT;
inline const fs::path kHouseContent = kKitContent / "house";

inline engine::Json readJson(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return engine::parseJson(text.str()).value_or(engine::Json());
}

// A creative of the kit's content by its id, as the server would send it but with the
// locations left as the kit keeps them.
inline engine::Json kitCreative(const std::string& id) {
  const engine::Json document = readJson(kHouseContent / "creatives.json");
  for (const engine::Json& entry : document["creatives"]) {
    if (entry.value("id", "") == id) {
      engine::Json creative = entry;
      creative.erase("id");
      return creative;
    }
  }
  return nullptr;
}

inline engine::Json kitTemplate(int version) {
  return readJson(kHouseContent / "templates" / ("portrait_card.v" + std::to_string(version) + ".json"));
}

inline house::Screen visibleScreen(engine::Engine& engine) {
  return {engine.letterbox().visibleWidth(), engine.letterbox().visibleHeight()};
}

// Puts the kit's pictures into the game's cache, as a finished load would have.
inline void cacheKitPictures(engine::Engine& engine) {
  const fs::path cache = engine.files().path(house::kCacheFolder);
  fs::create_directories(cache);
  for (const auto& entry : fs::directory_iterator(kHouseContent / "images")) {
    fs::copy_file(entry.path(), cache / entry.path().filename(), fs::copy_options::overwrite_existing);
  }
}

}  // namespace house_test
