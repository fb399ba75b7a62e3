#include "app/persistence.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "engine/log.h"

namespace app {

using engine::Json;

namespace {

constexpr const char* kFileNameMissing = "fileName is missing";
constexpr const char* kFirstRun = "first_run";

std::string plainFileName(std::string_view name) {
  const auto safe = engine::safeFileName(name);
  if (safe && *safe == name) return *safe;
  engine::warn("session file name \"" + std::string(name) + "\" is not a plain file name; using " +
               std::string(kDefaultSessionFile));
  return std::string(kDefaultSessionFile);
}

}  // namespace

Persistence::Persistence(const engine::Files& files) : files_(&files) {}

bool Persistence::saveTable(const Json& record, std::string_view fileName) const {
  return files_->write(fileName, engine::toJson(record));
}

std::optional<Json> Persistence::loadTable(std::string_view fileName,
                                           engine::Folder folder) const {
  const auto text = files_->read(fileName, folder);
  if (!text) return std::nullopt;
  return engine::parseJson(*text);
}

bool Persistence::fileExists(std::string_view fileName, engine::Folder folder) const {
  if (fileName.empty()) throw std::invalid_argument(kFileNameMissing);
  const std::filesystem::path path = files_->path(fileName, folder);
  std::error_code error;
  // A directory opens on some systems but holds no readable content.
  if (!std::filesystem::is_regular_file(path, error)) return false;
  return std::ifstream(path, std::ios::binary).is_open();
}

std::string sessionFileName(const Json& settings) {
  const auto found = settings.find("session_data_file");
  if (found == settings.end() || !found->is_string()) return std::string(kDefaultSessionFile);
  return plainFileName(found->get_ref<const std::string&>());
}

Session::Session(const Persistence& persistence, std::string fileName, EpochSeconds now)
    : persistence_(&persistence), fileName_(plainFileName(fileName)), now_(std::move(now)) {}

void Session::load() {
  auto stored = persistence_->loadTable(fileName_);
  if (stored && stored->is_object()) {
    record_ = std::move(*stored);
  } else {
    record_ = Json::object();
    saveSession();
  }
  const auto firstRun = record_.find(kFirstRun);
  if (firstRun == record_.end() || !firstRun->is_number()) {
    record_[kFirstRun] = now_();
    saveSession();
  }
}

bool Session::saveSession() const { return persistence_->saveTable(record_, fileName_); }

}  // namespace app
