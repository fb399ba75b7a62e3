// A game started on a documents folder that a test fills first (cached catalogues, pictures,
// version files), with no maker server answering unless the test names one.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crosspromo/catalogue.h"
#include "crosspromo/crosspromo.h"
#include "crosspromo/lib_crosspromo_v2.h"
#include "engine/json.h"
#include "app/maker_servers.h"
#include "support/build_paths.h"
#include "support/game_fixture.h"
#include "support/maker_server.h"
#include "support/temp_folder.h"

namespace crosspromo_test {

namespace fs = std::filesystem;

inline constexpr int64_t kNow = test_support::kTestEpochMs / 1000;
inline const std::vector<std::string> kNoServer{"consent_server_host=127.0.0.1:1/", "web_server_host=127.0.0.1:1/"};

// True when a file whose name holds `part` lies anywhere below `folder`: a picture refused or
// a staged download that was not cleaned up.
inline bool anyFileNamed(const std::filesystem::path& folder, const std::string& part) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.path().filename().string().find(part) != std::string::npos) return true;
  }
  return false;
}

inline engine::Json resourceJson(const std::string& name) {
  return engine::readJsonFile(fs::path(FROSTELLA_RESOURCE_DIR) / name).value_or(engine::Json());
}

class PreparedGame : public testing::Test {
 protected:
  // The game goes before a kit of the derived fixture, so that the kit finds no connection
  // still open when it stops.
  void TearDown() override { game.reset(); }
  void writeJson(const std::string& name, const engine::Json& value) {
    std::ofstream(documents / name) << engine::toJson(value);
  }
  void writeText(const std::string& name, const std::string& text) { std::ofstream(documents / name) << text; }
  void copyResource(const std::string& from, const std::string& to) {
    fs::create_directories((documents / to).parent_path());
    fs::copy_file(fs::path(FROSTELLA_RESOURCE_DIR) / from, documents / to, fs::copy_options::overwrite_existing);
  }
  // A game whose maker servers are the kit; `variant` picks the web server's answers.
  test_support::RunningGame& startWithKit(const std::string& edition, const test_support::MakerServer& kit,
                                          const std::string& variant = "") {
    auto settings = app::serverOverrides(kit.https());
    settings.push_back(std::string(app::kConsentServerHostKey) + "=127.0.0.1:1/");
    settings.push_back(std::string(app::kWebServerHostKey) + "=127.0.0.1:" + std::to_string(kit.httpsPort()) + "/" +
                       (variant.empty() ? "" : variant + "/"));
    return start(edition, settings, test_support::MakerServer::caFile());
  }
  test_support::RunningGame& start(const std::string& edition, std::vector<std::string> settings = kNoServer,
                                   const fs::path& caFile = {}) {
    test_support::DeviceProfile device;
    device.documents = documents.path();
    device.caFile = caFile;
    game = std::make_unique<test_support::RunningGame>(device, app::LaunchOptions{edition, true, std::move(settings)});
    return *game;
  }
  scenes::Menu& menu() { return dynamic_cast<scenes::Menu&>(*game->engine->scenes().find("menu")); }
  crosspromo::LibCrosspromoV2& strip() { return dynamic_cast<crosspromo::LibCrosspromoV2&>(*menu().crossPromotion()); }
  crosspromo::CrossPromo& slider() { return dynamic_cast<crosspromo::CrossPromo&>(*menu().crossPromotion()); }
  std::string log() const { return game->log.str(); }
  std::string fileText(const std::string& name) const {
    std::ifstream in(documents / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The paths the kit was asked for, in order.
  static std::vector<std::string> paths(const test_support::MakerServer& kit) {
    std::vector<std::string> seen;
    for (const auto& request : kit.requests()) seen.push_back(request.value("path", ""));
    return seen;
  }

  test_support::TempFolder documents{"frostella-crosspromo"};
  std::unique_ptr<test_support::RunningGame> game;
};

}  // namespace crosspromo_test
