// A game started on a documents folder that a test fills first (cached catalogues, pictures,
// version files), with no maker server answering unless the test names one.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crosspromo/crosspromo.h"
#include "crosspromo/lib_crosspromo_v2.h"
#include "engine/json.h"
#include "support/game_fixture.h"
#include "support/temp_folder.h"

namespace crosspromo_test {

namespace fs = std::filesystem;

inline constexpr int64_t kNow = test_support::kTestEpochMs / 1000;
inline const std::vector<std::string> kNoServer{"consent_server_host=127.0.0.1:1/", "web_server_host=127.0.0.1:1/"};

inline engine::Json resourceJson(const std::string& name) {
  return engine::readJsonFile(fs::path(FROSTELLA_RESOURCE_DIR) / name).value_or(engine::Json());
}

class PreparedGame : public testing::Test {
 protected:
  void writeJson(const std::string& name, const engine::Json& value) {
    std::ofstream(documents / name) << engine::toJson(value);
  }
  void writeText(const std::string& name, const std::string& text) { std::ofstream(documents / name) << text; }
  void copyResource(const std::string& from, const std::string& to) {
    fs::copy_file(fs::path(FROSTELLA_RESOURCE_DIR) / from, documents / to, fs::copy_options::overwrite_existing);
  }
  test_support::RunningGame& start(const std::string& edition, std::vector<std::string> settings = kNoServer) {
    test_support::DeviceProfile device;
    device.documents = documents.path();
    game = std::make_unique<test_support::RunningGame>(device, app::LaunchOptions{edition, true, std::move(settings)});
    return *game;
  }
  scenes::Menu& menu() { return dynamic_cast<scenes::Menu&>(*game->engine->scenes().find("menu")); }
  crosspromo::LibCrosspromoV2& strip() { return dynamic_cast<crosspromo::LibCrosspromoV2&>(*menu().crossPromotion()); }
  crosspromo::CrossPromo& slider() { return dynamic_cast<crosspromo::CrossPromo&>(*menu().crossPromotion()); }
  std::string log() const { return game->log.str(); }

  test_support::TempFolder documents{"frostella-crosspromo"};
  std::unique_ptr<test_support::RunningGame> game;
};

}  // namespace crosspromo_test
