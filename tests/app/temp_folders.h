// A fresh documents / temporary / resources tree per test, removed afterwards, with a
// virtual epoch clock and a debug log captured in a string.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <sstream>
#include <string>
#include <system_error>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/log.h"
#include "engine/files.h"

namespace app_test {

namespace fs = std::filesystem;

inline constexpr int64_t kStartEpoch = 1766498400;

class TempFolders : public ::testing::Test {
 protected:
  void TearDown() override {
    std::error_code error;
    fs::remove_all(root_, error);
  }

  fs::path documents() const { return root_ / "documents"; }
  fs::path resources() const { return root_ / "resources"; }

  // Writes fail from here on: the documents path becomes a regular file, which even root
  // cannot create files inside.
  void breakDocuments() const {
    fs::remove_all(documents());
    put(documents(), "not a folder");
  }

  static void put(const fs::path& path, const std::string& data) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << data;
  }

  static std::optional<std::string> contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream data;
    data << in.rdbuf();
    return data.str();
  }

  // Made before the members below, which hold paths inside it.
  static fs::path makeRoot() {
    static std::atomic<int> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
      const fs::path candidate =
          fs::temp_directory_path() / ("frostella-app-" + std::to_string(::getpid()) + "-" +
                                       std::to_string(counter++));
      std::error_code error;
      if (fs::create_directory(candidate, error)) {
        for (const char* folder : {"documents", "temporary", "resources"}) {
          fs::create_directory(candidate / folder);
        }
        return candidate;
      }
    }
    throw std::runtime_error("cannot make a temporary folder");
  }

  fs::path root_ = makeRoot();
  engine::Files files_{{root_ / "documents", root_ / "temporary", root_ / "resources"}};
  int64_t now_ = kStartEpoch;
  std::ostringstream logged_;
  app::Log log_{true, [this] { return now_; }, logged_};
};

}  // namespace app_test
